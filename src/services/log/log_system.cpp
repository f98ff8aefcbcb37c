#include "services/log/log_system.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>

#include "engine/log.h"

namespace services::LogSystem {
namespace {

std::string LocalTime(bool withDate) {
    auto now = std::chrono::system_clock::now();
    std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    int ms = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[40];
    std::strftime(text, sizeof text, withDate ? "%Y-%m-%d %H:%M:%S" : "%H:%M:%S", &local);
    char out[48];
    std::snprintf(out, sizeof out, "%s.%03d", text, ms);
    return out;
}

// "static void ns::Type::Method(float)" -> {"Type", "Method"}; lambdas name their enclosing function.
std::pair<std::string, std::string> TypeAndMethod(std::string_view signature, std::string_view file) {
    std::string_view name = signature.substr(0, signature.find('('));
    int depth = 0;
    for (size_t i = name.size(); i-- > 0;) {  // the return type ends at the last space outside <>
        if (name[i] == '>') ++depth;
        else if (name[i] == '<') --depth;
        else if (name[i] == ' ' && depth == 0) {
            name.remove_prefix(i + 1);
            break;
        }
    }
    size_t last = name.rfind("::");
    if (last == std::string_view::npos)
        return {std::filesystem::path(file).filename().string(), std::string(name)};
    std::string_view qualifier = name.substr(0, last);
    size_t before = qualifier.rfind("::");
    if (before != std::string_view::npos) qualifier.remove_prefix(before + 2);
    return {std::string(qualifier), std::string(name.substr(last + 2))};
}

}  // namespace

std::string Logger::CallerText(const std::source_location& where) {
    auto [type, method] = TypeAndMethod(where.function_name(), where.file_name());
    return type + "." + method + "():第" + std::to_string(where.line()) + "行";
}

void Logger::Log(std::string_view message, std::source_location caller) { Log(message, nullptr, true, caller); }

// The engine log has no object slot: context only says whom the line is about to the caller.
void Logger::Log(std::string_view message, const engine::Object* context, bool isShowStack, std::source_location caller) {
    (void)context;
    if (!EnableLog || LogLv != LogLevel::Info) return;
    std::string line = "[";
    line += LocalTime(UseFullTimeFormat);
    line += "] ";
    line += message;
    if (isShowStack) line += " @ " + CallerText(caller);
    engine::Log::Info(line + "\n");
}

}  // namespace services::LogSystem
