/*
 * Runs an httplib server on a loopback port for a test, plain or with a certificate made on the
 * spot, and offers a port that refuses connections. The constructor picks the server type, Start
 * binds the port, then hands the accept loop to thread_ and waits until it runs, and the
 * destructor stops the loop and joins the thread. Url is useful only after Start, which sets
 * port_.
 */
#include "support/http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

namespace testing_support {
namespace {

// The file is closed even when write fails, and the result of fclose counts too, since buffered
// bytes may reach the disk only then.
bool WritePem(const std::filesystem::path& file, const std::function<int(FILE*)>& write) {
    FILE* f = std::fopen(file.c_str(), "wb");
    if (!f) return false;
    bool ok = write(f) == 1;
    return std::fclose(f) == 0 && ok;
}

}  // namespace

bool WriteSelfSignedCertificate(const std::filesystem::path& folder, const std::string& altName) {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* cert = X509_new();
    bool ok = key && cert;
    if (ok) {
        // X.509 versions count from zero, so 2 means version 3, the one that allows extensions.
        X509_set_version(cert, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
        // Valid from an hour ago until 24 hours from now, so a slightly late clock still accepts
        // it.
        X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
        X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 3600);
        X509_set_pubkey(cert, key);
        X509_NAME* name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1,
                                   -1, 0);
        // Issuer and subject are the same name, and the certificate's own key signs it below.
        X509_set_issuer_name(cert, name);
        X509V3_CTX ctx;
        X509V3_set_ctx_nodb(&ctx);
        X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
        X509_EXTENSION* alt = X509V3_EXT_conf_nid(nullptr, &ctx, NID_subject_alt_name, altName.c_str());
        ok = alt && X509_add_ext(cert, alt, -1) == 1;
        // X509_add_ext stored a copy, so this one is freed here; null is accepted.
        X509_EXTENSION_free(alt);
        // Signing follows the last change to the certificate, because the signature covers its
        // fields and extensions.
        ok = ok && X509_sign(cert, key, EVP_sha256()) > 0;
        ok = ok && WritePem(folder / "cert.pem", [&](FILE* f) { return PEM_write_X509(f, cert); });
        ok = ok && WritePem(folder / "key.pem", [&](FILE* f) {
                 return PEM_write_PrivateKey(f, key, nullptr, nullptr, 0, nullptr, nullptr);
             });
    }
    X509_free(cert);
    EVP_PKEY_free(key);
    return ok;
}

HttpServer::HttpServer() : server_(std::make_unique<httplib::Server>()) {}

HttpServer::HttpServer(Tls) : tls_(true) {
    if (WriteSelfSignedCertificate(certs_.path()))
        server_ = std::make_unique<httplib::SSLServer>(certificateFile().c_str(), (certs_ / "key.pem").c_str());
    else
        server_ = std::make_unique<httplib::Server>();  // Start fails below: is_valid is checked
}

HttpServer::~HttpServer() {
    // The thread exists only if Start got past binding. It uses server_, so it must be joined
    // before the members go.
    if (thread_.joinable()) {
        server_->stop();
        thread_.join();
    }
}

bool HttpServer::Start() {
    // The cast catches the plain server put in place when the certificate could not be written; a
    // TLS test must not run over plain HTTP.
    if (!server_->is_valid() || (tls_ && !dynamic_cast<httplib::SSLServer*>(server_.get()))) return false;
    // One request per connection: an idle kept-alive connection would hold stop() for seconds.
    server_->set_keep_alive_max_count(keepAlive_ ? 100000 : 1);
    if (keepAlive_) server_->set_keep_alive_timeout(1);
    port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ < 0) return false;
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // stop() only reaches a server whose accept loop runs.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!server_->is_running() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return server_->is_running();
}

std::string HttpServer::Url(const std::string& path) const {
    return std::string(tls_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_) + path;
}

// The port in addr is left 0, so the system picks a free one and getsockname reads it back. On
// failure port_ stays -1.
DeadPort::DeadPort() {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (fd_ >= 0 && bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
        port_ = ntohs(addr.sin_port);
}

DeadPort::~DeadPort() {
    if (fd_ >= 0) close(fd_);
}

std::string DeadPort::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

}  // namespace testing_support
