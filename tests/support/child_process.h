#pragma once
// A child process with pipes on its standard input, output and error, for black-box tests of
// the real executables. Reads never block past their time-out.
#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

class ChildProcess {
public:
    // Starts program with args and this process's environment; env entries ("NAME=value")
    // are added to it, replacing inherited ones of the same name. A non-empty workingDir is the
    // child's working folder.
    ChildProcess(const std::string& program, const std::vector<std::string>& args,
                 const std::vector<std::string>& env = {}, const std::string& workingDir = "");
    ~ChildProcess();  // kills the child if it still runs
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }
    void Write(const std::string& text);
    void CloseInput();

    // The next line of standard output, or empty when none came in time or the output ended.
    std::optional<std::string> ReadLine(std::chrono::milliseconds timeout = std::chrono::seconds(30));
    // Reads output lines until one starts with prefix; every line read is kept in outputLines().
    std::optional<std::string> ReadUntil(const std::string& prefix,
                                         std::chrono::milliseconds timeout = std::chrono::seconds(60));
    // Everything the child wrote to standard error so far.
    const std::string& errorText();
    bool ErrorContains(const std::string& text) { return errorText().find(text) != std::string::npos; }
    const std::vector<std::string>& outputLines() const { return lines_; }

    // Waits for the child to end; its exit status, or -1 when it had to be killed.
    int Wait(std::chrono::milliseconds timeout = std::chrono::seconds(60));
    void Kill(int signal);

private:
    void Pump(std::chrono::milliseconds timeout);  // moves what is readable into the buffers
    pid_t pid_ = -1;
    int in_ = -1, out_ = -1, err_ = -1;
    std::string outBuffer_;
    std::string errBuffer_;
    std::vector<std::string> lines_;
    bool outClosed_ = false;
    bool errClosed_ = false;
    int status_ = -2;
};

}  // namespace testing_support
