// Moves the keyboard focus of an X display, as a window manager would when the player clicks
// another window: "focus_thief game" gives it to the window named "Fortune Run", "focus_thief
// away SECONDS" to a small window of its own, kept that long.
#include <X11/Xlib.h>
#include <unistd.h>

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

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  Display* d = XOpenDisplay(nullptr);
  if (!d) return 1;
  if (std::strcmp(argv[1], "game") == 0) {
    const Window w = Find(d, DefaultRootWindow(d), "Fortune Run");
    if (!w) return 1;
    XSetInputFocus(d, w, RevertToParent, CurrentTime);
    XSync(d, False);
    return 0;
  }
  const Window other = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 10, 10, 0, 0, 0);
  XMapWindow(d, other);
  XSync(d, False);
  usleep(200000);
  XSetInputFocus(d, other, RevertToParent, CurrentTime);
  XSync(d, False);
  sleep(argc > 2 ? static_cast<unsigned>(std::atoi(argv[2])) : 3u);
  return 0;
}
