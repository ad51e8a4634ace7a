#pragma once
// Program-wide values, fixed once during start-up and read by every subsystem.
#include <cstdint>
#include <filesystem>
#include <string>

#include "net/notices.h"

namespace sk {

inline constexpr int32_t kVersionNumber = 8970;  // version 8.97 times 1000
inline constexpr const char* kTitle = "霜岭挂机订阅版8.97";
inline constexpr const char* kEnglishName = "SlateKeeper";
inline constexpr const char* kMainWindowClass = "Raduvoruza_RavAvu_rure";

struct ProgramValues {
  std::filesystem::path program_dir;  // directory of the executable
  std::filesystem::path temp_dir;     // the user's temporary-files directory
  std::filesystem::path plugin_dir;   // program_dir \ plugin
  std::filesystem::path settings_path;          // program_dir \ sl.ini
  std::filesystem::path custom_background_path; // program_dir \ 霜岭订阅版霜岭图.jpg
  int notice_sync = 0;                // 1 when the notice file was obtained
  net::Notices notices;               // the notice values of this run (the fallbacks when not obtained)
};

ProgramValues make_program_values(const std::filesystem::path& program_dir,
                                  const std::filesystem::path& temp_dir);

// Default text style of the script viewer.
struct TextStyle {
  std::string face = "宋体";
  int size = 9;
  uint32_t colour = 0xFF000000;
};

}  // namespace sk
