// The file log's queue: order, the oldest giving way, entries put back, and write chunks.
#include "services/log/log_queue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using services::LogBatch;
using services::LogMessageType;
using services::LogQueue;

std::string Entry(const std::string& text) {
    std::string out;
    LogQueue::Append(out, LogMessageType::Log, text, "");
    return out;
}

// The entries of a batch, each as its text.
std::vector<std::string> Texts(const LogBatch& batch) {
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < batch.Entries(); ++i)
        texts.push_back(batch.text.substr(batch.Begin(i), batch.ends[i] - batch.Begin(i)));
    return texts;
}

std::vector<std::string> Entries(std::initializer_list<const char*> texts) {
    std::vector<std::string> out;
    for (const char* t : texts) out.push_back(Entry(t));
    return out;
}

TEST(LogQueue, EntryBytesAndWeight) {
    std::string out;
    LogQueue::Append(out, LogMessageType::Warning, "w", "frame 1\nframe 2\n");
    EXPECT_EQ(out, "[Warning] w\nframe 1\nframe 2\n\n");
    LogQueue q;
    q.Push(out);
    q.Push(Entry("a"));
    EXPECT_EQ(q.Entries(), 2u);
    EXPECT_EQ(q.Weight(), LogQueue::Weight(out.size()) + LogQueue::Weight(Entry("a").size()));
}

// Drops, put-backs and takes in turn, against the entries that must come out, in order.
TEST(LogQueue, DropsAndPutBacksKeepTheOrder) {
    struct Case {
        const char* name;
        int drops;       // after pushing a..f
        std::size_t putBackFrom;  // of a first batch x, y, z, put back after the drops
        std::vector<std::string> out;
    };
    const std::vector<Case> cases = {
        {"nothing dropped", 0, 3, Entries({"a", "b", "c", "d", "e", "f"})},
        {"one dropped", 1, 3, Entries({"b", "c", "d", "e", "f"})},
        {"more dropped than kept (storage given back)", 4, 3, Entries({"e", "f"})},
        {"all dropped", 6, 3, {}},
        {"the unwritten rest of a batch goes first", 2, 1, Entries({"y", "z", "c", "d", "e", "f"})},
        {"a whole batch back", 5, 0, Entries({"x", "y", "z", "f"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogQueue q;
        for (const char* t : {"x", "y", "z"}) q.Push(Entry(t));
        LogBatch first;
        q.TakeAll(first);
        EXPECT_TRUE(q.Empty());
        EXPECT_EQ(q.Weight(), 0u);
        for (const char* t : {"a", "b", "c", "d", "e", "f"}) q.Push(Entry(t));
        for (int i = 0; i < c.drops; ++i) q.DropOldest();
        q.PutBack(first, c.putBackFrom);
        std::size_t weight = 0;
        for (const std::string& e : c.out) weight += LogQueue::Weight(e.size());
        EXPECT_EQ(q.Entries(), c.out.size());
        EXPECT_EQ(q.Weight(), weight);
        LogBatch batch;
        q.TakeAll(batch);
        EXPECT_EQ(Texts(batch), c.out);
        std::string joined;
        for (const std::string& e : c.out) joined += e;
        EXPECT_EQ(batch.text, joined);
    }
}

TEST(LogQueue, ADropOnAnEmptyQueueDoesNothing) {
    LogQueue q;
    q.DropOldest();
    q.Push(Entry("a"));
    EXPECT_EQ(q.Entries(), 1u);
}

TEST(LogQueue, ChunksHoldWholeEntriesAndAtLeastOne) {
    LogQueue q;
    for (const char* t : {"aaaa", "b", "cccccccccccccccc", "d"}) q.Push(Entry(t));
    LogBatch batch;
    q.TakeAll(batch);
    const std::size_t a = Entry("aaaa").size(), b = Entry("b").size(), c = Entry("cccccccccccccccc").size();
    struct Case {
        std::size_t first, bytes, end;
    };
    for (const Case& k : std::vector<Case>{
             {0, a + b, 2},          // exactly two
             {0, a + b - 1, 1},      // one byte short of two
             {0, 1, 1},              // smaller than the first: that one alone
             {1, b + c + 100, 4},    // everything left
             {2, c - 1, 3},          // a long entry alone
             {3, 1 << 20, 4},
         }) {
        EXPECT_EQ(batch.ChunkEnd(k.first, k.bytes), k.end) << "from " << k.first << ", " << k.bytes << " bytes";
    }
}

}  // namespace
