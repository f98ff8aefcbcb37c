#pragma once
// libssl is opened on the first TLS connection (see engine/shared_library.h).

namespace services {

// Whether libssl (and the libcrypto it needs) can be opened; opens them, and writes the one error
// line when it cannot. Boost.Asio's TLS stream takes a missing library's failure values for a
// connection that never answers, so a connection asks this first.
bool TlsAvailable();

}  // namespace services
