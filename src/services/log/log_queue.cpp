#include "services/log/log_queue.h"

#include <algorithm>

namespace services {

std::size_t LogBatch::ChunkEnd(std::size_t first, std::size_t bytes) const {
    const std::size_t limit = Begin(first) + bytes;
    auto past = std::upper_bound(ends.begin() + static_cast<std::ptrdiff_t>(first), ends.end(), limit);
    return std::max(first + 1, static_cast<std::size_t>(past - ends.begin()));
}

void LogQueue::Append(std::string& out, LogMessageType type, std::string_view condition, std::string_view stack) {
    out += '[';
    out += LogMessageTypeName(type);
    out += "] ";
    out += condition;
    out += '\n';
    out += stack;
    out += '\n';
}

void LogQueue::Push(std::string_view entry) {
    text_ += entry;
    ends_.push_back(text_.size());
    weight_ += Weight(entry.size());
}

void LogQueue::DropOldest() {
    if (Empty()) return;
    const std::size_t begin = head_ == 0 ? 0 : ends_[head_ - 1];
    weight_ -= Weight(ends_[head_] - begin);
    ++head_;
    // The dropped bytes are given back once they are the larger part, so the cost of a drop
    // stays constant on average.
    if (head_ >= Entries()) Compact();
}

void LogQueue::Compact() {
    if (head_ == 0) return;
    const std::size_t base = ends_[head_ - 1];
    text_.erase(0, base);
    ends_.erase(ends_.begin(), ends_.begin() + static_cast<std::ptrdiff_t>(head_));
    for (std::size_t& end : ends_) end -= base;
    head_ = 0;
}

void LogQueue::TakeAll(LogBatch& batch) {
    Compact();
    batch.text.clear();
    batch.ends.clear();
    text_.swap(batch.text);
    ends_.swap(batch.ends);
    weight_ = 0;
}

void LogQueue::PutBack(const LogBatch& batch, std::size_t first) {
    if (first >= batch.Entries()) return;
    Compact();
    const std::size_t begin = batch.Begin(first);
    const std::size_t size = batch.text.size() - begin;
    text_.insert(0, batch.text, begin, size);
    for (std::size_t& end : ends_) end += size;
    ends_.insert(ends_.begin(), batch.ends.begin() + static_cast<std::ptrdiff_t>(first), batch.ends.end());
    for (std::size_t i = 0; i < batch.Entries() - first; ++i) ends_[i] -= begin;
    weight_ += Weight(0) * (batch.Entries() - first) + size;
}

}  // namespace services
