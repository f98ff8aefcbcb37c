#pragma once
// Threads for file work (open, write, hash, sync, rename), so the frame loop never waits on the
// disk. Jobs of one lane run one at a time in the order given; lanes run side by side, so many
// downloads write and sync at once while each one's chunks stay in order. What a job hands back
// runs on the main thread, in the input step of a later frame. One per world
// (World::Owned<FileWorker>()).
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/routine.h"

namespace engine {

class FileWorker {
public:
    // A job runs on a worker thread and answers its completion (or nothing).
    using Completion = std::function<void()>;
    using Job = std::function<Completion()>;
    using Lane = std::uint64_t;

    // Needs a live World (for the frame hook).
    explicit FileWorker(std::size_t threads = 8);
    // Lets the running jobs finish; jobs not yet started and completions not yet run are dropped.
    ~FileWorker();
    FileWorker(const FileWorker&) = delete;
    FileWorker& operator=(const FileWorker&) = delete;

    // A lane of its own for a run of jobs that must keep their order.
    Lane NewLane();
    // On the shared lane: in order with every other job posted without a lane.
    void Post(Job job);
    // Jobs posted in a frame start at its end (or when the loop goes to sleep): one wake-up of
    // the threads a frame, not one a job, which costs the most where threads are woken by a
    // virtual machine's processor.
    void Post(Lane lane, Job job);
    // Work no one waits for (freeing old files, syncing ahead of a later batch): it hands
    // nothing back and does not count in busy(), so a loop waiting for completions never waits
    // on it.
    void PostBackground(Lane lane, std::function<void()> job);
    // Wakes threads for the jobs posted since; the frame's end and WebRequest::WaitForActivity
    // call it.
    void WakeForPosted();
    // Posts job to a lane (a new one when none is given) and answers the wait a routine awaits:
    // it ends on the main thread once the job has run. Make the wait in a statement of its own
    // and then await it: GCC 12 destroys the captures of a lambda written inside a co_await
    // expression twice.
    Wait Run(std::function<void()> job);
    Wait Run(Lane lane, std::function<void()> job);
    // Runs the completions that are ready; the frame hook calls it.
    void RunCompletions();
    // Jobs posted whose completions have not run yet.
    std::size_t busy() const;
    // Readable while completions wait to run (an eventfd), for a loop that sleeps on it.
    int readyFd() const { return readyFd_; }

private:
    struct Queued {
        Job job;
        bool counted = true;  // in busy_, ended by its completion
    };
    struct Queue {
        std::deque<Queued> jobs;
        bool scheduled = false;  // in ready_ or running
    };
    void Enqueue(Lane lane, Queued queued);
    void Loop();

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::unordered_map<Lane, Queue> lanes_;
    std::deque<Lane> ready_;
    std::deque<Completion> done_;
    std::size_t busy_ = 0;
    std::size_t idle_ = 0;  // threads waiting for a job
    Lane lastLane_ = 0;  // lane 0 is the shared one
    bool stopping_ = false;
    int readyFd_ = -1;
    std::vector<std::thread> threads_;
};

}  // namespace engine
