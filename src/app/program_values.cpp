/*
 * Derives the program's file and directory paths from two given directories, without touching the
 * disk, and leaves the notice fields at their defaults.
 */
#include "app/program_values.h"

namespace sk {

ProgramValues make_program_values(const std::filesystem::path& program_dir,
                                  const std::filesystem::path& temp_dir) {
  ProgramValues v;
  // No trailing separator: later code joins names onto these.
  v.program_dir = program_dir.has_filename() ? program_dir : program_dir.parent_path();
  // A path ending in a separator has no filename part, and its parent_path() is the same directory
  // without that separator.
  v.temp_dir = temp_dir.has_filename() ? temp_dir : temp_dir.parent_path();
  v.plugin_dir = v.program_dir / "plugin";
  v.settings_path = v.program_dir / "sl.ini";
  v.custom_background_path = v.program_dir / std::filesystem::path(u8"霜岭订阅版霜岭图.jpg");
  return v;
}

}  // namespace sk
