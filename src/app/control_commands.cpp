/*
 * Holds the help text of the control commands as one constant table and builds two strings from
 * it: a list of names for error lines and an aligned listing for help. Both read the table through
 * ControlCommands, so a changed row shows up in each of them.
 */
#include "app/control_commands.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace app {

std::span<const ControlCommand> ControlCommands() {
    // Static, so the span returned stays valid after the call. The rows are only descriptions:
    // ControlChannel::Execute compares command words on its own, so a new command needs a branch
    // there as well as a row here.
    static constexpr ControlCommand kCommands[] = {
        {"frames", "frames N", "runs N frames, then `ok frames N`"},
        {"click", "click PAGE.path",
         "clicks the object at that dotted path of the page named PAGE on the UI root: `ok click ...` (an `error` "
         "while a video covers the game)"},
        {"key", "key NAME",
         "a key press (`0`-`9`, `A`-`Z`, `Backspace`, `Return`, `Escape`, `Left`, `Right`, `Up`, `Down`, `Space`): "
         "`ok key NAME`"},
        {"type", "type TEXT", "types TEXT (UTF-8) into the engine-UI input field that has the keyboard: `ok type TEXT`"},
        {"text", "text PAGE.path", "`text <its text>`"},
        {"tree", "tree PAGE", "`tree <the page's objects on one line>`"},
        {"settings", "settings", "`settings <the stored settings as JSON>`, answered once the saves made before it are on disk"},
        {"window", "window EVENT",
         "what the window system would send: `hide`, `show`, `minimise`, `restore`, `blur`, `focus` (the game "
         "pauses while hidden, minimised or out of focus, headless too), `fullscreen` (the `F11` key; window only): "
         "`ok window EVENT`"},
        {"screenshot", "screenshot FILE", "draws one frame and writes it: `ok screenshot FILE`"},
        {"wait", "wait page PAGE [SECONDS]",
         "runs frames until the page named PAGE is on the UI root: `ok wait ...`, or `error timeout ...` after "
         "SECONDS of wall time (default 10, at most 3600)"},
        {"wait", "wait text PATH =TEXT [SECONDS]",
         "the same, until the text at PATH (`PAGE.path` or `scene:PATH`) is TEXT; `~TEXT`: until it contains TEXT"},
        {"wait", "wait log TEXT [SECONDS]",
         "the same, until a log line containing TEXT is written (since the command before this one began)"},
        {"help", "help", "`help N`, then N lines: these commands, one a line"},
        {"quit", "quit", "`ok quit`, and the game ends"},
    };
    return kCommands;
}

std::string ControlCommandNames() {
    std::vector<std::string_view> seen;
    std::string names;
    for (const ControlCommand& c : ControlCommands()) {
        // A command with several forms has a row for each; the three wait rows give a single
        // "wait" here.
        if (std::find(seen.begin(), seen.end(), c.name) != seen.end()) continue;
        seen.push_back(c.name);
        names += names.empty() ? c.name : std::string(", ") + c.name;
    }
    return names;
}

std::string ControlCommandLines(const std::string& indent) {
    std::size_t width = 0;
    // The longest syntax sets the column where the summaries start.
    for (const ControlCommand& c : ControlCommands()) width = std::max(width, std::char_traits<char>::length(c.syntax));
    std::string out;
    for (const ControlCommand& c : ControlCommands()) {
        std::string summary = c.summary;
        std::erase(summary, '`');
        std::string syntax = c.syntax;
        // The padding cannot go below 2 spaces, since width is the largest syntax length. With the
        // longest at 30 characters, "quit" gets 30 + 2 - 4 = 28 spaces.
        out += indent + syntax + std::string(width + 2 - syntax.size(), ' ') + summary + "\n";
    }
    return out;
}

}  // namespace app
