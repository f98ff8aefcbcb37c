#pragma once
// How the executable was started: the parsed command line, readable by any module (the ad
// manager reads the ads mode, the boot reads whether to hot-update).
#include <string>

namespace engine {

enum class AdsMode {
    Interactive,  // the development ad asks the player (window) to watch or close
    Complete,     // every rewarded video is watched to the end
    Skip,         // every video is closed early
    Fail          // no video can be shown
};

struct LaunchOptions {
    bool headless = false;
    std::string dataDir;    // empty: the default persistent folder
    std::string resources;  // empty: the default resources folder
    int width = 540;        // window (or off-screen) size in pixels
    int height = 960;
    bool sizeGiven = false;   // --size was on the command line (else the window fits the screen)
    int fps = 60;             // target frame rate of the window
    double dt = 1.0 / 60.0;   // fixed frame time headless
    bool hotUpdate = false;
    std::string remoteBase;   // empty: the built-in remote base
    std::string releaseKey;   // public key file trusted for releases; empty: the build's key
    std::string caFile;       // certificates (PEM) trusted for https instead of the system's
    AdsMode ads = AdsMode::Interactive;
    bool adsGiven = false;    // --ads was on the command line
    std::string control;      // "-" for standard input, else a file; empty: none
    std::string screenshot;   // written after the last frame of --frames (or at quit)
    int frames = -1;          // < 0: until quit
    std::string logFile;
    std::string fileLog;      // the file logger's type threshold by name; empty: not started
    std::string preview;      // "Package/Component"
    std::string scene;        // a registered scene to load instead of the game's start
    std::string sceneBundle;  // with scene: the folder or base URL of the all-scenes bundle it is in
    std::string language;     // "zh" or "en"; empty: from the environment

    // The running world's: the front end copies the command line's into it.
    static LaunchOptions& Current();
};

inline const char* AdsModeName(AdsMode m) {
    switch (m) {
        case AdsMode::Interactive: return "interactive";
        case AdsMode::Complete: return "complete";
        case AdsMode::Skip: return "skip";
        case AdsMode::Fail: return "fail";
    }
    return "interactive";
}

}  // namespace engine
