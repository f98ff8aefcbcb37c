#pragma once
// Entries waiting for the log file, kept as the bytes the file gets ("[Type] condition", then
// the stack text, each line ended), oldest first. Appending copies into storage that is reused
// from batch to batch, so a steady stream allocates nothing. No lock of its own: the file
// logger's lock guards it.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "services/log/log_type.h"

namespace services {

// Entries handed to the writer at once: text, and where each entry ends in it.
struct LogBatch {
    std::string text;
    std::vector<std::size_t> ends;

    std::size_t Entries() const { return ends.size(); }
    // The end of the longest run of whole entries from entry `first` that fits in `bytes`
    // (at least one entry): an index one past its last entry.
    std::size_t ChunkEnd(std::size_t first, std::size_t bytes) const;
    std::size_t Begin(std::size_t entry) const { return entry == 0 ? 0 : ends[entry - 1]; }
};

class LogQueue {
public:
    // What an entry counts for against the bound: its bytes and its place in the index.
    static std::size_t Weight(std::size_t bytes) { return bytes + 16; }

    static void Append(std::string& out, LogMessageType type, std::string_view condition, std::string_view stack);

    bool Empty() const { return ends_.size() == head_; }
    std::size_t Entries() const { return ends_.size() - head_; }
    std::size_t Weight() const { return weight_; }

    // One entry, as Append made it.
    void Push(std::string_view entry);
    // The oldest entry gives way (nothing happens when empty).
    void DropOldest();
    // Moves every entry into `batch` and empties the queue; the batch's earlier storage is
    // kept here for the next entries.
    void TakeAll(LogBatch& batch);
    // The batch's entries from `first` on did not reach the file: they go back in front of
    // the queue, in their order.
    void PutBack(const LogBatch& batch, std::size_t first);

private:
    void Compact();

    std::string text_;
    std::vector<std::size_t> ends_;  // offsets into text_
    std::size_t head_ = 0;           // entries before it have been dropped
    std::size_t weight_ = 0;
};

}  // namespace services
