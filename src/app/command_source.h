#pragma once
// Control command lines from a file or standard input, read on a thread of their own so the
// frame loop never waits on them unless it asks to.
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace app {

class CommandSource {
public:
    // "-" reads standard input. An unreadable file gives an error (see error()). Once
    // interruptFd (if not -1) turns readable, the input counts as ended, so a wait for the next
    // line never outlasts a request to stop.
    CommandSource(const std::string& source, int interruptFd);
    ~CommandSource();
    CommandSource(const CommandSource&) = delete;
    CommandSource& operator=(const CommandSource&) = delete;

    const std::string& error() const { return error_; }
    // The next line; with wait, blocks until one comes or the input ends. Empty at the end (or,
    // without wait, when no line is ready).
    std::optional<std::string> Next(bool wait);
    // True once the input has ended and every line was taken.
    bool finished();

private:
    // Shared with the reader thread, which may outlive this object when it reads standard input.
    struct Queue {
        std::mutex mutex;
        std::condition_variable ready;
        std::deque<std::string> lines;
        bool ended = false;
    };
    static void Read(std::shared_ptr<Queue> queue, int in, int interruptFd, bool close);
    std::shared_ptr<Queue> queue_ = std::make_shared<Queue>();
    std::string error_;
    std::thread reader_;
};

}  // namespace app
