#include "app/front_end.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>
#include <iostream>
#include <thread>

#include "app/away_pause.h"
#include "app/command_source.h"
#include "app/control.h"
#include "app/display.h"
#include "app/fonts.h"
#include "app/launch.h"
#include "app/log_file.h"
#include "app/mixer_audio.h"
#include "app/options.h"
#include "app/preview.h"
#include "app/resource_folder.h"
#include "app/scene_start.h"
#include "app/sdl_session.h"
#include "app/stop_signals.h"
#include "boot/register_components.h"
#include "engine/application.h"
#include "engine/audio.h"
#include "engine/frame_pace.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/settings.h"
#include "engine/texts.h"
#include "engine/web.h"
#include "engine/world.h"
#include "services/log/log_util.h"

namespace app {
namespace {

const engine::Color kBackground = engine::Color::Hex(0x0B1020);
// The longest a headless frame waits for running transfers to move.
constexpr int kTransferWaitMs = 5;

// SDL ends with the run, after the display and the fonts that use it; its font, image and sound
// libraries start where first used.
struct SdlSession {
    ~SdlSession() { sdl_session::Quit(); }
};

class FrameLoop {
public:
    // windowFonts: a window's, looked for while its first frame shows (that frame draws no text).
    FrameLoop(const engine::LaunchOptions& o, engine::World& world, Display& display, Fonts* windowFonts)
        : options_(o), world_(world), display_(display), windowFonts_(windowFonts), away_(world), control_(std::cout),
          dt_(o.headless ? o.dt : 1.0 / 60) {
        world_.AddFrameHook(engine::FramePhase::Draw, [this] {
            if (engine::Canvas* c = world_.canvas()) c->Clear(kBackground);
        }, -1000);
        // A script's keys, text and window events reach the game before its next command.
        control_.SetDeliverInput([this] {
            display_.PumpEvents(world_);
            world_.input().DeliverNow(world_.paused());
        });
        // Headless, SDL starts with the first window event a script pushes; the pause follows
        // SDL's window events from then on (in a window, from the start).
        if (sdl_session::Started()) away_.Listen();
        control_.SetWindowEvents([this](std::string& error) {
            if (!sdl_session::Start(false, error)) return false;
            away_.Listen();
            return true;
        });
    }

    int Run() {
        std::unique_ptr<CommandSource> commands;
        if (!options_.control.empty()) {
            commands = std::make_unique<CommandSource>(options_.control, stop_signals::WakeFd());
            if (!commands->error().empty()) {
                control_.Reply("error " + commands->error());
                return 1;
            }
        }
        int frames = options_.frames;
        if (frames < 0 && !options_.screenshot.empty() && !commands) frames = 1;
        for (int done = 0; !engine::Application::quitRequested() && !stop_signals::Received();) {
            if (commands && !Busy()) {
                // Headless time stands still between commands, so it waits for the next one;
                // the window keeps running and takes only what has arrived.
                bool ended = false;
                while (!Busy() && !engine::Application::quitRequested()) {
                    auto line = commands->Next(options_.headless);
                    if (!line) {
                        ended = commands->finished();
                        break;
                    }
                    Execute(*line);
                }
                if (ended) {
                    commands.reset();
                    if (options_.headless && frames < 0) break;
                }
                if (options_.headless || engine::Application::quitRequested()) continue;
            }
            if (frames >= 0 && done >= frames) break;
            bool last = frames >= 0 && done + 1 == frames;
            auto started = std::chrono::steady_clock::now();
            RunFrame(last && !options_.screenshot.empty());
            if (done == 0 && windowFonts_ && !windowFonts_->usable()) return 1;  // a window always shows text
            ++done;
            if (pending_ > 0 && --pending_ == 0) control_.Reply("ok frames " + std::to_string(asked_));
            bool waiting = wait_.has_value();
            if (waiting) CheckWait();
            // Between frames the transfers keep moving: a connection takes its next request the
            // moment an answer ends, not at the next frame.
            if (!options_.headless) {
                engine::FramePace* pace = world_.Existing<engine::FramePace>();
                // After an undrawn frame the next follows at once: the step that ended the hurry
                // (the menu) is shown without waiting for the rate.
                const bool hurried = (pace && pace->TakeHurried()) || undrawn_;
                if (!hurried && !audioOpened_) OpenAudio();
                dt_ = display_.WaitForNextFrame(engine::Application::targetFrameRate(), [hurried](double seconds) {
                    if (hurried)
                        engine::WebRequest::WaitForActivity(static_cast<int>(std::ceil(seconds * 1000)));
                    else
                        engine::WebRequest::MoveTransfers(seconds);
                });
            }
            else if (waiting)  // a wait is on wall time: game time keeps to it
                std::this_thread::sleep_until(started + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                            std::chrono::duration<double>(options_.dt)));
            else if (frames < 0 && !commands)  // a headless server: keep to real time
                std::this_thread::sleep_for(std::chrono::duration<double>(options_.dt));
            else  // as fast as frames go, but a download is waited on rather than polled
                engine::WebRequest::WaitForActivity(kTransferWaitMs);
        }
        if (int signal = stop_signals::Received())
            engine::Log::Info(std::string("quizbolt: SIG") + sigabbrev_np(signal) + ": saving progress and quitting");
        if (pending_ > 0)  // the game ended before the frames a script asked for ran
            control_.Reply("error frames " + std::to_string(asked_) + ": the run ended after " +
                           std::to_string(asked_ - pending_) + " of them");
        if (wait_) control_.Reply("error " + wait_->command + ": the run ended while waiting");
        if (!options_.screenshot.empty()) {
            if (!drewLast_) RunFrame(true);
            std::string error;
            if (!display_.SavePng(options_.screenshot, error)) {
                engine::Log::Error("screenshot: " + error);
                return 1;
            }
        }
        return engine::Application::exitCode();
    }

private:
    void Execute(const std::string& line) {
        ControlAction a = control_.Execute(line);
        switch (a.kind) {
            case ControlAction::Kind::None: break;
            case ControlAction::Kind::Frames:
                if (a.frames == 0) control_.Reply("ok frames 0");
                pending_ = asked_ = a.frames;
                break;
            case ControlAction::Kind::Screenshot: {
                RunFrame(true);
                std::string error;
                if (display_.SavePng(a.file, error)) control_.Reply("ok screenshot " + a.file);
                else control_.Reply("error screenshot " + a.file + ": " + error);
                break;
            }
            case ControlAction::Kind::Wait:
                if (a.until()) control_.Reply("ok " + a.command);
                else
                    wait_ = Waiting{std::move(a.until), a.command, a.seconds,
                                    std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(a.seconds))};
                break;
            case ControlAction::Kind::Quit:
                control_.Reply("ok quit");
                engine::Application::Quit(0);
                break;
        }
    }

    bool Busy() const { return pending_ > 0 || wait_.has_value(); }

    // The sound device opens once the start's own steps are done: they play nothing, and the
    // first page shows the sooner. Until then the silent back end serves.
    void OpenAudio() {
        audioOpened_ = true;
        auto mixer = MixerAudio::Open();
        if (!mixer) return;
        mixer->Suspend(away_.away());
        engine::AudioBackend::Set(std::move(mixer));
    }

    void CheckWait() {
        if (wait_->until()) {
            control_.Reply("ok " + wait_->command);
        } else if (std::chrono::steady_clock::now() >= wait_->deadline) {
            std::ostringstream seconds;
            seconds << wait_->seconds;
            control_.Reply("error timeout after " + seconds.str() + " s: " + wait_->command);
        } else {
            return;
        }
        wait_.reset();
    }

    void RunFrame(bool draw) {
        display_.PumpEvents(world_);
        // The start's own steps follow each other at once: within a frame period of the last
        // frame shown they go undrawn, so a page the start passes through in a few milliseconds
        // is not flashed, and the frame drawn next shows what they changed.
        const engine::FramePace* pace = world_.Existing<engine::FramePace>();
        undrawn_ = !options_.headless && !draw && pace && pace->hurried() && display_.RecentlyShown();
        bool drawing = draw || (!options_.headless && !undrawn_);
        world_.SetCanvas(display_.BeginFrame(drawing));
        world_.Frame(dt_);
        display_.EndFrame();
        world_.SetCanvas(nullptr);
        drewLast_ = drawing;
        float& shake = engine::Application::shakeRemaining();
        if (shake > 0) shake = std::max(0.0f, shake - static_cast<float>(dt_));
    }

    const engine::LaunchOptions& options_;
    engine::World& world_;
    Display& display_;
    Fonts* windowFonts_;
    AwayPause away_;
    ControlChannel control_;
    double dt_;
    int pending_ = 0;  // frames to run before the next command
    int asked_ = 0;
    struct Waiting {
        std::function<bool()> until;
        std::string command;
        double seconds;
        std::chrono::steady_clock::time_point deadline;
    };
    std::optional<Waiting> wait_;  // a wait command running
    bool drewLast_ = false;
    bool undrawn_ = false;  // the last frame went undrawn
    bool audioOpened_ = false;
};

// --file-log: the file logger runs from the boot to the end of the world, and writes what is
// still queued before it stops.
class FileLogRun {
public:
    explicit FileLogRun(const std::string& type) : on_(!type.empty()) {
        services::LogMessageType threshold;
        if (on_ && services::ParseLogMessageType(type, threshold)) services::LogUtil::Start(threshold);
    }
    ~FileLogRun() {
        if (!on_) return;
        services::LogUtil::Drain(std::chrono::seconds(2));
        services::LogUtil::Stop();
    }
    FileLogRun(const FileLogRun&) = delete;
    FileLogRun& operator=(const FileLogRun&) = delete;

private:
    bool on_;
};

}  // namespace

int Main(int argc, char** argv) {
    ParseResult parsed = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (parsed.help) {
        std::cout << Usage();
        return 0;
    }
    if (parsed.version) {
        std::cout << "quizbolt " << engine::Application::version() << "\n";
        return 0;
    }
    if (!parsed.error.empty()) {
        std::cerr << "quizbolt: " << parsed.error << "\n" << Usage();
        return 2;
    }
    const engine::LaunchOptions& o = parsed.options;
    std::unique_ptr<LogFile> logFile;
    if (!o.logFile.empty()) logFile = std::make_unique<LogFile>(o.logFile);
    if (!o.dataDir.empty()) engine::Application::SetPersistentDataPath(o.dataDir);
    engine::Application::SetResourcesPath(o.resources.empty() ? DefaultResources() : o.resources);
    stop_signals::Install();
    engine::Application::SetTargetFrameRate(o.fps);

    SdlSession sdl;
    Fonts fonts;
    std::string sdlError;
    if (!o.headless && !sdl_session::Start(true, sdlError)) {
        engine::Log::Error("SDL cannot start: " + sdlError);
        return 1;
    }
    std::unique_ptr<Display> display = OpenDisplay(o.headless ? "offscreen" : "window", o.width, o.height, fonts, o.sizeGiven);
    if (!display) return 1;
    // Once the window is open, not beside SDL's start or the window's: once a second thread
    // exists every stdio read takes a lock (SDL's input method reads its compose table a
    // character at a time), and the look-up's memory mappings hold up the window's first
    // round trips to the X server.
    if (!o.headless) fonts.Preload();

    int code = 0;
    {
        engine::World world;
        engine::LaunchOptions::Current() = o;
        if (!o.caFile.empty()) engine::WebRequest::settings().caFile = o.caFile;
        engine::PlayerPrefs::Open(engine::Application::persistentDataPath());
        world.SetScreenSize(o.width, o.height);
        engine::Texts::Use(engine::ChooseLanguage(o.language, [](const char* name) { return std::getenv(name); }));
        FileLogRun fileLog(o.fileLog);
        if (!o.preview.empty()) {
            if (!StartPreview(o.preview)) code = 1;
        } else if (!o.scene.empty()) {
            if (!StartScene(o.scene, o.sceneBundle)) code = 1;
        } else {
            LaunchGame();
        }
        if (code == 0) {
            FrameLoop loop(o, world, *display, o.headless ? nullptr : &fonts);
            code = loop.Run();
        }
        engine::PlayerPrefs::Save();
        engine::PlayerPrefs::Flush();
    }
    engine::AudioBackend::Set(nullptr);
    return code;
}

}  // namespace app
