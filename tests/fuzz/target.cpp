#include "fuzz/target.h"

#include <memory>
#include <utility>

#include "support/harness.h"

namespace fuzzing {

std::vector<Target>& Targets() {
    static std::vector<Target> targets;
    return targets;
}

namespace {

std::size_t executed = 0;

}  // namespace

void Executed() { ++executed; }

std::size_t TakeExecuted() { return std::exchange(executed, 0); }

namespace {

// Never destroyed at exit: the world's objects refer to statics that may be gone by then.
std::unique_ptr<testing_support::Harness>& Shared() {
    static auto* harness = new std::unique_ptr<testing_support::Harness>();
    return *harness;
}

}  // namespace

testing_support::Harness& Engine() {
    if (!Shared()) Shared() = std::make_unique<testing_support::Harness>();
    Shared()->log().Clear();
    return *Shared();
}

testing_support::Harness& FreshEngine() {
    ReleaseEngine();  // one world at a time
    return Engine();
}

void ReleaseEngine() { Shared().reset(); }

}  // namespace fuzzing
