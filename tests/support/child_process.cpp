/*
 * Runs a program through fork and execve with three pipes and hands its output back line by line.
 * All reading passes through Pump, which polls both output pipes and appends what it finds to two
 * buffers; ReadLine cuts lines from the first, ReadUntil filters those lines, and errorText shows
 * the second. Wait pumps as well, so a child that writes a lot doesn't stall on a full pipe.
 * status_ holds -2 until Wait has collected the child, which decides whether it may still be
 * signalled.
 */
#include "support/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

extern char** environ;

namespace testing_support {

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& args,
                           const std::vector<std::string>& env, const std::string& workingDir) {
    int in[2], out[2], err[2];
    // pid_ stays -1 here, so started() reports false.
    if (pipe(in) || pipe(out) || pipe(err)) return;
    std::vector<std::string> envStore;
    for (char** e = environ; *e; ++e) envStore.emplace_back(*e);
    for (auto& e : env) {  // a given entry replaces the inherited one of that name
        // The name keeps its equals sign: "PATH=/x" gives "PATH=", which doesn't match an
        // inherited "PATHEXT=...".
        std::string name = e.substr(0, e.find('=') + 1);
        std::erase_if(envStore, [&](const std::string& have) { return have.rfind(name, 0) == 0; });
        envStore.push_back(e);
    }
    pid_ = fork();
    if (pid_ == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        dup2(err[1], 2);
        // The child must not keep the write end of its own input, or it would never see that input
        // end.
        for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
        if (!workingDir.empty() && chdir(workingDir.c_str()) != 0) _exit(126);
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (auto& e : envStore) envp.push_back(e.data());
        envp.push_back(nullptr);
        // execve returns only on failure and doesn't search PATH; a relative program path counts
        // from workingDir, as chdir came first. _exit skips the exit handlers and stream buffers
        // copied from the parent.
        execve(program.c_str(), argv.data(), envp.data());
        _exit(127);
    }
    // While the parent held these write ends, the output pipes would never report their end.
    close(in[0]);
    close(out[1]);
    close(err[1]);
    in_ = in[1];
    out_ = out[0];
    err_ = err[0];
    // Writing to a child that has ended then makes write fail instead of killing the test process.
    signal(SIGPIPE, SIG_IGN);
    // Pump reads until nothing is left, and only a non-blocking read returns at that point.
    fcntl(out_, F_SETFL, O_NONBLOCK);
    fcntl(err_, F_SETFL, O_NONBLOCK);
}

ChildProcess::~ChildProcess() {
    if (pid_ > 0 && status_ == -2) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    for (int fd : {in_, out_, err_})
        if (fd >= 0) close(fd);
}

void ChildProcess::Write(const std::string& text) {
    if (in_ < 0) return;
    size_t at = 0;
    while (at < text.size()) {
        ssize_t n = write(in_, text.data() + at, text.size() - at);
        if (n <= 0) return;
        at += static_cast<size_t>(n);
    }
}

void ChildProcess::CloseInput() {
    if (in_ >= 0) close(in_);
    // Later writes do nothing, and the destructor won't close the descriptor again.
    in_ = -1;
}

void ChildProcess::Pump(std::chrono::milliseconds timeout) {
    // Ended pipes are left out, or poll would report them at once forever.
    pollfd fds[2] = {{outClosed_ ? -1 : out_, POLLIN, 0}, {errClosed_ ? -1 : err_, POLLIN, 0}};
    if (outClosed_ && errClosed_) {
        // Sleeping keeps a caller such as Wait from spinning once both pipes have ended.
        usleep(static_cast<useconds_t>(timeout.count()) * 1000);
        return;
    }
    if (poll(fds, 2, static_cast<int>(timeout.count())) <= 0) return;
    char buf[8192];
    for (int i = 0; i < 2; ++i) {
        // A closed pipe can report POLLHUP without POLLIN; the read below then returns 0 and marks
        // the end.
        if (!(fds[i].revents & (POLLIN | POLLHUP))) continue;
        for (;;) {
            ssize_t n = read(fds[i].fd, buf, sizeof buf);
            if (n > 0) {
                (i == 0 ? outBuffer_ : errBuffer_).append(buf, static_cast<size_t>(n));
                continue;
            }
            if (n == 0) (i == 0 ? outClosed_ : errClosed_) = true;
            break;
        }
    }
}

std::optional<std::string> ChildProcess::ReadLine(std::chrono::milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // The buffer is searched before the clock is checked, so a line already read is returned
        // even with no time left. From "a\nb" this gives "a" and keeps "b".
        size_t nl = outBuffer_.find('\n');
        if (nl != std::string::npos) {
            std::string line = outBuffer_.substr(0, nl);
            outBuffer_.erase(0, nl + 1);
            lines_.push_back(line);
            return line;
        }
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (outClosed_ || left.count() <= 0) return std::nullopt;
        Pump(left);
    }
}

std::optional<std::string> ChildProcess::ReadUntil(const std::string& prefix, std::chrono::milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // The time left is worked out anew for each line, so the whole search shares one time-out.
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return std::nullopt;
        auto line = ReadLine(left);
        if (!line) return std::nullopt;
        if (line->rfind(prefix, 0) == 0) return line;
    }
}

const std::string& ChildProcess::errorText() {
    Pump(std::chrono::milliseconds(0));
    return errBuffer_;
}

int ChildProcess::Wait(std::chrono::milliseconds timeout) {
    // A child can be collected only once, so later calls get the stored result.
    if (status_ != -2) return status_;
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        int st = 0;
        if (waitpid(pid_, &st, WNOHANG) == pid_) {
            Pump(std::chrono::milliseconds(0));
            // Exit status 3 gives 3; an end by SIGKILL, signal 9, gives 137.
            status_ = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
            return status_;
        }
        Pump(std::chrono::milliseconds(20));  // keeps the pipes drained while waiting
    }
    Kill(SIGKILL);
    waitpid(pid_, nullptr, 0);
    status_ = -1;
    return status_;
}

void ChildProcess::Kill(int signal) {
    // Once the child is collected, its pid may belong to another process.
    if (pid_ > 0 && status_ == -2) kill(pid_, signal);
}

}  // namespace testing_support
