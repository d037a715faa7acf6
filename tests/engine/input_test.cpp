// The held-anything query against the went-down one: a key or button counts as held from the
// frame it goes down until the frame it is released, and only the first frame is a down edge.
#include <gtest/gtest.h>

#include "engine/input.h"

namespace {

TEST(InputTest, AnyKeyHoldsUntilReleaseWhileAnyKeyDownHoldsOneFrame) {
  struct Case {
    const char* name;
    void (*press)(engine::Input&);
    void (*release)(engine::Input&);
  };
  const Case cases[] = {
      {"key", [](engine::Input& in) { in.QueueKey("w", true); }, [](engine::Input& in) { in.QueueKey("w", false); }},
      {"primary button", [](engine::Input& in) { in.QueueButton(0, true, {1, 1}); },
       [](engine::Input& in) { in.QueueButton(0, false, {1, 1}); }},
      {"middle button", [](engine::Input& in) { in.QueueButton(2, true, {1, 1}); },
       [](engine::Input& in) { in.QueueButton(2, false, {1, 1}); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Input in;
    in.Latch();
    EXPECT_FALSE(in.AnyKey());
    c.press(in);
    in.Latch();
    EXPECT_TRUE(in.AnyKey());
    EXPECT_TRUE(in.AnyKeyDown());
    in.Latch();
    EXPECT_TRUE(in.AnyKey()) << "still held";
    EXPECT_FALSE(in.AnyKeyDown());
    c.release(in);
    in.Latch();
    EXPECT_FALSE(in.AnyKey());
  }
}

}  // namespace
