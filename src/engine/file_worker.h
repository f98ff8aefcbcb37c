#pragma once
// A thread for file work (open, write, hash, sync, rename), so the frame loop never waits on
// the disk. Jobs run one at a time in the order given; what a job hands back runs on the main
// thread, in the input step of a later frame. One per world (World::Owned<FileWorker>()).
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace engine {

class FileWorker {
public:
    // A job runs on the worker and answers its completion (or nothing).
    using Completion = std::function<void()>;
    using Job = std::function<Completion()>;

    // Needs a live World (for the frame hook).
    FileWorker();
    // Lets the running job finish; jobs not yet started and completions not yet run are dropped.
    ~FileWorker();
    FileWorker(const FileWorker&) = delete;
    FileWorker& operator=(const FileWorker&) = delete;

    void Post(Job job);
    // Runs the completions that are ready; the frame hook calls it.
    void RunCompletions();

private:
    void Loop();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    std::deque<Completion> done_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace engine
