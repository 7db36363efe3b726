#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>
#include <xcb/xproto.h>

#include <QByteArray>
#include <QtGlobal>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

// What the window benchmarks measure from outside a program: an X server of their own, and a
// client of it that finds the program's window, types at it and asks it for pings. A ping is
// the window manager's _NET_WM_PING: the program's window thread answers it when it gets to its
// events, so the time to the answer is how long the window would keep a user waiting.
namespace tolvar::bench {

// Xvfb on a display of its own, for the run of the benchmark, unless DISPLAY names one; Qt is
// told to use it. Declared before the application.
class OwnXServer {
  public:
    OwnXServer() {
        if (!qEnvironmentVariableIsEmpty("DISPLAY")) {
            qputenv("QT_QPA_PLATFORM", "xcb");
            return;
        }
        int ready[2];
        if (pipe2(ready, O_CLOEXEC) != 0) {
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, ready[1], 3);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        const char* argv[] = {"Xvfb", "-displayfd",   "3",        "-nolisten", "tcp", "-screen",
                              "0",    "1280x1024x24", "-noreset", nullptr};
        if (posix_spawnp(&pid_, "Xvfb", &actions, nullptr, const_cast<char**>(argv), environ) !=
            0) {
            pid_ = 0;
        }
        posix_spawn_file_actions_destroy(&actions);
        close(ready[1]);
        std::string number;
        char c = 0;
        pollfd wait{ready[0], POLLIN, 0};
        while (pid_ > 0 && poll(&wait, 1, 10000) > 0 && read(ready[0], &c, 1) == 1 && c != '\n') {
            number += c;
        }
        close(ready[0]);
        if (number.empty()) {
            return;
        }
        qputenv("DISPLAY", QByteArray::fromStdString(":" + number));
        qputenv("QT_QPA_PLATFORM", "xcb");
    }
    ~OwnXServer() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    OwnXServer(const OwnXServer&) = delete;
    OwnXServer& operator=(const OwnXServer&) = delete;

  private:
    pid_t pid_ = 0;
};

// A connection of its own to the display in DISPLAY.
class XClient {
  public:
    XClient() : connection_(xcb_connect(nullptr, nullptr)) {
        if (xcb_connection_has_error(connection_) != 0) {
            return;
        }
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        protocols_ = Atom("WM_PROTOCOLS");
        ping_ = Atom("_NET_WM_PING");
        pidAtom_ = Atom("_NET_WM_PID");
        // The answers to pings go to the root window, to those who listen for its structure.
        const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(connection_);
    }
    ~XClient() { xcb_disconnect(connection_); }
    XClient(const XClient&) = delete;
    XClient& operator=(const XClient&) = delete;

    bool Ok() const { return xcb_connection_has_error(connection_) == 0 && root_ != 0; }

    // The largest mapped top-level window of process `pid`; 0 when it has none yet.
    xcb_window_t WindowOf(pid_t pid) {
        xcb_query_tree_reply_t* tree =
            xcb_query_tree_reply(connection_, xcb_query_tree(connection_, root_), nullptr);
        if (tree == nullptr) {
            return 0;
        }
        xcb_window_t best = 0;
        int bestArea = 0;
        const xcb_window_t* children = xcb_query_tree_children(tree);
        for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
            const xcb_window_t window = children[i];
            if (PidOf(window) != pid || !Mapped(window)) {
                continue;
            }
            xcb_get_geometry_reply_t* geometry =
                xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr);
            const int area = geometry != nullptr ? geometry->width * geometry->height : 0;
            std::free(geometry);
            if (area > bestArea) {
                best = window;
                bestArea = area;
            }
        }
        std::free(tree);
        return best;
    }

    // Gives `window` the keyboard focus, so its shortcuts are live without a window manager.
    void Focus(xcb_window_t window) {
        xcb_set_input_focus(connection_, XCB_INPUT_FOCUS_PARENT, window, XCB_CURRENT_TIME);
        Sync();
    }

    // Types the key of `keysym` with Alt held at `window`, as a keyboard would.
    void TypeAlt(xcb_window_t window, std::uint32_t keysym) {
        const xcb_keycode_t code = KeycodeOf(keysym);
        if (code == 0) {
            return;
        }
        for (std::uint8_t type : {XCB_KEY_PRESS, XCB_KEY_RELEASE}) {
            xcb_key_press_event_t key{};
            key.response_type = type;
            key.detail = code;
            key.time = XCB_CURRENT_TIME;
            key.root = root_;
            key.event = window;
            key.child = XCB_NONE;
            key.state = XCB_MOD_MASK_1;
            key.same_screen = 1;
            xcb_send_event(
                connection_, 0, window,
                type == XCB_KEY_PRESS ? XCB_EVENT_MASK_KEY_PRESS : XCB_EVENT_MASK_KEY_RELEASE,
                reinterpret_cast<const char*>(&key));
        }
        Sync();
    }

    // Sends `window` a ping and waits for its answer, at most `limit` and while `going` holds;
    // the time it took, or a negative value when no answer came.
    double PingMs(xcb_window_t window, std::chrono::milliseconds limit,
                  const std::atomic<bool>& going) {
        const std::uint32_t serial = ++serial_;
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = protocols_;
        message.data.data32[0] = ping_;
        message.data.data32[1] = serial;
        message.data.data32[2] = window;
        const auto sent = std::chrono::steady_clock::now();
        xcb_send_event(connection_, 0, window, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&message));
        xcb_flush(connection_);
        const auto deadline = sent + limit;
        for (;;) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
                const bool answer =
                    (event->response_type & 0x7f) == XCB_CLIENT_MESSAGE &&
                    reinterpret_cast<xcb_client_message_event_t*>(event)->data.data32[1] == serial;
                std::free(event);
                if (answer) {
                    return std::chrono::duration<double, std::milli>(
                               std::chrono::steady_clock::now() - sent)
                        .count();
                }
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0 || xcb_connection_has_error(connection_) != 0 || !going.load()) {
                return -1;
            }
            pollfd ready{xcb_get_file_descriptor(connection_), POLLIN, 0};
            poll(&ready, 1, static_cast<int>(std::min<long long>(left.count(), 5)));
        }
    }

  private:
    xcb_atom_t Atom(const char* name) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            connection_,
            xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
            nullptr);
        const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
        std::free(reply);
        return atom;
    }
    pid_t PidOf(xcb_window_t window) {
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            connection_,
            xcb_get_property(connection_, 0, window, pidAtom_, XCB_ATOM_CARDINAL, 0, 1), nullptr);
        pid_t pid = 0;
        if (reply != nullptr && xcb_get_property_value_length(reply) == 4) {
            pid = static_cast<pid_t>(*static_cast<std::uint32_t*>(xcb_get_property_value(reply)));
        }
        std::free(reply);
        return pid;
    }
    bool Mapped(xcb_window_t window) {
        xcb_get_window_attributes_reply_t* reply = xcb_get_window_attributes_reply(
            connection_, xcb_get_window_attributes(connection_, window), nullptr);
        const bool mapped = reply != nullptr && reply->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(reply);
        return mapped;
    }
    xcb_keycode_t KeycodeOf(std::uint32_t keysym) {
        const xcb_setup_t* setup = xcb_get_setup(connection_);
        const int count = setup->max_keycode - setup->min_keycode + 1;
        xcb_get_keyboard_mapping_reply_t* reply = xcb_get_keyboard_mapping_reply(
            connection_,
            xcb_get_keyboard_mapping(connection_, setup->min_keycode,
                                     static_cast<std::uint8_t>(count)),
            nullptr);
        if (reply == nullptr) {
            return 0;
        }
        const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(reply);
        xcb_keycode_t found = 0;
        for (int key = 0; key < count && found == 0; ++key) {
            for (int level = 0; level < reply->keysyms_per_keycode; ++level) {
                if (syms[key * reply->keysyms_per_keycode + level] == keysym) {
                    found = static_cast<xcb_keycode_t>(setup->min_keycode + key);
                    break;
                }
            }
        }
        std::free(reply);
        return found;
    }
    // A round trip: everything sent before has been handled by the server.
    void Sync() {
        std::free(
            xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    }

    xcb_connection_t* connection_;
    xcb_window_t root_ = 0;
    xcb_atom_t protocols_ = XCB_ATOM_NONE;
    xcb_atom_t ping_ = XCB_ATOM_NONE;
    xcb_atom_t pidAtom_ = XCB_ATOM_NONE;
    std::uint32_t serial_ = 0;
};

// Pings a window from a thread of its own, one ping a few milliseconds after the last answer,
// and keeps how long each answer took.
class PingProbe {
  public:
    static constexpr std::chrono::milliseconds kPause{2};
    static constexpr std::chrono::milliseconds kLongest{30000};

    explicit PingProbe(xcb_window_t window) : window_(window) {}
    ~PingProbe() { Stop(); }
    PingProbe(const PingProbe&) = delete;
    PingProbe& operator=(const PingProbe&) = delete;

    void Start() {
        running_.store(true);
        thread_ = std::thread([this] {
            XClient client;
            while (client.Ok() && running_.load()) {
                // A ping still out when the measurement ends is not counted: the window thread
                // that would answer it is the one waiting for this thread.
                const double ms = client.PingMs(window_, kLongest, running_);
                if (ms >= 0 || running_.load()) {
                    latencies_.push_back(ms < 0 ? kLongest.count() : ms);
                }
                std::this_thread::sleep_for(kPause);
            }
        });
    }
    // The answers' times in milliseconds, in the order of the pings.
    const std::vector<double>& Stop() {
        running_.store(false);
        if (thread_.joinable()) {
            thread_.join();
        }
        return latencies_;
    }

    static double Worst(const std::vector<double>& ms) {
        return ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end());
    }
    static double Percentile(std::vector<double> ms, double share) {
        if (ms.empty()) {
            return 0;
        }
        std::sort(ms.begin(), ms.end());
        const auto at = static_cast<std::size_t>(share * static_cast<double>(ms.size() - 1));
        return ms[at];
    }

  private:
    xcb_window_t window_;
    std::atomic<bool> running_{false};
    std::thread thread_;
    std::vector<double> latencies_;
};

}  // namespace tolvar::bench
