/*
 * Turns one line of text into an action on the running game and an answer. Execute splits off the
 * first word, then either runs the command at once through a method that replies, or hands back a
 * ControlAction for the caller to carry out over frames. Objects are found through Resolve for UI
 * pages or FindSceneObject for "scene:" paths, and a failed lookup leaves its reason in an error
 * string that ends up in the reply. Key, Type and Window queue input and then call Deliver, so the
 * command after them already meets its effect.
 */
#include "app/control.h"

#include <SDL2/SDL.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <optional>
#include <set>
#include <sstream>
#include <utility>

#include "app/control_commands.h"
#include "app/scene_control.h"
#include "engine/input.h"
#include "engine/launch_options.h"
#include "engine/settings.h"
#include "engine/world.h"
#include "helpers/text_lines.h"
#include "ui/root.h"
#include "ui/tree_text.h"

namespace app {
namespace {

using helpers::Trim;

// A single character must be a digit or a capital letter, so "A" passes and "a" does not. Longer
// names must match the set exactly, case included.
bool ValidKey(const std::string& k) {
    static const std::set<std::string> named = {"Backspace", "Return", "Escape", "Left", "Right", "Up", "Down", "Space"};
    if (k.size() == 1) return (k[0] >= '0' && k[0] <= '9') || (k[0] >= 'A' && k[0] <= 'Z');
    return named.count(k) > 0;
}

constexpr std::string_view kScene = "scene:";

// "scene:PATH" -> PATH.
bool ScenePath(const std::string& arg, std::string& path) {
    // An argument shorter than the prefix simply fails to match. "scene:" alone matches and gives
    // an empty path, which Tree accepts.
    if (arg.compare(0, kScene.size(), kScene) != 0) return false;
    path = arg.substr(kScene.size());
    return true;
}

// Typed text must be whole UTF-8 characters, none of them control characters.
bool TypableText(const std::string& s) {
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The high bits of the first byte give the character's length: 0xC3 is 110xxxxx, so 2
        // bytes. A continuation byte such as 0x80 cannot start a character and gives 0, which is
        // refused below.
        size_t length = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
        // The size test must come before the loop below, which would otherwise read past the end
        // of a character that is cut short.
        if (length == 0 || i + length > s.size() || (length == 1 && (c < 0x20 || c == 0x7F))) return false;
        for (size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += length;
    }
    return true;
}

// Each line break becomes one space, so "a\r\nb" comes out with two spaces between the letters.
std::string OneLine(std::string t) {
    for (char& c : t)
        if (c == '\n' || c == '\r') c = ' ';
    return t;
}

// PAGE.path -> the object, or an error text.
ui::UIObject* Resolve(const std::string& arg, std::string& error) {
    if (arg.empty()) {
        error = "a PAGE.path is needed";
        return nullptr;
    }
    // Only the first dot splits: "Main.list.item" means the path "list.item" on the page "Main".
    // Without a dot, substr takes the whole argument as the page, and the page itself is the
    // result.
    size_t dot = arg.find('.');
    std::string page = arg.substr(0, dot);
    ui::UIObject* view = ui::UIRoot::inst().FindPage(page);
    if (!view) {
        error = "no page named " + page + " on the UI root";
        return nullptr;
    }
    if (dot == std::string::npos) return view;
    ui::UIComponent* c = view->AsComponent();
    ui::UIObject* o = c ? c->GetChildByPath(arg.substr(dot + 1)) : nullptr;
    if (!o) error = "nothing at " + arg;
    return o;
}

// The text at PAGE.path or scene:PATH; false with the reason in error.
bool ReadText(const std::string& arg, std::string& text, std::string& error) {
    // The caller must pass in an empty error: for a scene object the result depends on error still
    // being empty, so leftover text would turn a good read into a failure.
    if (std::string path; ScenePath(arg, path)) {
        engine::GameObject* o = FindSceneObject(path, error);
        if (o && !SceneObjectText(*o, text)) error = "it is not a label or an input field";
        return o && error.empty();
    }
    ui::UIObject* o = Resolve(arg, error);
    if (o) text = o->text();
    return o != nullptr;
}

bool ToSeconds(const std::string& word, double& seconds) {
    char* end = nullptr;
    seconds = std::strtod(word.c_str(), &end);
    // strtod stops at the first character it cannot use, so "2.5" reaches the end of the word and
    // "5s" does not. An empty word needs its own test, because there the start already is the end.
    return !word.empty() && end == word.c_str() + word.size();
}

// Splits "TEXT [SECONDS]": TEXT is a JSON string ("...") or the bare words, whose last word is
// the seconds when it is a number and not the only word. False with the reason in error.
bool TextAndSeconds(const std::string& rest, std::string& text, std::optional<double>& seconds, std::string& error) {
    std::string tail;
    if (rest.starts_with('"')) {
        // Looks for the closing quote, stepping over a backslash together with the character after
        // it. In "a\"b" 5 the scan passes the escaped quote at index 3 and stops at index 5, which
        // leaves 5 as the tail.
        size_t close = 1;
        while (close < rest.size() && rest[close] != '"') close += rest[close] == '\\' ? 2 : 1;
        // With exceptions turned off, bad JSON parses to a discarded value. A missing closing
        // quote is given the same value, so the one is_string test covers both.
        auto parsed = close < rest.size() ? nlohmann::json::parse(rest.substr(0, close + 1), nullptr, false)
                                          : nlohmann::json(nlohmann::json::value_t::discarded);
        if (!parsed.is_string()) {
            error = "a quoted TEXT must be one JSON string";
            return false;
        }
        text = parsed.get<std::string>();
        tail = Trim(rest.substr(close + 1));
    } else {
        size_t space = rest.find_last_of(' ');
        double s = 0;
        // "Game over 5" becomes the text "Game over" and 5 seconds, while "5" alone has no space
        // and stays text. A text that itself ends in a number must therefore be quoted.
        if (space != std::string::npos && ToSeconds(rest.substr(space + 1), s)) {
            text = Trim(rest.substr(0, space));
            tail = rest.substr(space + 1);
        } else {
            text = rest;
        }
    }
    if (!tail.empty()) {
        double s = 0;
        if (!ToSeconds(tail, s)) {
            error = "\"" + tail + "\" after the text is not SECONDS";
            return false;
        }
        seconds = s;
    }
    return true;
}

}  // namespace

// endl also flushes, so whoever reads the output gets each answer at once and not when a buffer
// fills.
void ControlChannel::Reply(const std::string& line) { out_ << line << std::endl; }

ControlAction ControlChannel::Execute(const std::string& raw) {
    std::string line = helpers::Trim(raw);
    if (line.empty() || line[0] == '#') return {};
    // Stores a fresh mark and takes out the one set when the command before began. After "click
    // X", a "wait log Y" thus also finds a line that the click itself logged. Blank lines and #
    // lines return earlier and leave the mark alone.
    long previous = std::exchange(commandMark_, log_.Mark());
    size_t space = line.find(' ');
    std::string cmd = line.substr(0, space);
    std::string arg = space == std::string::npos ? std::string() : helpers::Trim(line.substr(space + 1));
    if (cmd == "frames") {
        int n = -1;
        auto [p, ec] = std::from_chars(arg.data(), arg.data() + arg.size(), n);
        // The whole argument must be used up: "3x" leaves p short of the end, an empty argument or
        // a number too big for int sets ec, and "-2" fails the last test. 0 is allowed.
        if (ec != std::errc() || p != arg.data() + arg.size() || n < 0) {
            Reply("error frames wants a count, not \"" + arg + "\"");
            return {};
        }
        return {ControlAction::Kind::Frames, n, {}, {}, 0, line};
    }
    if (cmd == "screenshot") {
        if (arg.empty()) {
            Reply("error screenshot wants a file");
            return {};
        }
        return {ControlAction::Kind::Screenshot, 0, arg, {}, 0, line};
    }
    if (cmd == "wait") return Wait(line, arg, previous);
    if (cmd == "quit") return {ControlAction::Kind::Quit, 0, {}, {}, 0, line};
    // The commands from here on answer for themselves. The default action returned after them has
    // Kind::None, so the caller has nothing left to do.
    if (cmd == "click") Click(arg);
    else if (cmd == "key") Key(arg);
    else if (cmd == "type") Type(arg);
    else if (cmd == "text") Text(arg);
    else if (cmd == "tree") Tree(arg);
    else if (cmd == "settings") Settings();
    else if (cmd == "window") Window(arg);
    else if (cmd == "help") Help();
    else Reply("error unknown command \"" + cmd + "\" (commands: " + ControlCommandNames() + "; help lists them)");
    return {};
}

void ControlChannel::Deliver() {
    if (deliverInput_) deliverInput_();
}

void ControlChannel::Help() {
    auto commands = ControlCommands();
    // The count goes first so that a client knows how many lines to read. It counts table rows, so
    // the three forms of wait add three.
    Reply("help " + std::to_string(commands.size()));
    std::string lines = ControlCommandLines("  ");
    lines.pop_back();  // Reply ends the last line
    Reply(lines);
}

// Only builds the condition; the caller tests it between frames. Errors are gathered in one string
// and answered once at the end, where a half-built action is dropped. The conditions hold copies
// of their strings because they outlive this call.
ControlAction ControlChannel::Wait(const std::string& line, const std::string& arg, long logMark) {
    size_t space = arg.find(' ');
    std::string kind = arg.substr(0, space);
    std::string rest = space == std::string::npos ? std::string() : Trim(arg.substr(space + 1));
    std::optional<double> seconds;
    std::string error;
    ControlAction a{ControlAction::Kind::Wait, 0, {}, {}, kWaitSeconds, line};
    if (kind == "page") {
        // "Main 5" gives the page "Main" and 5 seconds. In "Main Menu" the last word is no number,
        // so the name keeps its space and is refused.
        std::string page;
        if (TextAndSeconds(rest, page, seconds, error) && (page.empty() || page.find(' ') != std::string::npos))
            error = "wants one PAGE name, then SECONDS if given";
        a.until = [page] { return ui::UIRoot::inst().FindPage(page) != nullptr; };
    } else if (kind == "text") {
        // "Main.score =Game over 5" splits at the first space into the path and "=Game over 5",
        // which then gives the text "Game over" and 5 seconds. A lone "=" waits for an empty text.
        size_t gap = rest.find(' ');
        std::string path = rest.substr(0, gap);
        std::string want = gap == std::string::npos ? std::string() : Trim(rest.substr(gap + 1));
        bool contains = want.starts_with('~');
        if (path.empty() || (!want.starts_with('=') && !contains)) error = "wants PATH =TEXT or PATH ~TEXT";
        else TextAndSeconds(Trim(want.substr(1)), want, seconds, error);
        // A failed read counts as not yet, since the page or object may still be on its way. A
        // mistyped path therefore ends in a timeout and not in an error here.
        a.until = [path, want, contains] {
            std::string text, why;
            if (!ReadText(path, text, why)) return false;
            return contains ? text.find(want) != std::string::npos : text == want;
        };
    } else if (kind == "log") {
        std::string want;
        if (TextAndSeconds(rest, want, seconds, error) && want.empty()) error = "a TEXT is needed";
        // Holds this as well as copies, so the channel must outlive the action it returned.
        a.until = [this, logMark, want] { return log_.SeenSince(logMark, want); };
    } else {
        error = "wants page PAGE, text PATH =TEXT or log TEXT, then SECONDS if given";
    }
    // Tests for being inside the range and negates that, so "nan", which strtod accepts and which
    // fails every comparison, is refused along with 0, -1 and "inf".
    if (error.empty() && seconds && !(*seconds > 0 && *seconds <= kWaitSecondsMax))
        error = "SECONDS must be above 0 and at most " + std::to_string(static_cast<int>(kWaitSecondsMax));
    if (!error.empty()) {
        Reply("error wait: " + error);
        return {};
    }
    if (seconds) a.seconds = *seconds;
    return a;
}

void ControlChannel::Click(const std::string& arg) {
    std::string error, path;
    if (ScenePath(arg, path)) {
        engine::GameObject* o = FindSceneObject(path, error);
        if (!o || !ClickSceneObject(*o, error)) return Reply("error click " + arg + ": " + error);
        return Reply("ok click " + arg);
    }
    ui::UIObject* o = Resolve(arg, error);
    if (!o) return Reply("error click " + arg + ": " + error);
    // As a player could: nothing covers the game, nothing hidden or untouchable on the way.
    if (engine::World::Current().paused()) return Reply("error click " + arg + ": the game is paused");
    // The walk starts at the object and climbs through its parents, so one hidden container is
    // enough to refuse the click. The answer names that container, or says "it" for the object
    // itself.
    for (ui::UIObject* at = o; at; at = at->parent()) {
        if (!at->shown()) return Reply("error click " + arg + ": " + (at == o ? "it" : at->name()) + " is hidden");
        if (!at->touchable()) return Reply("error click " + arg + ": " + (at == o ? "it" : at->name()) + " is not touchable");
    }
    o->Click();
    Reply("ok click " + arg);
}

void ControlChannel::Key(const std::string& arg) {
    if (!ValidKey(arg)) return Reply("error key: unknown key \"" + arg + "\" (0-9, A-Z, Backspace, Return, Escape, Left, Right, Up, Down, Space)");
    engine::Input& input = engine::World::Current().input();
    // Press and release are both queued before the one Deliver, so the key is not left held down
    // for the next command.
    input.Push(engine::KeyEvent{arg, true});
    input.Push(engine::KeyEvent{arg, false});
    Deliver();
    Reply("ok key " + arg);
}

void ControlChannel::Type(const std::string& arg) {
    // Execute has already trimmed the argument, so spaces inside the text are typed but those at
    // its ends are not.
    if (arg.empty() || !TypableText(arg)) return Reply("error type wants text in UTF-8 without control characters");
    engine::World::Current().input().Push(engine::TextEvent{arg});
    Deliver();
    Reply("ok type " + arg);
}

void ControlChannel::Text(const std::string& arg) {
    std::string error, t;
    if (!ReadText(arg, t, error)) return Reply("error text " + arg + ": " + error);
    Reply("text " + OneLine(t));  // one line per answer
}

void ControlChannel::Tree(const std::string& arg) {
    if (std::string path; ScenePath(arg, path)) {
        std::string error;
        // "scene:" without a path is no error: it passes a null root to SceneTreeText. Only a path
        // that was given and not found fails.
        engine::GameObject* root = path.empty() ? nullptr : FindSceneObject(path, error);
        if (!path.empty() && !root) return Reply("error tree " + arg + ": " + error);
        return Reply("tree " + OneLine(SceneTreeText(root)));
    }
    if (arg.empty() || arg.find('.') != std::string::npos) {
        std::string error;
        ui::UIObject* o = Resolve(arg, error);
        if (!o) return Reply("error tree " + arg + ": " + error);
        return Reply("tree " + ui::TreeText(*o));
    }
    ui::UIObject* view = ui::UIRoot::inst().FindPage(arg);
    if (!view) return Reply("error tree " + arg + ": no page named " + arg + " on the UI root");
    Reply("tree " + ui::TreeText(*view));
}

void ControlChannel::Settings() {
    // What is on disk: the saves queued before the command are written first (scripts ask
    // this before killing the game).
    engine::PlayerPrefs::Flush();
    // Starts as an object so that having no settings prints {} and not null.
    nlohmann::json all = nlohmann::json::object();
    for (const std::string& key : engine::PlayerPrefs::Keys()) {
        switch (engine::PlayerPrefs::KindOf(key)) {
            case engine::PlayerPrefs::Kind::Int: all[key] = engine::PlayerPrefs::GetInt(key); break;
            case engine::PlayerPrefs::Kind::Float: all[key] = engine::PlayerPrefs::GetFloat(key); break;
            case engine::PlayerPrefs::Kind::String: all[key] = engine::PlayerPrefs::GetString(key); break;
            case engine::PlayerPrefs::Kind::None: break;
        }
    }
    // The indent of -1 keeps the JSON on one line, as an answer must be. The replace handler swaps
    // invalid UTF-8 in a stored string for a replacement character, where the default would throw.
    Reply("settings " + all.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

// The event the window system would send, pushed onto SDL's queue so that it takes the same way
// as a real one; "fullscreen" is the F11 key.
void ControlChannel::Window(const std::string& arg) {
    static const std::pair<const char*, SDL_WindowEventID> kEvents[] = {
        {"hide", SDL_WINDOWEVENT_HIDDEN},        {"show", SDL_WINDOWEVENT_SHOWN},
        {"minimise", SDL_WINDOWEVENT_MINIMIZED}, {"restore", SDL_WINDOWEVENT_RESTORED},
        {"blur", SDL_WINDOWEVENT_FOCUS_LOST},    {"focus", SDL_WINDOWEVENT_FOCUS_GAINED}};
    // Zeroed, so the fields not set below, such as the window id, are 0 and not leftovers.
    SDL_Event e{};
    if (arg == "fullscreen") {
        if (engine::LaunchOptions::Current().headless) return Reply("error window fullscreen: there is no window headless");
        e.type = SDL_KEYDOWN;
        e.key.state = SDL_PRESSED;
        e.key.keysym.scancode = SDL_SCANCODE_F11;
        e.key.keysym.sym = SDLK_F11;
    } else {
        auto known = std::find_if(std::begin(kEvents), std::end(kEvents), [&](const auto& k) { return arg == k.first; });
        if (known == std::end(kEvents))
            return Reply("error window wants hide, show, minimise, restore, blur, focus or fullscreen, not \"" + arg + "\"");
        e.type = SDL_WINDOWEVENT;
        e.window.event = known->second;
    }
    std::string error;
    // Must come before the push: a watcher such as AwayPause's is called only for events pushed
    // after it was added.
    if (windowEvents_ && !windowEvents_(error)) return Reply("error window " + arg + ": " + error);
    // SDL calls its event watchers inside this push, so AwayPause has already paused or resumed
    // the game when it returns. Deliver then hands on what is still in the queue.
    if (SDL_PushEvent(&e) < 0) return Reply("error window " + arg + ": " + SDL_GetError());
    Deliver();
    Reply("ok window " + arg);
}

}  // namespace app
