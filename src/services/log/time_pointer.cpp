/*
 * Times pieces of work with a list used as a stack, held by the engine's world. Push appends a
 * point stamped with the steady clock, and the other calls take points from the back through
 * PopPointer, so the elapsed time is measured when the text is made.
 */
#include "services/log/time_pointer.h"

#include <charconv>

#include "engine/log.h"
#include "engine/world.h"

namespace services {

std::list<Pointer>& TimePointer::Points() {
    return engine::WorldValue<struct PointsKey, std::list<Pointer>>();
}

double Pointer::DeltaTime() const {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - Time).count();
}

// The braces give only the name; Time takes its default initializer, the moment of the push.
void TimePointer::Push(const std::string& point) { Points().push_back({point}); }

std::optional<Pointer> TimePointer::PopPointer() {
    if (Points().empty()) return std::nullopt;
    Pointer newest = std::move(Points().back());
    Points().pop_back();
    return newest;
}

std::string TimePointer::Info(const Pointer& p) {
    char ms[32];
    // to_chars writes no terminating zero, so the text is built from the range up to end.
    auto end = std::to_chars(ms, ms + sizeof ms, p.DeltaTime()).ptr;  // shortest exact text
    return "Pointer<" + p.Point + "> Pass Time : " + std::string(ms, end);
}

std::string TimePointer::PopInfo() {
    std::optional<Pointer> p = PopPointer();
    return p ? Info(*p) : "None Info";
}

void TimePointer::Write(int level, const std::string& line) {
    engine::Log::Write(level == 2 ? engine::LogType::Warning : level == 3 ? engine::LogType::Error : engine::LogType::Info, line);
}

void TimePointer::Pop(int level) { Write(level, PopInfo()); }

void TimePointer::PopAll(int level) {
    while (std::optional<Pointer> p = PopPointer()) Write(level, Info(*p));
}

}  // namespace services
