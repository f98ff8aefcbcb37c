/*
 * Runs jobs on a pool of threads and hands their completions back to the thread that runs the
 * frame hooks. A posted job waits in its lane, the lane waits in ready_, and a thread takes one
 * job at a time from the front lane. Completions gather in done_ until RunCompletions takes them
 * in the input step. One mutex guards all of this shared state, and it is released while jobs and
 * completions run.
 */
#include "engine/file_worker.h"

#include <sys/eventfd.h>
#include <algorithm>
#include <unistd.h>

#include "engine/world.h"

namespace engine {

FileWorker::FileWorker(std::size_t threads) : readyFd_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {
    for (std::size_t i = 0; i < std::max<std::size_t>(1, threads); ++i) threads_.emplace_back(&FileWorker::Loop, this);
    // The hooks go with the world, and this worker with it.
    World::Current().AddFrameHook(FramePhase::Input, [this] { RunCompletions(); });
    World::Current().AddFrameHook(FramePhase::EndOfFrame, [this] { WakeForPosted(); });
}

FileWorker::~FileWorker() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        // Drops the jobs not yet started. A thread still in a job finds its lane gone afterwards,
        // so Loop checks stopping_ before it looks the lane up.
        lanes_.clear();
        ready_.clear();
    }
    wake_.notify_all();
    for (std::thread& thread : threads_) thread.join();
    if (readyFd_ >= 0) ::close(readyFd_);
}

FileWorker::Lane FileWorker::NewLane() {
    std::lock_guard lock(mutex_);
    return ++lastLane_;
}

void FileWorker::Post(Job job) { Post(0, std::move(job)); }

void FileWorker::Post(Lane lane, Job job) { Enqueue(lane, {std::move(job), true}); }

void FileWorker::PostBackground(Lane lane, std::function<void()> job) {
    Enqueue(lane, {[job = std::move(job)]() -> Completion {
                       job();
                       return nullptr;
                   },
                   false});
}

void FileWorker::Enqueue(Lane lane, Queued queued) {
    {
        std::lock_guard lock(mutex_);
        Queue& queue = lanes_[lane];
        if (queued.counted) ++busy_;
        queue.jobs.push_back(std::move(queued));
        // A lane is in ready_ at most once and never while one of its jobs runs; this keeps its
        // jobs in order and apart.
        if (queue.scheduled) return;  // the thread running it takes this one next
        queue.scheduled = true;
        ready_.push_back(lane);
    }
}

void FileWorker::WakeForPosted() {
    std::size_t wakes;
    {
        std::lock_guard lock(mutex_);
        // With 3 idle threads and 5 ready lanes, 3 are woken. Busy threads need no wake-up: they
        // look at ready_ again before they sleep.
        wakes = std::min(idle_, ready_.size());
    }
    if (wakes >= threads_.size()) wake_.notify_all();
    else
        for (std::size_t i = 0; i < wakes; ++i) wake_.notify_one();
}

Wait FileWorker::Run(std::function<void()> job) { return Run(NewLane(), std::move(job)); }

Wait FileWorker::Run(Lane lane, std::function<void()> job) {
    auto done = std::make_shared<bool>(false);
    Post(lane, [job = std::move(job), done] {
        job();
        // The flag is set in the completion, not in the job, so the waiting routine and this write
        // do not meet on different threads.
        return [done] { *done = true; };
    });
    return Wait::Until([done] { return *done; });
}

void FileWorker::RunCompletions() {
    std::deque<Completion> ready;
    {
        std::lock_guard lock(mutex_);
        if (done_.empty()) return;
        // Taken out under the lock and run after it, so a completion may post further jobs, which
        // locks the same mutex.
        ready.swap(done_);
        busy_ -= ready.size();
        std::uint64_t count;
        // Reading sets the eventfd back to zero. Under the same lock as the write in Loop, it
        // stays readable just while done_ holds something.
        if (readyFd_ >= 0) (void)!::read(readyFd_, &count, sizeof count);
    }
    for (Completion& completion : ready)
        if (completion) completion();
}

std::size_t FileWorker::busy() const {
    std::lock_guard lock(mutex_);
    return busy_;
}

void FileWorker::Loop() {
    std::unique_lock lock(mutex_);
    while (true) {
        ++idle_;
        wake_.wait(lock, [this] { return stopping_ || !ready_.empty(); });
        --idle_;
        if (stopping_) return;
        const Lane lane = ready_.front();
        ready_.pop_front();
        Queued queued = std::move(lanes_[lane].jobs.front());
        lanes_[lane].jobs.pop_front();
        lock.unlock();
        Completion completion = queued.job();
        queued.job = nullptr;  // what it holds goes on this thread, not the main one
        lock.lock();
        if (stopping_) return;
        if (queued.counted) {
            const std::uint64_t one = 1;
            // Only the first completion of a batch signals; the descriptor stays readable for
            // those that follow.
            if (done_.empty() && readyFd_ >= 0) (void)!::write(readyFd_, &one, sizeof one);
            done_.push_back(std::move(completion));  // even when empty: it ends the job's busy count
        }
        auto it = lanes_.find(lane);
        if (it->second.jobs.empty()) {
            // Erasing idle lanes keeps the map from growing with each NewLane. A later post to
            // this lane starts a fresh, unscheduled queue.
            lanes_.erase(it);
        } else {
            // Goes to the back, so a lane with many jobs takes turns with the others.
            ready_.push_back(lane);  // this thread or another awake one takes it next
        }
    }
}

}  // namespace engine
