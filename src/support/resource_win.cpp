/*
 * Looks up a resource in the running exe and returns a view of its bytes, or an empty span when a
 * step fails.
 */
#include "support/resource_win.h"

namespace sk {

std::span<const uint8_t> resource_bytes(const wchar_t* name, const wchar_t* type) {
  HMODULE exe = GetModuleHandleW(nullptr);
  HRSRC res = FindResourceW(exe, name, type);
  if (!res) return {};
  HGLOBAL data = LoadResource(exe, res);
  const void* bytes = data ? LockResource(data) : nullptr;
  if (!bytes) return {};
  return {static_cast<const uint8_t*>(bytes), SizeofResource(exe, res)};
}

}  // namespace sk
