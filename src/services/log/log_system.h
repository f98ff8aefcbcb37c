#pragma once
// The console logger: "[HH:mm:ss.fff] message @ Type.Method():第N行" lines to the engine log,
// naming the code that called it.
#include <source_location>
#include <string>
#include <string_view>

namespace engine {
class Object;
}

namespace services::LogSystem {

enum class LogLevel { Info = 0, Warning = 1, Error = 2 };

class Logger {
public:
    // The process's console switches, like the engine log they write to.
    static inline bool EnableLog = true;
    static inline bool UseFullTimeFormat = false;  // "yyyy-MM-dd HH:mm:ss.fff" instead of the time alone
    static inline LogLevel LogLv = LogLevel::Info;

    // Names the caller.
    static void Log(std::string_view message, std::source_location caller = std::source_location::current());
    // With isShowStack the line names caller; context is the object the line is about.
    static void Log(std::string_view message, const engine::Object* context, bool isShowStack,
                    std::source_location caller = std::source_location::current());

    // "Type.Method():第N行" for a place in the code; the file's name stands for the type of a free function.
    static std::string CallerText(const std::source_location& where);
};

}  // namespace services::LogSystem
