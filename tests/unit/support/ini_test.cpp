/*
 * Runs reads and edits of ini files against real files in a scratch directory and against
 * in-memory Documents, comparing exact bytes as well as values. The free functions read, write and
 * remove take a path, while Document holds the bytes and answers lookups, so several tests check
 * both routes or check the file after an edit. Text is passed in and returned as UTF-8 but stands
 * in the file as GBK, which is why expected bytes are spelled as hex escapes. The last two tests
 * cover file replacement: a new file takes the old one's place whole, or the old one stays and no
 * temporary file is left.
 */
#include "support/ini.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>

#include "../../common/files.h"
#include "../../common/ini_cases.h"

namespace sk::ini {
namespace {

namespace fs = std::filesystem;

using test::slurp;
using test::spit;

// Gives each test its own directory, emptied before and deleted after, so counting directory
// entries is enough to detect a leftover temporary file.
class IniTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time apart, and the test name
    // separates tests within one process.
    dir_ = fs::temp_directory_path() /
           ("sk_ini_" + std::to_string(getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A run that died before TearDown may have left files under a reused process id; they would
    // upset the entry counts.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  // Lists bare names, subdirectories included, in no particular order, so callers compare only the
  // size.
  std::vector<fs::path> entries() const {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir_)) out.push_back(e.path().filename());
    return out;
  }
  fs::path dir_;
};

// Fallback passed to the reads. It differs from the empty string, so a key that is absent can be
// told from one that is present with an empty value.
constexpr const char* kMissing = "<missing>";

TEST_F(IniTest, ReadsTheTrickyFiles) {
  for (const auto& r : test::ini_reads()) {
    const auto& files = test::ini_files();
    const auto f =
        std::find_if(files.begin(), files.end(), [&](auto& x) { return x.id == std::string_view(r.file); });
    ASSERT_NE(f, files.end()) << r.file;
    const fs::path p = dir_ / "t.ini";
    spit(p, f->bytes);
    // A case without a wanted value expects the fallback to come back.
    const std::string want = r.want.value_or(kMissing);
    SCOPED_TRACE(std::string(r.file) + " [" + r.section + "] " + r.key);
    // The same bytes are looked up through the file and straight from memory, so a difference
    // between loading and parsing shows up here.
    EXPECT_EQ(read(p, r.section, r.key, kMissing), want);
    EXPECT_EQ(Document(f->bytes).get(r.section, r.key, kMissing), want);
  }
}

TEST_F(IniTest, EditsChangeNoOtherByte) {
  const fs::path p = dir_ / "t.ini";
  for (const auto& e : test::ini_edits()) {
    SCOPED_TRACE(e.id);
    // Cases share one path; a case without a before state must start with no file at all.
    fs::remove(p);
    if (e.before) spit(p, *e.before);
    // An edit is expected to succeed only with a non-empty section and a key holding something
    // other than spaces. For other names the call must return false, and the after state still has
    // to match.
    const bool named = !std::string_view(e.section).empty() &&
                       std::string_view(e.key).find_first_not_of(' ') != std::string_view::npos;
    const bool ok =
        e.op == test::IniEdit::Write ? write(p, e.section, e.key, e.value) : remove(p, e.section, e.key);
    EXPECT_EQ(ok, named);
    // A case without an after state demands that no file exists, so an edit that has nothing to
    // store must not create one.
    EXPECT_EQ(fs::exists(p), e.after.has_value());
    if (e.after) {
      EXPECT_EQ(slurp(p), *e.after);
    }
    EXPECT_EQ(entries().size(), e.after ? 1u : 0u) << "no temporary file stays behind";
  }
}

TEST_F(IniTest, WrittenValuesReadBack) {
  const fs::path p = dir_ / "sl.ini";
  EXPECT_TRUE(write(p, "config", "guard_process", "游戏.exe"));
  EXPECT_TRUE(write(p, "config", "guard_status", ""));
  // The spaces are stored as given and trimmed on reading: the file holds "k1_timer= 1.5 " while
  // read gives "1.5".
  EXPECT_TRUE(write(p, "LianAn", "k1_timer", " 1.5 "));
  // A value ends at its first line break; otherwise "line two" would become a line of its own in
  // the file.
  EXPECT_TRUE(write(p, "config", "multi", "line one\r\nline two"));
  EXPECT_EQ(read(p, "CONFIG", "guard_process", kMissing), "游戏.exe");
  EXPECT_EQ(read(p, "config", "guard_status", kMissing), "");  // present and empty, not missing
  EXPECT_EQ(read(p, "lianan", "k1_timer", kMissing), "1.5");
  EXPECT_EQ(read(p, "config", "multi", kMissing), "line one");
  // The key multi was written after [LianAn] existed, yet it lands at the end of [config], because
  // new keys join their section rather than the end of the file.
  EXPECT_EQ(slurp(p),
            "[config]\r\nguard_process=\xD3\xCE\xCF\xB7.exe\r\nguard_status=\r\nmulti=line one\r\n"
            "[LianAn]\r\nk1_timer= 1.5 \r\n");
}

TEST_F(IniTest, EmptyNamesReadEmptyWithoutTheFallback) {
  const fs::path p = dir_ / "t.ini";
  spit(p, "x=0\r\n[A]\r\nk=1\r\n");
  // The key x does stand before the first header, but an empty section name does not reach it, and
  // the result is empty rather than the fallback.
  EXPECT_EQ(read(p, "", "x", kMissing), "");
  EXPECT_EQ(read(p, "A", "", kMissing), "");
  EXPECT_EQ(read(dir_ / "none.ini", "A", "k", kMissing), kMissing);
  EXPECT_FALSE(fs::exists(dir_ / "none.ini"));
}

TEST_F(IniTest, DocumentKeepsItsIndexAcrossEdits) {
  // Each edit moves the bytes behind it, so later lookups fail if stored positions are not kept up
  // to date. Adding k2 goes before the blank line and shifts [B]; "22" is longer than "2"; erasing
  // k1 shifts everything after it back.
  Document d("[A]\r\nk1=1\r\n\r\n[B]\r\nb=2\r\n");
  d.set("a", "k2", "2");
  d.set("B", "b", "22");
  d.set("C", "c", "3");
  EXPECT_TRUE(d.erase("A", "K1"));
  // The key is already gone, so a second erase reports false, whatever the letter case.
  EXPECT_FALSE(d.erase("A", "k1"));
  EXPECT_EQ(d.get("A", "k2", kMissing), "2");
  EXPECT_EQ(d.get("b", "B", kMissing), "22");
  EXPECT_EQ(d.get("c", "c", kMissing), "3");
  EXPECT_EQ(d.bytes(), "[A]\r\nk2=2\r\n\r\n[B]\r\nb=22\r\n[C]\r\nc=3\r\n");
  Document empty;
  EXPECT_EQ(empty.get("A", "k", kMissing), kMissing);
  empty.set("A", "k", "v");
  EXPECT_EQ(empty.bytes(), "[A]\r\nk=v\r\n");
}

// Many keys in one pass give the bytes that setting them one by one gives, over the files where
// placement is subtle: no final line end, LF only, a repeated section, a byte-order mark, keys set
// twice, names in other letter case, line breaks in values, unusable names.
TEST_F(IniTest, SetAllWritesWhatSetWritesKeyByKey) {
  const std::string docs[] = {
      "",
      "\xEF\xBB\xBF",
      "[a]\r\nx=1",
      "[a]\r\nx=1\r\n; note\r\n\r\n[b]\r\ny=2\r\n[A]\r\nz=3\r\n",
      "[a]\n\n[b]",
      "top=1\r\n[\xD6\xD0" "A]\r\nk = v \r\nempty=\r\n[c]\r\n; last",
  };
  // Names repeat on purpose: a/x is set to 1, changed, then 1 again, and the last value must win.
  // A key first created as k and later set as K keeps its first spelling.
  const std::vector<Entry> entries = {
      {"a", "x", "1"},        {"b", "new", "n"},    {"fresh", "k", "1"},  {"A", "X", "changed"},
      {"B", "NEW", "again"},  {"a", "y", "y1"},     {"Fresh", "k2", "2"}, {"中a", "k", "한"},
      {"中A", "empty", "e"},  {"c", "c1", "x\r\ny"}, {"", "k", "skipped"}, {"a", " ", "skipped"},
      {"other", "o", ""},     {"a", "x", "1"},      {"fresh", "K", "3"},  {"c", "c2", "two"},
  };
  for (const std::string& bytes : docs) {
    SCOPED_TRACE(bytes);
    Document one_by_one(bytes);
    for (const Entry& e : entries) one_by_one.set(e.section, e.key, e.value);
    Document batch(bytes);
    batch.set_all(entries);
    EXPECT_EQ(batch.bytes(), one_by_one.bytes());
    // Equal bytes do not prove an equal index, so lookups after the batch are compared too.
    for (const Entry& e : entries) EXPECT_EQ(batch.get(e.section, e.key, kMissing), one_by_one.get(e.section, e.key, kMissing));
  }
  Document d("[a]\r\nx=1");
  d.set_all(entries);
  // 한 has no GBK form and is stored as "?". The literal is split after \xD0 because a hex escape
  // would otherwise swallow the following letter a as another digit.
  EXPECT_EQ(d.bytes(), "[a]\r\nx=1\r\ny=y1\r\n[b]\r\nnew=again\r\n[fresh]\r\nk=3\r\nk2=2\r\n[\xD6\xD0" "a]\r\nk=?\r\n"
                       "empty=e\r\n[c]\r\nc1=x\r\nc2=two\r\n[other]\r\no=\r\n");
}

// A file saved as "UTF-8 with BOM": the first line is read after the mark, and writes keep the mark
// where it is and change no other byte.
TEST_F(IniTest, Utf8ByteOrderMarkIsSkippedAndKept) {
  const std::string bom = "\xEF\xBB\xBF";
  const std::string zhong = "\xD6\xD0";  // 中 in GBK
  const fs::path p = dir_ / "sl.ini";

  // The first header directly follows the mark, so [config] is found only if the mark is not taken
  // as part of that line.
  spit(p, bom + "[config]\r\nguard=" + zhong + "\r\n[x]\r\na=b\r\n");
  EXPECT_EQ(read(p, "CONFIG", "guard", kMissing), "中");
  EXPECT_EQ(read(p, "x", "a", kMissing), "b");
  spit(p, bom);
  EXPECT_EQ(read(p, "config", "guard", kMissing), kMissing);

  const struct {
    const char* what;
    std::string before;
    const char* section;
    const char* key;
    const char* value;  // nullptr: remove the key
    std::string after;
  } cases[] = {
      {"replaced in place", bom + "[config]\r\nguard=1\r\n[x]\r\na=b\r\n", "config", "guard", "22",
       bom + "[config]\r\nguard=22\r\n[x]\r\na=b\r\n"},
      {"new key in the first section", bom + "[config]\r\nguard=1\r\n[x]\r\na=b\r\n", "Config", "new", "5",
       bom + "[config]\r\nguard=1\r\nnew=5\r\n[x]\r\na=b\r\n"},
      {"first header without keys or line end", bom + "[config]", "config", "k", "v",
       bom + "[config]\r\nk=v\r\n"},
      {"new section", bom + "[config]\r\nguard=1", "other", "k", "v",
       bom + "[config]\r\nguard=1\r\n[other]\r\nk=v\r\n"},
      {"only the mark", bom, "config", "k", "v", bom + "[config]\r\nk=v\r\n"},
      {"removed from the first section", bom + "[config]\r\nguard=1\r\nb=2\r\n", "config", "guard", nullptr,
       bom + "[config]\r\nb=2\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    spit(p, c.before);
    // A null value selects removal, after which the read below must give the fallback.
    EXPECT_TRUE(c.value ? write(p, c.section, c.key, c.value) : remove(p, c.section, c.key));
    EXPECT_EQ(slurp(p), c.after);
    EXPECT_EQ(read(p, c.section, c.key, kMissing), c.value ? c.value : kMissing);
  }
}

TEST_F(IniTest, LargeFileReadsEveryKey) {
  // 100,000 keys over 1,000 sections: lookups go through the index, not a scan per key.
  std::string bytes;
  // Values are s * 100 + k, unique across the file: section 12, key 34 holds 1234. A lookup that
  // hits the wrong section or key therefore cannot pass by chance.
  for (int s = 0; s < 1000; ++s) {
    bytes += "[s" + std::to_string(s) + "]\r\n";
    for (int k = 0; k < 100; ++k)
      bytes += "k" + std::to_string(k) + "=" + std::to_string(s * 100 + k) + "\r\n";
  }
  const fs::path p = dir_ / "big.ini";
  spit(p, bytes);
  // Loaded once and queried 100,000 times, with upper-case names against lower-case ones in the
  // file.
  const Document d = Document::load(p);
  for (int s = 0; s < 1000; ++s)
    for (int k = 0; k < 100; ++k)
      ASSERT_EQ(d.get("S" + std::to_string(s), "K" + std::to_string(k), kMissing),
                std::to_string(s * 100 + k));
  EXPECT_TRUE(write(p, "s999", "k99", "last"));
  EXPECT_EQ(read(p, "s999", "k99", kMissing), "last");
  // The last value was 99999, five bytes, and "last" has four, so the file must shrink by exactly
  // one byte.
  EXPECT_EQ(slurp(p).size(), bytes.size() - std::string("99999").size() + 4);
}

TEST_F(IniTest, AtomicReplaceSwapsTheWholeFile) {
  const fs::path p = dir_ / "sl.ini";
  spit(p, "[A]\r\nk=old\r\n");
  std::ifstream held(p, std::ios::binary);  // a reader that opened the old file keeps it whole
  ASSERT_TRUE(replace_file_atomically(p, "[A]\r\nk=new\r\n"));
  std::ostringstream old;
  // Reading starts only after the replacement, so overwriting the file in place would show the new
  // bytes here.
  old << held.rdbuf();
  EXPECT_EQ(old.str(), "[A]\r\nk=old\r\n");
  EXPECT_EQ(slurp(p), "[A]\r\nk=new\r\n");
  EXPECT_EQ(entries().size(), 1u);
}

TEST_F(IniTest, FailedReplaceLeavesTheOldFileWhole) {
  // The temporary name beside this file is too long for the file system: nothing can be written.
  const fs::path p = dir_ / std::string(250, 'n');
  spit(p, "[A]\r\nk=old\r\n");
  EXPECT_FALSE(write(p, "A", "k", "new"));
  EXPECT_EQ(slurp(p), "[A]\r\nk=old\r\n");
  // The one entry is the old file itself; a partly made temporary file would be a second.
  EXPECT_EQ(entries().size(), 1u);

  // The rename fails (a directory stands there): the temporary file is removed again.
  const fs::path d = dir_ / "dir.ini";
  fs::create_directory(d);
  EXPECT_FALSE(replace_file_atomically(d, "x"));
  EXPECT_TRUE(fs::is_directory(d));
  // The two entries are the long-named file from above and the directory.
  EXPECT_EQ(entries().size(), 2u);

  // An existing file that cannot be read is not overwritten from an empty document.
  EXPECT_FALSE(write(d, "A", "k", "v"));
  EXPECT_TRUE(fs::is_directory(d));
}

}  // namespace
}  // namespace sk::ini
