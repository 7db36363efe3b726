#pragma once

#include <sys/types.h>

#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "console/ChildEnd.h"

namespace tolvar {

// Runs one child program with its standard input, output and error on pipes held by us.
// Every piece of output and error text goes to a notification as soon as it has been read, and
// the child's end is noticed at once. Per run there are three threads: a reader for each output
// pipe and a watcher; they sleep in poll() and cost nothing while the child is quiet.
//
// Threads: Open, Close, construction and destruction belong to the owner's thread, and so do
// OnChildStarted and the start-failure call of OnChildStdOut. OnChildStdOut comes on the output
// reader, OnChildStdErr on the error reader, OnChildTerminate on the watcher. Write and
// IsRunning may be called from any thread. Notifications must not call Close.
class ConsoleRedirector {
  public:
    ConsoleRedirector() = default;
    // Releases a run that is still held. Notifications come on other threads, so a derived class
    // that handles them must call Close in its own destructor: by the time this one runs the
    // derived part is gone and must no longer be reached.
    virtual ~ConsoleRedirector();
    ConsoleRedirector(const ConsoleRedirector&) = delete;
    ConsoleRedirector& operator=(const ConsoleRedirector&) = delete;

    // Starts the program named by `commandLine`, which is a path and nothing else (no
    // arguments, no shell, no PATH search). A run still held is released first. On failure
    // OnChildStdOut gets "Unable to start <commandLine>\n", no thread is started and the result
    // is false. There is no console window on this platform, so `showWindow` changes nothing.
    bool Open(const std::string& commandLine, bool showWindow);
    // Writes the bytes to the child's standard input. Writes from several threads take turns and
    // never interleave. An empty text, no run, or a child that is gone or stopped reading until
    // Close: nothing is written and nothing is reported.
    void Write(const std::string& text);
    // True exactly while the child process exists and has not ended.
    bool IsRunning() const;
    // How the child ended, once it has; nothing while it runs or when no run is held. The
    // watcher collects an ended child at once, so none is left as a zombie while its run is
    // still held; the end stays known until Close.
    std::optional<ChildEnd> EndOfChild() const;
    // Ends the run: releases a Write that waits on a full pipe, stops the threads, releases
    // every descriptor, and kills the child with its whole process group (SIGKILL) if it still
    // runs after the waits. Always takes at least 800 ms of fixed sleeps, so that a
    // child has time to end by itself after its input was closed.
    void Close();

    // True when no run is held: after construction and after Close.
    bool IsIdle() const { return !held_; }
    // True while the output reader may still hand on text: from a successful Open until the
    // output pipe has ended (the child and everything it started let go of it) or Close stopped
    // the reader. Any thread.
    bool StdOutOpen() const { return stdOut_.open.load(std::memory_order_acquire); }
    // True while standard output holds bytes that have not been handed on yet: they wait in the
    // pipe, or the reader has read them and is still handing them on. Any thread.
    bool StdOutUnread() const;

  protected:
    // A child has been started with this command line.
    virtual void OnChildStarted(const std::string& commandLine);
    // A piece of the child's standard output, 1 to 80 bytes, not aligned to lines; also the
    // start-failure text.
    virtual void OnChildStdOut(const std::string& text);
    // All the standard-output pieces of one read, in order (each already cut at an embedded
    // NUL, none empty). The default hands them to OnChildStdOut one by one; a derived class that
    // only collects the text may take them at once, which saves a lock per piece.
    virtual void OnChildStdOutPieces(const std::vector<std::string_view>& pieces);
    // The bytes of one standard-output read as they came, NULs included. The default cuts them
    // into the pieces above and hands those to OnChildStdOutPieces; a derived class that only
    // collects the text may take a read without NULs whole, as its pieces would join to it.
    virtual void OnChildStdOutRead(std::string_view bytes);
    // The cutting itself, for a derived class that takes some reads whole and others not.
    void CutIntoPieces(std::string_view bytes, std::vector<std::string_view>& pieces) const;
    // A piece of the child's standard error, 1 to 80 bytes. The error reader reads on only after
    // this returns.
    virtual void OnChildStdErr(const std::string& text);
    // The watcher has ended: the child ended, or Close asked it to. Exactly once per run, and
    // only after everything the child wrote before it ended has been handed on (or its readers
    // were stopped by Close), so the end always comes after the child's last output.
    virtual void OnChildTerminate();

  private:
    // One output pipe as its reader and the other threads see it.
    struct ReadEnd {
        int fd = -1;  // set and closed on the owner's thread, under readEndsMutex_
        // From a successful Open until the reader has ended.
        std::atomic<bool> open{false};
        // While the reader holds bytes it has read and not yet handed on.
        std::atomic<bool> handingOn{false};
    };

    void ReadLoop(ReadEnd& end, int wakeFd, bool isStdOut);
    void HandOn(const char* bytes, std::size_t size, bool isStdOut);
    void WatchLoop(int pidFd, int wakeFd);
    void CollectChild();
    void CollectChildLocked();
    bool ChildRunningLocked() const;
    void AwaitDrainedOutput() const;
    bool Unread(const ReadEnd& end) const;
    bool Drained(const ReadEnd& end) const;
    void EndProcess();

    // Owner's thread only.
    bool held_ = false;
    std::thread outputReader_;
    std::thread errorReader_;
    std::thread watcher_;

    // Guards the descriptors of the read ends against the checks of other threads.
    mutable std::mutex readEndsMutex_;
    ReadEnd stdOut_;
    ReadEnd stdErr_;

    // Guards the input end and the wake-up descriptor against Write on other threads.
    std::mutex writeMutex_;
    int stdinFd_ = -1;
    // An eventfd that is signalled once by Close and never read, so every poll of the run (the
    // readers, the watcher, a waiting Write) sees it from then on. Set and closed on the owner's
    // thread under the write lock; Close signals it without the lock.
    int wakeFd_ = -1;
    // Set by Close with the wake-up, for readers that read on without polling.
    std::atomic<bool> closing_{false};

    // Guards the process descriptor and the end against IsRunning on other threads.
    mutable std::mutex processMutex_;
    pid_t pid_ = 0;
    int pidFd_ = -1;
    // Set once the child has been collected.
    std::optional<ChildEnd> end_;
};

}  // namespace tolvar
