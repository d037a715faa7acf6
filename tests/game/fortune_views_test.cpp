// The fortune's views (the menu panel, the complete view, the count label) and the fortune
// pieces with their shared lock.
#include "engine/physics/collider.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/fortune_object_trigger_handler.h"
#include "game/fortune_manager.h"
#include "game/fortune_opener.h"
#include "game/sentence_unlock_banner.h"
#include "tests/game/fortune_fixture.h"

using game::FortuneObjectTriggerHandler;
using game::FortuneOpener;

namespace game_test {
namespace {

// These objects become children of the Manager, hence paths such as Manager/Canvas/Menu. The
// authored places are the closed ones: the panel at x 900 and the button at x 400. The tests
// expect 87 and 50 when open, with y unchanged.
constexpr const char* kMenu = R"({"name":"Canvas","transform":{"type":"RectTransform"},"components":[{"type":"Canvas"}],
  "children":[
    {"name":"Button","transform":{"type":"RectTransform","anchoredPosition":[400,-100]}},
    {"name":"Menu","transform":{"type":"RectTransform","anchoredPosition":[900,75]},
     "components":[{"type":"FortuneOpener","settings":{"buttonTransform":"/Manager/Canvas/Button"}}]},
    {"name":"Parts","transform":{"type":"RectTransform"},"components":[{"type":"Text"},{"type":"CurrentNumberOfPartsShower"}]}]})";

class FortuneViewsTest : public FortuneTest {
 protected:
  Vec2 Panel() { return Get<engine::RectTransform>("Manager/Canvas/Menu").AnchoredPosition(); }
  Vec2 Button() { return Get<engine::RectTransform>("Manager/Canvas/Button").AnchoredPosition(); }
  FortuneOpener& Opener() { return Get<FortuneOpener>("Manager/Canvas/Menu"); }
  void ExpectAt(Vec2 a, Vec2 b) {
    EXPECT_NEAR(a.x, b.x, 1e-3f);
    EXPECT_NEAR(a.y, b.y, 1e-3f);
  }
};

TEST_F(FortuneViewsTest, TheMenuOpensByItselfOnlyWhenTheWholeFortuneIsUnlocked) {
  // With five sentences, 4 is one short, 5 is exactly complete and 6 is a stored count past the
  // end, which must open the menu as well.
  for (const int unlocked : {4, 5, 6}) {
    SCOPED_TRACE(unlocked);
    SetFortune(1, 1, unlocked);
    LoadScene(Manager(2, 5, kMenu));
    // Taken before the first frame, so both waits below are measured from the load and not from
    // each other.
    const double start = engine->GetTime().time;
    Frames(1);
    Until(start + 0.25);
    // Even a complete fortune leaves the panel closed at 0.25 s. The opening starts later and has
    // ended by 0.8 s.
    ExpectAt(Panel(), Vec2(900, 75));
    Until(start + 0.8);
    ExpectAt(Panel(), unlocked >= 5 ? Vec2(87, 75) : Vec2(900, 75));
    EXPECT_EQ(Opener().IsOpenedMenu(), unlocked >= 5);
  }
}

TEST_F(FortuneViewsTest, TheButtonsMoveThePanelAndTheButton) {
  SetFortune(1, 0, 1);
  LoadScene(Manager(2, 5, kMenu));
  Frames(1);
  Opener().OpenFortuneTellingMenu();
  Seconds(0.35f);
  ExpectAt(Button(), Vec2(50, -100));
  // The button is checked first; the panel gets another 0.15 s before its own check.
  Seconds(0.15f);
  ExpectAt(Panel(), Vec2(87, 75));
  EXPECT_FALSE(Opener().IsOpenedMenu());  // the plain buttons leave the flag alone
  Opener().CloseFortuneTellingMenu();
  Seconds(0.5f);
  ExpectAt(Button(), Vec2(400, -100));
  ExpectAt(Panel(), Vec2(900, 75));
}

// The level's start sends the panel home from wherever it is: open, opening by itself, or
// closed (where it stays); the button is not moved.
TEST_F(FortuneViewsTest, HidingSendsThePanelHomeFromAnyPlace) {
  for (const float openFor : {-1.0f, 0.1f, 1.0f}) {
    SCOPED_TRACE(openFor);
    SetFortune(1, 0, 1);
    LoadScene(Manager(2, 5, kMenu));
    Frames(1);
    if (openFor >= 0) {
      Opener().OpenAndCloseFortuneTellingMenu();
      Seconds(openFor);
    }
    Opener().HideFortuneTellingMenu();
    Seconds(0.4f);
    ExpectAt(Panel(), Vec2(900, 75));
    ExpectAt(Button(), Vec2(400, -100));
    EXPECT_FALSE(Opener().IsOpenedMenu());
    Opener().OpenAndCloseFortuneTellingMenu();  // the toggle then opens, as from closed
    Seconds(0.4f);
    ExpectAt(Panel(), Vec2(87, 75));
  }
  // A wholly unlocked fortune opens the panel by itself at the start; hiding it in the delay
  // keeps it home.
  SetFortune(1, 0, 5);
  LoadScene(Manager(2, 5, kMenu));
  Frames(1);
  Opener().HideFortuneTellingMenu();
  Seconds(1.0f);
  ExpectAt(Panel(), Vec2(900, 75));
}

// A full bar's new sentence shows on its banner: the sentence the count now reaches, the last
// one for a count past the end, nothing when the count goes back (a fortune started over).
TEST_F(FortuneViewsTest, TheUnlockBannerShowsTheSentenceJustUnlocked) {
  SetFortune(1, 1, 2);
  LoadScene(Manager(2, 3, R"({"name":"Unlock","transform":{"type":"RectTransform","anchoredPosition":[1500,230]},
      "components":[{"type":"SentenceUnlockBanner","settings":{"_sentence":"/Manager/Unlock/Sentence"}}],
      "children":[{"name":"Sentence","transform":{"type":"RectTransform"},"components":[{"type":"Text"}]}]})"));
  Frames(1);
  auto& fortune = Get<game::FortuneManager>("Manager");
  auto& banner = Get<engine::RectTransform>("Manager/Unlock");
  auto& label = Get<engine::Text>("Manager/Unlock/Sentence");
  EXPECT_EQ(label.GetText(), "") << "what was unlocked before the level is not announced";
  EXPECT_EQ(banner.LocalScale().x, 0.0f);
  fortune.SetNumberOfUnLockedSentence(3);
  Seconds(0.4f);
  EXPECT_EQ(label.GetText(), "F1 S2");
  EXPECT_NEAR(banner.AnchoredPosition().x, 0.0f, 1e-3f);
  EXPECT_NEAR(banner.LocalScale().x, 1.0f, 1e-4f);
  Seconds(game::SentenceUnlockBanner::kHold + 1.0f);
  EXPECT_NEAR(banner.AnchoredPosition().x, game::SentenceUnlockBanner::kHiddenX, 1e-3f);
  EXPECT_NEAR(banner.LocalScale().x, 0.0f, 1e-4f);
  label.SetText("");
  fortune.SetNumberOfUnLockedSentence(4);
  Frames(1);
  EXPECT_EQ(label.GetText(), "F1 S2") << "past the end: the last sentence";
  Seconds(game::SentenceUnlockBanner::kHold + 1.2f);
  label.SetText("");
  fortune.SetNumberOfUnLockedSentence(0);
  Seconds(0.4f);
  EXPECT_EQ(label.GetText(), "");
  EXPECT_NEAR(banner.LocalScale().x, 0.0f, 1e-4f);
}

TEST_F(FortuneViewsTest, TheToggleChangesWayOnlyWhenAMoveHasEnded) {
  SetFortune(1, 0, 1);
  LoadScene(Manager(2, 5, kMenu));
  Frames(1);
  Opener().OpenAndCloseFortuneTellingMenu();
  Seconds(0.1f);
  Opener().OpenAndCloseFortuneTellingMenu();  // still opening: opens again
  // Counted from the second call, because that call opens the panel again. The flag turns only
  // when a move ends, so a call 0.1 s into the opening still reads closed and does not reverse it.
  Seconds(0.35f);
  ExpectAt(Panel(), Vec2(87, 75));
  EXPECT_TRUE(Opener().IsOpenedMenu());
  // The toggle moves the panel alone, so the button is still at its authored place, unlike after
  // OpenFortuneTellingMenu.
  ExpectAt(Button(), Vec2(400, -100));
  Opener().OpenAndCloseFortuneTellingMenu();
  Seconds(0.35f);
  ExpectAt(Panel(), Vec2(900, 75));
  EXPECT_FALSE(Opener().IsOpenedMenu());
}

// The complete view holds its own copy of the fortunes.
std::string CompleteView() {
  // The outer text is a format string, so its braces are doubled; the children go in as an
  // argument and keep single braces. Everything below View starts inactive, so whatever the test
  // finds shown was switched on at run time. C1 has the five sentences because the test stores
  // fortune 1.
  return fmt::format(R"({{"name":"View","components":[{{"type":"CompleteFortuneTellingChoser"}}],"children":[{}]}})",
                     "{\"name\":\"C0\",\"active\":false,\"children\":[{\"name\":\"A\",\"active\":false}]}," +
                         std::string(R"({"name":"C1","active":false,"children":[)") +
                         R"({"name":"S0","active":false},{"name":"S1","active":false},{"name":"S2","active":false},)"
                         R"({"name":"S3","active":false},{"name":"S4","active":false}]})");
}

TEST_F(FortuneViewsTest, TheCompleteViewShowsTheLatestSentenceAndTheLabelTheCount) {
  struct Case {
    int unlocked;
    int shown;  // the one sentence of the view shown, -1 for none
    const char* label;
  };
  // The view shows index min(unlocked, 5) - 1: 2 gives S1, 7 gives S4 and 0 gives none. The label
  // does not clamp, so 7 reads "7/5".
  for (const Case c : {Case{0, -1, "0/5"}, Case{2, 1, "2/5"}, Case{5, 4, "5/5"}, Case{7, 4, "7/5"}}) {
    SCOPED_TRACE(c.unlocked);
    SetFortune(1, 1, c.unlocked);
    LoadScene(Manager(2, 5, std::string(kMenu) + "," + CompleteView()));
    // Drops the messages of the load, so the search below sees only what the first frame logs.
    log->Clear();
    Frames(1);
    EXPECT_TRUE(Shown("Manager/View/C1"));
    EXPECT_FALSE(Shown("Manager/View/C0"));
    for (int s = 0; s < 5; ++s) EXPECT_EQ(Shown(fmt::format("Manager/View/C1/S{}", s)), s == c.shown) << s;
    EXPECT_EQ(Get<engine::Text>("Manager/Canvas/Parts").GetText(), c.label);
    const auto info = log->Texts(engine::LogLevel::Info);
    // The unlocked count must be logged with the sentence count right after it. For 5 unlocked
    // both entries read "5", and find stops at the first.
    const auto at = std::ranges::find(info, std::to_string(c.unlocked));
    ASSERT_NE(at, info.end());
    // Guards the dereference of the next entry when the count is the last message.
    ASSERT_NE(at + 1, info.end());
    EXPECT_EQ(*(at + 1), "5");
  }
}

// Three pieces along z, each a mesh with a burst as its first child and a mesh as its second;
// the player is a sphere moved by the test.
std::string Pieces() {
  // The pieces stand at z 10, 15 and 20. Each trigger is 1 deep and the player's radius is 0.5, so
  // a player at z 10 reaches 9.5 to 10.5, well short of the next box at 14.5. Every piece ends in
  // a comma, which the player object appended last relies on.
  std::string s;
  for (int p = 0; p < 3; ++p)
    s += fmt::format(R"({{"name":"Piece{}","transform":{{"position":[0,0,{}]}},
        "components":[{{"type":"MeshRenderer","settings":{{"mesh":"cube"}}}},
                      {{"type":"BoxCollider","settings":{{"isTrigger":true,"size":[2,2,1]}}}},
                      {{"type":"FortuneObjectTriggerHandler"}}],
        "children":[{{"name":"Burst","components":[{{"type":"ParticleSystem","settings":{{"playOnAwake":false}}}}]}},
                    {{"name":"Glow","components":[{{"type":"MeshRenderer","settings":{{"mesh":"sphere"}}}}]}}]}},)",
                     p, 10 + 5 * p);
  return s + R"({"name":"Player","tag":"Player","transform":{"position":[0,0,0]},
      "components":[{"type":"SphereCollider","settings":{"radius":0.5}}]})";
}

class FortunePiecesTest : public FortuneViewsTest {
 protected:
  // Puts the player at the centre of the piece, then runs frames so the trigger is handled before
  // the caller checks.
  void Enter(int piece) {
    Object("Player").GetTransform().SetPosition(Vec3(0, 0, 10 + 5 * piece));
    Frames(2);
  }
  bool Burst(int piece) {
    // A pickup moves the burst under the player, so finding it there proves the pickup. A player
    // without children has had none.
    engine::SceneObject* burst = Object("Player").Child(0) ? Scene().Find(fmt::format("Player/Burst{}", piece)) : nullptr;
    return burst != nullptr;
  }
};

TEST_F(FortunePiecesTest, APickupBurstsOnThePlayerAndLocksEveryPieceForAQuarterSecond) {
  LoadScene(Pieces());
  // Name the bursts apart so the test can tell which one moved to the player.
  for (int p = 0; p < 3; ++p) Object(fmt::format("Piece{}/Burst", p)).SetName(fmt::format("Burst{}", p));
  Frames(1);
  Enter(0);
  ASSERT_TRUE(Burst(0));
  auto& burst = Get<engine::ParticleSystem>("Player/Burst0");
  EXPECT_TRUE(burst.IsPlaying());
  // The offset is local to the player: with the player at z 10 the burst is at height 1.75 and z
  // 9.5.
  testing_support::ExpectNear(burst.GetTransform().LocalPosition(), Vec3(0, 1.75f, -0.5f));
  EXPECT_FALSE(Get<engine::MeshRenderer>("Piece0").Enabled());
  EXPECT_FALSE(Get<engine::MeshRenderer>("Piece0/Glow").Enabled());  // now its first child
  EXPECT_TRUE(Shown("Piece0"));  // the piece itself stays
  EXPECT_TRUE(FortuneObjectTriggerHandler::IsLocked());

  Seconds(0.1f);
  Enter(1);  // within 0.25 s: not picked up
  EXPECT_FALSE(Burst(1));
  EXPECT_TRUE(Get<engine::MeshRenderer>("Piece1").Enabled());

  // The two waits add up to 0.3 s, past the 0.25 s lock. Piece 2 is tried next because the player
  // already stands in piece 1 and would not enter it anew.
  Seconds(0.2f);
  EXPECT_FALSE(FortuneObjectTriggerHandler::IsLocked());
  Enter(2);
  EXPECT_TRUE(Burst(2));
  EXPECT_FALSE(Get<engine::MeshRenderer>("Piece2").Enabled());
}

TEST_F(FortunePiecesTest, TheLockIsFreedAtLevelStartAndWhenItsPieceGoes) {
  LoadScene(Pieces());
  Frames(1);
  Enter(0);
  EXPECT_TRUE(FortuneObjectTriggerHandler::IsLocked());
  Object("Piece0").SetActive(false);  // its timer ends with it; the lock must not stay on
  EXPECT_FALSE(FortuneObjectTriggerHandler::IsLocked());

  Object("Piece0").SetActive(true);
  // Moved away before a frame runs, so the reactivated piece 0 does not meet the player and take
  // the lock again. Entering piece 1 is then a fresh pickup.
  Object("Player").GetTransform().SetPosition(Vec3(0, 0, -10));
  Frames(2);
  Enter(1);
  EXPECT_TRUE(FortuneObjectTriggerHandler::IsLocked());
  // The lock is shared by the class and not held by one scene's pieces. Loading right after the
  // pickup leaves too little time for the 0.25 s timer, so only the level start can have freed it.
  LoadScene(Pieces());
  Frames(1);
  EXPECT_FALSE(FortuneObjectTriggerHandler::IsLocked());
}

TEST_F(FortunePiecesTest, PiecesBobAfterADelayOfOneToFiveSeconds) {
  LoadScene(Pieces());
  Frames(1);
  // With the frame before it this stays under 1 s, the shortest delay, so no piece may have moved
  // yet.
  Seconds(0.95f);
  for (int p = 0; p < 3; ++p) EXPECT_EQ(Object(fmt::format("Piece{}", p)).GetTransform().Position().y, 0.0f) << p;
  float highest[3] = {0, 0, 0};
  // Eight more seconds cover the longest delay of 5 s and leave about 4 s for a full rise. Peaks
  // are kept per piece, as the delays differ and the pieces need not be at the top together.
  for (int f = 0; f < 8 * 60; ++f) {
    Frames(1);
    for (int p = 0; p < 3; ++p)
      highest[p] = std::max(highest[p], Object(fmt::format("Piece{}", p)).GetTransform().Position().y);
  }
  // The tolerance allows for a frame that does not fall exactly on the top of the movement.
  for (int p = 0; p < 3; ++p) EXPECT_NEAR(highest[p], 0.35f, 0.01f) << p;
}

}  // namespace
}  // namespace game_test
