/*
 * Pins down the decisions and texts around an offered extension: a type word picks an action, a
 * URL is accepted or refused as the source of a program, a header block counts as success or not,
 * and the messages name the file and address concerned. The first three tests walk a table of
 * literals and stream the input into the failure text, so a broken row names itself. The tests
 * share no state and can run in any order.
 */
#include "net/extensions.h"

#include <gtest/gtest.h>

namespace sk::net {
namespace {

TEST(Extensions, TypeNamesTheActionInAnyCase) {
  const struct {
    std::string_view type;
    ExtensionAction action;
  } cases[] = {{"down", ExtensionAction::kShowAddress}, {"DOWN", ExtensionAction::kShowAddress},
               {"Browser", ExtensionAction::kOpenPage}, {"run", ExtensionAction::kRun},
               {"RuN", ExtensionAction::kRun},          {"runx", ExtensionAction::kNone},
               {"", ExtensionAction::kNone}};
  // The whole word has to match: "runx" begins with a known type and still gives kNone.
  for (const auto& c : cases) EXPECT_EQ(extension_action(c.type), c.action) << c.type;
}

// A program is fetched over https, or over plain http from this machine only.
TEST(Extensions, RunDownloadsComeOverHttpsOrFromThisMachine) {
  const struct {
    std::string_view url;
    bool allowed;
  } cases[] = {
      {"https://files.example.com/tool.exe", true},
      {"HTTPS://files.example.com:8443/a/b.exe", true},
      {"http://127.0.0.1:8080/files/tool.exe", true},
      {"http://LOCALHOST/tool.exe", true},
      {"http://files.example.com/tool.exe", false},
      {"http://127.0.0.1.evil.example/tool.exe", false},
      {"http://localhost.evil.example/tool.exe", false},
      {"files.example.com/tool.exe", false},  // no scheme would be plain http
      {"ftp://files.example.com/tool.exe", false},
      {"file:///C:/Windows/notepad.exe", false},
      {"", false},
  };
  // The host is compared whole, so 127.0.0.1.evil.example is refused although it starts with the
  // loopback address; a port or upper case makes no difference.
  for (const auto& c : cases) EXPECT_EQ(run_download_allowed(c.url), c.allowed) << c.url;
}

TEST(Extensions, OnlyASuccessStatusLineCountsAsTheFile) {
  const struct {
    std::string_view headers;
    bool ok;
  } cases[] = {
      {"HTTP/1.1 200 OK\r\nContent-Length: 3\r\n", true},
      {"HTTP/1.0 204 No Content\r\n", true},
      {"HTTP/1.1 200\r\n", true},
      {"HTTP/1.1 404 Not Found\r\n", false},
      {"HTTP/1.1 500 Internal Server Error\r\n", false},
      {"HTTP/1.1 302 Found\r\nLocation: x\r\n", false},
      {"HTTP/1.1 2000 OK\r\n", false},
      {"Content-Type: text/plain\r\nHTTP/1.1 200 OK\r\n", false},
      {"", false},
      {std::string_view("     "), false},  // headers that did not fit
  };
  // The status code has to be exactly three digits: "200" passes without a reason phrase, "2000"
  // does not. A 200 line that comes after another header fails.
  for (const auto& c : cases) EXPECT_EQ(is_success_status(c.headers), c.ok) << c.headers;
}

TEST(Extensions, BoxesNameTheFileAndTheAddress) {
  EXPECT_EQ(address_prompt("说明书"), "说明书 访问地址");
  EXPECT_EQ(download_failed("C:\\p\\plugin\\a.exe").text, "C:\\p\\plugin\\a.exe下载失败，无法下载，请重试！");
  EXPECT_EQ(directory_failed("C:\\p\\plugin").text,
            "无法下载并运行此资源，因为无法创建目录：C:\\p\\plugin\r\n请检查软件是否被安全软件拦截写入创建权限！");
  // Just the presence of name and address matters here, so the wording around them may change,
  // unlike in the exact comparisons above.
  const std::string ask = confirm_run("tool.exe", "https://files.example.com/tool.exe");
  EXPECT_NE(ask.find("tool.exe"), std::string::npos);
  EXPECT_NE(ask.find("https://files.example.com/tool.exe"), std::string::npos);
}

TEST(Extensions, RefusalsNameWhatWasRefused) {
  const Message moved = redirect_refused("tool.exe", "https://svc.example/tool.exe", "http://evil.example/t.bat");
  EXPECT_NE(moved.text.find("tool.exe"), std::string::npos);
  EXPECT_NE(moved.text.find("https://svc.example/tool.exe\r\n→ http://evil.example/t.bat"), std::string::npos) << moved.text;
  EXPECT_EQ(moved.icon, MessageIcon::Warning);
  // The flag selects the wording: false must mention https, true must contain 离线 (offline).
  const Message plain = unprotected_notice("tool.exe", false);
  EXPECT_NE(plain.text.find("https"), std::string::npos) << plain.text;
  EXPECT_EQ(plain.icon, MessageIcon::Warning);
  EXPECT_NE(unprotected_notice("tool.exe", true).text.find("离线"), std::string::npos);
}

}  // namespace
}  // namespace sk::net
