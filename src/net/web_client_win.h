#pragma once
// The product's web client: sends what net::compose() decided over WinInet and reads the answer back
// through BodyReader. No proxy, certificates verified, every wait bounded (net/http.h holds the
// bounds). Blocks the calling thread; keeps no state between requests, so threads may share it.
#include "net/http.h"

namespace sk::net {

class WinInetClient final : public WebClient {
 public:
  Response request(const Request& request) override;
};

}  // namespace sk::net
