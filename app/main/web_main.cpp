// The browser page's program: the page's options from its address (platform/web/page.js), then
// the session on the page's frontend. main returns while the page goes on playing.
#include <iostream>
#include <string>
#include <vector>

#include "app/page.h"

// The page's tests call this from JavaScript (exported by name at link time).
extern "C" const char* fr_page_state() {
  static std::string state;
  state = app::PageState();
  return state.c_str();
}

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  app::PageOptions options;
  std::string error;
  if (!app::ParsePageArguments(args, options, error)) {
    std::cerr << error << "\n";
    return 2;
  }
  return app::RunPage(options, std::cout, std::cerr);
}
