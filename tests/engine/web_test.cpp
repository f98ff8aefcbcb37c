/*
 * Runs web requests against local HTTP servers, files on disk and a dead port, and checks their
 * result, code, text, error and timing. A request is sent and then completes in a later poll, so
 * the cases run world frames in real time until it is done; a URL that cannot be used completes
 * inside Send. Tests change limits through the shared web settings, which belong to the current
 * world. The bundle cache cases count the requests that reach the server, which tells a cached
 * copy from a new download.
 */
#include "engine/web.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>
#include <zlib.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "engine/bundle.h"
#include "support/harness.h"
#include "support/http_server.h"
#include "support/zip_writer.h"

using engine::WebRequest;
using engine::WebResult;
using engine::WWW;
using testing_support::Harness;
using testing_support::HttpServer;
using testing_support::TempDir;

namespace {

// The size matters to the bound cases: 4096 bytes are over a limit of 1000 and exactly at a limit
// of 4096. One repeated letter also compresses to very little.
const std::string kBig(4096, 'x');
// Larger than any buffer between the server and the sink, so a held transfer has bytes to hold.
const std::string kLarge = [] {
    // 8u << 20 is 8 MiB.
    std::string text(8u << 20, '\0');
    // The letters run a, h, o, v, c and so on. As 7 and 26 share no factor, all 26 letters occur
    // before the pattern repeats, so a piece lost or out of place can show in a comparison, which
    // a run of one letter would hide.
    for (std::size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>('a' + i * 7 % 26);
    return text;
}();

// text as a gzip stream (a few dozen bytes for kBig).
std::string Gzip(const std::string& text) {
    z_stream z{};
    // Adding 16 to the window bits makes zlib write a gzip header and trailer instead of its own
    // format, which is what the Content-Encoding of the route promises.
    deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    // deflateBound gives the worst case for this input, so the single deflate call with Z_FINISH
    // has room to write the whole stream. The string is cut to total_out afterwards.
    std::string out(deflateBound(&z, text.size()) + 32, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    z.avail_in = static_cast<uInt>(text.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// One server for the whole suite; the routes cover every answer the cases need.
struct Site {
    HttpServer server;
    testing_support::DeadPort dead;
    TempDir files;
    // Atomic because the route handler counts on a server thread while the test reads it on its
    // own.
    std::atomic<int> bundleHits{0};
    std::string bundle;

    Site() {
        auto& r = server.routes();
        // Built before the server starts and only read afterwards, so the handler needs no lock
        // for it.
        bundle = [] {
            // Later cases load this entry as "hello" and as "Hello.txt", so the lookup must get by
            // without the folder, the exact case and the extension.
            auto bytes = testing_support::MakeZip({{"Config/Hello.txt", "from the bundle"}});
            return std::string(bytes.begin(), bytes.end());
        }();
        r.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("hello world", "text/plain");
        });
        // Returns the number from the path, so that each of many concurrent answers can be matched
        // to its own request.
        r.Get(R"(/n/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content("number " + req.matches[1].str(), "text/plain");
        });
        r.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("nope", "text/plain");
        });
        r.Get("/big", [](const httplib::Request&, httplib::Response& res) { res.set_content(kBig, "text/plain"); });
        r.Get("/large", [](const httplib::Request&, httplib::Response& res) { res.set_content(kLarge, "text/plain"); });
        // Far fewer bytes on the wire than the bound; the decoded answer is what counts.
        r.Get("/big-gzip", [](const httplib::Request&, httplib::Response& res) {
            res.set_header("Content-Encoding", "gzip");
            res.set_content(Gzip(kBig), "text/plain");
        });
        r.Get("/big-chunked", [](const httplib::Request&, httplib::Response& res) {
            // A chunked answer carries no Content-Length, so the client learns its size only by
            // counting what arrives. Four writes of 1024 bytes add up to kBig.
            res.set_chunked_content_provider("text/plain", [](size_t, httplib::DataSink& sink) {
                for (int i = 0; i < 4; ++i) sink.write(kBig.data(), 1024);
                sink.done();
                return true;
            });
        });
        r.Get("/stall", [](const httplib::Request&, httplib::Response& res) {
            // Sends one byte, then keeps the connection open without a word until the client goes
            // away. The request has therefore begun to receive its answer when it stalls.
            res.set_chunked_content_provider("text/plain", [](size_t, httplib::DataSink& sink) {
                sink.write("a", 1);
                while (sink.is_writable()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
                return false;
            });
        });
        // One byte every 50 ms: never silent long enough for the stall time-out.
        r.Get("/trickle", [](const httplib::Request&, httplib::Response& res) {
            // The length of 100 is announced up front and the provider is called again for each
            // byte. The first goes out at once and the other 99 wait 50 ms each, about 5 s in all.
            res.set_content_provider(100, "text/plain", [](size_t offset, size_t, httplib::DataSink& sink) {
                if (offset > 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
                sink.write("t", 1);
                return true;
            });
        });
        r.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
            res.set_content("late", "text/plain");
        });
        r.Get("/to-hello", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/hello"); });
        r.Get("/to-file", [this](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("file://" + (files / "secret.txt").string());
        });
        r.Get("/bundle.ab", [this](const httplib::Request&, httplib::Response& res) {
            ++bundleHits;
            res.set_content(bundle, "application/octet-stream");
        });
        r.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
            // The form is reported twice: as the raw body, which keeps the order in which it was
            // sent, and as the parameters the server parsed, which httplib keeps sorted by key.
            std::string seen = req.get_header_value("Content-Type") + "\n" + req.body + "\n";
            for (auto& [k, v] : req.params) seen += k + "=" + v + "\n";
            res.set_content(seen, "text/plain");
        });
        r.Post("/raw", [](const httplib::Request& req, httplib::Response& res) {
            // A header that was not sent leaves its place between the bars empty, as in
            // "text/plain||b".
            res.set_content(req.get_header_value("Content-Type") + "|" + req.get_header_value("authKey") + "|" +
                                req.body,
                            "text/plain");
        });
        testing_support::WriteFile(files / "secret.txt", "local secret");
        testing_support::WriteFile(files / "big.txt", kBig);
        testing_support::WriteFile(files / "large.txt", kLarge);
        // Comes last, so that no request can meet a route or a file that is not there yet.
        server.Start();
    }
    std::string Url(const std::string& path) const { return server.Url(path); }
    std::string File(const std::string& name) const { return (files / name).string(); }
};

class WebTest : public ::testing::Test {
protected:
    // GoogleTest also calls this for the suites of the derived fixtures. Suites run one after
    // another, so each gets a new Site in the same pointer after the one before it was deleted.
    static void SetUpTestSuite() { site_ = new Site(); }
    static void TearDownTestSuite() {
        delete site_;
        site_ = nullptr;
    }
    void SetUp() override {
        // Without a port the server did not start; stopping here gives one clear failure instead
        // of many refused connections.
        ASSERT_GT(site().server.port(), 0);
        // A copy, not a reference: tests write to the live settings, and TearDown puts these
        // values back.
        saved_ = WebRequest::settings();
    }
    void TearDown() override {
        WebRequest::settings() = saved_;
        // The test's local requests are gone by now, so a count above zero means that a transfer
        // outlived its owner.
        EXPECT_EQ(WebRequest::activeCount(), 0u);
    }
    static Site& site() { return *site_; }

    // Sends and steps frames until the request is done.
    void Run(const std::shared_ptr<WebRequest>& req) {
        // A failed ASSERT leaves only this helper. The calling test goes on to its own checks,
        // which then report the state of the unfinished request.
        req->Send();
        ASSERT_TRUE(h_.RunUntilReal([&] { return req->isDone(); })) << req->url();
    }

    Harness h_;
    engine::WebSettings saved_;
    static Site* site_;
};
Site* WebTest::site_ = nullptr;

struct GetCase {
    const char* name;
    // A function rather than a string, because the table is built before the Site exists and its
    // port and folder are not known until then.
    std::function<std::string(const Site&)> url;
    WebResult result;
    long code;          // -1: any
    std::string text;   // expected body (checked when not empty)
    // Compared exactly when it is not "*", so an empty string demands that the request reports no
    // error.
    std::string error;  // expected error text; "*" means any non-empty text
};

class WebGetTest : public WebTest, public ::testing::WithParamInterface<GetCase> {};

TEST_P(WebGetTest, AnswersWithResultCodeAndText) {
    const GetCase& c = GetParam();
    std::string url = c.url(site());
    auto req = WebRequest::Get(url);
    Run(req);
    EXPECT_EQ(req->result(), c.result) << url << ": " << req->error();
    if (c.code >= 0) {
        EXPECT_EQ(req->responseCode(), c.code);
    }
    if (!c.text.empty()) {
        EXPECT_EQ(req->text(), c.text);
    }
    if (c.error == "*") {
        EXPECT_FALSE(req->error().empty());
    } else {
        EXPECT_EQ(req->error(), c.error);
    }
    // Holds for the failed cases too: progress reaches 1 when a request ends, however it ends, so
    // a progress bar does not hang on an error.
    EXPECT_FLOAT_EQ(req->downloadProgress(), 1.0f);
}

// Local files answer with code 200 like a served page, and the failures that never reach an HTTP
// answer give code 0. A 404 is different from both: it is a ProtocolError, yet its body can still
// be read.
INSTANTIATE_TEST_SUITE_P(
    Urls, WebGetTest,
    ::testing::Values(
        GetCase{"ok", [](const Site& s) { return s.Url("/hello"); }, WebResult::Success, 200, "hello world", ""},
        GetCase{"not_found", [](const Site& s) { return s.Url("/missing"); }, WebResult::ProtocolError, 404, "nope",
                "HTTP 404 Not Found"},
        GetCase{"refused", [](const Site& s) { return s.dead.Url("/x"); }, WebResult::ConnectionError, 0, "", "*"},
        GetCase{"redirect", [](const Site& s) { return s.Url("/to-hello"); }, WebResult::Success, 200,
                "hello world", ""},
        // A server must not make the client read its own files.
        GetCase{"redirect_to_file", [](const Site& s) { return s.Url("/to-file"); }, WebResult::ConnectionError,
                -1, "", "*"},
        GetCase{"file_url", [](const Site& s) { return "file://" + s.File("secret.txt"); }, WebResult::Success, 200,
                "local secret", ""},
        GetCase{"file_url_extra_slashes", [](const Site& s) { return "file:///" + s.File("secret.txt"); },
                WebResult::Success, 200, "local secret", ""},
        GetCase{"file_url_localhost", [](const Site& s) { return "file://localhost" + s.File("secret.txt"); },
                WebResult::Success, 200, "local secret", ""},
        GetCase{"bare_path", [](const Site& s) { return s.File("secret.txt"); }, WebResult::Success, 200,
                "local secret", ""},
        GetCase{"missing_file", [](const Site& s) { return s.File("absent.txt"); }, WebResult::ConnectionError, 0,
                "", "*"},
        GetCase{"folder", [](const Site& s) { return "file://" + s.files.str(); }, WebResult::ConnectionError, 0, "",
                "*"},
        GetCase{"file_url_with_host", [](const Site&) { return std::string("file://server/share/x"); },
                WebResult::ConnectionError, 0, "", "*"},
        GetCase{"relative_path", [](const Site&) { return std::string("AssetsResources/Win/Win"); },
                WebResult::ConnectionError, 0, "", "unsupported URL: AssetsResources/Win/Win"},
        GetCase{"other_scheme", [](const Site&) { return std::string("ftp://127.0.0.1/x"); },
                WebResult::ConnectionError, 0, "", "unsupported URL: ftp://127.0.0.1/x"}),
    [](const auto& info) { return std::string(info.param.name); });

struct SizeCase {
    const char* name;
    std::function<std::string(const Site&)> url;
    // Used as maxResponseBytes. An answer of exactly this size passes; one byte more is too many.
    std::size_t limit;
    WebResult result;
};

class WebSizeTest : public WebTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(WebSizeTest, AnswerLargerThanTheBoundFails) {
    const SizeCase& c = GetParam();
    // Set before the request is made. The gzip cases show that decoded bytes are counted: the
    // compressed answer would fit into 1000 bytes, but its 4096 decoded bytes do not.
    WebRequest::settings().maxResponseBytes = c.limit;
    auto req = WebRequest::Get(c.url(site()));
    Run(req);
    EXPECT_EQ(req->result(), c.result) << req->error();
    if (c.result == WebResult::Success) {
        EXPECT_EQ(req->text(), kBig);
    } else {
        EXPECT_EQ(req->error(), "response larger than " + std::to_string(c.limit) + " bytes");
        // The part that arrived before the limit was hit must not be left in the request, where it
        // could pass for a whole answer.
        EXPECT_TRUE(req->text().empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Bounds, WebSizeTest,
    ::testing::Values(SizeCase{"sized", [](const Site& s) { return s.Url("/big"); }, 1000, WebResult::ConnectionError},
                      SizeCase{"chunked", [](const Site& s) { return s.Url("/big-chunked"); }, 1000,
                               WebResult::ConnectionError},
                      SizeCase{"file", [](const Site& s) { return s.File("big.txt"); }, 1000,
                               WebResult::ConnectionError},
                      SizeCase{"gzip", [](const Site& s) { return s.Url("/big-gzip"); }, 1000,
                               WebResult::ConnectionError},
                      SizeCase{"gzip_at_bound", [](const Site& s) { return s.Url("/big-gzip"); }, 4096,
                               WebResult::Success},
                      SizeCase{"exactly_at_bound", [](const Site& s) { return s.Url("/big-chunked"); }, 4096,
                               WebResult::Success},
                      SizeCase{"file_at_bound", [](const Site& s) { return s.File("big.txt"); }, 4096,
                               WebResult::Success}),
    [](const auto& info) { return std::string(info.param.name); });

// With every file handle of the process taken, a request fails naming that, not the server.
TEST_F(WebTest, NoFreeFileHandleIsNamedAsSuch) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizers' own checks need free file handles";
#endif
    struct rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
    // A new descriptor must have a number below the limit, so the limit has to lie above those
    // already open. If the highest is 20, the limit becomes 36 and numbers up to 35 can be handed
    // out.
    int highest = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        highest = std::max(highest, std::stoi(entry.path().filename().string()));
    struct rlimit low = saved;
    // Only the soft limit is lowered, so it can be raised again later. Without this the loop below
    // might have to open a very large number of handles.
    low.rlim_cur = static_cast<rlim_t>(highest + 16);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
    std::vector<int> held;
    // Opens until the system refuses, which also fills any gaps among the lower numbers, not just
    // the 16 above the highest.
    for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) held.push_back(fd);
    std::vector<std::shared_ptr<WebRequest>> requests = {WebRequest::Get(site().Url("/hello")),
                                                         WebRequest::Get(site().File("secret.txt"))};
    for (auto& req : requests) req->Send();
    // The outcome is stored instead of asserted at once: an ASSERT would leave the test with the
    // handles taken and the limit still low, and later tests would fail with it.
    bool done = h_.RunUntilReal([&] { return requests[0]->isDone() && requests[1]->isDone(); }, 10);
    for (int fd : held) ::close(fd);
    setrlimit(RLIMIT_NOFILE, &saved);
    ASSERT_TRUE(done);
    for (auto& req : requests) {
        EXPECT_EQ(req->result(), WebResult::ConnectionError) << req->url();
        // Expected from the network request and the file request alike, since both need a
        // descriptor of their own.
        EXPECT_NE(req->error().find("too many open files"), std::string::npos) << req->error();
    }
}

TEST_F(WebTest, StalledAnswerEndsAsConnectionError) {
    // The route sends one byte and then nothing, so the request has to end on this one second of
    // silence.
    WebRequest::settings().stallSeconds = 1;
    auto req = WebRequest::Get(site().Url("/stall"));
    Run(req);
    EXPECT_EQ(req->result(), WebResult::ConnectionError);
    EXPECT_FALSE(req->error().empty());
}

// A server trickling bytes cannot hold a request for ever: under the minimum rate over its
// window, it fails like any broken transfer, long before the trickle would end (5 s).
TEST_F(WebTest, ATrickleBelowTheMinimumRateEndsAsConnectionError) {
    // The route delivers one byte every 50 ms, about 20 bytes per second, which is well under this
    // minimum but never silent for long.
    WebRequest::settings().minBytesPerSecond = 100;
    WebRequest::settings().rateWindowSeconds = 1;
    auto req = WebRequest::Get(site().Url("/trickle"));
    auto started = std::chrono::steady_clock::now();
    Run(req);
    EXPECT_EQ(req->result(), WebResult::ConnectionError);
    EXPECT_EQ(req->error(), "transfer slower than 100 bytes per second over 1 s");
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(4));
    // The same rule leaves a quick answer alone.
    auto quick = WebRequest::Get(site().Url("/big-chunked"));
    Run(quick);
    EXPECT_EQ(quick->result(), WebResult::Success);
}

// A streamed answer goes to its sink as it arrives and is never kept in the request, from the
// network and from disk alike; a sink that refuses ends the request.
TEST_F(WebTest, AStreamedAnswerGoesToItsSinkOnly) {
    for (const std::string& url : {site().Url("/big-chunked"), site().File("big.txt")}) {
        SCOPED_TRACE(url);
        std::string sunk;
        int pieces = 0;
        auto req = WebRequest::Get(url);
        // The sink returns true to ask for more. It has to be set before the request is sent, so
        // that the first bytes already go to it.
        req->StreamTo([&](const char* data, std::size_t size) {
            sunk.append(data, size);
            ++pieces;
            return true;
        });
        Run(req);
        EXPECT_EQ(req->result(), WebResult::Success);
        EXPECT_EQ(sunk, kBig);
        // How many pieces there are depends on how the bytes arrive, so only the joined content is
        // fixed and not the count.
        EXPECT_GE(pieces, 1);
        EXPECT_EQ(req->text(), "");
        // The bytes are still counted although none are kept, so progress can be followed for a
        // streamed answer too.
        EXPECT_EQ(req->downloadedBytes(), kBig.size());

        auto refused = WebRequest::Get(url);
        refused->StreamTo([](const char*, std::size_t) { return false; });
        Run(refused);
        EXPECT_EQ(refused->result(), WebResult::ConnectionError);
        EXPECT_EQ(refused->error(), "the answer could not be stored");
    }
}

// A sink whose writer falls behind holds the transfer: nothing more reaches it, over the network
// or from a file, until it lets the bytes flow again, and then every byte arrives once, in order.
TEST_F(WebTest, AHeldTransferDeliversNothingUntilItGoesOn) {
    for (const std::string& url : {site().Url("/large"), site().File("large.txt")}) {
        SCOPED_TRACE(url);
        std::string sunk;
        auto req = WebRequest::Get(url);
        // The request holds its sink, so a sink that held the request by a shared pointer would
        // keep it alive for ever. The lock succeeds because req lives throughout the loop body.
        std::weak_ptr<WebRequest> weak = req;
        req->StreamTo([&](const char* data, std::size_t size) {
            sunk.append(data, size);
            // Pausing from inside the sink stops the flow after every piece, so each later Resume
            // lets the next one through and the transfer holds itself again.
            weak.lock()->Pause();
            return true;
        });
        req->Send();
        ASSERT_TRUE(h_.RunUntilReal([&] { return !sunk.empty(); }));
        const std::size_t held = sunk.size();
        // Frames are run and the transfer is given time on purpose: bytes that slip past the hold
        // would show up as growth in sunk.
        for (int frame = 0; frame < 50; ++frame) {
            h_.world().Frame(1.0 / 60);
            WebRequest::WaitForActivity(5);
        }
        EXPECT_EQ(sunk.size(), held);
        EXPECT_TRUE(req->paused());
        EXPECT_FALSE(req->isDone());
        // Let through a piece a frame, as a writer catching up would.
        ASSERT_TRUE(h_.RunUntilReal([&] {
            // Called on every check of the condition. The sink pauses again at the next piece, so
            // the transfer ends only if each Resume really restarts it.
            req->Resume();
            return req->isDone();
        }));
        EXPECT_EQ(req->result(), WebResult::Success);
        // Compared inside EXPECT_TRUE so that a failure prints a size and not two strings of 8
        // MiB.
        EXPECT_TRUE(sunk == kLarge) << sunk.size() << " bytes";
    }
}

// A loop with no display waits on the transfer instead of spinning: an answer 400 ms away is
// seen after a few wake-ups (connection, request, answer) and 100 ms waits, not thousands of polls.
TEST_F(WebTest, WaitForActivitySleepsUntilTheTransferMoves) {
    auto req = WebRequest::Get(site().Url("/slow"));
    req->Send();
    int polls = 0;
    // The cap of 1000 keeps a request that never ends from hanging the test; the text check then
    // fails instead.
    for (; !req->isDone() && polls < 1000; ++polls) {
        // No frames are run here: PollAll alone completes the request, and the wait between polls
        // is the only thing that slows the loop. Four waits of 100 ms cover the 400 ms, so 40
        // polls leave ample room for extra wake-ups.
        WebRequest::PollAll();
        WebRequest::WaitForActivity(100);
    }
    EXPECT_EQ(req->text(), "late");
    EXPECT_LT(polls, 40);
}

// A window's loop waiting for its next frame keeps the connection busy: requests queued on one
// connection all go through during the wait, and the next frame completes every one of them,
// where a plain sleep would let one answer through a frame.
TEST_F(WebTest, TransfersMoveWhileTheLoopWaitsForItsFrame) {
    // With a single connection the 20 requests must follow one another, which makes visible
    // whether the queue moves on during a wait.
    WebRequest::settings().connectionsPerHost = 1;
    std::vector<std::shared_ptr<WebRequest>> requests;
    for (int i = 0; i < 20; ++i) {
        requests.push_back(WebRequest::Get(site().Url("/hello")));
        requests.back()->Send();
    }
    auto done = [&] { return std::count_if(requests.begin(), requests.end(), [](auto& r) { return r->isDone(); }); };
    WebRequest::PollAll();
    for (int wait = 0; wait < 40 && done() < 20; ++wait) {
        // MoveTransfers may carry bytes but must not complete anything: requests turn done in
        // PollAll only, so callbacks do not run in the middle of a wait.
        const auto before = done();
        WebRequest::MoveTransfers(0.25);
        EXPECT_EQ(done(), before) << "completed outside a poll";
        WebRequest::PollAll();
        if (wait == 0) {
            // After just one wait more than half of the 20 must be through. The rest may take
            // further rounds on a slow machine, which is why the loop allows up to 40.
            EXPECT_GT(done(), 10);
        }
    }
    for (auto& r : requests) EXPECT_EQ(r->text(), "hello world");
}

TEST_F(WebTest, PostFormIsUrlEncodedInOrder) {
    auto req = WebRequest::PostForm(site().Url("/echo"), {{"name", "posttest"}, {"a b", "x&y=z/ü"}});
    Run(req);
    ASSERT_EQ(req->result(), WebResult::Success) << req->error();
    // The parts are the content type, the body as sent and the parsed parameters. In the body a
    // space becomes %20 rather than a plus sign, and ü becomes its two UTF-8 bytes, %C3%BC. The
    // parsed list puts "a b" before "name" because it is sorted.
    EXPECT_EQ(req->text(),
              "application/x-www-form-urlencoded\n"
              "name=posttest&a%20b=x%26y%3Dz%2F%C3%BC\n"
              "a b=x&y=z/ü\n"
              "name=posttest\n");
}

TEST_F(WebTest, PostRawSendsBodyAndHeaders) {
    auto req = WebRequest::PostRaw(site().Url("/raw"), "{\"Name\":\"n\"}", "application/json");
    req->SetHeader("authKey", "first");
    // Setting a header again replaces its value; the server must see the second one and no trace
    // of the first.
    req->SetHeader("authKey", "qarvex");
    Run(req);
    ASSERT_EQ(req->result(), WebResult::Success) << req->error();
    EXPECT_EQ(req->text(), "application/json|qarvex|{\"Name\":\"n\"}");
}

TEST_F(WebTest, HeaderAfterSendIsIgnoredWithALine) {
    auto req = WebRequest::PostRaw(site().Url("/raw"), "b", "text/plain");
    req->Send();
    req->SetHeader("authKey", "late");
    // Run calls Send again on a request that is already running, so this case also relies on a
    // second Send leaving the transfer as it is.
    Run(req);
    EXPECT_EQ(req->text(), "text/plain||b");
    EXPECT_TRUE(h_.log().ContainsPrefix("header authKey set after the request"));
}

// Records the frame in which completion was first visible and the frame the routine resumed in.
engine::Routine AwaitRequest(std::shared_ptr<WebRequest> req, long* resumed) {
    // The request is a by-value parameter, so the coroutine frame keeps it alive while the routine
    // is suspended. The pointer to resumed is not owned and must outlive the routine.
    co_await req->Send();
    *resumed = engine::World::Current().time().frameCount;
}

TEST_F(WebTest, RoutineResumesInTheFrameCompletionIsSeen) {
    for (std::string url : {site().Url("/hello"), site().File("secret.txt")}) {
        auto req = WebRequest::Get(url);
        long resumed = -1, seen = -1;
        // Looks at the request in the Input phase of every frame and notes the first one in which
        // it is done, as game code polling isDone would see it.
        int hook = h_.world().AddFrameHook(engine::FramePhase::Input, [&] {
            if (seen < 0 && req->isDone()) seen = h_.world().time().frameCount;
        });
        long started = h_.world().time().frameCount;
        h_.world().StartDetached(AwaitRequest(req, &resumed));
        // StartDetached runs the routine up to its co_await, so it has already sent the request
        // here. Even a local file must not complete within that call.
        EXPECT_EQ(resumed, -1) << "resumed inside Send";
        ASSERT_TRUE(h_.RunUntilReal([&] { return resumed >= 0; })) << url;
        // The hook captures variables of this loop pass by reference, so it must be gone before
        // they are.
        h_.world().RemoveFrameHook(hook);
        EXPECT_GT(seen, started) << url;
        // A routine that waits and code that polls must agree on the frame, or one of them would
        // act on the answer a frame before the other.
        EXPECT_EQ(resumed, seen) << url;
        EXPECT_EQ(req->text(), url.starts_with("http") ? "hello world" : "local secret");
    }
}

TEST_F(WebTest, AbortAndDroppingARunningRequestEndIt) {
    auto aborted = WebRequest::Get(site().Url("/stall"));
    aborted->Send();
    h_.Step(3);
    aborted->Abort();
    // No frame is run in between: Abort ends the request at once and sets its result itself.
    EXPECT_EQ(aborted->result(), WebResult::ConnectionError);
    EXPECT_EQ(aborted->error(), "aborted");
    {
        auto dropped = WebRequest::Get(site().Url("/stall"));
        dropped->Send();
        h_.Step(3);
        // The count of 1 also shows that the aborted request no longer counts, although its
        // pointer is still held.
        EXPECT_EQ(WebRequest::activeCount(), 1u);
    }
    // Leaving the block dropped the last reference to a running request. One frame later it must
    // no longer count as active.
    h_.Step(1);
    EXPECT_EQ(WebRequest::activeCount(), 0u);
}

TEST_F(WebTest, CompletionCallbackRunsOnce) {
    auto req = WebRequest::Get(site().Url("/hello"));
    int calls = 0;
    req->OnComplete([&](WebRequest& r) {
        ++calls;
        EXPECT_EQ(r.text(), "hello world");
    });
    Run(req);
    // Two more frames after completion, in which the callback must not be run again.
    h_.Step(2);
    EXPECT_EQ(calls, 1);
    req->OnComplete([&](WebRequest&) { ++calls; });  // already done: at once
    EXPECT_EQ(calls, 2);
}

TEST_F(WebTest, ConcurrentRequestsEachGetTheirOwnAnswer) {
    std::vector<std::shared_ptr<WebRequest>> requests;
    for (int i = 0; i < 24; ++i) {
        // Every fourth request, i = 3, 7 and so on up to 23, reads the file, so 6 file reads run
        // among 18 network transfers and neither kind may disturb the other.
        requests.push_back(i % 4 == 3 ? WebRequest::Get(site().File("secret.txt"))
                                      : WebRequest::Get(site().Url("/n/" + std::to_string(i))));
        requests.back()->Send();
    }
    ASSERT_TRUE(h_.RunUntilReal([&] {
        return std::all_of(requests.begin(), requests.end(), [](auto& r) { return r->isDone(); });
    }));
    for (int i = 0; i < 24; ++i)
        EXPECT_EQ(requests[i]->text(), i % 4 == 3 ? "local secret" : "number " + std::to_string(i));
}

// Many requests to one server share the allowed connections, which stay open for the next
// round: the server sees each connection as one client port.
TEST(WebConnections, RequestsShareKeptAliveConnectionsUpToTheSetting) {
    HttpServer server;
    server.KeepConnectionsAlive();
    server.routes().Get("/port", [](const httplib::Request& req, httplib::Response& res) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));  // so the requests overlap
        res.set_content(std::to_string(req.remote_port), "text/plain");
    });
    ASSERT_TRUE(server.Start());
    for (long connections : {1L, 3L}) {
        // A new world for each setting, since the web settings belong to the world and start from
        // their defaults.
        Harness h;
        WebRequest::settings().connectionsPerHost = connections;
        std::set<std::string> firstRound;
        for (int round = 0; round < 2; ++round) {
            std::vector<std::shared_ptr<WebRequest>> requests;
            for (int i = 0; i < 30; ++i) {
                requests.push_back(WebRequest::Get(server.Url("/port")));
                requests.back()->Send();
            }
            ASSERT_TRUE(h.RunUntilReal([&] {
                return std::all_of(requests.begin(), requests.end(), [](auto& r) { return r->isDone(); });
            }));
            std::set<std::string> ports;
            for (auto& r : requests) {
                ASSERT_EQ(r->result(), WebResult::Success) << r->error();
                ports.insert(r->text());
            }
            // An upper bound, not an exact count: fewer connections than allowed may be enough to
            // serve the 30 requests.
            EXPECT_LE(ports.size(), static_cast<std::size_t>(connections)) << connections;
            if (round == 0) {
                firstRound = ports;
            } else {
                // The second round's ports must be a subset of the first round's; a port not seen
                // before would mean a new connection. std::includes needs sorted ranges, which
                // std::set provides.
                EXPECT_TRUE(std::includes(firstRound.begin(), firstRound.end(), ports.begin(), ports.end()))
                    << "the second round opened new connections";
            }
        }
    }
}

TEST_F(WebTest, CompletionCallbackMayDropTheLastReference) {
    // Network and file answers complete in a poll; a bad URL completes inside Send.
    for (std::string url : {site().Url("/hello"), site().File("secret.txt"), std::string("nowhere")}) {
        auto holder = WebRequest::Get(url);
        std::string text;
        holder->OnComplete([&](WebRequest& r) {
            text = r.text();
            // Drops the test's only reference while the request is still running its callback, so
            // the request has to stay alive until the callback has returned. The text is copied
            // out before that.
            holder.reset();
        });
        // For "nowhere" the callback runs inside this very call, so holder is already empty when
        // Send returns and must not be used afterwards.
        holder->Send();
        ASSERT_TRUE(h_.RunUntilReal([&] { return holder == nullptr; })) << url;
        EXPECT_EQ(text, url == "nowhere" ? "" : url.starts_with("http") ? "hello world" : "local secret");
    }
}

TEST_F(WebTest, BundleRequestReadsTheAnswerAsABundle) {
    auto req = WebRequest::GetAssetBundle(site().Url("/bundle.ab"));
    Run(req);
    ASSERT_EQ(req->result(), WebResult::Success);
    ASSERT_TRUE(req->assetBundle());
    EXPECT_EQ(req->assetBundle()->LoadText("hello"), "from the bundle");

    auto notBundle = WebRequest::GetAssetBundle(site().Url("/hello"));
    Run(notBundle);
    // The transfer itself went well, so the result stays Success. That the answer is no bundle
    // shows only in the empty assetBundle and in the log line.
    EXPECT_EQ(notBundle->result(), WebResult::Success);
    EXPECT_FALSE(notBundle->assetBundle());
    EXPECT_TRUE(h_.log().ContainsPrefix("bundle hello is not a zip archive"));

    auto failed = WebRequest::GetAssetBundle(site().Url("/missing"));
    Run(failed);
    EXPECT_FALSE(failed->assetBundle());
}

TEST_F(WebTest, HttpsWithTrustedCertificate) {
    HttpServer tls(HttpServer::Tls{});
    tls.routes().Get("/", [](const httplib::Request&, httplib::Response& res) { res.set_content("secure", "text/plain"); });
    ASSERT_TRUE(tls.Start());

    auto untrusted = WebRequest::Get(tls.Url("/"));
    Run(untrusted);
    // With the default settings the server's self-signed certificate is not accepted, so the same
    // URL fails here and succeeds below once the certificate is named.
    EXPECT_EQ(untrusted->result(), WebResult::ConnectionError) << "self-signed certificate accepted";

    // Set before the second request is made, and undone by TearDown like the other settings.
    WebRequest::settings().caFile = tls.certificateFile();
    auto trusted = WebRequest::Get(tls.Url("/"));
    Run(trusted);
    EXPECT_EQ(trusted->result(), WebResult::Success) << trusted->error();
    EXPECT_EQ(trusted->text(), "secure");
}

// The older downloader.
engine::Routine AwaitWww(WWW* www, bool* resumed) {
    // Waits on the downloader through a plain pointer, so the WWW must outlive the routine; the
    // test makes sure of it by waiting for resumed.
    co_await *www;
    *resumed = true;
}

TEST_F(WebTest, OlderDownloaderGetsPostsAndReportsErrors) {
    // There is no Send for this type: constructing it starts the download.
    WWW get(site().Url("/hello"));
    bool resumed = false;
    h_.world().StartDetached(AwaitWww(&get, &resumed));
    ASSERT_TRUE(h_.RunUntilReal([&] { return resumed; }));
    EXPECT_TRUE(get.isDone());
    EXPECT_EQ(get.error(), "");
    EXPECT_EQ(get.text(), "hello world");
    EXPECT_EQ(get.bytes().size(), 11u);
    EXPECT_FLOAT_EQ(get.progress(), 1.0f);

    WWW post(site().Url("/raw"), "{\"Name\":\"n\"}", {{"Content-Type", "application/json"}});
    WWW missing(site().Url("/missing"));
    WWW form(site().Url("/echo"), engine::WebForm{{"name", "posttest"}});
    ASSERT_TRUE(h_.RunUntilReal([&] { return post.isDone() && missing.isDone() && form.isDone(); }));
    // The gap between the bars is the authKey header, which this request does not set.
    EXPECT_EQ(post.text(), "application/json||{\"Name\":\"n\"}");
    EXPECT_EQ(missing.error(), "HTTP 404 Not Found");
    EXPECT_NE(form.text().find("\nname=posttest\n"), std::string::npos) << form.text();

    WWW disposed(site().Url("/stall"));
    h_.Step(2);
    // Ends a download that would otherwise stall. It counts as done at once, without a frame, and
    // offers neither text nor bundle.
    disposed.Dispose();
    EXPECT_TRUE(disposed.isDone());
    EXPECT_EQ(disposed.text(), "");
    EXPECT_FALSE(disposed.assetBundle());
}

TEST_F(WebTest, VersionedCacheDownloadsOncePerVersion) {
    std::string url = site().Url("/bundle.ab");
    ASSERT_TRUE(engine::Caching::ready());
    engine::Caching::ClearCache();
    // The Site is shared by the suite and other tests may have fetched this bundle, so only the
    // difference from here on is meaningful.
    int before = site().bundleHits;

    // Returns the text of the entry, or an empty string when there is no bundle or no such entry,
    // so a failed load shows up in the comparison.
    auto load = [&](int version) {
        auto www = WWW::LoadFromCacheOrDownload(url, version);
        EXPECT_TRUE(h_.RunUntilReal([&] { return www->isDone(); }));
        auto bundle = www->assetBundle();
        EXPECT_TRUE(bundle);
        return bundle ? bundle->LoadText("Hello.txt").value_or("") : std::string();
    };
    EXPECT_EQ(load(1), "from the bundle");
    EXPECT_EQ(site().bundleHits, before + 1);
    EXPECT_TRUE(engine::Caching::IsVersionCached(url, 1));
    EXPECT_EQ(load(1), "from the bundle");
    // The second load of version 1 adds no request: the count stays at before + 1. Version 2 is
    // not in the cache, so it raises the count to before + 2 and takes the place of version 1.
    EXPECT_EQ(site().bundleHits, before + 1) << "the cached copy was not used";
    EXPECT_EQ(load(2), "from the bundle");
    EXPECT_EQ(site().bundleHits, before + 2);
    EXPECT_FALSE(engine::Caching::IsVersionCached(url, 1)) << "an older version stays cached";
    EXPECT_TRUE(engine::Caching::IsVersionCached(url, 2));

    // An answer that is not a bundle is not kept.
    auto page = WWW::LoadFromCacheOrDownload(site().Url("/hello"), 1);
    ASSERT_TRUE(h_.RunUntilReal([&] { return page->isDone(); }));
    EXPECT_FALSE(engine::Caching::IsVersionCached(site().Url("/hello"), 1));
    // Clears everything, so version 2 must be gone as well.
    EXPECT_TRUE(engine::Caching::ClearCache());
    EXPECT_FALSE(engine::Caching::IsVersionCached(url, 2));
}

}  // namespace

namespace {

// Bundles "/b/<name>.ab" (a zip holding <name>.txt, its text padded to the size asked for),
// counted per name; "/b/missing.ab" is 404 and "/b/page.ab" is not a zip.
class BundleCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        server.routes().Get(R"(/b/(\w+)\.ab)", [this](const httplib::Request& req, httplib::Response& res) {
            std::string name = req.matches[1].str();
            // Handlers run on server threads while Hits reads the same map from the test, so both
            // take the lock.
            std::lock_guard lock(mutex);
            ++hits[name];
            if (name == "missing") {
                res.status = 404;
                return;
            }
            if (name == "page") return res.set_content("<html>", "text/html");
            auto zip = testing_support::MakeZip({{name + ".txt", name + std::string(padding, ' ')}});
            res.set_content(std::string(zip.begin(), zip.end()), "application/octet-stream");
        });
        ASSERT_TRUE(server.Start());
    }
    int Hits(const std::string& name) {
        std::lock_guard lock(mutex);
        return hits[name];
    }
    std::string Url(const std::string& name) const { return server.Url("/b/" + name + ".ab"); }
    // The bundle's text (trimmed), or "error: ..." / "no bundle".
    std::string Load(const std::string& name, int version = 1) {
        auto www = WWW::LoadFromCacheOrDownload(Url(name), version);
        EXPECT_TRUE(h.RunUntilReal([&] { return www->isDone(); }));
        if (!www->error().empty()) return "error: " + www->error();
        auto bundle = www->assetBundle();
        if (!bundle) return "no bundle";
        std::string text = bundle->LoadText(name).value_or("?");
        // Cuts the padding off at the first space. Without padding find returns npos and the whole
        // text is kept.
        return text.substr(0, text.find(' '));
    }
    std::vector<std::filesystem::path> CachedFiles() {
        std::vector<std::filesystem::path> files;
        std::error_code ec;
        // The error code version does not throw when the folder is missing or is a plain file, as
        // in the blocked case below; the list is then simply empty.
        for (auto& e : std::filesystem::directory_iterator(engine::Caching::folder(), ec)) files.push_back(e.path());
        return files;
    }
    std::vector<std::string> Warnings() {
        std::vector<std::string> lines;
        for (const auto& line : h.log().Lines())
            if (line.type != engine::LogType::Info) lines.push_back(line.text);
        return lines;
    }

    Harness h;
    HttpServer server;
    std::mutex mutex;
    std::map<std::string, int> hits;
    std::size_t padding = 0;
};

TEST_F(BundleCacheTest, PastItsBoundTheLeastRecentlyUsedGoFirst) {
    padding = 100000;  // spaces: each zip is small, but not below its stored size
    ASSERT_EQ(Load("a"), "a");
    // Only "a" is cached at this point, so the first file is its copy. The other names are one
    // letter too, which keeps their bundles about the same size.
    std::uintmax_t one = std::filesystem::file_size(CachedFiles().at(0));
    // The bound is two and a half copies: with copies of 1000 bytes it would be 2500, enough for
    // two (2000) and too little for three (3000).
    engine::WebRequest::settings().bundleCacheBytes = one * 5 / 2;  // room for two
    ASSERT_EQ(Load("b"), "b");
    ASSERT_EQ(Load("a"), "a");  // from the cache: used later than b
    ASSERT_EQ(Load("c"), "c");
    EXPECT_EQ(CachedFiles().size(), 2u);
    for (auto [name, cached] : std::vector<std::pair<std::string, bool>>{{"a", true}, {"b", false}, {"c", true}})
        EXPECT_EQ(engine::Caching::IsVersionCached(Url(name), 1), cached) << name;
    // One request for two loads proves that the second came from the cache. That use also made "a"
    // newer than "b", so "b" is the one to go when "c" arrives.
    EXPECT_EQ(Hits("a"), 1);
    ASSERT_EQ(Load("b"), "b");
    EXPECT_EQ(Hits("b"), 2);

    // An answer larger than the whole cache is served and not kept.
    engine::WebRequest::settings().bundleCacheBytes = one / 2;
    // At half a copy nothing fits. The new bundle is still delivered, and storing it must not be
    // paid for by throwing out the two that are there.
    ASSERT_EQ(Load("d"), "d");
    EXPECT_FALSE(engine::Caching::IsVersionCached(Url("d"), 1));
    EXPECT_EQ(CachedFiles().size(), 2u) << "the others stay";
    // Making room and passing over an oversized bundle are normal work and must not be logged as
    // warnings or errors.
    EXPECT_EQ(Warnings(), std::vector<std::string>());
}

TEST_F(BundleCacheTest, EachFaultCostsOneMoreDownloadAndLeavesNothingBehind) {
    struct Case {
        std::string name, bundle;
        // May be null when the case needs no preparation.
        std::function<void()> prepare;
        std::string loaded;
        int hits;                          // requests for the bundle, prepare's included
        std::vector<std::string> warnings;  // what each warning or error line says, in order
        bool cachedAfter;
    };
    auto damage = [this] {
        ASSERT_EQ(Load("damaged"), "damaged");
        auto files = CachedFiles();
        ASSERT_EQ(files.size(), 1u);
        std::string bytes = testing_support::ReadFile(files[0]);
        // Flips one bit in the middle of the file. The size stays the same, so only a check of the
        // content can notice it.
        bytes[bytes.size() / 2] ^= 1;
        testing_support::WriteFile(files[0], bytes);
    };
    // Puts a file where the cache folder belongs, so that the folder cannot be made and nothing
    // can be stored in it.
    auto block = [] { testing_support::WriteFile(engine::Caching::folder(), "a file, not a folder"); };
    const std::vector<Case> cases = {
        {"a damaged copy", "damaged", damage, "damaged", 2, {"does not match its digest"}, true},
        {"a cache that cannot be written", "blocked", block, "blocked", 2,
         {"cannot be written", "is loaded without the cache"}, false},
        {"a missing bundle", "missing", nullptr, "error: HTTP 404 Not Found", 1, {}, false},
        {"an answer that is not a bundle", "page", nullptr, "no bundle", 1, {"is not a zip archive"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Caching::ClearCache();
        if (c.prepare) c.prepare();
        // Comes after prepare, so that lines logged by the preparation are not counted against the
        // load under test.
        h.log().Clear();
        EXPECT_EQ(Load(c.bundle), c.loaded);
        // The damaged case expects 2: one request in prepare and one to replace the bad copy. Each
        // case uses its own bundle name, so the counts do not mix.
        EXPECT_EQ(Hits(c.bundle), c.hits);
        auto warnings = Warnings();
        // An ASSERT, because the loop below indexes both lists with the same number.
        ASSERT_EQ(warnings.size(), c.warnings.size()) << testing::PrintToString(warnings);
        for (std::size_t i = 0; i < warnings.size(); ++i) EXPECT_NE(warnings[i].find(c.warnings[i]), std::string::npos) << warnings[i];
        EXPECT_EQ(engine::Caching::IsVersionCached(Url(c.bundle), 1), c.cachedAfter);
        // No half-written download may stay behind, whichever way the load ended.
        for (const auto& file : CachedFiles()) EXPECT_NE(file.extension(), ".part") << file;
        // Must succeed even when the folder is a plain file, and leaves the next case a clean
        // start.
        EXPECT_TRUE(engine::Caching::ClearCache());
    }
}

}  // namespace

namespace {

// A world's requests and web settings are its own: a transfer still running when the world
// ends is taken off the network, and the next world starts with none and with the defaults.
TEST(WebWorld, TransfersAndSettingsGoWithTheWorld) {
    HttpServer server;
    server.routes().Get("/stall", [](const httplib::Request&, httplib::Response& res) {
        res.set_chunked_content_provider("text/plain", [](size_t, httplib::DataSink& sink) {
            sink.write("a", 1);
            while (sink.is_writable()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
            return false;
        });
    });
    ASSERT_TRUE(server.Start());
    // Taken from a fresh settings object, so the test follows the default when that changes.
    const std::size_t defaultLimit = engine::WebSettings{}.maxResponseBytes;
    // Declared outside the block so that the request outlives the world in which it was sent.
    std::shared_ptr<WebRequest> held;
    {
        Harness h;
        WebRequest::settings().maxResponseBytes = 1000;
        held = WebRequest::Get(server.Url("/stall"));
        held->Send();
        h.Step(3);
        EXPECT_EQ(WebRequest::activeCount(), 1u);
    }
    // The end of the world stops the transfer without completing the request, so it never counts
    // as done.
    EXPECT_FALSE(held->isDone());
    Harness next;
    EXPECT_EQ(WebRequest::activeCount(), 0u);
    EXPECT_EQ(WebRequest::settings().maxResponseBytes, defaultLimit);
    held.reset();  // after its world: nothing left to detach from
    // The same stalling route in the new world: that the request ends by its stall time-out shows
    // that transfers still work after the first world has gone.
    auto req = WebRequest::Get(server.Url("/stall"));
    WebRequest::settings().stallSeconds = 1;
    req->Send();
    ASSERT_TRUE(next.RunUntilReal([&] { return req->isDone(); }));
    EXPECT_EQ(req->result(), WebResult::ConnectionError);
}

}  // namespace
