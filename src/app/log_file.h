#pragma once
// --log-file: every log line also goes to a file, one "[info] text" line each (the level word of the log).
#include <cstdio>
#include <string>

namespace app {

class LogFile {
public:
    // Logs an error and writes nothing when the file cannot be opened.
    explicit LogFile(const std::string& path);
    ~LogFile();
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

private:
    std::FILE* file_ = nullptr;
    int hook_ = 0;
};

}  // namespace app
