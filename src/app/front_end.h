#pragma once
// The executable's front end: command line, window or headless back ends, the frame loop and
// the control channel.
namespace app {
int Main(int argc, char** argv);
}
