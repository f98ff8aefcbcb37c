/*
 * Turns the argument list into launch options or a single error message, and builds the help text.
 * ParseCommandLine() walks the arguments once, takes the value of an option from the argument
 * after it, and stops at the first error, which it leaves in ParseResult::error. Numbers go
 * through the two strict converters, which refuse trailing characters. The options are meant to be
 * used only when the error is empty, since a refused value may already have been stored in them.
 */
#include "app/options.h"

#include <charconv>
#include <cstdio>
#include <optional>

#include "app/control_commands.h"
#include "app/window_size.h"
#include "engine/application.h"
#include "services/log/log_util.h"

namespace app {
namespace {

// The whole string must be a decimal integer: "12x" stops at the x and fails, as do "", "+5", " 5"
// and a number too large for an int. When from_chars reports an error, out keeps its old value.
bool ToInt(const std::string& s, int& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

// strtod is more lenient than from_chars: it skips leading blanks and accepts "inf" and "nan", so
// the caller has to check the range itself.
bool ToDouble(const std::string& s, double& out) {
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    // For an empty string end equals the start, which is also the end of the text, so the
    // comparison alone would accept it.
    return !s.empty() && end == s.c_str() + s.size();
}

}  // namespace

// The option list is literal text, so an option added to ParseCommandLine() must be added here by
// hand. The bundle name and the control commands are fetched when the text is built and follow
// their own definitions.
std::string Usage() {
    return std::string(
               "usage: quizbolt [--headless] [--data-dir DIR] [--resources DIR] [--size WxH] [--fps N] [--dt SECONDS]\n"
               "                [--hot-update] [--remote-base URL] [--release-key FILE] [--ca-file FILE]\n"
               "                [--ads interactive|complete|skip|fail]\n"
               "                [--control FILE|-] [--screenshot FILE] [--frames N] [--log-file FILE]\n"
               "                [--file-log Error|Assert|Warning|Log|Exception]\n"
               "                [--preview Package/Component] [--scene NAME [--scene-bundle FOLDER|URL]]\n"
               "                [--lang zh|en] [--version] [--help]\n"
               "\n"
               "  --headless        no window and no sound; fixed frame time (--dt, default 1/60 s)\n"
               "  --data-dir DIR    persistent folder (settings, downloaded content)\n"
               "  --resources DIR   built-in resources folder\n"
               "  --size WxH        window or off-screen size in pixels (default 540x960; the window\n"
               "                    otherwise takes the size last given to it and fits the screen)\n"
               "  --fps N           target frame rate of the window (default 60)\n"
               "  --dt SECONDS      frame time headless\n"
               "  --hot-update      check the remote resource server at start\n"
               "  --remote-base URL remote resource server\n"
               "  --release-key FILE the public key (quizbolt-pack keygen) whose signed releases are\n"
               "                    installed, instead of the one the build trusts\n"
               "  --ca-file FILE    the certificates (PEM) an https server is checked against, instead\n"
               "                    of the system's\n"
               "  --ads MODE        development rewarded videos: interactive, complete, skip or fail\n"
               "  --control FILE|-  read control commands from a file or standard input\n"
               "  --screenshot FILE write a PNG after the last frame (with --frames) or at quit\n"
               "  --frames N        run N frames, then quit\n"
               "  --log-file FILE   also write the log to FILE\n"
               "  --file-log TYPE   start the file logger (the log in DATA-DIR/yyyy-MM-dd-hh-mm.log,\n"
               "                    with stack traces); TYPE is the threshold kept while it is stopped\n"
               "  --preview P/C     show the UI package component C of package P alone\n"
               "  --scene NAME      load the scene NAME at start instead of the game\n"
               "  --scene-bundle FOLDER|URL\n"
               "                    take that scene from the all-scenes bundle (") +
           engine::Application::allScenesBundleName() +
           ") in FOLDER or at URL:\n"
           "                    the first of its scenes whose path contains NAME\n"
           "  --lang zh|en      the language of the game's texts (default: LANGUAGE, LC_ALL,\n"
           "                    LC_MESSAGES or LANG, else Chinese); the log is never translated\n"
           "  --version         print the version and exit\n"
           "\n"
           "control commands (one per line; answers on standard output):\n" +
           ControlCommandLines("  ") +
           "\n"
           "exit status: 0 when the game ends (quit, the window closed, SIGINT or SIGTERM, with\n"
           "progress saved), 1 on an error (a folder, resource, control file, scene or screenshot\n"
           "it cannot use; no window), 2 on a bad command line\n";
}

// Expects the arguments without the program name, as the first one is already read as an option. A
// repeated option overwrites its earlier value. --help and --version only set a flag and parsing
// goes on, so "--help --bogus" returns both help and an error.
ParseResult ParseCommandLine(const std::vector<std::string>& args) {
    ParseResult r;
    engine::LaunchOptions& o = r.options;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument as the value of the current option and moves i past it, so the
        // loop does not read it as an option. On a missing value it sets the error and returns
        // false, which lets callers chain their own check with && without overwriting that
        // message.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                r.error = a + " needs a value";
                return false;
            }
            // Taken as it stands, even with a leading dash; "--control -" relies on that.
            out = args[++i];
            return true;
        };
        std::string v;
        // Options with a free-text value ignore the result of value(): a missing value has set
        // r.error, and the check at the end of the loop body sees it.
        if (a == "--help" || a == "-h") r.help = true;
        else if (a == "--version") r.version = true;
        else if (a == "--headless") o.headless = true;
        else if (a == "--hot-update") o.hotUpdate = true;
        else if (a == "--data-dir") value(o.dataDir);
        else if (a == "--resources") value(o.resources);
        else if (a == "--remote-base") value(o.remoteBase);
        else if (a == "--release-key") value(o.releaseKey);
        else if (a == "--ca-file") value(o.caFile);
        else if (a == "--control") value(o.control);
        else if (a == "--screenshot") value(o.screenshot);
        else if (a == "--log-file") value(o.logFile);
        else if (a == "--file-log") {
            // Needed only to check the name; the options keep the text.
            services::LogMessageType type;
            if (value(o.fileLog) && !services::ParseLogMessageType(o.fileLog, type))
                r.error = "--file-log wants Error, Assert, Warning, Log or Exception, not " + o.fileLog;
        } else if (a == "--preview") {
            // Only the slash is checked here, not whether the package or the component exists.
            if (value(o.preview) && o.preview.find('/') == std::string::npos)
                r.error = "--preview wants Package/Component, not " + o.preview;
        } else if (a == "--scene") value(o.scene);
        else if (a == "--scene-bundle") value(o.sceneBundle);
        else if (a == "--lang") {
            if (value(o.language) && o.language != "zh" && o.language != "en")
                r.error = "--lang wants zh or en, not " + o.language;
        }
        else if (a == "--size") {
            // Leaves the argument loop, with the error already set by value().
            if (!value(v)) break;
            std::optional<WindowSize> size = ParseWindowSize(v);
            if (!size) {
                r.error = "--size wants WxH in pixels (16 to 8192), not " + v;
            } else {
                o.width = size->width;
                o.height = size->height;
                // Tells a size asked for from the default one, even when both have the same
                // numbers.
                o.sizeGiven = true;
            }
        } else if (a == "--fps") {
            // ToInt() writes straight into the options, so "0" is stored before the range check
            // refuses it; the error then makes the result unusable.
            if (value(v) && (!ToInt(v, o.fps) || o.fps < 1 || o.fps > 1000)) r.error = "--fps wants 1 to 1000, not " + v;
        } else if (a == "--dt") {
            // Written as !(dt > 0) because each comparison with NaN is false: "nan" is refused
            // here, while dt <= 0 would let it through. "1" passes and "1.5" does not.
            if (value(v) && (!ToDouble(v, o.dt) || !(o.dt > 0) || o.dt > 1)) r.error = "--dt wants seconds above 0 and at most 1, not " + v;
        } else if (a == "--frames") {
            // Zero is accepted; only negative counts and text that is not a number are refused.
            if (value(v) && (!ToInt(v, o.frames) || o.frames < 0)) r.error = "--frames wants a count, not " + v;
        } else if (a == "--ads") {
            if (!value(v)) break;
            o.adsGiven = true;
            if (v == "interactive") o.ads = engine::AdsMode::Interactive;
            else if (v == "complete") o.ads = engine::AdsMode::Complete;
            else if (v == "skip") o.ads = engine::AdsMode::Skip;
            else if (v == "fail") o.ads = engine::AdsMode::Fail;
            else r.error = "--ads wants interactive, complete, skip or fail, not " + v;
        } else {
            r.error = "unknown option " + a;
        }
        // Stopping here keeps the first error from being replaced by a later one.
        if (!r.error.empty()) break;
    }
    // Checked after the loop so that the two options may come in either order. An empty value
    // counts as not given.
    if (r.error.empty() && !o.sceneBundle.empty() && o.scene.empty()) r.error = "--scene-bundle needs --scene NAME";
    return r;
}

}  // namespace app
