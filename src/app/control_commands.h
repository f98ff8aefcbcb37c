#pragma once
// The control channel's commands, one row each: what `help`, --help and the README list.
#include <span>
#include <string>

namespace app {

struct ControlCommand {
    const char* name;     // the word that starts the line
    const char* syntax;   // the whole form, e.g. "click PAGE.path"
    const char* summary;  // one line, as the README's table shows it (`code` in backticks)
};

std::span<const ControlCommand> ControlCommands();
// "frames, click, ..." once each, for error lines.
std::string ControlCommandNames();
// Each command on one line, "syntax  summary" without the backticks, every line starting with indent.
std::string ControlCommandLines(const std::string& indent);

}  // namespace app
