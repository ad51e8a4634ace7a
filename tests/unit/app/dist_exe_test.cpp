// The shipped exe: PE32 GUI for i386, importing system DLLs only, carrying its icon, version 8.97 and
// its manifest. Read straight from the file's headers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// Holds the whole file in b, with the header offsets that load() fills in once. The readers copy
// bytes with memcpy, so a field may sit at any alignment; the values come out in host byte order,
// which fits the file's fields on a little-endian host.
struct Pe {
  std::vector<uint8_t> b;
  // The bounds check is made on the last byte, o + 3, and the pointer then steps back, so one at()
  // covers all four bytes. A read past the end throws std::out_of_range instead of returning stray
  // memory.
  uint32_t u32(size_t o) const { uint32_t v; std::memcpy(&v, &b.at(o + 3) - 3, 4); return v; }
  uint16_t u16(size_t o) const { uint16_t v; std::memcpy(&v, &b.at(o + 1) - 1, 2); return v; }
  size_t pe = 0, opt = 0, sections = 0;
  int nsections = 0;

  // Turns an address in the loaded image into an offset in the file by finding the section that
  // holds it; section headers are 40 bytes each. With a section at va 0x1000 and raw 0x400, rva
  // 0x1234 gives 0x400 + 0x234 = 0x634.
  size_t file_offset(uint32_t rva) const {
    for (int i = 0; i < nsections; ++i) {
      size_t s = sections + static_cast<size_t>(i) * 40;
      // An address counts as inside when either the virtual size (+8) or the raw size (+16)
      // reaches it.
      uint32_t va = u32(s + 12), size = std::max(u32(s + 8), u32(s + 16)), raw = u32(s + 20);
      if (rva >= va && rva < va + size) return raw + (rva - va);
    }
    throw std::out_of_range("rva outside the sections");
  }
  // The data directories start 96 bytes into a PE32 optional header, 8 bytes each: index 1
  // (imports) is at opt + 104, index 2 (resources) at opt + 112. A PE32+ header has them
  // elsewhere.
  uint32_t directory_rva(int index) const { return u32(opt + 96 + static_cast<size_t>(index) * 8); }
};

// Each offset is derived from the one before, so the order matters. An absent or very short file
// already throws at the read of 0x3C.
Pe load(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  Pe pe;
  pe.b.assign(std::istreambuf_iterator<char>(f), {});
  pe.pe = pe.u32(0x3C);
  // 4 bytes of signature and 20 of file header come before the optional header.
  pe.opt = pe.pe + 24;
  pe.nsections = pe.u16(pe.pe + 6);
  // The section table follows the optional header, whose length the file header itself states.
  pe.sections = pe.opt + pe.u16(pe.pe + 20);
  return pe;
}

std::string upper(std::string s) {
  // toupper is undefined for negative values, hence the detour through unsigned char.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

TEST(DistExe, IsA32BitGuiProgramImportingSystemDllsOnly) {
  const std::filesystem::path exe = SK_DIST_EXE;
  if (!std::filesystem::exists(exe)) GTEST_SKIP() << "dist exe not built: " << exe;
  Pe pe = load(exe);
  // Fatal, since every later offset hangs on this header.
  ASSERT_EQ(std::memcmp(pe.b.data() + pe.pe, "PE\0\0", 4), 0);
  EXPECT_EQ(pe.u16(pe.pe + 4), 0x14c) << "machine i386";
  EXPECT_EQ(pe.u16(pe.opt), 0x10b) << "PE32 optional header";
  EXPECT_EQ(pe.u16(pe.opt + 68), 2) << "GUI subsystem";
  // Downloaded and carried around by its users: the exe with its pictures and libraries stays small.
  EXPECT_LT(pe.b.size(), 4'000'000u) << "the exe grew past 4 MB";

  const std::set<std::string> system = {
      "KERNEL32.DLL", "USER32.DLL",   "GDI32.DLL",   "ADVAPI32.DLL", "COMCTL32.DLL", "SHELL32.DLL",
      "MSVCRT.DLL",   "UXTHEME.DLL",  "WINMM.DLL",   "SHLWAPI.DLL",  "OLE32.DLL",    "OLEAUT32.DLL",
      "VERSION.DLL",  "WININET.DLL",  "COMDLG32.DLL", "MSIMG32.DLL", "WS2_32.DLL",   "CRYPT32.DLL",
      "IMM32.DLL",    "NTDLL.DLL",    "PSAPI.DLL",   "DWMAPI.DLL"};
  std::vector<std::string> imports;
  // Import descriptors are 20 bytes each and the table carries no count: the one whose name
  // address (+12) is zero ends it.
  for (size_t d = pe.file_offset(pe.directory_rva(1));; d += 20) {
    uint32_t name = pe.u32(d + 12);
    if (!name) break;
    imports.emplace_back(reinterpret_cast<const char*>(&pe.b.at(pe.file_offset(name))));
  }
  EXPECT_FALSE(imports.empty());
  for (const auto& dll : imports) EXPECT_TRUE(system.count(upper(dll))) << "non-system import " << dll;

  // Resource types at the root: icon (3), icon group (14), version (16), manifest (24).
  size_t root = pe.file_offset(pe.directory_rva(2));
  // A resource directory counts its named entries at +12 and its numbered ones at +14; the 8-byte
  // entries follow at +16.
  int entries = pe.u16(root + 12) + pe.u16(root + 14);
  std::set<uint32_t> types;
  for (int i = 0; i < entries; ++i) types.insert(pe.u32(root + 16 + static_cast<size_t>(i) * 8));
  for (uint32_t t : {3u, 14u, 16u, 24u}) EXPECT_TRUE(types.count(t)) << "resource type " << t;

  std::string bytes(pe.b.begin(), pe.b.end());
  // The four bytes are the little-endian signature 0xFEEF04BD that opens the fixed version record;
  // the file version's high half stands 8 bytes after it.
  size_t fixed = bytes.find(std::string("\xBD\x04\xEF\xFE", 4));
  ASSERT_NE(fixed, std::string::npos) << "no fixed version record";
  EXPECT_EQ(pe.u32(fixed + 8), (8u << 16) | 97u) << "file version 8.97";
  EXPECT_NE(bytes.find("PerMonitorV2"), std::string::npos);
  EXPECT_NE(bytes.find("Microsoft.Windows.Common-Controls"), std::string::npos);
}

// The RCDATA resource of that name: its bytes; empty when there is none.
std::string rcdata(const Pe& pe, const std::string& wanted) {
  // The tree has three levels: type, name, language. Offsets inside it count from the root, not
  // from the start of the image.
  const size_t root = pe.file_offset(pe.directory_rva(2));
  auto entries = [&](size_t dir) {
    std::vector<std::pair<uint32_t, uint32_t>> out;  // name or id, offset
    const int n = pe.u16(dir + 12) + pe.u16(dir + 14);
    for (int i = 0; i < n; ++i) out.emplace_back(pe.u32(dir + 16 + static_cast<size_t>(i) * 8), pe.u32(dir + 20 + static_cast<size_t>(i) * 8));
    return out;
  };
  for (const auto& [type, types] : entries(root)) {
    // The high bit of an entry's offset marks a subdirectory; the other 31 bits are the offset.
    if (type != 10 || !(types & 0x80000000u)) continue;
    for (const auto& [name, names] : entries(root + (types & 0x7fffffffu))) {
      // In the first field the high bit means a string name; numbered resources are passed over.
      if (!(name & 0x80000000u) || !(names & 0x80000000u)) continue;
      const size_t at = root + (name & 0x7fffffffu);
      std::string text;
      // The name is a 16-bit length followed by UTF-16 units without a terminator. Each unit is
      // narrowed to a char, which suits ASCII names.
      for (int i = 0; i < pe.u16(at); ++i) text += static_cast<char>(pe.u16(at + 2 + static_cast<size_t>(i) * 2));
      if (text != wanted) continue;
      const auto languages = entries(root + (names & 0x7fffffffu));
      if (languages.empty()) return {};
      // The first language is taken. Its data entry holds an image address, unlike the offsets
      // above it, and then the size.
      const size_t data = root + languages.front().second;
      const size_t from = pe.file_offset(pe.u32(data));
      return std::string(pe.b.begin() + static_cast<std::ptrdiff_t>(from), pe.b.begin() + static_cast<std::ptrdiff_t>(from + pe.u32(data + 4)));
    }
  }
  return {};
}

// A start knows the carried files by these ids without reading them: each must name exactly the bytes
// the exe carries (the first 16 hex digits of their SHA-256).
TEST(DistExe, CarriedIdsNameTheCarriedBytes) {
  const std::filesystem::path exe = SK_DIST_EXE;
  if (!std::filesystem::exists(exe)) GTEST_SKIP() << "dist exe not built: " << exe;
  const Pe pe = load(exe);
  for (const std::string name : {"SLATEINPUT", "DESKTOPENGINE"}) {
    const std::string bytes = rcdata(pe, name), id = rcdata(pe, "CARRIED_" + name);
    ASSERT_GT(bytes.size(), 1000u) << name;
    ASSERT_EQ(id.size(), 16u) << name;
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("sk-carried-" + std::to_string(getpid()) + "-" + name);
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // sha256sum opens the file.
    std::ofstream(file, std::ios::binary) << bytes;
    // Stays empty when the command cannot run or prints nothing, and the comparison with the
    // 16-character id then fails.
    std::string digest;
    if (FILE* p = popen(("sha256sum '" + file.string() + "'").c_str(), "r")) {
      char line[128] = {};
      if (std::fgets(line, sizeof line, p)) digest = line;
      pclose(p);
    }
    std::filesystem::remove(file);
    EXPECT_EQ(id, digest.substr(0, 16)) << name;
  }
}

}  // namespace
