#pragma once
// Play on a frontend whose frame loop outlives the call that starts it (the browser page: the
// browser calls the frames after main has returned). The session is kept until the loop ends.
//
// The page's address gives the options (platform/web/page.js turns ?autopilot=1&seed=42 into
// "--autopilot --seed 42"): the autopilot plays, acting through the same input as a player;
// --levels N ends the run after N completed levels; --render 0 runs the frames without drawing,
// back to back; --record writes the session's input as an input script to kPageRecording.
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace app {

struct PageOptions {
  bool autopilot = false;
  uint64_t seed = 1;
  int levels = 0;  // 0: play on
  bool render = true;
  bool record = false;
};

inline constexpr const char* kPageRecording = "/tmp/recording.txt";
inline constexpr const char* kPageDataDir = "/data";

// The options of the page's arguments; an unknown or malformed one is an error in `error`.
bool ParsePageArguments(const std::vector<std::string>& args, PageOptions& options, std::string& error);

// Starts the session on this build's frontend and returns at once (0), or 1 with the reason on
// err. One level line per completed level on out, as autoplay prints them.
int RunPage(const PageOptions& options, std::ostream& out, std::ostream& err);

// What the page's tests read of the running session, as JSON: the game time, the levels done,
// whether the menu or the HUD is up, the Play button's centre (screen pixels, origin
// bottom-left), the runner's sideways position and the preference store.
std::string PageState();

}  // namespace app
