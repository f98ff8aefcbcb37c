/*
 * Splits a file or standard input into lines on a reader thread and passes them on through a
 * mutex-guarded queue. The constructor opens the input and starts Read, which queues lines and
 * finally sets ended; Next and finished look at the same queue from the caller's side.
 */
#include "app/command_source.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace app {

CommandSource::CommandSource(const std::string& source, int interruptFd) {
    bool standardInput = source == "-";
    int in = standardInput ? STDIN_FILENO : open(source.c_str(), O_RDONLY | O_CLOEXEC);
    // A directory opens for reading but cannot be read, so it is refused here instead of passing
    // for an empty input.
    struct stat info {};
    if (in >= 0 && fstat(in, &info) == 0 && S_ISDIR(info.st_mode)) {
        ::close(in);
        in = -1;
    }
    if (in < 0) {
        error_ = "cannot read the control file " + source;
        queue_->ended = true;
        return;
    }
    reader_ = std::thread(Read, queue_, in, interruptFd, !standardInput);
    // Standard input may stay open after the game ends: that thread is left to the process.
    if (standardInput) reader_.detach();
}

CommandSource::~CommandSource() {
    if (reader_.joinable()) reader_.join();
}

void CommandSource::Read(std::shared_ptr<Queue> q, int in, int interruptFd, bool close) {
    std::string line;
    auto push = [&] {
        // "quit\r\n" is queued as "quit".
        if (!line.empty() && line.back() == '\r') line.pop_back();
        {
            std::lock_guard lock(q->mutex);
            q->lines.push_back(std::move(line));
        }
        line.clear();
        q->ready.notify_one();
    };
    char buffer[4096];
    for (;;) {
        // poll skips a negative descriptor, so an interruptFd of -1 never ends the input.
        pollfd fds[2] = {{in, POLLIN, 0}, {interruptFd, POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        // Tested before the read: on an interrupt, unread bytes and a half-built line are dropped.
        if (fds[1].revents & POLLIN) break;
        ssize_t n = read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A last line without a newline still counts: "a\nb" gives "a" and "b".
            if (!line.empty()) push();
            break;
        }
        for (ssize_t i = 0; i < n; ++i) {
            if (buffer[i] == '\n') push();
            else line.push_back(buffer[i]);
        }
    }
    if (close) ::close(in);
    std::lock_guard lock(q->mutex);
    q->ended = true;
    q->ready.notify_one();
}

std::optional<std::string> CommandSource::Next(bool wait) {
    std::unique_lock lock(queue_->mutex);
    // ended is part of the condition, or a wait begun after the last line would never return.
    if (wait) queue_->ready.wait(lock, [this] { return !queue_->lines.empty() || queue_->ended; });
    if (queue_->lines.empty()) return std::nullopt;
    std::string line = std::move(queue_->lines.front());
    queue_->lines.pop_front();
    return line;
}

bool CommandSource::finished() {
    std::lock_guard lock(queue_->mutex);
    return queue_->ended && queue_->lines.empty();
}

}  // namespace app
