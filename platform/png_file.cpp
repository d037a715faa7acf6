/*
 * Converts between PNG files and pictures of four bytes per pixel. Reading decodes the file in one
 * call and copies the result out; writing encodes first and opens the target afterwards, so a
 * failed encoding leaves an existing file untouched.
 */
#include "platform/png_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace platform {

bool ReadPng(const std::filesystem::path& file, Picture& out) {
  int w = 0, h = 0, n = 0;
  // Four channels are requested whatever the file holds, so `n`, the file's own count, goes
  // unused.
  unsigned char* pixels = stbi_load(file.string().c_str(), &w, &h, &n, 4);
  if (!pixels) return false;
  out.width = w;
  out.height = h;
  out.rgba.assign(pixels, pixels + size_t(w) * size_t(h) * 4);
  stbi_image_free(pixels);
  return true;
}

bool WritePng(const std::filesystem::path& file, const Picture& p, std::string* error) {
  const auto fail = [&](std::string why) {
    if (error) *error = std::move(why);
    return false;
  };
  if (p.width <= 0 || p.height <= 0 || p.rgba.size() < size_t(p.width) * size_t(p.height) * 4) {
    return fail("no picture to write");
  }
  // Encoded in memory and written here, so that every failed step of the write is seen: stb's
  // own file writer does not check its writes.
  std::vector<unsigned char> png;
  const auto append = [](void* context, void* data, int size) {
    auto* bytes = static_cast<std::vector<unsigned char>*>(context);
    bytes->insert(bytes->end(), static_cast<unsigned char*>(data), static_cast<unsigned char*>(data) + size);
  };
  if (stbi_write_png_to_func(append, &png, p.width, p.height, 4, p.rgba.data(), p.width * 4) == 0) {
    return fail("the picture could not be encoded");
  }
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return fail(std::strerror(errno));
  size_t done = 0;
  // A write may take fewer bytes than asked: of 10000 bytes, 4096 may go first, and the next round
  // then starts at 4096.
  while (done < png.size()) {
    const ssize_t n = ::write(fd, png.data() + done, png.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // Saved before close can overwrite errno; a write of zero bytes sets none, so ENOSPC stands
      // in.
      const int code = n < 0 ? errno : ENOSPC;
      ::close(fd);
      return fail(std::strerror(code));
    }
    done += static_cast<size_t>(n);
  }
  // Some file systems report a failed write only at close.
  if (::close(fd) != 0) return fail(std::strerror(errno));
  return true;
}

}  // namespace platform
