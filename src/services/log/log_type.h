#pragma once
// The engine's message types, as the file logger names and orders them.
#include <string_view>

namespace services {

// The engine's numbering of message types.
enum class LogMessageType { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

const char* LogMessageTypeName(LogMessageType type);
// Reads a type by its name ("Error", "Assert", "Warning", "Log", "Exception"); false when unknown.
bool ParseLogMessageType(std::string_view name, LogMessageType& type);

}  // namespace services
