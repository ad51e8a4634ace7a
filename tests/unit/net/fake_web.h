#pragma once
// A web client that records what it was asked and answers with a fixed response.
#include <vector>

#include "net/http.h"

namespace sk::net::test {

class FakeWeb : public WebClient {
 public:
  Response answer;
  std::vector<Request> asked;
  Response request(const Request& request) override {
    asked.push_back(request);
    return answer;
  }
};

inline Response ok(std::string body) { return {.ok = true, .body = std::move(body), .raw_headers = ""}; }

}  // namespace sk::net::test
