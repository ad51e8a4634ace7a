#pragma once
// What the test service logged: each test tags its requests, then reads back what it sent.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <windows.h>

#include <chrono>
#include <stdexcept>
#include <string>

#include "../common/service.h"
#include "net/http.h"
#include "net/web_client_win.h"

namespace e2e {

// A tag no other test's requests carry, so the service's request log shows only ours. A
// parameterised test's name holds a "/", which would end the base address.
inline std::string unique_tag() {
  std::string tag = ::testing::UnitTest::GetInstance()->current_test_info()->name() + std::to_string(GetTickCount64());
  for (char& c : tag)
    if (c == '/') c = '-';
  return tag;
}

inline nlohmann::json requests_tagged(const std::string& tag) {
  sk::net::Request r;
  r.url = sk::test::service_base("_requests?tag=" + tag);
  const sk::net::Response answer = sk::net::WinInetClient().request(r);
  if (!answer.ok) throw std::runtime_error("the test service did not answer " + r.url);
  return nlohmann::json::parse(answer.body);
}

// Puts a test's own file on the service under /files/<name> of `base` (the profile and tag path).
// The tests' seam that shortens every request's bound in the program (SLATEKEEPER_REQUEST_LIMIT_MS,
// read only with the test switch App passes): set while the app starts, which inherits it.
struct RequestLimit {
  explicit RequestLimit(std::chrono::milliseconds limit) {
    SetEnvironmentVariableW(L"SLATEKEEPER_REQUEST_LIMIT_MS", std::to_wstring(limit.count()).c_str());
  }
  ~RequestLimit() { SetEnvironmentVariableW(L"SLATEKEEPER_REQUEST_LIMIT_MS", nullptr); }
  RequestLimit(const RequestLimit&) = delete;
  RequestLimit& operator=(const RequestLimit&) = delete;
};

inline void put_service_file(const std::string& base, const std::string& name, const std::string& bytes) {
  sk::net::Request r;
  r.url = sk::test::service_base(base + "/files/" + name);
  r.method = sk::net::kPut;
  r.body = bytes;
  if (!sk::net::WinInetClient().request(r).ok) throw std::runtime_error("the test service took no " + name);
}

}  // namespace e2e
