#pragma once
// Named stopwatches on a stack: push a point before a piece of work, pop it after, and the log
// tells how many milliseconds passed. Pops take the newest point, so nested measurements pair
// up innermost first.
#include <chrono>
#include <list>
#include <optional>
#include <string>

namespace services {

struct Pointer {
    std::string Point;
    std::chrono::steady_clock::time_point Time = std::chrono::steady_clock::now();
    // Milliseconds since the point was made.
    double DeltaTime() const;
};

class TimePointer {
public:
    static void Push(const std::string& point);
    // The newest point, taken off the stack; empty when there is none.
    static std::optional<Pointer> PopPointer();
    // "Pointer<name> Pass Time : ms" for the newest point, taken off; "None Info" when empty.
    static std::string PopInfo();
    // Writes PopInfo() to the log: a warning at level 2, an error at level 3, a plain line otherwise.
    static void Pop(int level = 3);
    // Pops every point, newest first, writing one line each as Pop does.
    static void PopAll(int level = 3);
    static std::size_t size() { return Points().size(); }

private:
    static std::string Info(const Pointer& p);
    static void Write(int level, const std::string& line);
    static std::list<Pointer>& Points();  // the running world's
};

}  // namespace services
