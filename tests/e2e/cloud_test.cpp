// The shared-script window against the local test service: both stores listed, a script downloaded
// from each (then in the script list and loadable), an upload listed under our name and deleted
// again, the refusals that send nothing, and hostile answers that end in their message without a
// file written anywhere.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <ctime>
#include <filesystem>

#include "../common/files.h"
#include "../common/service.h"
#include "driver.h"
#include "service_log.h"
#include "net/http.h"
#include "net/web_client_win.h"
#include "support/wide_win.h"

using namespace e2e;
using sk::test::service_base;

namespace {

const std::string kWindowTitle = "霜岭云脚本 v2.0 - 【霜岭挂机】";
const std::string kShareTitle = "zuroro 共享";
const std::string kReminderTitle = "霜岭软件提醒";
const std::string kUser = "tester";

int requests_with(const std::string& tag, std::string_view method) {
  int n = 0;
  for (const auto& r : requests_tagged(tag)) n += r["method"].get<std::string>() == method;
  return n;
}

// The program directory, its settings naming the service's profile and our user, and the app.
struct Cloud {
  explicit Cloud(const std::string& base, const std::string& extra = {}) {
    std::string ini = "[zuroro]\r\nuser=" + kUser + "\r\n" + extra;
    if (!base.empty())
      ini += "[service]\r\nbase=" + service_base(base) + "\r\nnotice_key=" + std::string(sk::test::kServiceNoticeKey) + "\r\n";
    dir.write("sl.ini", ini);
    app.emplace(App::start(dir, 20000ms));
  }
  HWND open() {
    app->control("按钮14").post_click();
    window = app->wait_window(kWindowTitle);
    return window;
  }
  Control in(std::string_view name) const { return app->control_in(window, std::string("云脚本/") + std::string(name)); }
  void menu(std::string_view item) const {
    Control(window).post(WM_COMMAND, static_cast<WPARAM>(control_id(std::string("云脚本菜单/") + std::string(item))));
  }
  MsgBox box(const std::string& title, Ms timeout = 10000ms) const { return app->wait_message_box(title, timeout); }
  // Waits for the box, checks its text, presses OK and waits until it has gone.
  void expect_box(const std::string& title, const std::string& text, Ms timeout = 10000ms) const {
    const MsgBox b = box(title, timeout);
    EXPECT_EQ(b.text, text);
    b.press();
    ASSERT_TRUE(wait_until([&] { return !IsWindow(b.hwnd); }, 3000ms));
  }
  void refresh(int store, int rows) const {
    in(store == 0 ? "按钮_更新霜岭云" : "按钮_更新vad").click();
    const Control list = in(store == 0 ? "超级列表框1" : "超级列表框2");
    ASSERT_TRUE(wait_until([&] { return list.list_count() == rows; }, 10000ms)) << list.list_count();
    ASSERT_TRUE(wait_until([&] { return !in(store == 0 ? "图片框_loading_霜岭云" : "图片框_loading_gitee").shown(); }, 3000ms));
  }
  // The first tab is the leftmost: a click near the strip's left edge lands on it.
  void click_first_tab() const {
    const RECT r = in("选择夹1").screen_rect();
    xdo::click({r.left + 12, r.top + (r.bottom - r.top) / 2});
    ASSERT_TRUE(wait_until([&] { return in("超级列表框1").shown(); }, 3000ms));
  }
  static BOOL CALLBACK find_name_box(HWND child, LPARAM lp) {
    wchar_t cls[16] = {};
    GetClassNameW(child, cls, 16);
    const int id = GetDlgCtrlID(child);
    if (lstrcmpiW(cls, L"Edit") != 0 || (id != 0x47C && id != 0x480)) return TRUE;
    *reinterpret_cast<HWND*>(lp) = child;
    return FALSE;
  }
  // Picks `file` (an ASCII path) in the file-open dialog the upload shows, recognised by its name
  // box: an edit control with the ID of cmb13 (inside the combo box) or edt1 (older layouts).
  void choose_file(const std::filesystem::path& file) const {
    struct Found {
      HWND edit = nullptr;
    } found;
    HWND dialog = nullptr;
    ASSERT_TRUE(wait_until([&] {
      for (HWND w : top_level_windows(app->pid(), L"#32770")) {
        EnumChildWindows(w, &find_name_box, reinterpret_cast<LPARAM>(&found.edit));
        if (found.edit) {
          dialog = w;
          return true;
        }
      }
      return false;
    }, 10000ms)) << "no file dialog";
    // Typed as a user would: the name box has the focus when the dialog opens.
    activate(dialog);
    xdo::type(sk::narrow(file.wstring()));
    xdo::key("Return");
    // Boxes are looked for only once it has gone: reading its shell views across processes fails.
    ASSERT_TRUE(wait_until([&] { return !IsWindow(dialog); }, 10000ms)) << "the file dialog stayed";
  }
  bool written_outside() const {
    for (const auto& e : std::filesystem::directory_iterator(dir.path().parent_path()))
      if (e.path().filename().wstring().find(L"evil") != std::wstring::npos) return true;
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
      if (e.path().filename().wstring().find(L"evil") != std::wstring::npos) return true;
    return false;
  }
  ProgramDir dir;
  std::optional<App> app;
  HWND window = nullptr;
};

// The user's time picture (HKCU\Control Panel\International\sTimeFormat) while it lives, for the
// programs started meanwhile; the one before comes back after.
class TimePicture {
 public:
  explicit TimePicture(const wchar_t* picture) {
    RegCreateKeyExW(HKEY_CURRENT_USER, L"Control Panel\\International", 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr,
                    &key_, nullptr);
    DWORD size = sizeof old_;
    had_ = RegQueryValueExW(key_, L"sTimeFormat", nullptr, nullptr, reinterpret_cast<BYTE*>(old_), &size) == ERROR_SUCCESS;
    set(picture);
  }
  ~TimePicture() {
    if (had_) set(old_);
    else RegDeleteValueW(key_, L"sTimeFormat");
    RegCloseKey(key_);
  }
  TimePicture(const TimePicture&) = delete;
  TimePicture& operator=(const TimePicture&) = delete;

 private:
  void set(const wchar_t* picture) {
    RegSetValueExW(key_, L"sTimeFormat", 0, REG_SZ, reinterpret_cast<const BYTE*>(picture),
                   static_cast<DWORD>((wcslen(picture) + 1) * sizeof(wchar_t)));
  }
  HKEY key_ = nullptr;
  wchar_t old_[100] = {};
  bool had_ = false;
};

std::string local_date(__time64_t seconds) {
  std::tm t{};
  _localtime64_s(&t, &seconds);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &t);
  return text;
}

TEST(Cloud, WindowOpensOnTheSavedTabAndKeepsTheChoice) {
  Cloud c("quiet", "cloud_engine=1\r\n");
  c.open();
  EXPECT_EQ(c.in("选择夹1").tab_titles(), (std::vector<std::string>{"霜岭云", "vad"}));
  EXPECT_EQ(c.in("选择夹1").tab_selection(), 1);
  EXPECT_TRUE(c.in("超级列表框2").shown());
  EXPECT_FALSE(c.in("超级列表框1").shown());
  const Control list = c.in("超级列表框2");
  ASSERT_EQ(list.list_column_count(), 6);
  const char* columns[] = {"No.", "脚本名称", "path", "共享用户", "上传时间", "Sha"};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(list.list_column_title(i), columns[i]);
  EXPECT_EQ(c.in("标签_vad").text(), "请点击刷新获取资源后获得最新共享");
  EXPECT_EQ(c.in("标签2").text(), "* 如需删除、下载或刷新请在资源列表中右击");
  EXPECT_EQ(c.in("按钮_更新vad").text(), "刷新获取资源");
  EXPECT_EQ(c.in("按钮_上传vad").text(), "上传共享脚本");
  c.click_first_tab();
  EXPECT_EQ(c.in("超级列表框1").list_column_count(), 5);
  EXPECT_NE(c.dir.read("sl.ini").find("cloud_engine=0"), std::string::npos);
  Control(c.window).post(WM_CLOSE);
  ASSERT_TRUE(wait_until([&] { return !IsWindow(c.window); }, 3000ms));
  c.app->close();
  EXPECT_EQ(c.app->wait_exit(), std::optional<DWORD>(0));
}

TEST(Cloud, FirstStoreListsAndDownloadsAScriptThatThenLoads) {
  const std::string tag = unique_tag();
  Cloud c("quiet~" + tag);
  c.open();
  c.refresh(0, 2);
  const Control list = c.in("超级列表框1");
  EXPECT_EQ(c.in("标签_霜岭云").text(), "获取到2个脚本，双击即可快速下载");
  EXPECT_EQ(list.list_cell(0, 0), "1");
  EXPECT_EQ(list.list_cell(0, 1), "农场");
  EXPECT_EQ(list.list_cell(0, 2), service_base("quiet~" + tag) + "/store/files/%E5%86%9C%E5%9C%BA");
  EXPECT_EQ(list.list_cell(0, 3), "作者0");
  EXPECT_EQ(list.list_cell(0, 4), "2020-07-20");
  for (const auto& r : requests_tagged(tag))
    if (r["path"].get<std::string>().find("/store/share") != std::string::npos) {
      EXPECT_EQ(r["headers"]["User-Agent"], "ZORizi(slatekeeper@users.invalid) Shuangling-8970");
    }

  // A double-click downloads the row: the bytes as served.
  list.select_list_row(0);
  const RECT r = list.screen_rect();
  xdo::click({r.left + 60, r.top + 30}, 1, 2);
  c.expect_box(kShareTitle, "农场下载成功！");
  EXPECT_EQ(c.dir.read("zuroro_农场.ini"), gbk("[config]\r\nround=1\r\n[1]\r\ntask=y-10,20:100;\r\ntask_des=农场移动\r\n"));

  // A page that is no script is refused and writes nothing.
  list.select_list_row(1);
  c.menu("下载此脚本");
  c.expect_box(kShareTitle, "not-a-script此脚本本版本软件无法识别，因此不能下载！");
  EXPECT_FALSE(c.dir.exists("zuroro_not-a-script.ini"));

  // The first store deletes nothing.
  c.menu("删除此脚本");
  c.expect_box("软件提示", "暂不支持！");

  Control(c.window).post(WM_CLOSE);
  ASSERT_TRUE(wait_until([&] { return !IsWindow(c.window); }, 3000ms));
  const Control combo = c.app->control("组合框_脚本列表");
  const auto items = combo.combo_items();
  const auto at = std::find(items.begin(), items.end(), "zuroro_农场.ini");
  ASSERT_NE(at, items.end());
  combo.select_combo(static_cast<int>(at - items.begin()));
  const Control actions = c.app->control("超级列表框1");
  ASSERT_TRUE(wait_until([&] { return actions.list_count() == 1; }, 3000ms));
  EXPECT_EQ(actions.list_cell(0, 0), "y-10,20:100;");
  EXPECT_EQ(actions.list_cell(0, 1), "农场移动");
  c.app->close();
  EXPECT_EQ(c.app->wait_exit(), std::optional<DWORD>(0));
}

TEST(Cloud, SecondStoreListsDownloadsUploadsAndDeletes) {
  const std::string tag = unique_tag();
  const TimePicture hours_24(L"HH:mm:ss");
  Cloud c("quiet~" + tag, "cloud_engine=1\r\n");
  c.open();
  c.refresh(1, 3);
  const Control list = c.in("超级列表框2");
  EXPECT_EQ(c.in("标签_vad").text(), "获取到4个脚本，双击即可快速下载");
  // notes.txt has no row but keeps its number.
  EXPECT_EQ(list.list_cell(0, 0), "1");
  EXPECT_EQ(list.list_cell(0, 1), "farm");
  EXPECT_EQ(list.list_cell(0, 2), "scripts/$1595246400000#bob@zuroro_farm.ini");
  EXPECT_EQ(list.list_cell(0, 3), "bob");
  EXPECT_EQ(list.list_cell(0, 4), local_date(1595246400));
  EXPECT_EQ(list.list_cell(0, 5).size(), 40u);
  EXPECT_EQ(list.list_cell(1, 0), "3");
  EXPECT_EQ(list.list_cell(1, 1), "nostamp");
  EXPECT_EQ(list.list_cell(1, 3), "");
  EXPECT_EQ(list.list_cell(1, 4), "");  // no "$": no upload time
  EXPECT_EQ(list.list_cell(2, 0), "4");
  EXPECT_EQ(list.list_cell(2, 4), "2020-07-20 20:00:00");  // ten digits: from 08:00, here in 24 hours

  // The UTF-8 file with its mark arrives as GBK.
  list.select_list_row(0);
  c.menu("下载此脚本");
  c.expect_box(kShareTitle, "farm下载成功！");
  EXPECT_EQ(c.dir.read("zuroro_farm.ini"), gbk("[config]\r\nround=1\r\n[1]\r\ntask=y-20,30:100;\r\ntask_des=农场移动\r\n"));

  // Someone else's script cannot be deleted, and nothing is asked of the service.
  c.menu("删除此脚本");
  c.expect_box(kShareTitle, "您无权删除别人的共享！");
  EXPECT_EQ(requests_with(tag, "DELETE"), 0);

  // Over 5 MiB: refused with the size in the title, nothing sent.
  c.dir.write("zuroro_big.ini", std::string(5'242'881, 'x'));
  c.in("按钮_上传vad").post_click();
  c.choose_file(c.dir.file("zuroro_big.ini"));
  c.expect_box("文件超过限制，5242881", "文件大于5M，不允许上传！");
  EXPECT_EQ(requests_with(tag, "POST"), 0);

  // Our own script goes up, shows under our name, and goes again.
  const std::string mine = gbk("[config]\r\nround=2\r\n[1]\r\ntask=y-5,5:50;\r\ntask_des=我的\r\n");
  c.dir.write("zuroro_mine.ini", mine);
  c.in("按钮_上传vad").post_click();
  c.choose_file(c.dir.file("zuroro_mine.ini"));
  const MsgBox up = c.box(kShareTitle);
  EXPECT_TRUE(up.text.starts_with("上传成功！请点击获取资源列表刷新查看\r\n命令标识：")) << up.text;
  up.press();
  ASSERT_TRUE(wait_until([&] { return !IsWindow(up.hwnd); }, 3000ms));
  for (const auto& r : requests_tagged(tag))
    if (r["method"] == "POST") {
      EXPECT_EQ(r["headers"]["Content-Type"], "application/json;charset=UTF-8");
    }
  c.refresh(1, 4);
  int row = -1;
  for (int i = 0; i < list.list_count(); ++i)
    if (list.list_cell(i, 1) == "mine") row = i;
  ASSERT_GE(row, 0);
  EXPECT_EQ(list.list_cell(row, 3), kUser);
  EXPECT_EQ(list.list_cell(row, 4).size(), 19u);
  list.select_list_row(row);
  c.menu("删除此脚本");
  const MsgBox gone = c.box(kShareTitle);
  EXPECT_TRUE(gone.text.starts_with("删除成功！请刷新查看\r\n命令标识：")) << gone.text;
  gone.press();
  ASSERT_TRUE(wait_until([&] { return !IsWindow(gone.hwnd); }, 3000ms));
  EXPECT_EQ(requests_with(tag, "DELETE"), 1);
  c.refresh(1, 3);
  c.app->close();
  EXPECT_EQ(c.app->wait_exit(), std::optional<DWORD>(0));
}

// Ten-digit stamps follow the user's hour format: 24 hours, or 1-12 without a marker; longer ones
// are always shown with 24 hours.
TEST(Cloud, TenDigitStampsFollowTheUsersHourFormat) {
  for (const auto& [picture, ten] : {std::pair{L"HH:mm:ss", "2020-07-20 20:00:00"}, std::pair{L"h:mm:ss tt", "2020-07-20 08:00:00"}}) {
    SCOPED_TRACE(ten);
    const TimePicture format(picture);
    Cloud c("quiet~" + unique_tag(), "cloud_engine=1\r\n");
    c.open();
    c.refresh(1, 3);
    const Control list = c.in("超级列表框2");
    EXPECT_EQ(list.list_cell(2, 4), ten);
    EXPECT_EQ(list.list_cell(0, 4), local_date(1595246400));
    c.app->close();
    EXPECT_EQ(c.app->wait_exit(), std::optional<DWORD>(0));
  }
}

// A listing sent one byte a second ends within the request's bound (shortened through the tests'
// seam) in the unreadable-answer message; the loading picture goes.
TEST(Cloud, AListingOneByteASecondEndsWithinItsBound) {
  const Ms limit = 3000ms;
  RequestLimit seam(limit);
  Cloud c("storeslowlist~" + unique_tag(), "cloud_engine=1\r\n");
  c.open();
  const auto asked = std::chrono::steady_clock::now();
  c.in("按钮_更新vad").click();
  c.app->sync();  // the program answers while the listing comes in
  c.expect_box(kShareTitle, "无法解析数据内容，请稍后重试！", limit + 10000ms);
  EXPECT_LE(std::chrono::duration_cast<Ms>(std::chrono::steady_clock::now() - asked), limit + 5000ms);
  EXPECT_FALSE(c.in("图片框_loading_gitee").shown());
  EXPECT_EQ(c.in("超级列表框2").list_count(), 0);
  c.app->close();
  EXPECT_EQ(c.app->wait_exit(), std::optional<DWORD>(0));
}

// The store carries an upload and a deletion out but answers one byte a second. Each runs on the
// window's worker (the upload button disabled, the program answering meanwhile), ends within its
// bound and says that its result is unknown; the listing then shows what the store did.
TEST(Cloud, AnUploadOrDeletionWhoseAnswerTricklesHasAnUnknownResult) {
  const Ms limit = 3000ms;
  RequestLimit seam(limit);
  const std::string tag = unique_tag();
  Cloud c("storeslowchange~" + tag, "cloud_engine=1\r\n");
  c.open();
  c.refresh(1, 3);
  c.dir.write("zuroro_mine.ini", gbk("[config]\r\nround=2\r\n[1]\r\ntask=y-5,5:50;\r\ntask_des=我的\r\n"));
  c.in("按钮_上传vad").post_click();
  c.choose_file(c.dir.file("zuroro_mine.ini"));
  const auto asked = std::chrono::steady_clock::now();
  EXPECT_FALSE(c.in("按钮_上传vad").enabled()) << "the upload button while the upload runs";
  c.app->sync();  // the UI thread answers while the upload runs
  EXPECT_EQ(Control(c.window).text(), kWindowTitle);
  const MsgBox up = c.box(kShareTitle, limit + 10000ms);
  EXPECT_LE(std::chrono::duration_cast<Ms>(std::chrono::steady_clock::now() - asked), limit + 5000ms);
  EXPECT_TRUE(up.text.starts_with("上传结果未知：")) << up.text;
  up.press();
  ASSERT_TRUE(wait_until([&] { return !IsWindow(up.hwnd); }, 3000ms));
  EXPECT_TRUE(c.in("按钮_上传vad").enabled());
  EXPECT_EQ(requests_with(tag, "POST"), 1);

  c.refresh(1, 4);  // the store did take it
  const Control list = c.in("超级列表框2");
  int row = -1;
  for (int i = 0; i < list.list_count(); ++i)
    if (list.list_cell(i, 1) == "mine") row = i;
  ASSERT_GE(row, 0);
  list.select_list_row(row);
  c.menu("删除此脚本");
  const MsgBox gone = c.box(kShareTitle, limit + 10000ms);
  EXPECT_TRUE(gone.text.starts_with("删除结果未知：")) << gone.text;
  gone.press();
  ASSERT_TRUE(wait_until([&] { return !IsWindow(gone.hwnd); }, 3000ms));
  c.refresh(1, 3);  // and did delete it
  c.app->close();
  EXPECT_EQ(c.app->wait_exit(), std::optional<DWORD>(0));
}

TEST(Cloud, WithoutTheNoticeEveryStoreIsClosedAndNothingIsAsked) {
  Cloud c("");
  c.open();
  c.in("按钮_更新霜岭云").post_click();
  c.expect_box(kReminderTitle, "霜岭云连接出现故障，暂不开放，请稍后重试！");
  c.in("按钮_上传霜岭云").post_click();
  c.expect_box(kReminderTitle, "现在是未开放时间，请稍后重试！");
  c.in("按钮_更新vad").post_click();
  c.expect_box(kReminderTitle, "vad连接出现故障，暂不开放，请稍后重试！");
  c.in("按钮_上传vad").post_click();
  c.expect_box(kReminderTitle, "vad连接出现故障，暂不开放，请稍后重试！");
  EXPECT_FALSE(c.in("图片框_loading_gitee").shown());
  c.app->close();
  EXPECT_EQ(c.app->wait_exit(), std::optional<DWORD>(0));
}

TEST(Cloud, FirstStoreUploadHandsOverItsAddress) {
  const std::string tag = unique_tag();
  Cloud c("quiet~" + tag);
  c.open();
  c.in("按钮_上传霜岭云").post_click();
  const HWND box = c.app->wait_window("霜岭云脚本共享中心");
  EXPECT_EQ(c.app->control_in(box, "地址/编辑框1").text(), service_base("quiet~" + tag) + "/store/upload");
  EXPECT_EQ(c.app->control_in(box, "地址/标签1").text(),
            "想分享您的脚本到霜岭云脚本共享中心吗，请复制下面网址用浏览器打开即可！请注意霜岭云账号是独立的，您可能需要注册才能上传");
  Control(box).post(WM_COMMAND, IDOK);
  ASSERT_TRUE(wait_until([&] { return !IsWindow(box); }, 3000ms));
  c.app->close();
  EXPECT_EQ(c.app->wait_exit(), std::optional<DWORD>(0));
}

// Each hostile answer ends in its message; no file is written, inside or outside the directory.
struct Hostile {
  const char* name;
  const char* profile;
  int store;
  int rows;  // after the refresh; -1: the refresh itself ends in the message
  const char* message;
  const char* label;
};
const Hostile kHostile[] = {
    {"PageWithoutRows", "storeempty", 0, 0, nullptr, "暂无共享脚本！"},
    {"FirstStoreNameLeavingTheDirectory", "storedots", 0, 1, "脚本名称“..\\..\\evil”不能用作文件名，未下载！", nullptr},
    {"SecondStoreNameLeavingTheDirectory", "storedots", 1, 4, "脚本名称“..\\..\\evil”不能用作文件名，未下载！", nullptr},
    {"ListingOfTheWrongShape", "storeshape", 1, -1, "无法解析数据内容，请稍后重试！", nullptr},
    {"SixMebibyteListing", "storehuge", 1, -1, "无法解析数据内容，请稍后重试！", nullptr},
    {"ContentNotBase64", "storebase64", 1, 3, "当前请求无法下载，因为其无法解码！", nullptr},
};
void PrintTo(const Hostile& h, std::ostream* out) { *out << h.name; }

class CloudHostile : public ::testing::TestWithParam<Hostile> {};

TEST_P(CloudHostile, EndsInItsMessageWithNoFileWritten) {
  const Hostile& h = GetParam();
  Cloud c(std::string(h.profile) + "~" + unique_tag(), h.store == 1 ? "cloud_engine=1\r\n" : "");
  c.open();
  if (h.rows < 0) {
    c.in("按钮_更新vad").click();
    c.expect_box(kShareTitle, h.message, 20000ms);
    EXPECT_EQ(c.in("超级列表框2").list_count(), 0);
  } else {
    c.refresh(h.store, h.rows);
    if (h.label) {
      EXPECT_EQ(c.in(h.store == 0 ? "标签_霜岭云" : "标签_vad").text(), h.label);
    }
    if (h.message) {
      const Control list = c.in(h.store == 0 ? "超级列表框1" : "超级列表框2");
      list.select_list_row(list.list_count() - 1);
      c.menu("下载此脚本");
      c.expect_box(kShareTitle, h.message);
    }
  }
  EXPECT_FALSE(c.written_outside());
  int scripts = 0;
  for (const auto& e : std::filesystem::directory_iterator(c.dir.path()))
    scripts += e.path().filename().wstring().starts_with(L"zuroro_");
  EXPECT_EQ(scripts, 0);
  c.app->close();
  EXPECT_EQ(c.app->wait_exit(), std::optional<DWORD>(0));
}

INSTANTIATE_TEST_SUITE_P(Cloud, CloudHostile, ::testing::ValuesIn(kHostile),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
