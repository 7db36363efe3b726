#include "api/HttpService.h"

#if TOLVAR_HTTP_TLS
#include <openssl/ssl.h>
#endif
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#if TOLVAR_HTTP_TLS
#include <boost/asio/ssl.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket/ssl.hpp>
#endif
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <type_traits>

#include "api/HttpListener.h"
#include "api/TlsModuleEntry.h"

// This file is built twice: into the program without TLS (TOLVAR_HTTP_TLS 0), and with TLS
// into tolvard-tls.so, which the program loads only when a certificate is set, so that a
// service without TLS never maps OpenSSL.
#ifndef TOLVAR_HTTP_TLS
#define TOLVAR_HTTP_TLS 0
#endif

namespace tolvar::api {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using Tcp = net::ip::tcp;
using Local = net::local::stream_protocol;
using PlainStream = beast::tcp_stream;
using LocalStream = beast::basic_stream<Local>;
#if TOLVAR_HTTP_TLS
using TlsStream = beast::ssl_stream<beast::tcp_stream>;
#endif

namespace detail {

// Replies and events can come from any thread, also after the service stopped: each goes
// through this gate, which Stop closes before the network thread ends.
struct ReplyGate {
    std::mutex mutex;
    bool open = true;
};

class EventSocketBase {
  public:
    virtual ~EventSocketBase() = default;
    // From any thread, under the gate's lock.
    virtual bool Enqueue(std::string text) = 0;
    virtual bool IsOpen() = 0;
    virtual void CloseSoon() = 0;
    // Hands the caller's hold back to the network thread, so that the socket, should this be
    // its last hold, ends there and not on the caller's thread beside the network's work.
    virtual void Release(std::shared_ptr<EventSocketBase> self) = 0;
};

}  // namespace detail

bool EventChannel::Send(std::string text) {
    std::lock_guard lock(gate_->mutex);
    if (!gate_->open)
        return false;
    std::shared_ptr<detail::EventSocketBase> socket = socket_.lock();
    if (!socket)
        return false;
    detail::EventSocketBase* held = socket.get();
    const bool sent = held->Enqueue(std::move(text));
    held->Release(std::move(socket));
    return sent;
}

bool EventChannel::Open() const {
    std::lock_guard lock(gate_->mutex);
    if (!gate_->open)
        return false;
    std::shared_ptr<detail::EventSocketBase> socket = socket_.lock();
    if (!socket)
        return false;
    detail::EventSocketBase* held = socket.get();
    const bool open = held->IsOpen();
    held->Release(std::move(socket));
    return open;
}

void EventChannel::Close() {
    std::lock_guard lock(gate_->mutex);
    if (!gate_->open)
        return;
    std::shared_ptr<detail::EventSocketBase> socket = socket_.lock();
    if (!socket)
        return;
    detail::EventSocketBase* held = socket.get();
    held->CloseSoon();
    held->Release(std::move(socket));
}

namespace {

using detail::ReplyGate;

// What a refused client may still send after its answer is read and thrown away, so that the
// close does not reset the connection before the client has read why.
constexpr std::size_t kLingerBytes = 1024 * 1024;
constexpr std::chrono::milliseconds kLingerTime{1'000};
// An accept that fails (no descriptors left) is tried again after this pause, not at once.
constexpr std::chrono::milliseconds kAcceptPause{100};
constexpr std::size_t kReadPiece = 16 * 1024;

#if TOLVAR_HTTP_TLS
template <class Stream>
constexpr bool kIsTls = std::is_same_v<Stream, TlsStream>;
#else
template <class Stream>
constexpr bool kIsTls = false;
#endif

// A TLS client that closed without saying so first.
bool TlsTruncated([[maybe_unused]] const beast::error_code& ec) {
#if TOLVAR_HTTP_TLS
    return ec == net::ssl::error::stream_truncated;
#else
    return false;
#endif
}

// The server's side of a TLS handshake; never called for a plain stream.
template <class Stream, class Then>
void ServerHandshake([[maybe_unused]] Stream& stream, [[maybe_unused]] Then then) {
#if TOLVAR_HTTP_TLS
    stream.async_handshake(net::ssl::stream_base::server, std::move(then));
#endif
}

class ConnectionBase {
  public:
    virtual ~ConnectionBase() = default;
    virtual void Close() = 0;
};

// Everything the connections share; touched on the network thread only, except the gate.
struct Shared {
    HttpLimits limits;
    RequestHandler handler;
    std::shared_ptr<ReplyGate> gate = std::make_shared<ReplyGate>();
    std::map<std::string, std::size_t> perAddress;
    std::size_t total = 0;
    // The connections that are open. A connection whose handler is still working is held
    // here, not by its Reply, so that nothing outside keeps one alive after the service ends.
    std::set<std::shared_ptr<ConnectionBase>> open;

    bool Admit(const std::string& address) {
        auto& count = perAddress[address];
        if (total >= limits.connections || count >= limits.connectionsPerAddress) {
            if (count == 0)
                perAddress.erase(address);
            return false;
        }
        ++count;
        ++total;
        return true;
    }
    void Leave(const std::string& address) {
        auto it = perAddress.find(address);
        if (it == perAddress.end())
            return;
        --total;
        if (--it->second == 0)
            perAddress.erase(it);
    }
};

// A place in the counts, given back when its holder ends; it moves with the connection when
// that becomes an events socket.
class CountedPlace {
  public:
    CountedPlace(Shared& shared, std::string peer, bool counted)
        : shared_(&shared), peer_(std::move(peer)), counted_(counted) {}
    CountedPlace(CountedPlace&& other) noexcept
        : shared_(other.shared_),
          peer_(std::move(other.peer_)),
          counted_(std::exchange(other.counted_, false)) {}
    CountedPlace& operator=(CountedPlace&&) = delete;
    ~CountedPlace() {
        if (counted_)
            shared_->Leave(peer_);
    }
    const std::string& Peer() const { return peer_; }

  private:
    Shared* shared_;
    std::string peer_;
    bool counted_;
};

std::string PeerAddress(const Tcp::socket& socket) {
    beast::error_code ec;
    auto address = socket.remote_endpoint(ec).address();
    if (ec)
        return "unknown";
    // A dual-stack listener sees IPv4 clients as ::ffff:a.b.c.d; they count as the IPv4 address.
    if (address.is_v6() && address.to_v6().is_v4_mapped())
        return net::ip::make_address_v4(net::ip::v4_mapped, address.to_v6()).to_string();
    return address.to_string();
}

template <class Stream>
auto& Lowest(Stream& stream) {
    return beast::get_lowest_layer(stream);
}

template <class Stream>
void CloseLowest(Stream& stream) {
    beast::error_code ec;
    Lowest(stream).socket().shutdown(net::socket_base::shutdown_both, ec);
    Lowest(stream).close();
}

template <class Stream>
class EventSocket : public detail::EventSocketBase,
                    public ConnectionBase,
                    public std::enable_shared_from_this<EventSocket<Stream>> {
  public:
    EventSocket(Stream stream, Shared& shared, CountedPlace place)
        : socket_(std::move(stream)), shared_(shared), place_(std::move(place)) {}

    void Start(http::request<http::string_body> request,
               std::function<void(std::shared_ptr<EventChannel>)> upgrade) {
        Lowest(socket_).expires_never();
        websocket::stream_base::timeout timeout{};
        timeout.handshake_timeout = shared_.limits.request;
        // A client that answers no ping within the idle time has gone.
        timeout.idle_timeout = shared_.limits.idle;
        timeout.keep_alive_pings = true;
        socket_.set_option(timeout);
        socket_.read_message_max(shared_.limits.eventMessageBytes);
        socket_.async_accept(request,
                             [self = Self(), upgrade = std::move(upgrade)](beast::error_code ec) {
                                 if (ec) {
                                     self->Close();
                                     return;
                                 }
                                 upgrade(std::make_shared<EventChannel>(self, self->shared_.gate));
                                 self->ReadOn();
                             });
    }

    bool Enqueue(std::string text) override {
        std::lock_guard lock(mutex_);
        if (closed_)
            return false;
        if (queued_ + text.size() > shared_.limits.eventQueueBytes) {
            // It does not take what it gets: dropped at once, its queue with it.
            closed_ = true;
            queue_.clear();
            net::post(socket_.get_executor(), [self = Self()] { self->Abort(); });
            return false;
        }
        queued_ += text.size();
        queue_.push_back(std::move(text));
        if (!writing_) {
            writing_ = true;
            net::post(socket_.get_executor(), [self = Self()] { self->WriteNext(); });
        }
        return true;
    }

    bool IsOpen() override {
        std::lock_guard lock(mutex_);
        return !closed_;
    }

    void Release(std::shared_ptr<detail::EventSocketBase> self) override {
        auto executor = socket_.get_executor();
        net::post(executor, [self = std::move(self)] {});
    }

    void CloseSoon() override {
        {
            std::lock_guard lock(mutex_);
            closed_ = true;
        }
        net::post(socket_.get_executor(), [self = Self()] { self->Close(); });
    }

    void Close() override {
        {
            std::lock_guard lock(mutex_);
            closed_ = true;
        }
        CloseLowest(socket_);
        shared_.open.erase(Self());
    }

  private:
    std::shared_ptr<EventSocket> Self() { return this->shared_from_this(); }

    void Abort() {
        beast::error_code ec;
        Lowest(socket_).socket().set_option(net::socket_base::linger(true, 0), ec);
        Lowest(socket_).close();
        shared_.open.erase(Self());
    }

    void WriteNext() {
        {
            std::lock_guard lock(mutex_);
            if (closed_ || queue_.empty()) {
                writing_ = false;
                return;
            }
            current_ = std::move(queue_.front());
            queue_.pop_front();
            queued_ -= current_.size();
        }
        socket_.text(true);
        socket_.async_write(net::buffer(current_),
                            [self = Self()](beast::error_code ec, std::size_t) {
                                if (ec) {
                                    self->Close();
                                    return;
                                }
                                self->WriteNext();
                            });
    }

    // What the client sends is read and dropped: reading keeps the pings and the close going.
    void ReadOn() {
        socket_.async_read(incoming_, [self = Self()](beast::error_code ec, std::size_t) {
            if (ec) {
                self->Close();
                return;
            }
            self->incoming_.clear();
            self->ReadOn();
        });
    }

    websocket::stream<Stream> socket_;
    Shared& shared_;
    CountedPlace place_;
    beast::flat_buffer incoming_;
    std::string current_;
    std::mutex mutex_;
    std::deque<std::string> queue_;
    std::size_t queued_ = 0;
    bool writing_ = false;
    bool closed_ = false;
};

template <class Stream>
class Connection : public ConnectionBase, public std::enable_shared_from_this<Connection<Stream>> {
  public:
    Connection(Stream stream, Shared& shared, CountedPlace place)
        : stream_(std::move(stream)),
          buffer_(shared.limits.headBytes + kReadPiece),
          shared_(shared),
          place_(std::move(place)) {}

    void Run() {
        if constexpr (kIsTls<Stream>) {
            Lowest(stream_).expires_after(shared_.limits.request);
            ServerHandshake(stream_, [self = Self()](beast::error_code ec) {
                if (ec) {
                    self->Close();
                    return;
                }
                self->ReadNext();
            });
        } else {
            ReadNext();
        }
    }

    // Answers at once and closes: the service is full, or the peer may not use it.
    void Refuse(ApiResponse response) {
        pending_ = ++requests_;
        Answer(pending_, std::move(response), false);
    }

    void Close() override {
        CloseLowest(stream_);
        Forget();
    }

  private:
    std::shared_ptr<Connection> Self() { return this->shared_from_this(); }

    // Drops the service's hold; the connection ends when its last operation has.
    void Forget() { shared_.open.erase(Self()); }

    void ReadNext() {
        if (buffer_.size() > 0) {
            ReadRequest();
            return;
        }
        // The idle time runs until the first byte; from there the request's own time.
        Lowest(stream_).expires_after(shared_.limits.idle);
        stream_.async_read_some(buffer_.prepare(kReadPiece),
                                [self = Self()](beast::error_code ec, std::size_t n) {
                                    if (ec) {
                                        self->Close();
                                        return;
                                    }
                                    self->buffer_.commit(n);
                                    self->ReadRequest();
                                });
    }

    void ReadRequest() {
        parser_.emplace();
        parser_->header_limit(static_cast<std::uint32_t>(shared_.limits.headBytes));
        parser_->body_limit(shared_.limits.bodyBytes);
        Lowest(stream_).expires_after(shared_.limits.request);
        http::async_read(
            stream_, buffer_, *parser_,
            [self = Self()](beast::error_code ec, std::size_t) { self->OnRequest(ec); });
    }

    void OnRequest(beast::error_code ec) {
        if (ec == http::error::header_limit || ec == http::error::buffer_overflow) {
            Refuse(ErrorResponse(413, "head_too_large", "The request's head is too large."));
            return;
        }
        if (ec == http::error::body_limit) {
            Refuse(ErrorResponse(413, "body_too_large", "The request's body is too large."));
            return;
        }
        if (ec == beast::error::timeout || ec == http::error::end_of_stream ||
            ec == net::error::eof || ec == net::error::operation_aborted ||
            ec == net::error::connection_reset || TlsTruncated(ec)) {
            Close();
            return;
        }
        if (ec) {
            Refuse(ErrorResponse(400, "bad_request", "The request is not HTTP/1.1."));
            return;
        }
        Lowest(stream_).expires_never();
        request_ = parser_->release();
        parser_.reset();
        const bool keepAlive = request_.keep_alive();

        ApiRequest request;
        request.method = std::string(request_.method_string());
        const std::string_view target(request_.target().data(), request_.target().size());
        const auto question = target.find('?');
        request.path = std::string(target.substr(0, question));
        if (question != std::string_view::npos)
            request.query = std::string(target.substr(question + 1));
        for (const auto& field : request_) {
            std::string name(field.name_string().data(), field.name_string().size());
            for (auto& c : name)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            request.headers.emplace_back(std::move(name),
                                         std::string(field.value().data(), field.value().size()));
        }
        request.webSocket = websocket::is_upgrade(request_);
        if (!request.webSocket)
            request.body = std::move(request_.body());
        request.peerAddress = place_.Peer();
        request.overTls = kIsTls<Stream>;

        pending_ = ++requests_;
        std::weak_ptr<Connection> weak = Self();
        Reply reply = [weak, gate = shared_.gate, keepAlive,
                       number = pending_](ApiResponse response) {
            std::lock_guard lock(gate->mutex);
            if (!gate->open)
                return;
            auto connection = weak.lock();
            if (!connection)
                return;
            // The hold moves into the posted work, so the connection ends on the network
            // thread even when this was its last hold.
            auto executor = connection->stream_.get_executor();
            net::post(executor, [connection = std::move(connection), keepAlive, number,
                                 response = std::move(response)]() mutable {
                connection->Answer(number, std::move(response), keepAlive);
            });
        };
        shared_.handler(std::move(request), std::move(reply));
    }

    void Answer(std::uint64_t number, ApiResponse response, bool keepAlive) {
        // Each Reply answers its own request once: a second call, or one for a request that
        // was answered already, finds nothing waiting.
        if (number != pending_)
            return;
        pending_ = 0;
        if (response.upgrade && websocket::is_upgrade(request_)) {
            BecomeEventSocket(std::move(response.upgrade));
            return;
        }
        response_ = {};
        response_.version(11);
        response_.result(static_cast<unsigned>(response.status));
        response_.set(http::field::content_type, response.contentType);
        for (auto& [name, value] : response.headers)
            response_.insert(name, value);
        response_.body() = std::move(response.body);
        response_.keep_alive(keepAlive);
        response_.prepare_payload();
        // Until the answer is with the kernel, a close throws the unsent bytes away at once (a
        // reset): a client that stopped reading is dropped at the write limit instead of its
        // bytes waiting in the kernel for a reader that may never come.
        beast::error_code ignored;
        Lowest(stream_).socket().set_option(net::socket_base::linger(true, 0), ignored);
        Lowest(stream_).expires_after(shared_.limits.write);
        http::async_write(stream_, response_,
                          [self = Self(), keepAlive](beast::error_code ec, std::size_t) {
                              if (!ec)
                                  Lowest(self->stream_)
                                      .socket()
                                      .set_option(net::socket_base::linger(false, 0), ec);
                              if (ec) {
                                  self->Close();
                              } else if (keepAlive) {
                                  self->ReadNext();
                              } else {
                                  self->Linger();
                              }
                          });
    }

    void BecomeEventSocket(std::function<void(std::shared_ptr<EventChannel>)> upgrade) {
        auto socket =
            std::make_shared<EventSocket<Stream>>(std::move(stream_), shared_, std::move(place_));
        shared_.open.insert(socket);
        socket->Start(std::move(request_), std::move(upgrade));
        Forget();
    }

    void Linger() {
        beast::error_code ec;
        Lowest(stream_).socket().shutdown(net::socket_base::shutdown_send, ec);
        Lowest(stream_).expires_after(kLingerTime);
        DrainSome();
    }

    void DrainSome() {
        buffer_.clear();
        stream_.async_read_some(buffer_.prepare(kReadPiece),
                                [self = Self()](beast::error_code ec, std::size_t n) {
                                    self->lingered_ += n;
                                    if (ec || self->lingered_ > kLingerBytes) {
                                        self->Close();
                                        return;
                                    }
                                    self->DrainSome();
                                });
    }

    Stream stream_;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
    http::request<http::string_body> request_;
    http::response<http::string_body> response_;
    Shared& shared_;
    CountedPlace place_;
    std::uint64_t requests_ = 0;
    std::uint64_t pending_ = 0;  // the request that waits for its answer; 0 for none
    std::size_t lingered_ = 0;
};

bool OwnedPrivateFolder(const std::string& folder, std::string& error) {
    struct stat info {};
    if (lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        error = "The folder " + folder + " of the local socket does not exist.";
        return false;
    }
    if (info.st_uid != geteuid() || (info.st_mode & 077) != 0) {
        error = "The folder " + folder + " of the local socket is open to other users.";
        return false;
    }
    return true;
}

#if TOLVAR_HTTP_TLS
// Whether the key file holds a key OpenSSL can read, without a certificate to match.
bool KeyReadsAlone(const std::string& keyFile) {
    net::ssl::context context(net::ssl::context::tls_server);
    beast::error_code ec;
    context.use_private_key_file(keyFile, net::ssl::context::pem, ec);
    return !ec;
}
#endif

struct Impl {
    explicit Impl(HttpLimits limits, RequestHandler handler) {
        shared.limits = limits;
        shared.handler = std::move(handler);
    }

    void AcceptTcp() {
        tcp->async_accept([this](beast::error_code ec, Tcp::socket socket) {
            if (ec == net::error::operation_aborted)
                return;
            if (ec) {
                PauseThen([this] { AcceptTcp(); });
                return;
            }
            std::string peer = PeerAddress(socket);
#if TOLVAR_HTTP_TLS
            if (tls) {
                Launch(TlsStream(std::move(socket), *tls), std::move(peer), true);
                AcceptTcp();
                return;
            }
#endif
            Launch(PlainStream(std::move(socket)), std::move(peer), true);
            AcceptTcp();
        });
    }

    void AcceptUnix() {
        local->async_accept([this](beast::error_code ec, Local::socket socket) {
            if (ec == net::error::operation_aborted)
                return;
            if (ec) {
                PauseThen([this] { AcceptUnix(); });
                return;
            }
            struct ucred peer {};
            socklen_t size = sizeof peer;
            const bool sameUser =
                getsockopt(socket.native_handle(), SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 &&
                peer.uid == geteuid();
            Launch(LocalStream(std::move(socket)), "unix", sameUser);
            AcceptUnix();
        });
    }

    template <class Stream>
    void Launch(Stream stream, std::string peer, bool allowed) {
        const bool admitted = allowed && shared.Admit(peer);
        if (!admitted && kIsTls<Stream>) {
            // Before its handshake a TLS client could not read a refusal.
            CloseLowest(stream);
            return;
        }
        auto connection = std::make_shared<Connection<Stream>>(
            std::move(stream), shared, CountedPlace(shared, peer, admitted));
        shared.open.insert(connection);
        if (!allowed) {
            connection->Refuse(
                ErrorResponse(403, "forbidden", "This socket is for its own user only."));
        } else if (!admitted) {
            connection->Refuse(
                ErrorResponse(503, "busy", "Too many connections; try again later."));
        } else {
            connection->Run();
        }
    }

    template <class Then>
    void PauseThen(Then then) {
        auto timer = std::make_shared<net::steady_timer>(io, kAcceptPause);
        timer->async_wait([timer, then](beast::error_code ec) {
            if (!ec)
                then();
        });
    }

    // Declared first, so it ends last: connections still give back their counts while the
    // context destroys what it holds.
    Shared shared;
    net::io_context io{1};
    std::optional<net::executor_work_guard<net::io_context::executor_type>> work;
#if TOLVAR_HTTP_TLS
    std::optional<net::ssl::context> tls;
#endif
    std::optional<Tcp::acceptor> tcp;
    std::optional<Local::acceptor> local;
    std::string localPath;
    ino_t localInode = 0;
    std::thread thread;
    bool stopped = false;
};

// The listener HttpService runs on, without TLS or, in the TLS library, with it.
class Listener final : public HttpListener {
  public:
    Listener(HttpLimits limits, RequestHandler handler);
    ~Listener() override;
#if TOLVAR_HTTP_TLS
    bool UseTls(const std::string& certificateFile, const std::string& keyFile, std::string& error);
#endif
    bool ListenTcp(const std::string& address, std::uint16_t port, std::string& error) override;
    std::uint16_t TcpPort() const override;
    bool ListenUnix(const std::string& path, std::string& error) override;
    void Start() override;
    void Stop() override;

  private:
    std::unique_ptr<Impl> impl_;
};

Listener::Listener(HttpLimits limits, RequestHandler handler)
    : impl_(std::make_unique<Impl>(limits, std::move(handler))) {}

Listener::~Listener() {
    Stop();
}

#if TOLVAR_HTTP_TLS
bool Listener::UseTls(const std::string& certificateFile, const std::string& keyFile,
                      std::string& error) {
    net::ssl::context context(net::ssl::context::tls_server);
    // TLS 1.2 and newer only; the older versions have known breaks.
    SSL_CTX_set_min_proto_version(context.native_handle(), TLS1_2_VERSION);
    beast::error_code ec;
    context.use_certificate_chain_file(certificateFile, ec);
    if (ec) {
        error = "Cannot read the certificate " + certificateFile + ": " + ec.message();
        return false;
    }
    context.use_private_key_file(keyFile, net::ssl::context::pem, ec);
    if (ec && KeyReadsAlone(keyFile)) {
        error =
            "The key " + keyFile + " does not belong to the certificate " + certificateFile + ".";
        return false;
    }
    if (ec) {
        error = "Cannot read the key " + keyFile + ": " + ec.message();
        return false;
    }
    if (SSL_CTX_check_private_key(context.native_handle()) != 1) {
        error =
            "The key " + keyFile + " does not belong to the certificate " + certificateFile + ".";
        return false;
    }
    impl_->tls.emplace(std::move(context));
    return true;
}
#endif

bool Listener::ListenTcp(const std::string& address, std::uint16_t port, std::string& error) {
    beast::error_code ec;
    const auto ip = net::ip::make_address(address, ec);
    if (ec) {
        error = "\"" + address + "\" is not an IP address.";
        return false;
    }
    Tcp::acceptor acceptor(impl_->io);
    const Tcp::endpoint endpoint(ip, port);
    acceptor.open(endpoint.protocol(), ec);
    if (!ec)
        acceptor.set_option(net::socket_base::reuse_address(true), ec);
    if (!ec)
        acceptor.bind(endpoint, ec);
    if (!ec)
        acceptor.listen(net::socket_base::max_listen_connections, ec);
    if (ec) {
        error =
            "Cannot listen on " + address + " port " + std::to_string(port) + ": " + ec.message();
        return false;
    }
    impl_->tcp.emplace(std::move(acceptor));
    return true;
}

std::uint16_t Listener::TcpPort() const {
    if (!impl_->tcp)
        return 0;
    beast::error_code ec;
    return impl_->tcp->local_endpoint(ec).port();
}

bool Listener::ListenUnix(const std::string& path, std::string& error) {
    const auto slash = path.rfind('/');
    const std::string folder =
        slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
    if (!OwnedPrivateFolder(folder, error))
        return false;
    struct stat info {};
    if (lstat(path.c_str(), &info) == 0) {
        // Only a socket of this user, left by an earlier run, is taken away.
        if (!S_ISSOCK(info.st_mode) || info.st_uid != geteuid()) {
            error = path + " exists and is not a socket of this program.";
            return false;
        }
        unlink(path.c_str());
    }
    beast::error_code ec;
    Local::acceptor acceptor(impl_->io);
    const Local::endpoint endpoint(path);
    acceptor.open(endpoint.protocol(), ec);
    if (!ec)
        acceptor.bind(endpoint, ec);
    if (!ec)
        acceptor.listen(net::socket_base::max_listen_connections, ec);
    if (ec) {
        error = "Cannot listen on " + path + ": " + ec.message();
        return false;
    }
    chmod(path.c_str(), 0600);
    if (lstat(path.c_str(), &info) == 0)
        impl_->localInode = info.st_ino;
    impl_->localPath = path;
    impl_->local.emplace(std::move(acceptor));
    return true;
}

void Listener::Start() {
    if (impl_->thread.joinable() || impl_->stopped)
        return;
    impl_->work.emplace(impl_->io.get_executor());
    if (impl_->tcp)
        impl_->AcceptTcp();
    if (impl_->local)
        impl_->AcceptUnix();
    impl_->thread = std::thread([this] { impl_->io.run(); });
}

void Listener::Stop() {
    if (impl_->stopped)
        return;
    impl_->stopped = true;
    {
        std::lock_guard lock(impl_->shared.gate->mutex);
        impl_->shared.gate->open = false;
    }
    impl_->io.stop();
    if (impl_->thread.joinable())
        impl_->thread.join();
    beast::error_code ec;
    if (impl_->tcp)
        impl_->tcp->close(ec);
    if (impl_->local)
        impl_->local->close(ec);
    // The connections go while the context still exists; their last operations' handlers go
    // with the context.
    impl_->shared.open.clear();
    if (!impl_->localPath.empty()) {
        struct stat info {};
        if (lstat(impl_->localPath.c_str(), &info) == 0 && info.st_ino == impl_->localInode)
            unlink(impl_->localPath.c_str());
    }
}

}  // namespace

#if TOLVAR_HTTP_TLS
extern "C" __attribute__((visibility("default"))) HttpListener* TolvarMakeTlsListener1(
    const HttpLimits& limits, RequestHandler handler, const std::string& certificateFile,
    const std::string& keyFile, std::string& error) {
    auto listener = std::make_unique<Listener>(limits, std::move(handler));
    if (!listener->UseTls(certificateFile, keyFile, error))
        return nullptr;
    return listener.release();
}
static_assert(std::is_same_v<decltype(&TolvarMakeTlsListener1), TolvarMakeTlsListenerEntry>);
#else
std::unique_ptr<HttpListener> MakePlainListener(HttpLimits limits, RequestHandler handler) {
    return std::make_unique<Listener>(limits, std::move(handler));
}

HttpService::HttpService(HttpLimits limits, RequestHandler handler)
    : limits_(limits), handler_(std::move(handler)) {}

HttpService::~HttpService() {
    Stop();
}

bool HttpService::UseTls(const std::string& certificateFile, const std::string& keyFile,
                         std::string& error) {
    if (listening_) {
        error = "TLS is chosen before the service listens.";
        return false;
    }
    auto listener = MakeTlsListener(limits_, handler_, certificateFile, keyFile, error);
    if (!listener)
        return false;
    listener_ = std::move(listener);
    return true;
}

HttpListener& HttpService::ChosenListener() {
    if (!listener_)
        listener_ = MakePlainListener(limits_, handler_);
    listening_ = true;
    return *listener_;
}

bool HttpService::ListenTcp(const std::string& address, std::uint16_t port, std::string& error) {
    return ChosenListener().ListenTcp(address, port, error);
}

std::uint16_t HttpService::TcpPort() const {
    return listener_ ? listener_->TcpPort() : 0;
}

bool HttpService::ListenUnix(const std::string& path, std::string& error) {
    return ChosenListener().ListenUnix(path, error);
}

void HttpService::Start() {
    ChosenListener().Start();
}

void HttpService::Stop() {
    if (listener_)
        listener_->Stop();
}
#endif

}  // namespace tolvar::api
