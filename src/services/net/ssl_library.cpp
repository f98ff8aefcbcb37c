// Every libssl function the project calls, Boost.Asio's TLS stream included, needs its line
// here; a missing one is a link error.
#include "services/net/ssl_library.h"

#include <openssl/ssl.h>

#include "engine/shared_library.h"

namespace {
// Code, not state: the library is mapped once into the process, whatever world runs.
engine::SharedLibrary ssl("libssl.so.3");
}  // namespace

namespace services {

// Looks up one symbol as a probe and calls nothing in libssl. TLS_client_method fits because it is
// the method a TLS client context starts from. The web socket client asks here before it builds
// its ssl::context; on false it refuses the connection with its own error, so no TLS object is
// made from the fallback values below. The answer is not stored in this function: each call asks
// the library object again.
bool TlsAvailable() { return ssl.Symbol("TLS_client_method") != nullptr; }

}  // namespace services

// Each line gives the library object, the return type, the function's name, its parameters, the
// same parameters as call arguments, and the value that stands for failure. The two lists must
// agree in names and order. The failure value follows OpenSSL's own convention: nullptr for
// pointers, 0 where success is 1, -1 for connect, accept, read, write and shutdown, and nothing
// for void. SSL_get_error gives SSL_ERROR_SSL, since 0 would be SSL_ERROR_NONE and read as
// success. Some OpenSSL calls are macros: SSL_set_tlsext_host_name, used by the web socket client,
// arrives through SSL_ctrl and needs no line of its own.
QUIZBOLT_FORWARD_HIDDEN(ssl, const SSL_METHOD*, TLS_client_method, (void), (), nullptr)
QUIZBOLT_FORWARD_HIDDEN(ssl, const SSL_METHOD*, TLS_method, (void), (), nullptr)
QUIZBOLT_FORWARD_HIDDEN(ssl, const SSL_METHOD*, TLS_server_method, (void), (), nullptr)
QUIZBOLT_FORWARD_HIDDEN(ssl, SSL_CTX*, SSL_CTX_new, (const SSL_METHOD* method), (method), nullptr)
QUIZBOLT_FORWARD_HIDDEN(ssl, void, SSL_CTX_free, (SSL_CTX * context), (context), )
QUIZBOLT_FORWARD_HIDDEN(ssl, long, SSL_CTX_ctrl, (SSL_CTX * context, int command, long number, void* pointer),
                        (context, command, number, pointer), 0)
QUIZBOLT_FORWARD_HIDDEN(ssl, uint64_t, SSL_CTX_set_options, (SSL_CTX * context, uint64_t options), (context, options), 0)
QUIZBOLT_FORWARD_HIDDEN(ssl, void, SSL_CTX_set_verify, (SSL_CTX * context, int mode, SSL_verify_cb callback),
                        (context, mode, callback), )
QUIZBOLT_FORWARD_HIDDEN(ssl, SSL_verify_cb, SSL_CTX_get_verify_callback, (const SSL_CTX* context), (context), nullptr)
QUIZBOLT_FORWARD_HIDDEN(ssl, int, SSL_CTX_load_verify_locations, (SSL_CTX * context, const char* file, const char* path),
                        (context, file, path), 0)
QUIZBOLT_FORWARD_HIDDEN(ssl, int, SSL_CTX_set_default_verify_paths, (SSL_CTX * context), (context), 0)
QUIZBOLT_FORWARD_HIDDEN(ssl, void*, SSL_CTX_get_default_passwd_cb_userdata, (SSL_CTX * context), (context), nullptr)
QUIZBOLT_FORWARD_HIDDEN(ssl, void, SSL_CTX_set_default_passwd_cb_userdata, (SSL_CTX * context, void* data),
                        (context, data), )
QUIZBOLT_FORWARD_HIDDEN(ssl, void*, SSL_CTX_get_ex_data, (const SSL_CTX* context, int index), (context, index), nullptr)
QUIZBOLT_FORWARD_HIDDEN(ssl, int, SSL_CTX_set_ex_data, (SSL_CTX * context, int index, void* data), (context, index, data), 0)

QUIZBOLT_FORWARD_HIDDEN(ssl, SSL*, SSL_new, (SSL_CTX * context), (context), nullptr)
QUIZBOLT_FORWARD_HIDDEN(ssl, void, SSL_free, (SSL * connection), (connection), )
QUIZBOLT_FORWARD_HIDDEN(ssl, long, SSL_ctrl, (SSL * connection, int command, long number, void* pointer),
                        (connection, command, number, pointer), 0)
QUIZBOLT_FORWARD_HIDDEN(ssl, void, SSL_set_verify, (SSL * connection, int mode, SSL_verify_cb callback),
                        (connection, mode, callback), )
QUIZBOLT_FORWARD_HIDDEN(ssl, X509_VERIFY_PARAM*, SSL_get0_param, (SSL * connection), (connection), nullptr)
QUIZBOLT_FORWARD_HIDDEN(ssl, void, SSL_set_bio, (SSL * connection, BIO* in, BIO* out), (connection, in, out), )
QUIZBOLT_FORWARD_HIDDEN(ssl, void*, SSL_get_ex_data, (const SSL* connection, int index), (connection, index), nullptr)
QUIZBOLT_FORWARD_HIDDEN(ssl, int, SSL_set_ex_data, (SSL * connection, int index, void* data), (connection, index, data), 0)
QUIZBOLT_FORWARD_HIDDEN(ssl, int, SSL_connect, (SSL * connection), (connection), -1)
QUIZBOLT_FORWARD_HIDDEN(ssl, int, SSL_accept, (SSL * connection), (connection), -1)
QUIZBOLT_FORWARD_HIDDEN(ssl, int, SSL_read, (SSL * connection, void* data, int size), (connection, data, size), -1)
QUIZBOLT_FORWARD_HIDDEN(ssl, int, SSL_write, (SSL * connection, const void* data, int size), (connection, data, size), -1)
QUIZBOLT_FORWARD_HIDDEN(ssl, int, SSL_shutdown, (SSL * connection), (connection), -1)
QUIZBOLT_FORWARD_HIDDEN(ssl, int, SSL_get_shutdown, (const SSL* connection), (connection), 0)
QUIZBOLT_FORWARD_HIDDEN(ssl, int, SSL_get_error, (const SSL* connection, int result), (connection, result), SSL_ERROR_SSL)
