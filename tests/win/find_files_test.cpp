// find_files with the system's wildcard matching: which names are listed, pattern order, directory
// prefix, recursion, and the per-entry callback.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "script/library.h"

namespace {

namespace fs = std::filesystem;

// The file names differ in case, prefix, extension and depth, so each pattern has near misses to
// leave out.
struct FindFiles : ::testing::Test {
  void SetUp() override {
    dir = fs::temp_directory_path() / ("sk-find-" + std::to_string(GetCurrentProcessId()));
    fs::remove_all(dir);
    fs::create_directories(dir / "sub");
    for (const char* n : {"zuroro_a.ini", "ZURORO_B.INI", "zuroro.ini", "my_zuroro.ini", "zuroro_c.txt",
                          "tool.exe", "run.bat", "sub/zuroro_s.ini", "sub/x.exe"})
      std::ofstream(dir / n) << "x";
  }
  void TearDown() override { fs::remove_all(dir); }
  // For results whose order is left to the system's directory listing.
  static std::vector<std::string> sorted(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
  }
  fs::path dir;
};

TEST_F(FindFiles, ListsScriptsByTheSystemsMatching) {
  int calls = 0;
  auto names = sk::script::list_scripts(dir, [&] { ++calls; });
  // Byte order puts capitals before small letters and '.' before '_'.
  EXPECT_EQ(sorted(names), (std::vector<std::string>{"ZURORO_B.INI", "zuroro.ini", "zuroro_a.ini"}));
  // The callback runs once for each listed name; my_zuroro.ini and zuroro_c.txt do not count.
  EXPECT_EQ(calls, 3);
}

TEST_F(FindFiles, PatternsInOrderThenSubdirectoriesWithDirectoryPrefix) {
  auto names = sk::script::find_files(dir, "*.exe|*.bat", {});
  // Compared unsorted: tool.exe comes first because its pattern does, though run.bat precedes it
  // in the alphabet.
  EXPECT_EQ(names, (std::vector<std::string>{"tool.exe", "run.bat"}));
  sk::script::FindOptions o;
  o.include_directory = true;
  o.recurse = true;
  names = sk::script::find_files(dir, "*.exe|zuroro_s.ini", o);
  ASSERT_EQ(names.size(), 3u);
  EXPECT_EQ(fs::path(names[0]), dir / "tool.exe");  // the directory's own matches first
  // The order within the subdirectory is left open, so these two are sorted before comparing.
  EXPECT_EQ(sorted({names[1], names[2]}), sorted({(dir / "sub" / "x.exe").string(), (dir / "sub" / "zuroro_s.ini").string()}));
  // A missing directory gives an empty list, not an exception.
  EXPECT_TRUE(sk::script::find_files(dir / "missing", "*.ini", {}).empty());
}

}  // namespace
