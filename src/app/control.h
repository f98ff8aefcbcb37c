#pragma once
// The control channel's commands, one per line; every answer is one line on the output:
//   "ok <command>", "text <value>", "tree <object tree>", "settings <JSON>", "error <reason>"
// (help alone answers "help N" and N lines). Commands take effect in the order given: input a
// command queues is handed out before the next command runs. Commands that need frames
// (frames, screenshot, wait, quit) are handed back to the frame loop. "scene:PATH" in click,
// text and tree names an engine-UI object of the loaded scenes.
#include <functional>
#include <ostream>
#include <string>

#include "app/log_watch.h"

namespace app {

struct ControlAction {
    enum class Kind { None, Frames, Screenshot, Wait, Quit };
    Kind kind = Kind::None;
    int frames = 0;
    std::string file;
    // Wait: frames run until the condition holds or the seconds of wall time have passed.
    std::function<bool()> until;
    double seconds = 0;
    std::string command;  // as given, for the answer
};

class ControlChannel {
public:
    explicit ControlChannel(std::ostream& out) : out_(out) {}
    // Hands the platform's queued events and the queued input to the game at once.
    void SetDeliverInput(std::function<void()> deliver) { deliverInput_ = std::move(deliver); }
    // Makes ready for a window event to be pushed (SDL's queue running, its watchers listening);
    // false and the reason when it cannot.
    void SetWindowEvents(std::function<bool(std::string& error)> ready) { windowEvents_ = std::move(ready); }
    // Runs a command that needs no frame at once (answering it); returns what the loop must do.
    ControlAction Execute(const std::string& line);
    void Reply(const std::string& line);

    static constexpr double kWaitSeconds = 10;
    static constexpr double kWaitSecondsMax = 3600;

private:
    void Click(const std::string& arg);
    void Key(const std::string& arg);
    void Type(const std::string& arg);
    void Text(const std::string& arg);
    void Tree(const std::string& arg);
    void Settings();
    void Window(const std::string& arg);
    void Help();
    ControlAction Wait(const std::string& line, const std::string& arg, long logMark);
    void Deliver();

    std::ostream& out_;
    std::function<void()> deliverInput_;
    std::function<bool(std::string& error)> windowEvents_;
    LogWatch log_;
    long commandMark_ = 0;  // the log's mark when the latest command began
};

}  // namespace app
