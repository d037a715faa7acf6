#include <gtest/gtest.h>

#include "platform/letterbox.h"

using platform::FrameRect;
using platform::Letterbox;

// The shapes players reported (landscape, nearly square, very tall) and the edges.
TEST(LetterboxTest, ThePortraitFrameFitsCentredInAnyShape) {
  struct Case {
    int width, height;
    FrameRect frame;
  } cases[] = {
      {540, 960, {0, 0, 540, 960}},       // the phone's own shape: no bars
      {1080, 1920, {0, 0, 1080, 1920}},
      {960, 540, {328, 0, 303, 540}},     // landscape: bars left and right
      {1080, 1200, {202, 0, 675, 1200}},  // nearly square
      {300, 900, {0, 183, 300, 533}},     // taller than a phone: bars above and below
      {1, 1000, {0, 499, 1, 1}},          // a sliver still has a frame
      {1000, 1, {499, 0, 1, 1}},
      {0, 960, {}},                       // no pixels, no frame
      {540, -1, {}},
  };
  for (const Case& c : cases) {
    const FrameRect f = Letterbox(c.width, c.height);
    EXPECT_EQ(f, c.frame) << c.width << "x" << c.height << " gave " << f.x << "," << f.y << " " << f.width << "x"
                          << f.height;
  }
}
