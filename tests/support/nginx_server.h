#pragma once
// nginx-light serving a folder on 127.0.0.1, on a free port, with a config and a prefix of
// its own in a temporary folder; stopped when the object goes.
#include <sys/types.h>

#include <filesystem>
#include <string>

#include "support/harness.h"

namespace testing_support {

class NginxServer {
public:
    // directives: more lines for the server block ("limit_rate 4m;").
    explicit NginxServer(const std::filesystem::path& root, const std::string& directives = {});
    ~NginxServer();
    NginxServer(const NginxServer&) = delete;
    NginxServer& operator=(const NginxServer&) = delete;

    // False when nginx could not be started (its error log says why).
    bool running() const { return port_ > 0; }
    std::string Url(const std::string& path) const;
    // One line per answer: "URI STATUS BODY-BYTES-SENT".
    std::string AccessLog() const;

private:
    TempDir prefix_;
    pid_t pid_ = -1;
    int port_ = -1;
};

}  // namespace testing_support
