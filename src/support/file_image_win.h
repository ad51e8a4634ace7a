#pragma once
// Files the exe carries as resources and writes out (the enhanced input component, the desktop
// engine): the resource's bytes, and a file kept only while it holds exactly those bytes.
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>

namespace sk {

// The RCDATA resource of the exe with this name; empty when it is missing.
std::span<const std::byte> carried_resource(const wchar_t* name);
// The id the build gave that resource's bytes (cmake/CarriedId.cmake: the resource "CARRIED_" + name,
// 16 hex digits), so a start can know them without reading them; nothing when there is none.
std::optional<uint64_t> carried_id(const wchar_t* name);

enum class ImagePut { Kept, Written, Failed };

// Keeps `target` when it holds exactly `image`; otherwise writes the image beside it and moves it over
// it, so a reader never sees a half-written file. An empty image fails. With a `record` file (see
// carried_record_path), a start whose record still matches keeps the file without reading it; any
// other outcome compares the bytes and renews the record. The record names the image by `image_id`
// (carried_id) or, without one, by a hash of its bytes.
ImagePut put_image(std::span<const std::byte> image, const std::filesystem::path& target,
                   const std::filesystem::path& record = {}, std::optional<uint64_t> image_id = {});

// Where the record of a carried file written to `target` lives: in the temporary directory, one per
// target. Empty when the temporary directory is unknown.
std::filesystem::path carried_record_path(const std::filesystem::path& temp_dir, const std::filesystem::path& target);

// `bytes` written beside `target` and moved over it.
bool replace_file(std::span<const std::byte> bytes, const std::filesystem::path& target);

}  // namespace sk
