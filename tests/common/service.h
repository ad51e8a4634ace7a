#pragma once
// Addresses of the local test service (tests/service/service.py). The test runner starts it and
// passes its ports in SK_SERVICE_PORT and SK_SERVICE_TLS_PORT; by hand: `source scripts/env.sh;
// sk_test_service`. A base is "/<profile>" or "/<profile>~<tag>" (the tag labels the requests the
// service logs, so a test can read back what it sent).
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>

namespace sk::test {

inline std::string service_port(const char* variable) {
  const char* port = std::getenv(variable);
  if (!port || !*port)
    throw std::runtime_error(std::string(variable) + " is not set: start the test service (scripts/env.sh: sk_test_service)");
  return port;
}

// "http://127.0.0.1:<port>/<base>"; base without a leading "/".
inline std::string service_base(std::string_view base) {
  return "http://127.0.0.1:" + service_port("SK_SERVICE_PORT") + "/" + std::string(base);
}
inline std::string service_tls_base(std::string_view base) {
  return "https://127.0.0.1:" + service_port("SK_SERVICE_TLS_PORT") + "/" + std::string(base);
}

// The five-digit key the service scrambles its notice values with.
inline constexpr std::string_view kServiceNoticeKey = "24680";

}  // namespace sk::test
