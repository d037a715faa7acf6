/*
 * Starts SDL video and makes one window with its OpenGL context, noting each part in a member once
 * it exists. A failed Open leaves the finished parts in place. Close, which the destructor also
 * calls, undoes just those, so it must run before Open is tried again.
 */
#include "platform/sdl/sdl_video.h"

#include <epoxy/gl.h>


namespace platform {


GlWindow::~GlWindow() { Close(); }

void GlWindow::Close() {
  DriverAllocationScope driver;
  if (_context) SDL_GL_DeleteContext(_context);
  if (_window) SDL_DestroyWindow(_window);
  if (_video) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  _context = nullptr;
  _window = nullptr;
  _video = false;
}

bool GlWindow::Open(const std::string& title, int width, int height, Uint32 extraFlags, std::string& error) {
  DriverAllocationScope driver;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("no video: ") + SDL_GetError();
    return false;
  }
  _video = true;
  // The attributes must be set before the window is created, since SDL picks the window's pixel
  // format from them.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  _window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                             SDL_WINDOW_OPENGL | extraFlags);
  if (!_window) {
    error = std::string("no window: ") + SDL_GetError();
    return false;
  }
  _context = SDL_GL_CreateContext(_window);
  if (!_context) {
    error = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
    return false;
  }
  // epoxy reports major * 10 + minor, so 3.3 reads as 33. It asks the current context, which
  // SDL_GL_CreateContext has just set.
  if (epoxy_gl_version() < 33) {
    error = "the OpenGL context is older than 3.3";
    return false;
  }
  return true;
}

void GlWindow::DrawableSize(int& width, int& height) const {
  SDL_GL_GetDrawableSize(_window, &width, &height);
}

}  // namespace platform
