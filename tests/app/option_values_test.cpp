/*
 * Runs a table of size strings through app::ParseSize, checking its verdict and, for accepted
 * text, both numbers.
 */
#include <gtest/gtest.h>

#include "app/option_values.h"

TEST(ScreenshotSize, ParsesWidthByHeight) {
  struct Case {
    const char* text;
    bool ok;
    int w, h;
  } cases[] = {{"540x960", true, 540, 960}, {"1X2", true, 1, 2},  {"540", false, 0, 0},     {"x960", false, 0, 0},
               {"0x10", false, 0, 0},      {"-5x10", false, 0, 0}, {"10x10x10", false, 0, 0}, {"99999x10", false, 0, 0},
               {"10 x 10", false, 0, 0}};
  for (const Case& c : cases) {
    int w = 0, h = 0;
    EXPECT_EQ(app::ParseSize(c.text, w, h), c.ok) << c.text;
    // Refused rows skip this, so their zeros are fillers and ParseSize may leave anything in w and
    // h.
    if (c.ok) {
      EXPECT_EQ(w, c.w);
      EXPECT_EQ(h, c.h);
    }
  }
}
