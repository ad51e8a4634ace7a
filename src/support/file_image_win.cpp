/*
 * Writes images carried in the exe to disk and avoids rewriting or even rereading them at later
 * starts. put_image first compares the target's size and write time with a small record file; if
 * that fails it compares the bytes, and only if those differ does it replace the file. Afterwards
 * it renews the record from the target's current stamp. Both the image and its record go through
 * replace_file, which writes a temporary neighbour and renames it.
 */
#include "support/file_image_win.h"

#include "support/resource_win.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "support/byte_hash.h"
#include "support/carried_record.h"
#include "support/handle_win.h"

namespace sk {
namespace {

// True when the file holds exactly these bytes.
bool same_bytes(const std::filesystem::path& path, std::span<const std::byte> bytes) {
  // Without FILE_SHARE_WRITE the open fails while another process has the file open for writing;
  // that counts as different, as does a missing file.
  FileHandle f{CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr)};
  if (!f) return false;
  LARGE_INTEGER size;
  if (!GetFileSizeEx(f.get(), &size) || static_cast<uint64_t>(size.QuadPart) != bytes.size()) return false;
  std::vector<std::byte> buf(64 * 1024);
  for (size_t done = 0; done < bytes.size();) {
    DWORD got = 0;
    const DWORD want = static_cast<DWORD>(std::min(buf.size(), bytes.size() - done));
    // A read of zero bytes means the file ended early; without this test the loop would never
    // advance.
    if (!ReadFile(f.get(), buf.data(), want, &got, nullptr) || got == 0) return false;
    if (std::memcmp(buf.data(), bytes.data() + done, got) != 0) return false;
    done += got;
  }
  return true;
}

std::optional<FileStamp> stamp_of(const std::filesystem::path& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return std::nullopt;
  // Widened before the shift, since shifting a 32-bit DWORD by 32 is undefined. High 1 and low 5
  // give 4294967301.
  auto join = [](DWORD high, DWORD low) { return static_cast<uint64_t>(high) << 32 | low; };
  return FileStamp{join(data.nFileSizeHigh, data.nFileSizeLow),
                   join(data.ftLastWriteTime.dwHighDateTime, data.ftLastWriteTime.dwLowDateTime)};
}

// A record is one short line; anything longer is not one.
std::string read_small(const std::filesystem::path& path) {
  FileHandle f{CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr)};
  if (!f) return {};
  // A valid record has at most 59 characters. A longer file is cut at 128, which still cannot
  // equal one.
  std::string text(128, '\0');
  DWORD got = 0;
  if (!ReadFile(f.get(), text.data(), static_cast<DWORD>(text.size()), &got, nullptr)) return {};
  text.resize(got);
  return text;
}

bool write_file(const std::filesystem::path& path, std::span<const std::byte> bytes) {
  FileHandle f{CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr)};
  if (!f) return false;
  DWORD written = 0;
  return WriteFile(f.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
         written == bytes.size();
}

}  // namespace

std::span<const std::byte> carried_resource(const wchar_t* name) {
  return std::as_bytes(resource_bytes(name, RT_RCDATA));
}

std::optional<uint64_t> carried_id(const wchar_t* name) {
  const std::span<const std::byte> text = carried_resource((std::wstring(L"CARRIED_") + name).c_str());
  // The digits are not null-terminated, so the length is checked here and passed on as the end
  // pointer.
  if (text.size() != 16) return std::nullopt;
  const char* first = reinterpret_cast<const char*>(text.data());
  uint64_t id = 0;
  const auto [end, error] = std::from_chars(first, first + text.size(), id, 16);
  // from_chars stops quietly at the first character that is not a hex digit; the end test rejects
  // such partly read text.
  if (error != std::errc() || end != first + text.size()) return std::nullopt;
  return id;
}

bool replace_file(std::span<const std::byte> bytes, const std::filesystem::path& target) {
  std::filesystem::path part = target;
  // The process id keeps two running copies from writing the same temporary file, and staying in
  // the target's directory keeps the move a rename within one volume.
  part += L"." + std::to_wstring(GetCurrentProcessId()) + L".part";
  if (!write_file(part, bytes) || !MoveFileExW(part.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING)) {
    DeleteFileW(part.c_str());
    return false;
  }
  return true;
}

std::filesystem::path carried_record_path(const std::filesystem::path& temp_dir, const std::filesystem::path& target) {
  // put_image takes the empty path to mean "no record" and then compares bytes every time.
  if (temp_dir.empty() || !temp_dir.is_absolute()) return {};
  const std::wstring& name = target.native();
  // Hashes the path as spelled, so another spelling of the same target gets its own record.
  const uint64_t h = byte_hash(std::as_bytes(std::span(name.data(), name.size())));
  wchar_t file[48];
  swprintf(file, 48, L"SlateKeeper-%016llx.carried", static_cast<unsigned long long>(h));
  return temp_dir / file;
}

ImagePut put_image(std::span<const std::byte> image, const std::filesystem::path& target,
                   const std::filesystem::path& record, std::optional<uint64_t> image_id) {
  if (image.empty() || target.empty()) return ImagePut::Failed;
  // A given id spares hashing the image, and without a record no hash is needed at all.
  const uint64_t hash = record.empty() ? 0 : image_id ? *image_id : byte_hash(image);
  if (!record.empty()) {
    const auto now = stamp_of(target);
    if (now && carried_record_matches(read_small(record), hash, *now)) return ImagePut::Kept;
  }
  // Kept only when it is byte for byte ours: an older version or a planted file of the same size is
  // replaced. Written beside the target and moved over it: a second copy starting at the same moment
  // never loads a half-written file.
  ImagePut put = ImagePut::Kept;
  if (!same_bytes(target, image)) put = replace_file(image, target) ? ImagePut::Written : ImagePut::Failed;
  if (put != ImagePut::Failed && !record.empty()) {
    // Stamped again here because replacing the file changed its write time. The result of writing
    // the record is ignored: losing it only costs a byte comparison at the next start.
    if (const auto now = stamp_of(target)) {
      const std::string text = carried_record(hash, *now);
      replace_file(std::as_bytes(std::span(text.data(), text.size())), record);
    }
  }
  return put;
}

}  // namespace sk
