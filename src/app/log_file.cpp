#include "app/log_file.h"

#include "engine/log.h"

namespace app {

LogFile::LogFile(const std::string& path) {
    file_ = std::fopen(path.c_str(), "a");
    if (!file_) {
        engine::Log::Error("cannot open the log file " + path);
        return;
    }
    std::FILE* f = file_;
    // The log calls hooks under its lock, so lines never interleave.
    hook_ = engine::Log::AddHook([f](const std::string& text, const std::string&, engine::LogType type) {
        std::fprintf(f, "[%s] %s\n", engine::LogTypeName(type), text.c_str());
        std::fflush(f);
    });
}

LogFile::~LogFile() {
    if (!file_) return;
    engine::Log::RemoveHook(hook_);
    std::fclose(file_);
}

}  // namespace app
