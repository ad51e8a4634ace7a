/*
 * Checks how the settings store maps its keys to sections and names in an INI file, what it reads
 * when a key is missing and which values count as on. Every test has a directory of its own, and
 * its Store works on sl.ini there. The helpers put and bytes go around the store to plant or
 * inspect the raw GBK bytes, while the store itself takes and returns UTF-8. Where a test builds
 * the store before there is a file, the first write creates it.
 */
#include "ui/settings.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "../../common/files.h"

namespace sk::settings {
namespace {

namespace fs = std::filesystem;

class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process ID and the test name keep tests that run at the same time out of each other's
    // files.
    dir_ = fs::temp_directory_path() / ("sk_settings_" + std::to_string(getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A run that was cut short may have left a directory of this name, and its sl.ini would spoil
    // the tests of a missing file.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  void put(const std::string& gbk) { test::spit(file(), gbk); }
  std::string bytes() const { return test::slurp(file()); }
  fs::path file() const { return dir_ / "sl.ini"; }
  fs::path dir_;
};

struct Row {
  Key key;
  // 0 for a key without a number; otherwise the number that goes into the name, as slot 8 gives
  // k8_timer.
  int slot;
  const char* section;
  const char* name;
  const char* fallback;  // read from a missing file
  bool on;               // the rule applied to the fallback
};

// Every key of the table with what an empty program directory reads.
const Row kRows[] = {
    {Key::HangupHotkey, 0, "config", "Gkey", "36", true},
    {Key::ClickHotkey, 0, "config", "Jkey", "19", true},
    {Key::PressHotkey, 0, "config", "Lkey", "19", true},
    {Key::PressTimerMode, 0, "config", "liandian_mode", "0", false},
    {Key::MouseType, 0, "config", "mouse_type", "2", true},
    {Key::KeyboardType, 0, "config", "keyboard_type", "2", true},
    {Key::GuardProcess, 0, "config", "guard_process", "", false},
    {Key::GuardStatus, 0, "config", "guard_status", "", false},
    {Key::DesktopKeysOff, 0, "config", "xnkjj", "0", false},
    {Key::ClickType, 0, "click", "type", "2", false},
    {Key::ClickMouse, 0, "click", "mouse", "左键单击", true},
    {Key::ClickKeyboard, 0, "click", "keyboard", "回车键", true},
    {Key::ClickTimer, 0, "click", "timer", "1000", true},
    {Key::SlotKey, 1, "LianAn", "k1_key", "", false},
    {Key::SlotTimer, 8, "LianAn", "k8_timer", "1.5", true},
    {Key::SlotBox, 3, "LianAn", "k3_box", "", false},
    {Key::SkinDefault, 0, "skin", "default", "1", true},
    {Key::ExtensionView, 0, "plugin", "view", "", false},
    {Key::PlanType, 0, "plan", "plan_type", "time", true},
    {Key::PlanStatus, 0, "plan", "plan_status", "", false},
    {Key::WelcomeOff, 0, "shuangling", "tt", "", false},
    {Key::CloudEngine, 0, "zuroro", "cloud_engine", "0", false},
    {Key::CloudUser, 0, "zuroro", "user", "", false},
    {Key::ServiceBase, 0, "service", "base", "", false},
    {Key::WebSite, 0, "service", "website", "https://slatekeeper.example.org/", true},
    {Key::ServiceContact, 0, "service", "contact", "slatekeeper@users.invalid", true},
    {Key::NoticeKey, 0, "service", "notice_key", "53871", true},
    {Key::PlaySpeed, 0, "config", "play_speed", "100", true},
    {Key::JitterOn, 0, "config", "jitter_on", "0", false},
    {Key::JitterDelay, 0, "config", "jitter_delay", "10", true},
    {Key::JitterPx, 0, "config", "jitter_px", "3", true},
    {Key::JitterSeed, 0, "config", "jitter_seed", "0", false},
    {Key::TimeoutStops, 0, "config", "timeout_stops", "0", false},
};

TEST_F(SettingsTest, EveryKeyDefaultsWithoutAFile) {
  const Store store(file());
  // Ties the table to the enum: a key added before TimeoutStops without a row here fails, while
  // one added after it needs this line changed as well.
  EXPECT_EQ(std::size(kRows), static_cast<size_t>(Key::TimeoutStops) + 1);
  for (const auto& r : kRows) {
    SCOPED_TRACE(r.name);
    // Shows that the entry found for a key is really its own and not a neighbour's.
    EXPECT_EQ(def(r.key).key, r.key);
    EXPECT_STREQ(def(r.key).section, r.section);
    EXPECT_EQ(key_name(r.key, r.slot), r.name);
    EXPECT_EQ(store.text(r.key, r.slot), r.fallback);
    EXPECT_EQ(store.on(r.key, r.slot), r.on);
  }
  // The row above cannot show this, because text() gives an empty string for a null fallback too.
  EXPECT_EQ(def(Key::SlotBox).fallback, nullptr);  // a switched-off slot has no key at all
  EXPECT_EQ(store.number(Key::HangupHotkey), 36);
  EXPECT_EQ(store.number(Key::ClickTimer), 1000);
  // Reading alone must not create the file.
  EXPECT_FALSE(fs::exists(file()));
}

// Values are compared as exact text, so "01" and "LOCAL" are off. PressTimerMode works the other
// way round: whatever is not "0" is on. A stored empty value therefore turns it on, while a
// missing key falls back to "0" and is off.
TEST_F(SettingsTest, RulesOnOddValues) {
  const Store store(file());
  struct Case {
    Key key;
    const char* stored;
    bool on;
  } const cases[] = {
      {Key::GuardStatus, "1", true},   {Key::GuardStatus, "", false},    {Key::GuardStatus, "01", false},
      {Key::GuardStatus, "true", false}, {Key::WelcomeOff, "1", true},          {Key::WelcomeOff, "2", false},
      {Key::DesktopKeysOff, "1", true},         {Key::DesktopKeysOff, "0", false},         {Key::DesktopKeysOff, "yes", false},
      {Key::ClickType, "1", true},     {Key::ClickType, "2", false},     {Key::ClickType, "mouse", false},
      {Key::PressTimerMode, "0", false}, {Key::PressTimerMode, "1", true},   {Key::PressTimerMode, "", true},
      {Key::PressTimerMode, "00", true}, {Key::PressTimerMode, "x", true},
      {Key::ExtensionView, "local", true}, {Key::ExtensionView, "share", false}, {Key::ExtensionView, "LOCAL", false},
      {Key::PlanStatus, "enable", true}, {Key::PlanStatus, "disable", false}, {Key::PlanStatus, "1", false},
  };
  for (const auto& c : cases) {
    // Each write replaces what an earlier case stored for the same key, and the same store must
    // see the new value at once.
    ASSERT_TRUE(store.write(c.key, c.stored));
    EXPECT_EQ(store.on(c.key), c.on) << key_name(c.key) << "=" << c.stored;
  }
}

// Leading digits count and the rest is dropped: "7x" reads as 7, and "abc", which has none, as 0.
TEST_F(SettingsTest, NumbersReadLikeTextToInt) {
  put("[config]\r\nGkey=65\r\nJkey=abc\r\nLkey=7x\r\n[skin]\r\ndefault=16\r\n[zuroro]\r\ncloud_engine=\r\n");
  const Store store(file());
  EXPECT_EQ(store.number(Key::HangupHotkey), 65);  // the A key, though the drop-down offers only five keys
  EXPECT_EQ(store.number(Key::ClickHotkey), 0);
  EXPECT_EQ(store.number(Key::PressHotkey), 7);
  EXPECT_EQ(store.number(Key::SkinDefault), 16);
  EXPECT_EQ(store.number(Key::CloudEngine), 0);  // present but empty: not the default
  // The default "0" would read as the number 0 as well, so only the empty text proves that it was
  // not used.
  EXPECT_EQ(store.text(Key::CloudEngine), "");
}

// Key names ignore case as well as section names, and values are converted from GBK on the way
// out.
TEST_F(SettingsTest, SectionNamesIgnoreCase) {
  put("[Config]\r\nGKEY=122\r\nGuard_Process=\xD3\xCE\xCF\xB7.exe\r\n[CLICK]\r\nmouse=\xD3\xD2\xBC\xFC\xB5\xA5\xBB\xF7\r\n");
  const Store store(file());
  EXPECT_EQ(store.number(Key::HangupHotkey), 122);
  EXPECT_EQ(store.text(Key::GuardProcess), "游戏.exe");
  EXPECT_EQ(store.text(Key::ClickMouse), "右键单击");
  // The write must find the existing GKEY under [Config] and change its value alone: the file
  // keeps its own spelling, gains no second section, and the GBK bytes of the other values stay as
  // they were.
  ASSERT_TRUE(store.write(Key::HangupHotkey, "35"));
  EXPECT_EQ(bytes(), "[Config]\r\nGKEY=35\r\nGuard_Process=\xD3\xCE\xCF\xB7.exe\r\n[CLICK]\r\n"
                     "mouse=\xD3\xD2\xBC\xFC\xB5\xA5\xBB\xF7\r\n");
}

TEST_F(SettingsTest, NumberedSlots) {
  const Store store(file());
  for (int slot = 1; slot <= kSlots; ++slot) {
    ASSERT_TRUE(store.write(Key::SlotKey, "F" + std::to_string(slot) + "键", slot));
    ASSERT_TRUE(store.write(Key::SlotTimer, std::to_string(slot) + ".25", slot));
  }
  ASSERT_TRUE(store.write(Key::SlotBox, "1", 2));
  ASSERT_TRUE(store.write(Key::SlotBox, "1", 7));
  // Reading starts only after all slots are written, so a write that spoiled another slot's key
  // would show here.
  for (int slot = 1; slot <= kSlots; ++slot) {
    EXPECT_EQ(store.text(Key::SlotKey, slot), "F" + std::to_string(slot) + "键");
    EXPECT_EQ(store.text(Key::SlotTimer, slot), std::to_string(slot) + ".25");
    EXPECT_EQ(store.on(Key::SlotBox, slot), slot == 2 || slot == 7) << slot;
  }
  // Switching a slot off removes its key; the slot then reads as missing, not as "0".
  ASSERT_TRUE(store.remove(Key::SlotBox, 2));
  EXPECT_FALSE(store.on(Key::SlotBox, 2));
  EXPECT_EQ(bytes().find("k2_box"), std::string::npos);
  EXPECT_NE(bytes().find("k7_box=1\r\n"), std::string::npos);

  // Slots outside 1..8 name no key.
  EXPECT_EQ(key_name(Key::SlotKey, 0), "");
  EXPECT_EQ(key_name(Key::SlotKey, 9), "");
  // Kept to prove that the refused write below leaves the file untouched.
  const std::string before = bytes();
  EXPECT_FALSE(store.write(Key::SlotKey, "A键", 9));
  // A slot out of range gives an empty text, not the timer's fallback "1.5".
  EXPECT_EQ(store.text(Key::SlotTimer, 0), "");
  EXPECT_EQ(bytes(), before);
}

// Unlike a slot box, which is switched off by removing its key, the guard keeps its key with
// nothing after the equals sign.
TEST_F(SettingsTest, GuardOffIsAnEmptyValue) {
  const Store store(file());
  ASSERT_TRUE(store.write(Key::GuardStatus, "1"));
  EXPECT_TRUE(store.on(Key::GuardStatus));
  ASSERT_TRUE(store.write(Key::GuardStatus, ""));
  EXPECT_FALSE(store.on(Key::GuardStatus));
  EXPECT_EQ(bytes(), "[config]\r\nguard_status=\r\n");
}

}  // namespace
}  // namespace sk::settings
