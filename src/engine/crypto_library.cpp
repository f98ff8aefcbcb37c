// libcrypto, opened on the first digest or TLS connection (see engine/shared_library.h). Every
// libcrypto function the project calls, Boost.Asio's TLS stream included, needs its line here; a
// missing one is a link error.
#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/x509_vfy.h>

#include "engine/shared_library.h"

namespace {
// Code, not state: the library is mapped once into the process, whatever world runs. libssl
// opens this same copy as its own dependency.
engine::SharedLibrary crypto("libcrypto.so.3");
}  // namespace

QUIZBOLT_FORWARD_HIDDEN(crypto, const EVP_MD*, EVP_md5, (void), (), nullptr)
QUIZBOLT_FORWARD_HIDDEN(crypto, const EVP_MD*, EVP_sha1, (void), (), nullptr)
QUIZBOLT_FORWARD_HIDDEN(crypto, const EVP_MD*, EVP_sha256, (void), (), nullptr)
QUIZBOLT_FORWARD_HIDDEN(crypto, EVP_MD_CTX*, EVP_MD_CTX_new, (void), (), nullptr)
QUIZBOLT_FORWARD_HIDDEN(crypto, void, EVP_MD_CTX_free, (EVP_MD_CTX * context), (context), )
QUIZBOLT_FORWARD_HIDDEN(crypto, int, EVP_DigestInit_ex, (EVP_MD_CTX * context, const EVP_MD* type, ENGINE* engine),
                        (context, type, engine), 0)
QUIZBOLT_FORWARD_HIDDEN(crypto, int, EVP_DigestUpdate, (EVP_MD_CTX * context, const void* data, size_t count),
                        (context, data, count), 0)
QUIZBOLT_FORWARD_HIDDEN(crypto, int, EVP_DigestFinal_ex, (EVP_MD_CTX * context, unsigned char* digest, unsigned int* size),
                        (context, digest, size), 0)
QUIZBOLT_FORWARD_HIDDEN(crypto, int, EVP_Digest,
                        (const void* data, size_t count, unsigned char* digest, unsigned int* size, const EVP_MD* type,
                         ENGINE* engine),
                        (data, count, digest, size, type, engine), 0)

QUIZBOLT_FORWARD_HIDDEN(crypto, long, BIO_ctrl, (BIO * bio, int command, long number, void* pointer),
                        (bio, command, number, pointer), 0)
QUIZBOLT_FORWARD_HIDDEN(crypto, size_t, BIO_ctrl_pending, (BIO * bio), (bio), 0)
QUIZBOLT_FORWARD_HIDDEN(crypto, int, BIO_free, (BIO * bio), (bio), 0)
QUIZBOLT_FORWARD_HIDDEN(crypto, int, BIO_new_bio_pair, (BIO * *first, size_t firstSize, BIO** second, size_t secondSize),
                        (first, firstSize, second, secondSize), 0)
QUIZBOLT_FORWARD_HIDDEN(crypto, int, BIO_read, (BIO * bio, void* data, int size), (bio, data, size), -1)
QUIZBOLT_FORWARD_HIDDEN(crypto, int, BIO_write, (BIO * bio, const void* data, int size), (bio, data, size), -1)

QUIZBOLT_FORWARD_HIDDEN(crypto, void, ERR_clear_error, (void), (), )
// No error queued: the TLS connection checks first that the libraries open (services/net/ssl_library.h).
QUIZBOLT_FORWARD_HIDDEN(crypto, unsigned long, ERR_get_error, (void), (), 0)
QUIZBOLT_FORWARD_HIDDEN(crypto, const char*, ERR_reason_error_string, (unsigned long error), (error),
                        "libcrypto is not available")

QUIZBOLT_FORWARD_HIDDEN(crypto, int, X509_VERIFY_PARAM_set1_host,
                        (X509_VERIFY_PARAM * parameters, const char* name, size_t length), (parameters, name, length), 0)
QUIZBOLT_FORWARD_HIDDEN(crypto, int, X509_VERIFY_PARAM_set1_ip_asc, (X509_VERIFY_PARAM * parameters, const char* address),
                        (parameters, address), 0)
