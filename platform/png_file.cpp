/*
 * Converts between PNG files and tightly packed four-byte pixels through stb, whose
 * implementations are compiled here.
 */
#include "platform/png_file.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace platform {

bool ReadPng(const std::filesystem::path& file, Picture& out) {
  int w = 0, h = 0, n = 0;
  // The 4 forces four channels whatever n reports, so the copy below can rely on it.
  unsigned char* pixels = stbi_load(file.string().c_str(), &w, &h, &n, 4);
  if (!pixels) return false;
  out.width = w;
  out.height = h;
  out.rgba.assign(pixels, pixels + size_t(w) * size_t(h) * 4);
  stbi_image_free(pixels);
  return true;
}

bool WritePng(const std::filesystem::path& file, const Picture& p) {
  // stb would read past a shorter buffer; 2 x 2 pixels need 16 bytes.
  if (p.width <= 0 || p.height <= 0 || p.rgba.size() < size_t(p.width) * size_t(p.height) * 4) return false;
  return stbi_write_png(file.string().c_str(), p.width, p.height, 4, p.rgba.data(), p.width * 4) != 0;
}

}  // namespace platform
