/*
 * Checks the progress text written to a stream: its exact form, the clearing when the object is
 * destroyed, and the silence when it is disabled or its interval has not passed.
 */
#include "app/progress_line.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

TEST(ProgressLineTest, RewritesOneLineInPlaceAndClearsItAtTheEnd) {
  std::ostringstream err;
  {
    // An interval of zero lets the first Update print at once.
    app::ProgressLine line(err, true, "autoplay: frame", false, std::chrono::milliseconds(0));
    line.Update(1200, 6000);
    // The carriage return goes back to the line's start and the closing escape erases what a
    // longer earlier text left behind. 1200 of 6000 is 20%.
    EXPECT_EQ(err.str(), "\rautoplay: frame 1200 of 6000 (20%)\x1b[K");
  }
  EXPECT_EQ(err.str().substr(err.str().size() - 4), "\r\x1b[K") << "the line is cleared";

  std::ostringstream seconds;
  {
    app::ProgressLine line(seconds, true, "screenshot: game time", true, std::chrono::milliseconds(0));
    // With the seconds form on, values get one decimal: 12.25 shows as 12.2, and 24.5% as 24%.
    line.Update(12.25, 50);
  }
  EXPECT_NE(seconds.str().find("screenshot: game time 12.2 s of 50.0 s (24%)"), std::string::npos) << seconds.str();
}

TEST(ProgressLineTest, WritesNothingWhenOffOrBeforeTheFirstInterval) {
  std::ostringstream off, early;
  {
    app::ProgressLine disabled(off, false, "x", false, std::chrono::milliseconds(0));
    disabled.Update(1, 2);
    // No Update can come an hour after the start, so this line stays silent.
    app::ProgressLine slow(early, true, "x", false, std::chrono::hours(1));
    slow.Update(1, 2);
  }
  EXPECT_EQ(off.str(), "");
  EXPECT_EQ(early.str(), "") << "a short run prints no progress";
}

}  // namespace
