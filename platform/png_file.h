#pragma once
// PNG files in and out (stb_image and stb_image_write), RGBA with the top row first.
#include <cstdint>
#include <filesystem>
#include <vector>

namespace platform {

struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
};

// False when the file cannot be read or is not a PNG.
bool ReadPng(const std::filesystem::path& file, Picture& out);
bool WritePng(const std::filesystem::path& file, const Picture& picture);

}  // namespace platform
