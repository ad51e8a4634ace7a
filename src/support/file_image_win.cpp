#include "support/file_image_win.h"

#include "support/resource_win.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "support/handle_win.h"

namespace sk {
namespace {

// True when the file holds exactly these bytes.
bool same_bytes(const std::filesystem::path& path, std::span<const std::byte> bytes) {
  FileHandle f{CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr)};
  if (!f) return false;
  LARGE_INTEGER size;
  if (!GetFileSizeEx(f.get(), &size) || static_cast<uint64_t>(size.QuadPart) != bytes.size()) return false;
  std::vector<std::byte> buf(64 * 1024);
  for (size_t done = 0; done < bytes.size();) {
    DWORD got = 0;
    const DWORD want = static_cast<DWORD>(std::min(buf.size(), bytes.size() - done));
    if (!ReadFile(f.get(), buf.data(), want, &got, nullptr) || got == 0) return false;
    if (std::memcmp(buf.data(), bytes.data() + done, got) != 0) return false;
    done += got;
  }
  return true;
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

ImagePut put_image(std::span<const std::byte> image, const std::filesystem::path& target) {
  if (image.empty() || target.empty()) return ImagePut::Failed;
  // Kept only when it is byte for byte ours: an older version or a planted file of the same size is
  // replaced.
  if (same_bytes(target, image)) return ImagePut::Kept;
  // Written beside the target and moved over it: a second copy starting at the same moment never loads
  // a half-written file.
  std::filesystem::path part = target;
  part += L"." + std::to_wstring(GetCurrentProcessId()) + L".part";
  if (!write_file(part, image) || !MoveFileExW(part.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING)) {
    DeleteFileW(part.c_str());
    return ImagePut::Failed;
  }
  return ImagePut::Written;
}

}  // namespace sk
