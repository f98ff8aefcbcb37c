#pragma once
// SIGINT and SIGTERM end the run as a quit does: progress is saved and the exit status is 0.
// The handler only sets a flag and makes a pipe readable (both async-signal-safe); the frame
// loop reads the flag, and whatever waits for input also waits on the pipe. A second signal
// while the first is handled ends the process at once.
namespace app::stop_signals {

void Install();
// The signal that asked the run to stop, or 0.
int Received();
// Readable once a stop was asked; -1 before Install.
int WakeFd();

}  // namespace app::stop_signals
