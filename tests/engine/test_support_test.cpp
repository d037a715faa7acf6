// The shared fixture's lookups: a missing object or component fails the test that asked, by an
// exception GoogleTest reports, instead of a reference to nothing that crashes the binary.
#include <gtest/gtest.h>

#include "engine/render/camera.h"
#include "tests/support/test_support.h"

namespace {

using testing_support::MissingInScene;

class TestSupportTest : public testing_support::EngineTest {};

TEST_F(TestSupportTest, LookupsOfWhatIsNotThereThrowInsteadOfHandingBackNull) {
  engine->NewEmptyScene();
  Scene().CreateObject("Here");
  EXPECT_EQ(Object("Here").Name(), "Here");
  EXPECT_THROW(Object("Missing"), MissingInScene);
  EXPECT_THROW(Get<engine::Camera>("Here"), MissingInScene);
  EXPECT_THROW(Get<engine::Camera>("Missing"), MissingInScene);
  try {
    Get<engine::Camera>("Here");
  } catch (const MissingInScene& e) {
    EXPECT_STREQ(e.what(), "no Camera on Here");
  }
}

}  // namespace
