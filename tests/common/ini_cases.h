/*
 * Describes the wanted behaviour of an INI store as data: file contents, lookups with their
 * answers, and edits with the file before and after. A read row points at its file by id, so those
 * two tables belong together, while an edit row carries its own starting content. Names and wanted
 * values are UTF-8 but file contents are GBK, so running the rows also exercises the conversion
 * between them. The tables are built on the first call and handed out by const reference, so
 * callers share one copy.
 */
#pragma once
// Tricky profile files shared by the unit tests of the INI store and by the win tests that hold the
// store against the system's GetPrivateProfileStringA / WritePrivateProfileStringA.
// File bytes are GBK; section, key and value names are UTF-8 (the store's interface).
#include <optional>
#include <string>
#include <vector>

namespace sk::test {

struct IniFile {
  const char* id;
  // Filled from plain literals, which end at the first NUL; content with a NUL inside would need
  // an explicit length.
  std::string bytes;
};

struct IniRead {
  const char* file;  // IniFile::id
  const char* section;
  const char* key;
  // An empty string means the key was found without a value, which is not the same as nullopt: in
  // "blanks" the line "k2=" gives "", while in "comments" the line "novalue" has no '=' and counts
  // as missing.
  std::optional<std::string> want;  // nullopt: missing (the fallback comes back)
};

struct IniEdit {
  const char* id;
  std::optional<std::string> before;  // nullopt: no file
  enum Op { Write, Remove } op;
  const char* section;
  const char* key;
  // nullptr in the Remove rows, so op has to be looked at before a std::string is made of it.
  const char* value;                 // Write only
  // Holds the entire file, not just the changed line, so untouched sections, blanks and line ends
  // are pinned as well. Rows without effect repeat the content of before.
  std::optional<std::string> after;  // nullopt: still no file
};

// GBK spellings used below.
#define SK_GBK_ZHONG "\xD6\xD0"      // 中
// These spellings are literals of their own because a hex escape swallows all hex digits after it:
// "\xD0" and "A]" written as one literal would be read as the escape \xD0A. Adjacent literals are
// joined only after their escapes have been read.
#define SK_GBK_WEN "\xCE\xC4"        // 文
#define SK_GBK_SHEZHI "\xC9\xE8\xD6\xC3"  // 设置
#define SK_GBK_JIAN "\xBC\xFC"       // 键
#define SK_GBK_ZHI "\xD6\xB5"        // 值
// 0x41 and 0x61 are as far apart as 'A' and 'a', so folding case byte by byte would turn this
// character into the next one and mix up two different names.
#define SK_GBK_LAO "\xB0\x41"        // 癆 U+7646: trail byte 'A'
#define SK_GBK_YIN "\xB0\x61"        // 癮 U+766E: trail byte 'a'
// A byte-wise scan for the closing bracket would stop at this trail byte and cut the section name
// in half; the scan has to step over whole characters.
#define SK_GBK_LAI "\xB0\x5D"        // 癩 U+7669: trail byte ']'
#define SK_GBK_FW_A "\xA3\xC1"       // full-width Ａ
#define SK_GBK_IDEO_SPACE "\xA1\xA1"  // U+3000

// Values around a limit of 10,239 bytes: ascii is 61 bytes over it, exact just fits, and of the
// two-byte characters in hanzi 5,119 fit whole (10,238 bytes), the odd byte left being dropped
// rather than returned as half a character. The short key at the end shows that overlong lines do
// not disturb what follows them.
inline std::string long_value_file() {
  std::string s = "[A]\r\nascii=" + std::string(10300, 'x') + "\r\nhanzi=";
  for (int i = 0; i < 5200; ++i) s += SK_GBK_ZHONG;  // 10,400 bytes: 10,239 falls inside a character
  s += "\r\nexact=" + std::string(10239, 'y') + "\r\nafter=1\r\n";
  return s;
}

// Counts units, not bytes: 5,119 times 中 is 15,357 bytes of UTF-8 but 10,238 of GBK, and the
// length limit is measured in GBK.
inline std::string repeat(const char* unit, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += unit;
  return s;
}

inline const std::vector<IniFile>& ini_files() {
  static const std::vector<IniFile> files = {
      {"case", "[Config]\r\nGkey=65\r\nMouse_Type=1\r\n"},
      {"duplicates", "[A]\r\nk=1\r\nK=2\r\n[B]\r\nx=1\r\n[a]\r\nk=3\r\nonly_in_second=4\r\n"},
      {"lf_no_final_newline", "[A]\nk1=v1\nk2=v2"},
      {"blanks", "  [ A ]  \r\n  k1 = v 1 \t\r\nk2=\r\nk3 =  \r\n\tk4\t=x\r\n"},
      {"comments", "; header\r\n[A]\r\n;k=1\r\n  ; k2=2\r\nk=real\r\nnovalue\r\n=nameless\r\n"},
      {"before_first_section", "x=0\r\n[A]\r\nx=1\r\n"},
      {"gbk_names",
       "[" SK_GBK_ZHONG "A]\r\n" SK_GBK_JIAN "=" SK_GBK_ZHI "\r\n"
       "[" SK_GBK_LAO "]\r\nx=" SK_GBK_ZHONG SK_GBK_WEN "\r\n"
       "[" SK_GBK_LAI "]\r\ny=2\r\n"
       "[S]\r\n" SK_GBK_LAO "=lao\r\n"},
      {"full_width", "[" SK_GBK_FW_A "]\r\nf=1\r\n"},
      {"ideographic_space", "[A]\r\nk=" SK_GBK_IDEO_SPACE "v" SK_GBK_IDEO_SPACE "\r\n"},
      {"quotes", "[A]\r\nq=\"quoted\"\r\ns='single'\r\n"},
      {"long_values", long_value_file()},
      {"empty", ""},
  };
  return files;
}

inline const std::vector<IniRead>& ini_reads() {
  // Only the first section of a name is searched, and in it the first key wins: in "duplicates" k
  // is 1, and only_in_second is missing although a later [a] has it. ASCII blanks around names and
  // values are trimmed, inner ones stay ("v 1"), and U+3000 is not a blank. Quotes remain part of
  // the value.
  static const std::vector<IniRead> reads = {
      {"case", "config", "gkey", "65"},
      {"case", "CONFIG", "GKEY", "65"},
      {"case", "config", "mouse_type", "1"},
      {"case", "config", "missing", std::nullopt},
      {"duplicates", "A", "k", "1"},
      {"duplicates", "a", "only_in_second", std::nullopt},
      {"duplicates", "B", "x", "1"},
      {"lf_no_final_newline", "A", "k1", "v1"},
      {"lf_no_final_newline", "A", "k2", "v2"},
      {"blanks", "A", "k1", "v 1"},
      {"blanks", "A", " k1 ", "v 1"},
      {"blanks", "A", "k2", ""},
      {"blanks", "A", "k3", ""},
      {"blanks", "A", "k4", "x"},
      {"comments", "A", "k", "real"},
      {"comments", "A", ";k", std::nullopt},
      {"comments", "A", "novalue", std::nullopt},
      {"before_first_section", "A", "x", "1"},
      {"gbk_names", "中a", "键", "值"},
      {"gbk_names", "中A", "键", "值"},
      {"gbk_names", "\u7646", "x", "中文"},
      {"gbk_names", "\u766E", "x", std::nullopt},  // differs from 癆 only in a trail byte's case
      {"gbk_names", "\u7669", "y", "2"},
      {"gbk_names", "s", "\u7646", "lao"},
      {"gbk_names", "s", "\u766E", std::nullopt},
      {"full_width", "\uFF21", "f", "1"},
      {"full_width", "\uFF41", "f", std::nullopt},  // only ASCII letters fold
      {"ideographic_space", "A", "k", "\u3000v\u3000"},
      {"quotes", "A", "q", "\"quoted\""},
      {"quotes", "A", "s", "'single'"},
      {"long_values", "A", "ascii", std::string(10239, 'x')},
      {"long_values", "A", "hanzi", repeat("中", 5119)},
      {"long_values", "A", "exact", std::string(10239, 'y')},
      {"long_values", "A", "after", "1"},
      {"empty", "A", "k", std::nullopt},
  };
  return reads;
}

inline const std::vector<IniEdit>& ini_edits() {
  using E = IniEdit;
  // A write changes only the bytes of the value, so "  k1 = v 1 \t" becomes "  k1 = w \t". A new
  // key goes right after the last key of the first matching section, ahead of blank lines and
  // comments; a new section goes to the end. Added lines end in CRLF even in an LF file, and an
  // unterminated last line is closed with CRLF first. A removal takes the line together with its
  // line end. Empty or blank names change nothing and create no file.
  static const std::vector<IniEdit> edits = {
      {"new file", std::nullopt, E::Write, "设置", "键", "值",
       "[" SK_GBK_SHEZHI "]\r\n" SK_GBK_JIAN "=" SK_GBK_ZHI "\r\n"},
      {"replace in place", "[A]\r\nk1=v1\r\nk2=v2\r\n", E::Write, "A", "k1", "new",
       "[A]\r\nk1=new\r\nk2=v2\r\n"},
      {"replace, other case", "[Config]\r\nGkey=65\r\n", E::Write, "config", "gkey", "36",
       "[Config]\r\nGkey=36\r\n"},
      {"replace keeps the blanks", "  [ A ]  \r\n  k1 = v 1 \t\r\nk2=\r\n", E::Write, "A", "k1", "w",
       "  [ A ]  \r\n  k1 = w \t\r\nk2=\r\n"},
      {"fill an empty value", "[A]\r\nk2=\r\nk3 =  \r\n", E::Write, "A", "k3", "x",
       "[A]\r\nk2=\r\nk3 =  x\r\n"},
      {"append after the last key", "[A]\r\nk1=v1\r\n\r\n; about B\r\n[B]\r\nb=1\r\n", E::Write, "A",
       "k2", "v2", "[A]\r\nk1=v1\r\nk2=v2\r\n\r\n; about B\r\n[B]\r\nb=1\r\n"},
      {"append to an LF file without final newline", "[A]\nk1=v1\nk2=v2", E::Write, "A", "k3", "v3",
       "[A]\nk1=v1\nk2=v2\r\nk3=v3\r\n"},
      {"append to a section without keys", "[A]\r\n[B]\r\nb=1\r\n", E::Write, "a", "k", "1",
       "[A]\r\nk=1\r\n[B]\r\nb=1\r\n"},
      {"append after a header without newline", "[A]", E::Write, "A", "k", "1", "[A]\r\nk=1\r\n"},
      {"new section at the end", "[A]\r\nk=1", E::Write, "B", "x", "1", "[A]\r\nk=1\r\n[B]\r\nx=1\r\n"},
      {"duplicates: first section only", "[A]\r\nk=1\r\n[a]\r\nk=3\r\n", E::Write, "A", "k", "9",
       "[A]\r\nk=9\r\n[a]\r\nk=3\r\n"},
      {"duplicates: append to the first", "[A]\r\nk=1\r\n[a]\r\nz=3\r\n", E::Write, "A", "z", "5",
       "[A]\r\nk=1\r\nz=5\r\n[a]\r\nz=3\r\n"},
      {"duplicate keys: first one", "[A]\r\nk=1\r\nk=2\r\n", E::Write, "A", "k", "9", "[A]\r\nk=9\r\nk=2\r\n"},
      {"trail byte 'a' is another key", "[S]\r\n" SK_GBK_LAO "=1\r\n", E::Write, "S", "\u766E", "2",
       "[S]\r\n" SK_GBK_LAO "=1\r\n" SK_GBK_YIN "=2\r\n"},
      {"GBK value replaced", "[" SK_GBK_ZHONG "A]\r\nk=" SK_GBK_WEN "\r\n", E::Write, "中a", "k", "中文",
       "[" SK_GBK_ZHONG "A]\r\nk=" SK_GBK_ZHONG SK_GBK_WEN "\r\n"},
      {"same value: no change", "[A]\r\nk = 1\r\n", E::Write, "A", "k", "1", "[A]\r\nk = 1\r\n"},
      {"empty section name", std::nullopt, E::Write, "", "k", "1", std::nullopt},
      {"empty key name", std::nullopt, E::Write, "A", "", "1", std::nullopt},
      {"blank key name", "[A]\r\n", E::Write, "A", "  ", "1", "[A]\r\n"},
      {"remove", "[A]\r\nk1=v1\r\nk2=v2\r\n", E::Remove, "A", "k1", nullptr, "[A]\r\nk2=v2\r\n"},
      {"remove, other case", "[a]\r\nK1=v1\r\n[B]\r\nk1=x\r\n", E::Remove, "A", "k1", nullptr,
       "[a]\r\n[B]\r\nk1=x\r\n"},
      {"remove the last line without newline", "[A]\nk0=0\nk=1", E::Remove, "A", "k", nullptr,
       "[A]\nk0=0\n"},
      {"remove a missing key", "[A]\r\nk=1\r\n", E::Remove, "A", "nope", nullptr, "[A]\r\nk=1\r\n"},
      {"remove from no file", std::nullopt, E::Remove, "A", "k", nullptr, std::nullopt},
      {"remove the first duplicate only", "[A]\r\nk=1\r\nk=2\r\n", E::Remove, "A", "k", nullptr,
       "[A]\r\nk=2\r\n"},
  };
  return edits;
}

}  // namespace sk::test
