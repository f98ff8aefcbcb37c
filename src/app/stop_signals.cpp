/*
 * Turns SIGINT and SIGTERM into a flag for code that polls and a pipe byte for code that sleeps on
 * a descriptor.
 */
#include "app/stop_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <initializer_list>

namespace app::stop_signals {
namespace {

// Signals reach the process, not a world.
volatile std::sig_atomic_t received = 0;
int wakePipe[2] = {-1, -1};

void OnSignal(int signal) {
    // write may change errno, which the interrupted code may be about to read.
    int saved = errno;
    received = signal;
    if (wakePipe[1] >= 0) {
        ssize_t written = write(wakePipe[1], "", 1);  // a full pipe is readable already
        (void)written;
    }
    errno = saved;
}

}  // namespace

void Install() {
    // If no pipe can be made, both ends stay -1 and the flag alone reports the stop.
    if (wakePipe[0] < 0 && pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) wakePipe[0] = wakePipe[1] = -1;
    struct sigaction action {};
    action.sa_handler = OnSignal;
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (int s : {SIGINT, SIGTERM}) sigaction(s, &action, nullptr);
}

int Received() { return received; }

int WakeFd() { return wakePipe[0]; }

}  // namespace app::stop_signals
