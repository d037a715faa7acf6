// Moves the keyboard focus of an X display, as a window manager would when the player clicks
// another window, and reads what the game's window shows:
//   focus_thief game           gives the focus to the window named "Fortune Run"
//   focus_thief away SECONDS   gives it to a small window of its own, kept that long
//   focus_thief look           prints the game window's mean brightness (0 to 1) and the share of
//                              bright pixels in its middle fifth and in its upper two fifths
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

Window Find(Display* d, Window w, const char* name) {
  char* n = nullptr;
  if (XFetchName(d, w, &n) && n) {
    const int same = std::strcmp(n, name) == 0;
    XFree(n);
    if (same) return w;
  }
  Window root, parent, *kids = nullptr;
  unsigned count = 0;
  if (!XQueryTree(d, w, &root, &parent, &kids, &count)) return 0;
  Window found = 0;
  for (unsigned i = 0; i < count && !found; ++i) found = Find(d, kids[i], name);
  if (kids) XFree(kids);
  return found;
}

int Look(Display* d, Window w) {
  XWindowAttributes a;
  if (!XGetWindowAttributes(d, w, &a) || a.width <= 0 || a.height <= 0) return 1;
  XImage* image = XGetImage(d, w, 0, 0, static_cast<unsigned>(a.width), static_cast<unsigned>(a.height), AllPlanes,
                            ZPixmap);
  if (!image) return 1;
  double sum = 0;
  long middleBright = 0, middle = 0, topBright = 0, top = 0;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      const unsigned long p = XGetPixel(image, x, y);
      const double r = double((p & image->red_mask) >> __builtin_ctzl(image->red_mask)) /
                       double(image->red_mask >> __builtin_ctzl(image->red_mask));
      const double g = double((p & image->green_mask) >> __builtin_ctzl(image->green_mask)) /
                       double(image->green_mask >> __builtin_ctzl(image->green_mask));
      const double b = double((p & image->blue_mask) >> __builtin_ctzl(image->blue_mask)) /
                       double(image->blue_mask >> __builtin_ctzl(image->blue_mask));
      const double lum = 0.2126 * r + 0.7152 * g + 0.0722 * b;
      sum += lum;
      const bool bright = lum > 0.75;
      if (y >= a.height * 2 / 5 && y < a.height * 3 / 5) {
        ++middle;
        middleBright += bright;
      } else if (y < a.height * 2 / 5) {
        ++top;
        topBright += bright;
      }
    }
  XDestroyImage(image);
  std::printf("%f %f %f\n", sum / (double(a.width) * a.height), double(middleBright) / double(middle ? middle : 1),
              double(topBright) / double(top ? top : 1));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  Display* d = XOpenDisplay(nullptr);
  if (!d) return 1;
  int status = 0;
  if (std::strcmp(argv[1], "game") == 0 || std::strcmp(argv[1], "look") == 0) {
    const Window w = Find(d, DefaultRootWindow(d), "Fortune Run");
    if (!w) {
      status = 1;
    } else if (argv[1][0] == 'l') {
      status = Look(d, w);
    } else {
      XSetInputFocus(d, w, RevertToParent, CurrentTime);
      XSync(d, False);
    }
    XCloseDisplay(d);
    return status;
  }
  const Window other = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 10, 10, 0, 0, 0);
  XMapWindow(d, other);
  XSync(d, False);
  usleep(200000);
  XSetInputFocus(d, other, RevertToParent, CurrentTime);
  XSync(d, False);
  sleep(argc > 2 ? static_cast<unsigned>(std::atoi(argv[2])) : 3u);
  XCloseDisplay(d);
  return 0;
}
