#pragma once
// The command line.
#include <string>
#include <vector>

#include "engine/launch_options.h"

namespace app {

struct ParseResult {
    engine::LaunchOptions options;
    bool help = false;
    bool version = false;
    std::string error;  // non-empty: the command line is wrong
};

ParseResult ParseCommandLine(const std::vector<std::string>& args);
std::string Usage();

}  // namespace app
