#pragma once
// A private X server (Xvfb) for one test, on a display number it finds free itself, and the X
// clients a test runs against it (xdotool, xwd, xlogo): the window as the X server shows it,
// not as the game believes it drew it.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/child_process.h"

namespace testing_support {

struct RgbImage {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;  // rows of red, green, blue
};

struct WindowGeometry {
    int x = 0, y = 0, width = 0, height = 0;
};

class XServer {
public:
    // One screen of width x height at 24 bits; error() says why when it did not start.
    XServer(int width, int height);
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    bool ok() const { return !display_.empty(); }
    const std::string& error() const { return error_; }
    const std::string& display() const { return display_; }  // ":N"
    std::string DisplayEnv() const { return "DISPLAY=" + display_; }

    // Runs an X client on this server to its end: its standard output, or none (and error())
    // when it failed.
    std::optional<std::string> Run(const std::string& program, const std::vector<std::string>& args);
    // Starts an X client that runs until the returned process ends.
    std::unique_ptr<ChildProcess> Start(const std::string& program, const std::vector<std::string>& args);

    // The id of the top-level window titled exactly title, or "" when there is none.
    std::string FindWindow(const std::string& title);
    std::optional<WindowGeometry> Geometry(const std::string& window);
    // The window's pixels as the server holds them (xwd -id).
    std::optional<RgbImage> Capture(const std::string& window);

private:
    std::unique_ptr<ChildProcess> server_;
    std::string display_;
    std::string error_;
};

// An XWD file (what xwd writes) of a true-colour window; none and a reason otherwise.
std::optional<RgbImage> ReadXwd(const std::vector<std::uint8_t>& file, std::string& error);
// A PNG file's pixels; none when it cannot be read.
std::optional<RgbImage> ReadPngFile(const std::string& file);

}  // namespace testing_support
