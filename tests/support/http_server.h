#pragma once
// Loopback HTTP(S) servers for web tests: routes are added before Start, then the server
// answers on 127.0.0.1 from its own thread until it goes.
//
//   testing_support::HttpServer server;
//   server.routes().Get("/hello", [](const httplib::Request&, httplib::Response& res) {
//       res.set_content("hi", "text/plain");
//   });
//   server.Start();
//   auto req = engine::WebRequest::Get(server.Url("/hello"));
#include <httplib.h>

#include <memory>
#include <string>
#include <thread>

#include "support/harness.h"

namespace testing_support {

class HttpServer {
public:
    HttpServer();
    // HTTPS with a fresh self-signed certificate for 127.0.0.1; certificateFile() is its PEM.
    struct Tls {};
    explicit HttpServer(Tls);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    httplib::Server& routes() { return *server_; }
    // Before Start: connections stay open for further requests (idle ones close after a second,
    // so the server still stops quickly). Otherwise each answer closes its connection.
    void KeepConnectionsAlive() { keepAlive_ = true; }
    // Binds a free port and starts answering; false when no port could be bound.
    bool Start();
    int port() const { return port_; }
    // "http://127.0.0.1:<port>" + path (https for a TLS server).
    std::string Url(const std::string& path) const;
    std::string certificateFile() const { return (certs_ / "cert.pem").string(); }

private:
    TempDir certs_;
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = -1;
    bool tls_ = false;
    bool keepAlive_ = false;
};

// A fresh key and a self-signed certificate for altName (as OpenSSL writes a subject
// alternative name: "IP:127.0.0.1", "DNS:example.org"), as cert.pem and key.pem in folder.
bool WriteSelfSignedCertificate(const std::filesystem::path& folder, const std::string& altName = "IP:127.0.0.1");

// A port on 127.0.0.1 that refuses connections: bound while the object lives, never listening.
class DeadPort {
public:
    DeadPort();
    ~DeadPort();
    DeadPort(const DeadPort&) = delete;
    DeadPort& operator=(const DeadPort&) = delete;
    int port() const { return port_; }
    std::string Url(const std::string& path) const;

private:
    int fd_ = -1;
    int port_ = -1;
};

}  // namespace testing_support
