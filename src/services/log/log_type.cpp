/*
 * Maps message types to their names and back. The parser compares against what LogMessageTypeName
 * returns, so each spelling stands in one place only.
 */
#include "services/log/log_type.h"

namespace services {

const char* LogMessageTypeName(LogMessageType type) {
    switch (type) {
        case LogMessageType::Error: return "Error";
        case LogMessageType::Assert: return "Assert";
        case LogMessageType::Warning: return "Warning";
        case LogMessageType::Log: return "Log";
        case LogMessageType::Exception: return "Exception";
    }
    // Reached only by a value outside the enumerators, such as a cast 7.
    return "Log";
}

bool ParseLogMessageType(std::string_view name, LogMessageType& type) {
    for (LogMessageType t : {LogMessageType::Error, LogMessageType::Assert, LogMessageType::Warning,
                             LogMessageType::Log, LogMessageType::Exception}) {
        if (name == LogMessageTypeName(t)) {
            type = t;
            return true;
        }
    }
    // The caller's type stays untouched; matching is exact, so "error" fails.
    return false;
}

}  // namespace services
