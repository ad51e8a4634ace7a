/*
 * Checks how the service's base address becomes the addresses the program asks, and how the update
 * answer is read into an UpdateInfo. The address and parsing tests are table driven and call plain
 * functions. The fetch test joins both halves through FakeWeb, which hands back a prepared answer
 * and keeps the requests in `asked`, so no network is needed. A base that is empty after trimming
 * means offline, and then no request may go out.
 */
#include "net/service.h"

#include <gtest/gtest.h>

#include "fake_web.h"

namespace sk::net {
namespace {

using Status = UpdateInfo::Status;
using test::FakeWeb;

TEST(ServiceAddresses, FromTheBaseOrOffline) {
  struct Case {
    const char* base;
    const char* notice;  // nullptr: offline
  } const cases[] = {
      {"http://127.0.0.1:8080", "http://127.0.0.1:8080/skp/shuangling_vip.ini?client=8970"},
      {"https://svc.example/", "https://svc.example/skp/shuangling_vip.ini?client=8970"},
      {" https://svc.example/base// \t", "https://svc.example/base/skp/shuangling_vip.ini?client=8970"},
      {"", nullptr},
      {" \t ", nullptr},
      {"/", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.base);
    const auto notice = notice_address(c.base, 8970);
    const auto update = update_address(c.base, 8970);
    if (!c.notice) {
      EXPECT_FALSE(notice.has_value());
      EXPECT_FALSE(update.has_value());
      // Offline shows as an empty string here, while the other two addresses are nullopt.
      EXPECT_EQ(welcome_page_address(c.base, 8970), "");
      continue;
    }
    // ASSERT, because both optionals are dereferenced below.
    ASSERT_TRUE(notice && update);
    EXPECT_EQ(*notice, c.notice);
    const std::string root = std::string(c.notice).substr(0, std::string(c.notice).find("/skp/"));
    EXPECT_EQ(*update, root + "/skp/update?client=8970");
    EXPECT_EQ(welcome_page_address(c.base, 8970), root + "/skp/load/?ver=8970");
  }
}

TEST(ServiceAddresses, OnlyHttpsOrThisMachineProtectsWhatTheServicePublishes) {
  for (const char* base : {"https://svc.example", " https://svc.example/base/ ", "HTTPS://SVC.example:8443",
                           "http://127.0.0.1:5000/quiet", "http://localhost/x", "127.0.0.1:5000"})
    EXPECT_TRUE(service_base_protected(base)) << base;
  // The host is compared whole: "127.0.0.1.evil.example" starts like the loopback address but is
  // another host.
  for (const char* base : {"http://svc.example", "svc.example", "http://127.0.0.1.evil.example/", "http://10.0.0.2",
                           "", "   ", "http://exa mple/"})
    EXPECT_FALSE(service_base_protected(base)) << base;
}

TEST(ServiceAddresses, AgentLines) {
  EXPECT_EQ(notice_agent_line("ops@svc.example", 8970), "User-Agent: ZORizi(ops@svc.example) v8970");
  EXPECT_EQ(exchange_agent_line("ops@svc.example", 8971), "User-Agent: ZORizi(ops@svc.example) Shuangling-8971");
}

TEST(UpdateInfo, ParsesTheAnswer) {
  // Mixed case on purpose: the first row expects the digest back in lower case.
  const std::string md5 = "0123456789ABCDEF0123456789abcdef";
  // A present but malformed latest or md5 makes the whole answer unreadable, and the fields that
  // were fine are dropped too: latest is 0 and the texts are empty. An error entry wins over a
  // usable latest and url in the same way.
  struct Case {
    const char* name;
    std::string body;
    Status status;
    int latest;
    std::string notice, url, md5, error;
  } const cases[] = {
      {"full answer", "[update]\r\nlatest=8971\r\nnotice=修复了问题\r\nurl=https://svc/new.exe\r\nmd5=" + md5,
       Status::kAvailable, 8971, "修复了问题", "https://svc/new.exe", "0123456789abcdef0123456789abcdef", ""},
      {"no md5, other sections, LF ends, case of names",
       "\xEF\xBB\xBF[other]\nlatest=1\n[UPDATE]\nLatest = 8970 \nurl=https://svc/x\n", Status::kAvailable,
       8970, "", "https://svc/x", "", ""},
      {"refused", "[update]\r\nerror=客户端已停用\r\nlatest=8971\r\nurl=https://svc/x", Status::kRefused, 0, "",
       "", "", "客户端已停用"},
      {"no section", "latest=8971\r\nurl=https://svc/x", Status::kUnreadable, 0, "", "", "", ""},
      {"error page", "<html>404</html>", Status::kUnreadable, 0, "", "", "", ""},
      {"empty", "", Status::kUnreadable, 0, "", "", "", ""},
      {"latest not a number", "[update]\r\nlatest=8971x\r\nurl=https://svc/x", Status::kUnreadable, 0, "", "",
       "", ""},
      {"latest zero", "[update]\r\nlatest=0\r\nurl=https://svc/x", Status::kUnreadable, 0, "", "", "", ""},
      {"latest too long", "[update]\r\nlatest=99999999999\r\nurl=https://svc/x", Status::kUnreadable, 0, "",
       "", "", ""},
      {"no url: readable, decide_update needs one only for an upgrade", "[update]\r\nlatest=8970",
       Status::kAvailable, 8970, "", "", "", ""},
      {"bad md5", "[update]\r\nlatest=8971\r\nurl=https://svc/x\r\nmd5=abc", Status::kUnreadable, 0, "", "", "",
       ""},
      {"md5 not hex", "[update]\r\nlatest=8971\r\nurl=https://svc/x\r\nmd5=" + std::string(32, 'g'),
       Status::kUnreadable, 0, "", "", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const UpdateInfo info = parse_update_info(c.body);
    EXPECT_EQ(info.status, c.status);
    EXPECT_EQ(info.latest, c.latest);
    EXPECT_EQ(info.notice, c.notice);
    EXPECT_EQ(info.url, c.url);
    EXPECT_EQ(info.md5, c.md5);
    EXPECT_EQ(info.error, c.error);
  }
}

TEST(UpdateInfo, FetchAsksOnlyWhenOnline) {
  FakeWeb web;
  web.answer = test::ok("[update]\r\nlatest=8971\r\nurl=https://svc/x");
  EXPECT_EQ(fetch_update_info(web, "", 8970).status, Status::kOffline);
  EXPECT_TRUE(web.asked.empty());

  EXPECT_EQ(fetch_update_info(web, "https://svc", 8970).latest, 8971);
  // ASSERT keeps asked[0] below from reading an empty list. The count is 1 because the offline
  // call added nothing.
  ASSERT_EQ(web.asked.size(), 1u);
  EXPECT_EQ(web.asked[0].url, "https://svc/skp/update?client=8970");
  EXPECT_EQ(web.asked[0].method, kGet);

  // The body set above is still a valid answer, so kUnreadable can come only from the failed
  // transfer.
  web.answer.ok = false;  // unreachable, timed out or over the cap, whatever body came
  EXPECT_EQ(fetch_update_info(web, "https://svc", 8970).status, Status::kUnreadable);
}

}  // namespace
}  // namespace sk::net
