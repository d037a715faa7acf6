#pragma once
// PNG files in and out (stb_image and stb_image_write), RGBA with the top row first.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace platform {

struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
};

// False when the file cannot be read or is not a PNG.
bool ReadPng(const std::filesystem::path& file, Picture& out);
// False when the file cannot be written in full, with the system's reason in `error` ("No such
// file or directory", "No space left on device").
bool WritePng(const std::filesystem::path& file, const Picture& picture, std::string* error = nullptr);

}  // namespace platform
