#pragma once
// Where the HTTP test client sends its requests, and the credentials it sends with them.
// Read from the built-in resource "JSON/NetSettings" (development values: servers on
// 127.0.0.1); a deployment ships its own file, or gives the credentials in the environment
// (QUIZBOLT_AUTH_KEY, QUIZBOLT_TEST_PASSWORD), which wins over the file. Credentials are never
// written to the log.
#include <string>

namespace services {

struct NetSettings {
    std::string publicSite;  // the public web site's root, "https://host[:port]/"
    std::string gameServer;  // the test game server, "http://host:port"
    std::string authKey;
    std::string testUser;
    std::string testPassword;

    // A missing or damaged file gives an error line and empty values.
    static NetSettings Load();
};

// The settings in use: loaded on first use; tests may change them.
NetSettings& NetConfig();

}  // namespace services
