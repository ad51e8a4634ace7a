#include "script/script_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <vector>

#include "../../common/files.h"
#include "../../common/ini_cases.h"
#include "support/ini.h"
#include "support/regex.h"

namespace sk::script {
namespace {

namespace fs = std::filesystem;

using test::slurp;
using test::spit;

const LocalTime kExampleTime{{2024, 3, 5, 14, 20, 31}, true};

// The worked example: a description of three lines (the second empty), repeat count 3, five rows.
constexpr const char* kExampleDescription = "每日签到\r\n\r\n先把窗口放到最前面";
const std::vector<Row> kExampleRows = {
    {"y-512,384:1000;", "1000毫秒后: 鼠标移动 > 512,384"},
    {"s-1,1:200;", "200毫秒后: 鼠标左键 > 单击"},
    {"@y-0,40:500;", "500毫秒后: 鼠标偏移 > 0,40"},
    {"j-13,0:300;", "300毫秒后: 按键回车键 > 敲击一次"},
    {"j2-17,65:300;", "300毫秒后: 组合键Ctrl键+A键"},
};

fs::path utf8_path(std::string_view name) { return fs::path(std::u8string(name.begin(), name.end())); }

fs::path example_file() { return fs::path(SK_TEST_DATA) / "script" / "zuroro_worked_example.ini"; }

class ScriptFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("sk_script_" + std::to_string(getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::vector<std::string> entries() const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir_)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }
  LoadedScript load_text(const std::string& utf8) {
    spit(dir_ / "zuroro_t.ini", utf8_to_gbk(utf8));
    return load_script(dir_, "zuroro_t.ini");
  }
  fs::path dir_;
};

TEST_F(ScriptFileTest, WorkedExampleLoads) {
  const LoadedScript s = load_script(example_file().parent_path(), "zuroro_worked_example.ini");
  EXPECT_TRUE(s.found);
  EXPECT_EQ(s.repeat_count, "3");
  EXPECT_EQ(s.rows, kExampleRows);
  EXPECT_EQ(read_description(example_file().parent_path(), "zuroro_worked_example.ini"),
            "每日签到\r\n先把窗口放到最前面\r\n");
}

TEST_F(ScriptFileTest, WorkedExampleSavesByteForByte) {
  const std::string fixture = slurp(example_file());
  ASSERT_FALSE(fixture.empty());

  const SaveResult r = save_script(dir_, "zuroro_worked_example.ini", kExampleDescription, "3", kExampleRows, kExampleTime);
  EXPECT_TRUE(r.saved);
  EXPECT_EQ(slurp(dir_ / "zuroro_worked_example.ini"), fixture);

  // Saved at another moment, only the build_time value differs.
  const LocalTime later{{2025, 12, 31, 9, 5, 7}, true};
  save_script(dir_, "zuroro_worked_example.ini", kExampleDescription, "3", kExampleRows, later);
  std::string expected = fixture;
  const size_t at = expected.find("2024-03-05 14:20:31");
  ASSERT_NE(at, std::string::npos);
  expected.replace(at, 19, "2025-12-31 09:05:07");
  EXPECT_EQ(slurp(dir_ / "zuroro_worked_example.ini"), expected);

  // Loading and saving again keeps the comment block: the read description saves the same lines.
  const std::string description = read_description(dir_, "zuroro_worked_example.ini");
  const LoadedScript loaded = load_script(dir_, "zuroro_worked_example.ini");
  save_script(dir_, "zuroro_again.ini", description, loaded.repeat_count, loaded.rows, kExampleTime);
  EXPECT_EQ(slurp(dir_ / "zuroro_again.ini"), fixture);
}

TEST_F(ScriptFileTest, RowCountIsTheNumberOfBracketedNumbers) {
  // Sections 1, 2 and 5: three rows, from sections 1, 2 and 3.
  LoadedScript s = load_text(
      "[config]\r\nround=2\r\n[1]\r\ntask=s-1,1:1;\r\ntask_des=a\r\n[2]\r\ntask=s-2,1:1;\r\n[5]\r\ntask=five\r\n");
  EXPECT_EQ(s.rows, (std::vector<Row>{{"s-1,1:1;", "a"}, {"s-2,1:1;", ""}, {"", ""}}));

  // A bracketed number in a comment or a value adds a row read from a section that does not exist.
  s = load_text("# 第[2]步\r\n\r\n\r\n[config]\r\nround=1\r\n[1]\r\ntask=j-13,0:1;\r\ntask_des=见[7]\r\n");
  EXPECT_EQ(s.rows, (std::vector<Row>{{"j-13,0:1;", "见[7]"}, {"", ""}, {"", ""}}));

  // Names compare without case; LF-only files read the same.
  s = load_text("[CONFIG]\nROUND=4\n[1]\nTASK=y-1,2:3;\nTask_Des=x\n");
  EXPECT_EQ(s.repeat_count, "4");
  EXPECT_EQ(s.rows, (std::vector<Row>{{"y-1,2:3;", "x"}}));

  const struct {
    const char* utf8;
    size_t count;
  } cases[] = {
      {"", 0},         {"[1]", 1},       {"[1][2]", 2},     {"[[3]]", 1},     {"[12x]", 0},
      {"[]", 0},       {"[-1]", 0},      {"[ 1]", 0},       {"[1]2]", 1},     {"[config]", 0},
      {"[１]", 0},     {"#[0]\r\n", 1},  {"x=[007]", 1},    {"[1\r\n]", 0},   {"[99999999999999]", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.utf8);
    const std::string gbk = utf8_to_gbk(c.utf8);
    EXPECT_EQ(section_count(gbk), c.count);
    regex::Search search;  // the expression over the file's text gives the same count
    ASSERT_TRUE(search.run("\\[(\\d+)\\]", c.utf8));
    EXPECT_EQ(static_cast<size_t>(search.count()), c.count);
  }
  // A '[' that is the trail byte of a GBK pair (0x81 0x5B) opens nothing.
  EXPECT_EQ(section_count("\x81[1]"), 0u);
  EXPECT_EQ(section_count("\x81\x81[1]"), 1u);
  EXPECT_EQ(section_count("\xFF[1]"), 1u);  // a byte that starts no character stands alone
  // A leading UTF-8 byte-order mark is no text; read as GBK it would swallow the first '['.
  EXPECT_EQ(section_count("\xEF\xBB\xBF[1][2]"), 2u);
  EXPECT_EQ(section_count("[1]\xEF\xBB\xBF[2]"), 1u);
}

// The load through the general INI store, key by key: what the single-pass reader must equal.
LoadedScript load_by_document(const std::string& gbk) {
  const ini::Document doc(gbk);
  LoadedScript s;
  s.found = true;
  s.repeat_count = std::to_string(text_to_int(doc.get("config", "round", "0")));
  for (size_t i = 1; i <= section_count(gbk); ++i) {
    s.rows.push_back(Row{doc.get(std::to_string(i), "task", ""), doc.get(std::to_string(i), "task_des", "")});
  }
  return s;
}

TEST_F(ScriptFileTest, LoadReadsKeysAsTheIniStoreDoes) {
  const std::string lao = "\xB0\x41", lai = "\xB0\x5D";  // GBK pairs whose trail bytes are 'A' and ']'
  std::vector<std::string> files = {
      // Repeated sections and keys: the first wins, a repeated section is skipped whole.
      "[1]\r\ntask=a\r\nTASK=b\r\n[2]\r\ntask=c\r\n[1]\r\ntask_des=late\r\n[config]\r\nround=1\r\n"
      "[CONFIG]\r\nround=2\r\n",
      // Names are trimmed and fold ASCII only; "01" is not "1"; keys above the first section count for none.
      "task=early\r\n[ 1 ]\r\n Task_Des = x y \t\r\n\ttask\t=\tv\r\n[01]\r\ntask=zero\r\n[2]\r\ntask" + lao +
          "=no\r\n",
      // Comments, key-less lines, '[' lines without a closing bracket, text after the bracket.
      "[1]\r\n;task=c\r\n  ; task=c2\r\nnovalue\r\n=nameless\r\n[x=1\r\ntask=kept\r\n[2] trailing\r\ntask=t2\r\n",
      // A ']' trail byte is not a bracket; the last ']' of its own closes the name.
      "[1" + lai + "]\r\ntask=pair\r\n[2]x]\r\ntask=no\r\n[1]\r\ntask=one\r\n[2]\r\ntask=two\r\n",
      // LF only, no final line end, empty values, values with '=' and brackets.
      "[config]\nround=\n[1]\ntask=\ntask_des=a=b [9]\n[2]\ntask=last",
      // Values longer than the store reads, cut before a split pair.
      "[1]\r\ntask=" + std::string(10300, 'x') + "\r\ntask_des=" + std::string(10237, 'y') + "\xD6\xD0\xD6\xD0\r\n",
      // Bytes that start no character.
      "[1]\r\ntask=\xFF\x81\r\ntask_des=\x81",
      // A UTF-8 byte-order mark before the first section.
      "\xEF\xBB\xBF[1]\r\ntask=bom\r\n[config]\r\nround=4\r\n",
  };
  for (const auto& f : test::ini_files()) files.push_back("[1]\r\n" + f.bytes + "\r\n[2]\r\ntask=x\r\n");
  for (const std::string& f : files) {
    SCOPED_TRACE(f.substr(0, 80));
    const LoadedScript want = load_by_document(f);
    const LoadedScript got = load_script_bytes(f);
    EXPECT_EQ(got.repeat_count, want.repeat_count);
    EXPECT_EQ(got.rows, want.rows);
  }
  // A few of the answers, so that the reference itself is not taken on trust.
  EXPECT_EQ(load_script_bytes(files[0]).rows, (std::vector<Row>{{"a", ""}, {"c", ""}, {"", ""}}));
  EXPECT_EQ(load_script_bytes(files[0]).repeat_count, "1");
  EXPECT_EQ(load_script_bytes(files[1]).rows, (std::vector<Row>{{"v", "x y"}, {"", ""}}));
  EXPECT_EQ(load_script_bytes(files[3]).rows, (std::vector<Row>{{"one", ""}, {"two", ""}, {"", ""}}));
  EXPECT_EQ(load_script_bytes(files[7]).rows, (std::vector<Row>{{"bom", ""}}));
  EXPECT_EQ(load_script_bytes(files[7]).repeat_count, "4");
}

TEST_F(ScriptFileTest, RepeatCountIsTheIntegerOfRound) {
  const struct {
    const char* file;
    const char* repeat;
  } cases[] = {
      {"[config]\r\nround=3\r\n", "3"},   {"[config]\r\nround=abc\r\n", "0"}, {"[config]\r\nround=7x\r\n", "7"},
      {"[config]\r\nround= -2\r\n", "-2"}, {"[config]\r\nround=\r\n", "0"},  {"[config]\r\n", "0"},
      {"", "0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const LoadedScript s = load_text(c.file);
    EXPECT_TRUE(s.found);
    EXPECT_EQ(s.repeat_count, c.repeat);
    EXPECT_TRUE(s.rows.empty());
  }
}

TEST_F(ScriptFileTest, MissingFileLoadsNothing) {
  const LoadedScript s = load_script(dir_, "zuroro_none.ini");
  EXPECT_FALSE(s.found);
  EXPECT_TRUE(s.rows.empty());
  fs::create_directory(dir_ / "zuroro_dir.ini");
  EXPECT_FALSE(load_script(dir_, "zuroro_dir.ini").found);
  EXPECT_EQ(read_description(dir_, "zuroro_none.ini"), "");
}

// Scripts over either limit load nothing, so the caller keeps the list and the repeat box as they
// are; scripts at the limit load whole.
TEST_F(ScriptFileTest, TooLargeScriptsAreRefusedWhole) {
  const auto expect_refused = [](const LoadedScript& s) {
    EXPECT_TRUE(s.found);
    EXPECT_TRUE(s.too_large);
    EXPECT_TRUE(s.rows.empty());
    EXPECT_EQ(s.repeat_count, "");
  };
  const std::string head = "[config]\r\nround=3\r\n[1]\r\ntask=x\r\n";

  // Rows: every "[1]" counts as one.
  std::string rows = head;
  for (size_t i = 1; i < kMaxScriptRows; ++i) rows += "[1]";
  LoadedScript s = load_script_bytes(rows);
  EXPECT_FALSE(s.too_large);
  EXPECT_EQ(s.repeat_count, "3");
  ASSERT_EQ(s.rows.size(), kMaxScriptRows);
  EXPECT_EQ(s.rows.front(), (Row{"x", ""}));
  rows += "[1]";
  expect_refused(load_script_bytes(rows));

  // Bytes: the same short script padded with zero bytes to the limit, and one byte past it.
  const fs::path file = dir_ / "zuroro_big.ini";
  spit(file, head);
  fs::resize_file(file, kMaxScriptBytes);
  s = load_script(dir_, "zuroro_big.ini");
  EXPECT_FALSE(s.too_large);
  EXPECT_EQ(s.repeat_count, "3");
  EXPECT_EQ(s.rows, (std::vector<Row>{{"x", ""}}));
  fs::resize_file(file, kMaxScriptBytes + 1);
  expect_refused(load_script(dir_, "zuroro_big.ini"));

  EXPECT_EQ(too_large_message("zuroro_大.ini"), "zuroro_大.ini：脚本过大（最多1000000行、64MB），未载入！");
}

TEST_F(ScriptFileTest, NamesFromTheClockByTheLocaleHourRule) {
  const struct {
    DateTime at;
    bool hours_24;
    const char* build_time;
    const char* name;
  } cases[] = {
      {{2024, 3, 5, 14, 20, 31}, true, "2024-03-05 14:20:31", "zuroro_20240305142031.ini"},
      {{2024, 3, 5, 14, 20, 31}, false, "2024-03-05 02:20:31", "zuroro_20240305022031.ini"},
      {{2024, 12, 31, 0, 0, 0}, true, "2024-12-31 00:00:00", "zuroro_20241231000000.ini"},
      {{2024, 12, 31, 0, 0, 0}, false, "2024-12-31 12:00:00", "zuroro_20241231120000.ini"},
      {{2024, 1, 1, 12, 5, 9}, false, "2024-01-01 12:05:09", "zuroro_20240101120509.ini"},
      {{999, 1, 2, 23, 59, 59}, false, "0999-01-02 11:59:59", "zuroro_09990102115959.ini"},
  };
  for (const auto& c : cases) {
    const LocalTime t{c.at, c.hours_24};
    EXPECT_EQ(build_time_text(t), c.build_time);
    EXPECT_EQ(default_script_name(t), c.name);
  }
  EXPECT_EQ(compact_time_text(kExampleTime), "20240305142031");
}

TEST_F(ScriptFileTest, SaveKeepsOnlyNamesWithZuroroAndIni) {
  const struct {
    const char* typed;
    const char* used;
  } cases[] = {
      {"zuroro_a.ini", "zuroro_a.ini"},   {"ZURORO_A.INI", "ZURORO_A.INI"},
      {"my_zuroro.ini", "my_zuroro.ini"}, {"zuroro_测试.ini", "zuroro_测试.ini"},
      {"zuroro_a", "zuroro_20240305142031.ini"}, {"abc.ini", "zuroro_20240305142031.ini"},
      {"", "zuroro_20240305142031.ini"},  {"zuroro.txt", "zuroro_20240305142031.ini"},
  };
  const std::vector<Row> rows = {{"s-1,1:1;", "x"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(accepts_script_name(c.typed), std::string_view(c.typed) == c.used);
    const SaveResult r = save_script(dir_, c.typed, "", "1", rows, kExampleTime);
    EXPECT_TRUE(r.saved);
    EXPECT_EQ(r.name, c.used);
    EXPECT_EQ(r.message.text, std::string(c.used) + "：保存完毕！");
    EXPECT_EQ(r.message.title, "霜岭软件提醒");
    EXPECT_EQ(r.message.icon, MessageIcon::Information);
    EXPECT_TRUE(fs::exists(dir_ / utf8_path(c.used)));
  }
}

// Only a save that would write over a script that is there asks first.
TEST_F(ScriptFileTest, ReplacingAnExistingScriptIsAskedFirst) {
  const std::vector<Row> rows = {{"s-1,1:1;", "x"}};
  EXPECT_EQ(replace_question(dir_, "zuroro_a.ini"), std::nullopt);
  ASSERT_TRUE(save_script(dir_, "zuroro_a.ini", "", "1", rows, kExampleTime).saved);
  EXPECT_EQ(replace_question(dir_, "zuroro_a.ini"),
            (Message{"zuroro_a.ini 已存在，是否替换？", "霜岭软件提醒", MessageIcon::Warning}));
  // A refused name, or one saved under a new default name, replaces nothing.
  fs::create_directories(dir_ / "sub");
  ASSERT_TRUE(save_script(dir_ / "sub", "zuroro_b.ini", "", "1", rows, kExampleTime).saved);
  EXPECT_EQ(replace_question(dir_, "sub/zuroro_b.ini"), std::nullopt);
  EXPECT_EQ(replace_question(dir_, "zuroro_a"), std::nullopt);
}

// A name that would leave the program directory or name a device writes nothing anywhere and says why.
TEST_F(ScriptFileTest, SaveRefusesNamesThatAreNoPlainFileName) {
  const fs::path program = dir_ / "program";
  fs::create_directories(program / "sub");
  const std::vector<Row> rows = {{"s-1,1:1;", "x"}};
  for (const char* name : {"../zuroro_up.ini", "..\\zuroro_a.ini", "C:\\zuroro_b.ini", "sub/zuroro_c.ini", "CON.ini"}) {
    SCOPED_TRACE(name);
    const SaveResult r = save_script(program, name, "", "1", rows, kExampleTime);
    EXPECT_FALSE(r.saved);
    EXPECT_TRUE(r.name_refused);
    EXPECT_EQ(r.message.text, std::string(name) +
                                  "：脚本名称只能是程序目录里的文件名，不能含有 \\ / : 等字符，也不能是 CON、NUL 等设备名，未保存！");
    EXPECT_EQ(r.message.title, "无法保存");
    EXPECT_EQ(r.message.icon, MessageIcon::Warning);
    EXPECT_EQ(refused_script_name(name), r.message);
  }
  EXPECT_EQ(entries(), std::vector<std::string>{"program"});
  EXPECT_TRUE(fs::is_empty(program / "sub"));
  EXPECT_EQ(std::distance(fs::directory_iterator(program), fs::directory_iterator()), 1);
  EXPECT_FALSE(refused_script_name(""));  // saved under the default name
  EXPECT_FALSE(refused_script_name("abc"));
}

// Text the GBK file would turn into '?' is found before saving: the first row holding some, else the
// first description line; only what a save writes counts.
TEST(ScriptSaveText, QuestionNamesTheFirstLineThatCannotBeSaved) {
  const auto ask = [](std::string_view where, int line) {
    return Message{std::string(where) + "第 " + std::to_string(line) + " 行含有无法保存的字符，是否用“?”代替后保存？",
                   "霜岭软件提醒", MessageIcon::Warning};
  };
  const std::vector<Row> fine = {{"j-13,0:300;", "回车 € ? ①"}, {"s-1,1:1;", ""}};
  EXPECT_FALSE(unsaveable_text_question("每日签到\r\n第二行", fine));
  EXPECT_EQ(unsaveable_text_question("", std::vector<Row>{{"a", "b"}, {"c", "笑😀"}, {"😀", ""}}), ask("", 2));
  EXPECT_EQ(unsaveable_text_question("😀", std::vector<Row>{{"j-13,0:300;😀", ""}}), ask("", 1));
  EXPECT_EQ(unsaveable_text_question("一\r\n\r\n三😀\r\n四😀", fine), ask("脚本说明", 3));
  EXPECT_EQ(unsaveable_text_question("一\n二\r三한", fine), ask("脚本说明", 3));
  // A value is written up to its first line break.
  EXPECT_FALSE(unsaveable_text_question("", std::vector<Row>{{"j-13,0:300;\n😀", "d\r😀"}}));
}

TEST_F(ScriptFileTest, SaveWritesTheWholeFile) {
  // An earlier, longer version leaves no section behind.
  const std::vector<Row> three = {{"a", "1"}, {"b", "2"}, {"c", "3"}};
  save_script(dir_, "zuroro_s.ini", "", "0", three, kExampleTime);
  EXPECT_EQ(load_script(dir_, "zuroro_s.ini").rows, three);
  save_script(dir_, "zuroro_s.ini", "", "0", std::vector<Row>{{"d", "4"}}, kExampleTime);
  EXPECT_EQ(load_script(dir_, "zuroro_s.ini").rows, (std::vector<Row>{{"d", "4"}}));

  // An empty list and description: two empty lines and the config section; loads without rows.
  save_script(dir_, "zuroro_e.ini", "", "abc", {}, kExampleTime);
  EXPECT_EQ(slurp(dir_ / "zuroro_e.ini"),
            utf8_to_gbk("\r\n\r\n[config]\r\nshuangling=霜岭挂机订阅版8.97\r\nbuild_time=2024-03-05 14:20:31\r\n"
                        "round=abc\r\n"));
  const LoadedScript empty = load_script(dir_, "zuroro_e.ini");
  EXPECT_TRUE(empty.rows.empty());
  EXPECT_EQ(empty.repeat_count, "0");

  // Empty description lines are dropped; every other line, however it ends, becomes one comment.
  const std::string head = "#  a\r\n# b\r\n# c\r\n# d\r\n\r\n\r\n[config]\r\n";
  EXPECT_EQ(script_file_bytes("\r\n a\r\n\r\nb\nc\rd\r\n", "", {}, kExampleTime).substr(0, head.size()), head);
  // A value ends at its first line break, as an INI line cannot hold one.
  save_script(dir_, "zuroro_v.ini", "", "5\r\n[1]", std::vector<Row>{{"s-1,1:1;\r\nx=y", "d\ne"}}, kExampleTime);
  const LoadedScript v = load_script(dir_, "zuroro_v.ini");
  EXPECT_EQ(v.repeat_count, "5");
  EXPECT_EQ(v.rows, (std::vector<Row>{{"s-1,1:1;", "d"}}));
}

TEST_F(ScriptFileTest, SavedRowsLoadBackAsTheyWere) {
  const std::vector<Row> rows = {
      {"s-1,2,3:100;", "含=等号 和 [方括号]"},  // the bracketed text adds a row on loading
      {"hello", ""},
      {"", "only a description"},
      {"j2-17,65:300;", "€ 与 中文"},
  };
  const SaveResult r = save_script(dir_, "zuroro_r.ini", "说明 [1]\r\n第二行", "7", rows, kExampleTime);
  ASSERT_TRUE(r.saved);
  const LoadedScript s = load_script(dir_, "zuroro_r.ini");
  EXPECT_EQ(s.repeat_count, "7");
  ASSERT_EQ(s.rows.size(), 5u);  // four sections and the "[1]" of the comment; "[方括号]" is no number
  EXPECT_EQ(std::vector<Row>(s.rows.begin(), s.rows.begin() + 4), rows);
  EXPECT_EQ(s.rows[4], Row{});
  EXPECT_EQ(read_description(dir_, "zuroro_r.ini"), "说明 [1]\r\n第二行\r\n");
}

TEST_F(ScriptFileTest, FailedSaveLeavesThePreviousFileWhole) {
  const std::string before = slurp(example_file());
  const std::vector<Row> rows(50, Row{"s-1,1:200;", "200毫秒后: 鼠标左键 > 单击"});
  const auto expect_failed = [&](const SaveResult& r, const std::string& name) {
    EXPECT_FALSE(r.saved);
    EXPECT_EQ(r.name, name);
    EXPECT_EQ(r.message.text, name + "：写入文件失败，请检查是否被安全软件拦截权限！");
    EXPECT_EQ(r.message.title, "霜岭软件提醒");
    EXPECT_EQ(r.message.icon, MessageIcon::Information);
  };

  // The disk fills up in the middle of the write.
  const std::string full = "zuroro_full.ini";
  spit(dir_ / full, before);
  {
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = before.size() + 100;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const SaveResult r = save_script(dir_, full, "", "1", rows, kExampleTime);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, old_handler);
    expect_failed(r, full);
  }
  EXPECT_EQ(slurp(dir_ / full), before);

  // No temporary file fits beside a name this long.
  const std::string longest = "zuroro_" + std::string(240, 'n') + ".ini";
  spit(dir_ / longest, before);
  expect_failed(save_script(dir_, longest, "", "1", rows, kExampleTime), longest);
  EXPECT_EQ(slurp(dir_ / longest), before);

  // A directory stands where the file would go.
  fs::create_directory(dir_ / "zuroro_dir.ini");
  expect_failed(save_script(dir_, "zuroro_dir.ini", "", "1", rows, kExampleTime), "zuroro_dir.ini");
  EXPECT_TRUE(fs::is_directory(dir_ / "zuroro_dir.ini"));

  // Nothing but the three is left in the directory.
  std::vector<std::string> left = {longest, "zuroro_dir.ini", full};
  std::sort(left.begin(), left.end());
  EXPECT_EQ(entries(), left);
}

TEST_F(ScriptFileTest, DescriptionComesFromTheHashLines) {
  const struct {
    const char* file;
    const char* description;
  } cases[] = {
      {"# a\r\n# b\r\n\r\n\r\n[config]\r\n", "a\r\nb\r\n"},
      {"#a|b\r\n", "a|b\r\n"},               // the whole rest of the line
      {"#  two blanks\r\n", " two blanks\r\n"},  // only one blank goes
      {"#\r\n# \r\n", "\r\n\r\n"},           // empty comment lines give empty lines
      {"#last", "last\r\n"},                 // the last line needs no line end
      {"# a\rb\r\n", "a\r\n"},               // a line's text ends at its CR
      {"# a\n# b\n", "a\r\nb\r\n"},
      {"x # no\r\n #no\r\n[config]\r\n", ""},  // only lines that begin with '#'
      {"[1]\r\ntask=x\r\n# late\r\n", "late\r\n"},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    EXPECT_EQ(description_from_bytes(c.file), c.description);
  }
  spit(dir_ / "zuroro_d.ini", utf8_to_gbk("# 每日签到\r\n"));
  EXPECT_EQ(read_description(dir_, "zuroro_d.ini"), "每日签到\r\n");
}

TEST_F(ScriptFileTest, ScriptTextContainsTask) {
  EXPECT_TRUE(is_script_text("[1]\r\ntask=s-1,1:1;\r\n"));
  EXPECT_TRUE(is_script_text("TASK"));
  EXPECT_TRUE(is_script_text("xTaSky"));
  EXPECT_TRUE(is_script_text(utf8_to_gbk("说明task_des")));
  EXPECT_FALSE(is_script_text(""));
  EXPECT_FALSE(is_script_text("tas"));
  EXPECT_FALSE(is_script_text("tas k"));
  EXPECT_FALSE(is_script_text("<html>404 Not Found</html>"));
}

TEST_F(ScriptFileTest, ScriptPathJoinsAUtf8Name) {
  EXPECT_EQ(script_path(dir_, "zuroro_测试.ini"), dir_ / fs::path(u8"zuroro_测试.ini"));
  EXPECT_EQ(script_path("", "zuroro_a.ini"), fs::path("zuroro_a.ini"));
}

}  // namespace
}  // namespace sk::script
