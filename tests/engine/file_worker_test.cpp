#include "engine/file_worker.h"

#include <gtest/gtest.h>
#include <poll.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include <vector>

#include "engine/web.h"
#include "engine/world.h"
#include "support/harness.h"

using engine::FileWorker;
using testing_support::Harness;

namespace {

// Each job of a lane sees the one before it done, while another lane's job runs beside it: a
// job of lane A waits for one of lane B, which would never run if lanes took turns.
TEST(FileWorker, LanesKeepTheirOrderAndRunSideBySide) {
    Harness h;
    FileWorker& worker = h.world().Owned<FileWorker>();
    constexpr int kLanes = 6, kJobs = 200;
    std::vector<std::vector<int>> seen(kLanes);
    for (int job = 0; job < kJobs; ++job)
        for (int lane = 0; lane < kLanes; ++lane)
            worker.Post(static_cast<FileWorker::Lane>(lane + 1), [&seen, lane, job] {
                seen[lane].push_back(job);  // one job of a lane at a time: no lock needed
                return FileWorker::Completion();
            });
    std::promise<void> other;
    std::future<void> otherRan = other.get_future();
    std::atomic<bool> metTheOther{false};
    const FileWorker::Lane a = worker.NewLane(), b = worker.NewLane();
    worker.Post(a, [&] {
        metTheOther = otherRan.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
        return FileWorker::Completion();
    });
    worker.Post(b, [&] {
        other.set_value();
        return FileWorker::Completion();
    });
    ASSERT_TRUE(h.RunUntilReal([&] { return worker.busy() == 0; }));
    EXPECT_TRUE(metTheOther);
    for (const std::vector<int>& lane : seen) {
        ASSERT_EQ(lane.size(), static_cast<std::size_t>(kJobs));
        for (int job = 0; job < kJobs; ++job) EXPECT_EQ(lane[job], job);
    }
}

// What a job hands back runs on the main thread in a later frame; until then the worker counts
// as busy and its ready handle wakes a loop that sleeps on it (WaitForActivity with nothing on
// the network returns when the completion is ready, long before its time-out).
TEST(FileWorker, CompletionsRunOnTheMainThreadAndWakeTheLoop) {
    Harness h;
    FileWorker& worker = h.world().Owned<FileWorker>();
    const std::thread::id main = std::this_thread::get_id();
    std::promise<void> go;
    std::shared_future<void> released = go.get_future().share();
    std::thread::id ranOn, completedOn;
    worker.Post([&, released] {
        released.wait();
        ranOn = std::this_thread::get_id();
        return [&] { completedOn = std::this_thread::get_id(); };
    });
    EXPECT_EQ(worker.busy(), 1u);
    pollfd ready{worker.readyFd(), POLLIN, 0};
    EXPECT_EQ(::poll(&ready, 1, 0), 0);
    go.set_value();
    const auto before = std::chrono::steady_clock::now();
    engine::WebRequest::WaitForActivity(20000);
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(15));
    EXPECT_EQ(::poll(&ready, 1, 0), 1);
    EXPECT_EQ(completedOn, std::thread::id());  // not before a frame
    h.world().Frame(1.0 / 60);
    EXPECT_NE(ranOn, main);
    EXPECT_EQ(completedOn, main);
    EXPECT_EQ(worker.busy(), 0u);
    EXPECT_EQ(::poll(&ready, 1, 0), 0);
}

// Background work runs like any job but hands nothing back: the loop, which waits only while
// completions are due, does not wait for it, and its end leaves nothing for a frame to run.
TEST(FileWorker, BackgroundWorkIsNotWaitedFor) {
    Harness h;
    FileWorker& worker = h.world().Owned<FileWorker>();
    std::promise<void> go, done;
    std::shared_future<void> released = go.get_future().share();
    worker.PostBackground(worker.NewLane(), [released, &done] {
        released.wait();
        done.set_value();
    });
    worker.WakeForPosted();
    EXPECT_EQ(worker.busy(), 0u);
    const auto before = std::chrono::steady_clock::now();
    engine::WebRequest::WaitForActivity(20000);  // returns at once: nothing is due
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(15));
    go.set_value();
    ASSERT_EQ(done.get_future().wait_for(std::chrono::seconds(20)), std::future_status::ready);
    pollfd ready{worker.readyFd(), POLLIN, 0};
    EXPECT_EQ(::poll(&ready, 1, 100), 0);
}

// A routine that awaits Run goes on after the job has run, with what it left.
TEST(FileWorker, ARoutineAwaitsAJob) {
    Harness h;
    FileWorker& worker = h.world().Owned<FileWorker>();
    int value = 0;
    bool after = false;
    h.world().StartDetached([](FileWorker& worker, int& value, bool& after) -> engine::Routine {
        engine::Wait job = worker.Run([&value] { value = 42; });
        co_await job;
        after = value == 42;
    }(worker, value, after));
    ASSERT_TRUE(h.RunUntilReal([&] { return after; }));
}

}  // namespace
