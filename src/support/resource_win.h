#pragma once
// Data the exe carries in its resources (pictures, the enhanced component).
#include <windows.h>

#include <cstdint>
#include <span>

namespace sk {

// The bytes of resource `name` of `type` in the running exe: mapped with the image, so they live as long
// as the process and are never freed. Empty when the exe has no such resource.
std::span<const uint8_t> resource_bytes(const wchar_t* name, const wchar_t* type);

}  // namespace sk
