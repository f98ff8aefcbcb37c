#pragma once
// The control channel's commands, one per line; every answer is one line on the output:
//   "ok <command>", "text <value>", "tree <object tree>", "settings <JSON>", "error <reason>".
// Commands that need frames (frames, screenshot, quit) are handed back to the frame loop.
// "scene:PATH" in click, text and tree names an engine-UI object of the loaded scenes.
#include <ostream>
#include <string>

namespace app {

struct ControlAction {
    enum class Kind { None, Frames, Screenshot, Quit };
    Kind kind = Kind::None;
    int frames = 0;
    std::string file;
};

class ControlChannel {
public:
    explicit ControlChannel(std::ostream& out) : out_(out) {}
    // Runs a command that needs no frame at once (answering it); returns what the loop must do.
    ControlAction Execute(const std::string& line);
    void Reply(const std::string& line);

private:
    void Click(const std::string& arg);
    void Key(const std::string& arg);
    void Type(const std::string& arg);
    void Text(const std::string& arg);
    void Tree(const std::string& arg);
    void Settings();
    void Window(const std::string& arg);
    std::ostream& out_;
};


}  // namespace app
