#pragma once
// Files the exe carries as resources and writes out (the enhanced input component, the desktop
// engine): the resource's bytes, and a file kept only while it holds exactly those bytes.
#include <windows.h>

#include <cstddef>
#include <filesystem>
#include <span>

namespace sk {

// The RCDATA resource of the exe with this name; empty when it is missing.
std::span<const std::byte> carried_resource(const wchar_t* name);

enum class ImagePut { Kept, Written, Failed };

// Keeps `target` when it holds exactly `image`; otherwise writes the image beside it and moves it over
// it, so a reader never sees a half-written file. An empty image fails.
ImagePut put_image(std::span<const std::byte> image, const std::filesystem::path& target);

}  // namespace sk
