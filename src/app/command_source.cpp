#include "app/command_source.h"

#include <cstdio>

namespace app {

CommandSource::CommandSource(const std::string& source) {
    std::FILE* in = source == "-" ? stdin : std::fopen(source.c_str(), "r");
    if (!in) {
        error_ = "cannot read the control file " + source;
        queue_->ended = true;
        return;
    }
    reader_ = std::thread(Read, queue_, in, source != "-");
    // Standard input may stay open after the game ends: that thread is left to the process.
    if (source == "-") reader_.detach();
}

CommandSource::~CommandSource() {
    if (reader_.joinable()) reader_.join();
}

void CommandSource::Read(std::shared_ptr<Queue> q, std::FILE* in, bool close) {
    std::string line;
    auto push = [&] {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        {
            std::lock_guard lock(q->mutex);
            q->lines.push_back(std::move(line));
        }
        line.clear();
        q->ready.notify_one();
    };
    for (int c; (c = std::fgetc(in)) != EOF;) {
        if (c == '\n') push();
        else line.push_back(static_cast<char>(c));
    }
    if (!line.empty()) push();
    if (close) std::fclose(in);
    std::lock_guard lock(q->mutex);
    q->ended = true;
    q->ready.notify_one();
}

std::optional<std::string> CommandSource::Next(bool wait) {
    std::unique_lock lock(queue_->mutex);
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
