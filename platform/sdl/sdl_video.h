#pragma once
// SDL video start-up shared by the window and the offscreen screenshot: the subsystem, a window
// with an OpenGL 3.3 core context, torn down in reverse order.
#include <SDL2/SDL.h>

#include <string>

#include "platform/driver_allocation.h"


namespace platform {

class GlWindow {
 public:
  GlWindow() = default;
  ~GlWindow();
  GlWindow(const GlWindow&) = delete;
  GlWindow& operator=(const GlWindow&) = delete;

  // False, with the reason, when video, the window or the context cannot be made.
  bool Open(const std::string& title, int width, int height, Uint32 extraFlags, std::string& error);
  SDL_Window* Window() const { return _window; }
  // Destroys the context and the window and stops video; Open may be called again.
  void Close();
  void DrawableSize(int& width, int& height) const;

 private:
  bool _video = false;
  SDL_Window* _window = nullptr;
  SDL_GLContext _context = nullptr;
};

}  // namespace platform
