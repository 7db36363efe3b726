#include "api/HttpService.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

namespace tolvar::api {
namespace {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using Tcp = net::ip::tcp;
using Local = net::local::stream_protocol;

// What a refused client may still send after its answer is read and thrown away, so that the
// close does not reset the connection before the client has read why.
constexpr std::size_t kLingerBytes = 1024 * 1024;
constexpr std::chrono::milliseconds kLingerTime{1'000};
// An accept that fails (no descriptors left) is tried again after this pause, not at once.
constexpr std::chrono::milliseconds kAcceptPause{100};

class ConnectionBase {
  public:
    virtual ~ConnectionBase() = default;
    virtual void Close() = 0;
};

// Replies can arrive from any thread, also after the service stopped: each goes through this
// gate, which Stop closes before the network thread ends.
struct ReplyGate {
    std::mutex mutex;
    bool open = true;
};

// Everything the connections share; touched on the network thread only, except the gate.
struct Shared {
    HttpLimits limits;
    RequestHandler handler;
    std::shared_ptr<ReplyGate> gate = std::make_shared<ReplyGate>();
    std::map<std::string, std::size_t> perAddress;
    std::size_t total = 0;
    // The connections that are open; a connection whose handler is still working is held
    // here, not by its Reply, so that no Reply keeps one alive after the service ends.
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

template <class Protocol>
class Connection : public ConnectionBase,
                   public std::enable_shared_from_this<Connection<Protocol>> {
  public:
    Connection(typename Protocol::socket socket, Shared& shared, std::string peer, bool counted)
        : stream_(std::move(socket)),
          buffer_(shared.limits.headBytes + kReadPiece),
          shared_(shared),
          peer_(std::move(peer)),
          counted_(counted) {}

    ~Connection() override {
        if (counted_)
            shared_.Leave(peer_);
    }

    void Run() { ReadNext(); }

    // Answers at once and closes: the service is full, or the peer may not use it.
    void Refuse(ApiResponse response) { Answer(std::move(response), false); }

    void Close() override {
        beast::error_code ec;
        stream_.socket().shutdown(net::socket_base::shutdown_both, ec);
        stream_.close();
        Forget();
    }

  private:
    static constexpr std::size_t kReadPiece = 16 * 1024;

    std::shared_ptr<Connection> Self() { return this->shared_from_this(); }

    // Drops the service's hold; the connection ends when its last operation has.
    void Forget() {
        auto self = Self();
        shared_.open.erase(self);
    }

    void ReadNext() {
        if (buffer_.size() > 0) {
            ReadRequest();
            return;
        }
        // The idle time runs until the first byte; from there the request's own time.
        stream_.expires_after(shared_.limits.idle);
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
        stream_.expires_after(shared_.limits.request);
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
            ec == net::error::connection_reset) {
            Close();
            return;
        }
        if (ec) {
            Refuse(ErrorResponse(400, "bad_request", "The request is not HTTP/1.1."));
            return;
        }
        stream_.expires_never();
        auto message = parser_->release();
        parser_.reset();
        const bool keepAlive = message.keep_alive();

        ApiRequest request;
        request.method = std::string(message.method_string());
        const std::string_view target = message.target();
        const auto question = target.find('?');
        request.path = std::string(target.substr(0, question));
        if (question != std::string_view::npos)
            request.query = std::string(target.substr(question + 1));
        for (const auto& field : message) {
            std::string name(field.name_string());
            for (auto& c : name)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            request.headers.emplace_back(std::move(name), std::string(field.value()));
        }
        request.body = std::move(message.body());
        request.peerAddress = peer_;

        std::weak_ptr<Connection> weak = Self();
        Reply reply = [weak, gate = shared_.gate, keepAlive](ApiResponse response) {
            std::lock_guard lock(gate->mutex);
            if (!gate->open)
                return;
            auto connection = weak.lock();
            if (!connection)
                return;
            net::post(connection->stream_.get_executor(),
                      [connection, keepAlive, response = std::move(response)]() mutable {
                          connection->Answer(std::move(response), keepAlive);
                      });
        };
        answered_ = false;
        shared_.handler(std::move(request), std::move(reply));
    }

    void Answer(ApiResponse response, bool keepAlive) {
        // A Reply is meant to be called once; a second call finds the answer on its way.
        if (answered_)
            return;
        answered_ = true;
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
        stream_.socket().set_option(net::socket_base::linger(true, 0), ignored);
        stream_.expires_after(shared_.limits.write);
        http::async_write(
            stream_, response_, [self = Self(), keepAlive](beast::error_code ec, std::size_t) {
                if (!ec) {
                    self->stream_.socket().set_option(net::socket_base::linger(false, 0), ec);
                }
                if (ec) {
                    self->Close();
                } else if (keepAlive) {
                    self->answered_ = false;
                    self->ReadNext();
                } else {
                    self->Linger();
                }
            });
    }

    void Linger() {
        beast::error_code ec;
        stream_.socket().shutdown(net::socket_base::shutdown_send, ec);
        stream_.expires_after(kLingerTime);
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

    beast::basic_stream<Protocol> stream_;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
    http::response<http::string_body> response_;
    Shared& shared_;
    std::string peer_;
    bool counted_;
    bool answered_ = false;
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

}  // namespace

struct HttpService::Impl {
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
            Launch<Tcp>(std::move(socket), std::move(peer), true);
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
            Launch<Local>(std::move(socket), "unix", sameUser);
            AcceptUnix();
        });
    }

    template <class Protocol>
    void Launch(typename Protocol::socket socket, std::string peer, bool allowed) {
        const bool admitted = allowed && shared.Admit(peer);
        auto connection =
            std::make_shared<Connection<Protocol>>(std::move(socket), shared, peer, admitted);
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
    std::optional<Tcp::acceptor> tcp;
    std::optional<Local::acceptor> local;
    std::string localPath;
    ino_t localInode = 0;
    std::thread thread;
    bool stopped = false;
};

HttpService::HttpService(HttpLimits limits, RequestHandler handler)
    : impl_(std::make_unique<Impl>(limits, std::move(handler))) {}

HttpService::~HttpService() {
    Stop();
}

bool HttpService::ListenTcp(const std::string& address, std::uint16_t port, std::string& error) {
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

std::uint16_t HttpService::TcpPort() const {
    if (!impl_->tcp)
        return 0;
    beast::error_code ec;
    return impl_->tcp->local_endpoint(ec).port();
}

bool HttpService::ListenUnix(const std::string& path, std::string& error) {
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

void HttpService::Start() {
    if (impl_->thread.joinable() || impl_->stopped)
        return;
    impl_->work.emplace(impl_->io.get_executor());
    if (impl_->tcp)
        impl_->AcceptTcp();
    if (impl_->local)
        impl_->AcceptUnix();
    impl_->thread = std::thread([this] { impl_->io.run(); });
}

void HttpService::Stop() {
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

}  // namespace tolvar::api
