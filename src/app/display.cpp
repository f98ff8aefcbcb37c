/*
 * Picks a display back end by name from a constant table and calls its opener, whose result, null
 * included, goes straight to the caller.
 */
#include "app/display.h"

#include "engine/log.h"

namespace app {

std::span<const DisplayBackEnd> DisplayBackEnds() {
    static constexpr DisplayBackEnd kBackEnds[] = {
        {"window", &OpenWindow},
        {"offscreen", &OpenOffscreen},
    };
    return kBackEnds;
}

std::unique_ptr<Display> OpenDisplay(std::string_view name, int width, int height, Fonts& fonts, bool sizeGiven) {
    std::string known;
    for (const DisplayBackEnd& backEnd : DisplayBackEnds()) {
        if (name == backEnd.name) return backEnd.open(width, height, sizeGiven, fonts);
        // Collects the names passed over, so the list is complete exactly when no row matched and
        // the error needs it.
        known += known.empty() ? backEnd.name : std::string(", ") + backEnd.name;
    }
    return engine::Log::Failure("no display back end \"" + std::string(name) + "\" (known: " + known + ")", nullptr);
}

}  // namespace app
