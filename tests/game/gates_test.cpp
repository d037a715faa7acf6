// Gates: progress, phrases, the 0.35 s lock and the removal of the group; the phrase banner.
#include <string>
#include <vector>

#include "engine/render/particle_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/text_collected_animator.h"
#include "game/trigger_gates_handler.h"
#include "tests/game/runner_fixture.h"

using game::TextCollectedAnimator;
using game::TriggerGatesHandler;

namespace game_test {
namespace {

// A gate with its own burst and emoji effects as children, so they must survive the group.
std::string Gate(const std::string& group, const std::string& name, float x, int emojis = 1) {
  std::string list, children;
  for (int e = 0; e < emojis; ++e) {
    list += fmt::format(R"({}"/{}/{}/Emoji {}")", e ? "," : "", group, name, e);
    children += fmt::format(R"(,{{"name":"Emoji {}","components":[{{"type":"ParticleSystem"}}]}})", e);
  }
  return fmt::format(R"({{"name":"{1}","transform":{{"position":[{2},0,0]}},"components":[
    {{"type":"BoxCollider","settings":{{"size":[1,2,0.5],"isTrigger":true}}}},
    {{"type":"TriggerGatesHandler","settings":{{"_particleSystem":"/{0}/{1}/Burst","emojiParticle":[{3}]}}}}],
    "children":[{{"name":"Burst","components":[{{"type":"ParticleSystem"}}]}}{4}]}})",
                     group, name, x, list, children);
}
// A group of two gates at z, under the phrase holder.
std::string Group(int k, float z) {
  const std::string g = fmt::format("Gates {}", k);
  return fmt::format(R"({{"name":"{}","transform":{{"position":[0,0,{}]}},"children":[{},{}]}})", g, z,
                     Gate("Road/" + g, "Left", -1.5f), Gate("Road/" + g, "Right", 1.5f, 3));
}

constexpr const char* kBanner = R"({"name":"Canvas","transform":{"type":"RectTransform"},"components":[{"type":"Canvas"}],
  "children":[{"name":"Banner","transform":{"type":"RectTransform","sizeDelta":[800,120]},
    "components":[{"type":"TextCollectedAnimator"}],
    "children":[{"name":"Label","transform":{"type":"RectTransform"},"components":[{"type":"Text"}]}]}]})";

class GatesTest : public RunnerTest {
 protected:
  // Four gate groups, 20 units apart, under one phrase holder with three phrases.
  void SetUp() override {
    std::string groups;
    for (int k = 0; k < 4; ++k) groups += (k ? "," : "") + Group(k, 10.0f + 20.0f * k);
    LoadLevel(std::string("[") + kBanner + "," + Runner() +
              R"(,{"name":"Recorder","components":[{"type":"HookRecorder"}]},
                 {"name":"Road","components":[{"type":"GatesTextHandler","settings":{"gatesText":["one","two","three"]}}],
                  "children":[)" +
              groups + "]}]");
    Frames(1);
  }
  void RunnerTo(Vec3 p) { Object("/Follower/Character").GetTransform().SetPosition(p); }
  bool Exists(const std::string& path) { return Scene().Find(path) != nullptr; }
  std::string BannerText() { return Get<engine::Text>("/Canvas/Banner/Label").GetText(); }
};

TEST_F(GatesTest, TheFirstGateGivesProgressThePhraseAndTheCollectedAnimation) {
  EXPECT_EQ(TriggerGatesHandler::PhraseIndex(), 0);
  RunnerTo({-1.5f, 0, 10});
  Frames(1);
  EXPECT_EQ(Record().progress, std::vector<float>{0.2f});
  EXPECT_EQ(Record().texts, std::vector<std::string>{"one"});
  EXPECT_EQ(BannerText(), "one");
  EXPECT_EQ(TriggerGatesHandler::PhraseIndex(), 1);
  EXPECT_TRUE(TriggerGatesHandler::IsGirlRotating());
  EXPECT_TRUE(Animator().GetBool("IsCollected"));
  // The bursts now ride on the runner, the single emoji entry among them.
  engine::SceneObject& burst = Object("/Follower/Character/Burst");
  EXPECT_TRUE(burst.GetComponent<engine::ParticleSystem>()->IsPlaying());
  ExpectNear(burst.GetTransform().LocalPosition(), {0, 1.75f, -0.5f});
  engine::SceneObject& emoji = Object("/Follower/Character/Emoji 0");
  EXPECT_TRUE(emoji.GetComponent<engine::ParticleSystem>()->IsPlaying());
  ExpectNear(emoji.GetTransform().LocalPosition(), {0, 3.35f, -0.75f});
}

TEST_F(GatesTest, TwoGatesOfAGroupGiveProgressTwiceOnePhraseAndTheGroupGoesAfterTheFirstEntry) {
  RunnerTo({-1.5f, 0, 10});
  Frames(1);
  Frames(5);
  RunnerTo({1.5f, 0, 10});  // 0.1 s after the first
  Frames(1);
  EXPECT_EQ(Record().progress, (std::vector<float>{0.2f, 0.2f}));
  EXPECT_EQ(Record().texts, std::vector<std::string>{"one"});
  EXPECT_EQ(TriggerGatesHandler::PhraseIndex(), 1);
  EXPECT_TRUE(Exists("/Follower/Character/Burst"));
  // Removed 0.35 s after the first entry: the first routine to end clears the lock.
  FramesFor(0.33f - 0.1f);
  EXPECT_TRUE(Exists("/Road/Gates 0/Left"));
  Seconds(0.03f);
  EXPECT_FALSE(Exists("/Road/Gates 0/Left"));
  EXPECT_FALSE(Exists("/Road/Gates 0/Right"));
  EXPECT_TRUE(Exists("/Road/Gates 0"));  // the group's parent object stays
  EXPECT_FALSE(TriggerGatesHandler::IsGirlRotating());
  // Both gates' effects survive, riding on the runner.
  int bursts = 0;
  const engine::SceneObject& runner = Object("/Follower/Character");
  for (size_t k = 0; k < runner.ChildCount(); ++k) bursts += runner.Child(k)->Name() == "Burst" ? 1 : 0;
  EXPECT_EQ(bursts, 2);
}

TEST_F(GatesTest, MoreGatesThanPhrasesTheLastShowsNoneButDoesTheRest) {
  for (int k = 0; k < 4; ++k) {
    RunnerTo({-1.5f, 0, 10.0f + 20.0f * k});
    Frames(1);
    Seconds(0.5f);
  }
  EXPECT_EQ(Record().texts, (std::vector<std::string>{"one", "two", "three"}));
  EXPECT_EQ(TriggerGatesHandler::PhraseIndex(), 3);
  EXPECT_EQ(Record().progress, (std::vector<float>{0.2f, 0.2f, 0.2f, 0.2f}));
  EXPECT_FALSE(Exists("/Road/Gates 3/Left"));
  EXPECT_EQ(log->Count(engine::LogLevel::Error), 0u);
}

TEST_F(GatesTest, EmojiDrawsStayInTheList) {
  // The right gates have three emoji effects; each entry moves to the runner when drawn.
  for (int k = 0; k < 4; ++k) {
    RunnerTo({1.5f, 0, 10.0f + 20.0f * k});
    Frames(1);
    Seconds(0.5f);
  }
  int emojis = 0;
  const engine::SceneObject& runner = Object("/Follower/Character");
  for (size_t k = 0; k < runner.ChildCount(); ++k) emojis += runner.Child(k)->Name().starts_with("Emoji") ? 1 : 0;
  EXPECT_EQ(emojis, 4);
}

TEST_F(GatesTest, TheBannerIsHiddenUntilAPhraseThenSlidesInHoldsAndLeaves) {
  auto& rect = static_cast<engine::RectTransform&>(Object("/Canvas/Banner").GetTransform());
  auto x = [&] { return rect.AnchoredPosition().x; };
  auto width = [&] { return rect.LocalScale().x; };
  Frames(1);
  EXPECT_EQ(x(), -1500.0f);
  EXPECT_EQ(width(), 0.0f);
  Get<TextCollectedAnimator>("/Canvas/Banner").ShowCurrentText("hello");
  EXPECT_EQ(BannerText(), "hello");
  Seconds(0.31f);
  EXPECT_NEAR(x(), 0.0f, 1e-3f);
  EXPECT_NEAR(width(), 1.0f, 1e-4f);
  FramesFor(1.71f - 0.33f);
  EXPECT_NEAR(x(), 0.0f, 1e-3f);  // held until 1.71 s
  Seconds(0.3f);
  EXPECT_LT(x(), -100.0f);
  Seconds(0.3f);  // gone from 2.31 s
  EXPECT_NEAR(x(), -1500.0f, 1e-3f);
  EXPECT_NEAR(width(), 0.0f, 1e-4f);
}

}  // namespace
}  // namespace game_test
