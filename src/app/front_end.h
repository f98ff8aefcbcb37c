#pragma once
// The executable's front end: command line, back ends, the frame loop, the control channel.
namespace app {
int Main(int argc, char** argv);
}
