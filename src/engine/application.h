#pragma once
// Application facilities: folders, platform, version, frame rate, vibration.
#include <string>

namespace engine {

// Desktop is the Linux desktop this engine runs on; the named desktop and web players exist so
// that content tools and tests can ask about other builds.
enum class RuntimePlatform { Desktop, Android, IPhone, WindowsPlayer, WindowsEditor, OSXPlayer, OSXEditor, WebGLPlayer };

class Application {
public:
    // Folders are stored absolute (a relative one is taken from the working folder when set).
    // Where progress and downloaded content live; created on first use.
    static const std::string& persistentDataPath();
    static void SetPersistentDataPath(std::string path);
    // The built-in resources folder.
    static const std::string& resourcesPath();
    static void SetResourcesPath(std::string path);
    // The packaged (streaming) folder shipped with the application.
    static const std::string& streamingAssetsPath();
    static void SetStreamingAssetsPath(std::string path);

    static RuntimePlatform platform();
    static void SetPlatform(RuntimePlatform platform);  // tests may pretend to be a phone
    static std::string version();
    // The file name of the bundle that holds every scene, a build setting (QUIZBOLT_ALL_SCENES_BUNDLE).
    static std::string allScenesBundleName();

    static int targetFrameRate();
    static void SetTargetFrameRate(int fps);

    // Desktop: a log line and a short screen shake the front end may draw.
    static void Vibrate();
    // Seconds of shake left to draw, counted down by the front end.
    static float& shakeRemaining();

    // Front ends ask the loop to end.
    static void Quit(int code = 0);
    static bool quitRequested();
    static int exitCode();
    static void ResetQuit();
};

}  // namespace engine
