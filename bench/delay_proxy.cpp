// A slow link for the benchmarks: a TCP proxy on 127.0.0.1 that holds every chunk DELAY_MS in
// each direction, so a request and its answer take 2 x DELAY_MS more than on loopback.
//     delay_proxy UPSTREAM_PORT DELAY_MS
// Prints the port it listens on and serves until SIGTERM or SIGINT. Each direction of each
// connection has a reader and a writer thread of its own, so a busy connection never holds back
// another's chunk and the link takes the same round trip however many connections are in flight.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;  // CLOCK_MONOTONIC on Linux

constexpr std::size_t kReadBytes = 64 * 1024;
constexpr std::size_t kMaxQueued = 8 * 1024 * 1024;  // a peer that stops reading costs no more than this
constexpr int kBacklog = 512;

Clock::duration g_delay{};
int g_upstream_port = 0;

struct Chunk {
    Clock::time_point due;
    std::string bytes;
};

class Pair;

// One way through the proxy: what the reader takes from `from` waits in the queue until it is
// due, then the writer hands it to `to`.
class Direction {
public:
    Direction(int from, int to) : from_(from), to_(to) {}

    void read(Pair& pair);
    void write(Pair& pair);
    void wake() {
        std::lock_guard lock(mutex_);
        ready_.notify_all();
        room_.notify_all();
    }

private:
    int from_, to_;
    std::mutex mutex_;
    std::condition_variable ready_, room_;
    std::deque<Chunk> queue_;
    std::size_t queued_ = 0;
    bool eof_ = false;
};

// A client and its upstream connection; the last of its threads to finish closes both.
class Pair {
public:
    Pair(int client, int upstream) : client_(client), upstream_(upstream), up_(client, upstream), down_(upstream, client) {}
    ~Pair() {
        close(client_);
        close(upstream_);
    }
    Pair(const Pair&) = delete;
    Pair& operator=(const Pair&) = delete;

    Direction& up() { return up_; }
    Direction& down() { return down_; }
    bool ended() const { return ended_.load(); }
    // Shutting both sockets down wakes any thread blocked in recv or send on them.
    void end() {
        if (ended_.exchange(true)) return;
        shutdown(client_, SHUT_RDWR);
        shutdown(upstream_, SHUT_RDWR);
        up_.wake();
        down_.wake();
    }

private:
    int client_, upstream_;
    std::atomic<bool> ended_{false};
    Direction up_, down_;
};

void Direction::read(Pair& pair) {
    std::vector<char> buffer(kReadBytes);
    for (;;) {
        ssize_t n = recv(from_, buffer.data(), buffer.size(), 0);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            pair.end();
            return;
        }
        const Clock::time_point due = Clock::now() + g_delay;
        std::unique_lock lock(mutex_);
        if (n == 0) {
            eof_ = true;
            ready_.notify_all();
            return;
        }
        queue_.push_back({due, std::string(buffer.data(), static_cast<std::size_t>(n))});
        queued_ += static_cast<std::size_t>(n);
        if (queue_.size() == 1) ready_.notify_all();  // otherwise the writer is waiting for an earlier chunk
        room_.wait(lock, [&] { return queued_ <= kMaxQueued || pair.ended(); });
        if (pair.ended()) return;
    }
}

bool send_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

void Direction::write(Pair& pair) {
    std::unique_lock lock(mutex_);
    for (;;) {
        ready_.wait(lock, [&] { return !queue_.empty() || eof_ || pair.ended(); });
        if (pair.ended()) return;
        if (queue_.empty()) {  // end of stream, after every byte before it
            lock.unlock();
            shutdown(to_, SHUT_WR);
            return;
        }
        if (ready_.wait_until(lock, queue_.front().due, [&] { return pair.ended(); })) return;
        std::string bytes = std::move(queue_.front().bytes);
        queue_.pop_front();
        lock.unlock();
        const bool sent = send_all(to_, bytes);
        lock.lock();
        queued_ -= bytes.size();
        room_.notify_all();
        if (!sent) {
            lock.unlock();
            pair.end();
            return;
        }
    }
}

void no_delay(int fd) {
    int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

sockaddr_in loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// Runs on a thread of its own, so that a slow connect to the upstream holds up no other client.
void serve(int client) {
    no_delay(client);
    int upstream = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (upstream < 0) {
        close(client);
        return;
    }
    const sockaddr_in address = loopback(g_upstream_port);
    int rc;
    do {
        rc = connect(upstream, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    } while (rc < 0 && errno == EINTR);
    if (rc < 0) {
        std::fprintf(stderr, "delay_proxy: cannot connect to port %d: %s\n", g_upstream_port, std::strerror(errno));
        close(upstream);
        close(client);
        return;
    }
    no_delay(upstream);
    auto pair = std::make_shared<Pair>(client, upstream);
    try {
        std::thread([pair] { pair->up().write(*pair); }).detach();
        std::thread([pair] { pair->down().read(*pair); }).detach();
        std::thread([pair] { pair->down().write(*pair); }).detach();
    } catch (const std::system_error& e) {
        std::fprintf(stderr, "delay_proxy: %s\n", e.what());
        pair->end();
        return;
    }
    pair->up().read(*pair);
}

void accept_loop(int listener) {
    for (;;) {
        int client = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) {
            if (errno == EINTR || errno == ECONNABORTED) continue;
            std::fprintf(stderr, "delay_proxy: accept: %s\n", std::strerror(errno));
            // Out of descriptors or memory: give the running connections a moment to finish.
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            continue;
        }
        try {
            std::thread(serve, client).detach();
        } catch (const std::system_error& e) {
            std::fprintf(stderr, "delay_proxy: %s\n", e.what());
            close(client);
        }
    }
}

bool parse(const char* text, int low, int high, int& out) {
    const char* end = text + std::strlen(text);
    auto [rest, error] = std::from_chars(text, end, out);
    return error == std::errc{} && rest == end && out >= low && out <= high;
}

}  // namespace

int main(int argc, char** argv) {
    int delay_ms = 0;
    if (argc != 3 || !parse(argv[1], 1, 65535, g_upstream_port) || !parse(argv[2], 0, 60000, delay_ms)) {
        std::fprintf(stderr, "usage: delay_proxy UPSTREAM_PORT DELAY_MS\n");
        return 2;
    }
    g_delay = std::chrono::milliseconds(delay_ms);
    // The default 50 us of timer slack would stretch each hop; the threads inherit this.
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);

    // Only the main thread takes the stop signals, and only in sigwait.
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTERM);
    sigaddset(&stop, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in address = loopback(0);
    socklen_t length = sizeof address;
    sockaddr_in bound{};
    if (listener < 0 || bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener, kBacklog) != 0 || getsockname(listener, reinterpret_cast<sockaddr*>(&bound), &length) != 0) {
        std::fprintf(stderr, "delay_proxy: cannot listen: %s\n", std::strerror(errno));
        return 1;
    }
    no_delay(listener);
    std::printf("%d\n", ntohs(bound.sin_port));
    std::fflush(stdout);

    std::thread(accept_loop, listener).detach();
    int taken = 0;
    sigwait(&stop, &taken);
    return 0;
}
