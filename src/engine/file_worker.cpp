#include "engine/file_worker.h"

#include "engine/world.h"

namespace engine {

FileWorker::FileWorker() : thread_(&FileWorker::Loop, this) {
    // The hook goes with the world, and this worker with it.
    World::Current().AddFrameHook(FramePhase::Input, [this] { RunCompletions(); });
}

FileWorker::~FileWorker() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        jobs_.clear();
    }
    wake_.notify_one();
    thread_.join();
}

void FileWorker::Post(Job job) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void FileWorker::RunCompletions() {
    std::deque<Completion> ready;
    {
        std::lock_guard lock(mutex_);
        ready.swap(done_);
    }
    for (Completion& completion : ready) completion();
}

void FileWorker::Loop() {
    std::unique_lock lock(mutex_);
    while (true) {
        wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        if (stopping_) return;
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        lock.unlock();
        Completion completion = job();
        lock.lock();
        if (completion) done_.push_back(std::move(completion));
    }
}

}  // namespace engine
