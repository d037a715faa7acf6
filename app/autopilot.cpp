#include "app/autopilot.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/scene.h"
#include "engine/scene_object.h"
#include "engine/spline/spline_computer.h"
#include "engine/spline/spline_follower.h"
#include "engine/transform.h"
#include "engine/ui/rect_transform.h"

namespace app {
namespace {

using engine::Handle;
using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;

constexpr float kCorridor = 2.75f;   // the runner's half-width, as the runner prefab sets it
constexpr float kLookahead = 24.0f;  // how far ahead along the path it looks for a target
constexpr float kGain = 0.6f;        // stick deflection per unit of lateral error
constexpr float kMaxStick = 0.85f;   // below the hard push that stops the lean
constexpr int kSettleFrames = 3;     // frames a screen is shown before it is tapped

Handle<SceneObject> FindIn(engine::Scene& scene, std::string_view path) { return scene.Find(path); }

}  // namespace

LevelView LevelView::Find(engine::Scene& scene) {
  LevelView v;
  if (!scene.Roots().empty()) v.root = scene.Roots().front().get();
  v.mainMenu = FindIn(scene, "/Canvas/MainMenu");
  v.hud = FindIn(scene, "/Canvas/Hud");
  v.levelComplete = FindIn(scene, "/Canvas/LevelComplete");
  v.levelLost = FindIn(scene, "/Canvas/LevelLost");
  v.cardView = FindIn(scene, "/Canvas/LevelComplete/CardView");
  v.finalView = FindIn(scene, "/Canvas/LevelComplete/FinalView");
  v.cards = FindIn(scene, "/Canvas/LevelComplete/CardView/Cards");
  v.bonus = FindIn(scene, "/Canvas/LevelComplete/Bonus");
  v.play = FindIn(scene, "/Canvas/MainMenu/Play");
  v.next = FindIn(scene, "/Canvas/LevelComplete/FinalView/Next");
  v.retry = FindIn(scene, "/Canvas/LevelLost/Retry");
  v.joystick = FindIn(scene, "/Canvas/Hud/Joystick");
  v.joystickBackground = FindIn(scene, "/Canvas/Hud/Joystick/Background");
  v.fortunes = FindIn(scene, "/Canvas/FortuneMenu/Fortunes");
  v.runner = FindIn(scene, "/Path/Runner");
  v.gems = FindIn(scene, "/Gems");
  v.gates = FindIn(scene, "/Gates");
  return v;
}

Vec2 ScreenCentre(const SceneObject& ui) {
  const auto* rect = dynamic_cast<const engine::RectTransform*>(&ui.GetTransform());
  if (!rect) return Vec2(0);
  const auto corners = rect->GetWorldCorners();
  return Vec2((corners[0] + corners[2]) * 0.5f);
}

bool Shown(const Handle<SceneObject>& o) {
  const SceneObject* p = o.Get();
  return p && p->ActiveInHierarchy();
}

Autopilot::Autopilot(uint64_t seed) : _random(seed ^ 0x5eed'a070'911f'07ULL) {}

const char* Autopilot::Phase() const {
  switch (_step) {
    case Step::Wait: return "wait";
    case Step::Menu: return "menu";
    case Step::Run: return "run";
    case Step::Cards: return "cards";
    case Step::Final: return "final";
    case Step::Lost: return "lost";
  }
  return "?";
}

void Autopilot::Enter(engine::Engine& engine) {
  _view = LevelView::Find(engine.GetActiveScene());
  _framesInScene = 0;
  _framesInStep = 0;
  _tapFrames = 0;
  _dragging = false;
  _lastOffset = 0;
  _targets.clear();
  _cursor = 0;
  _step = Step::Wait;
  if (!_view.IsLevel()) return;
  // Everything worth steering for, in order along the path. Gems and gates stand still, so
  // their places are read once.
  const SceneObject* runner = _view.runner.Get();
  const auto* follower = runner ? runner->GetComponent<engine::SplineFollower>() : nullptr;
  engine::SplineComputer* spline = follower ? follower->Spline() : nullptr;
  if (!spline && runner) spline = runner->GetComponentInParent<engine::SplineComputer>(true);
  if (!spline) return;
  const double length = spline->CalculateLength();
  auto add = [&](SceneObject& o, bool gate) {
    const Vec3 p = o.GetTransform().Position();
    _targets.push_back({&o, p, spline->Project(p) * length, gate});
  };
  if (SceneObject* gems = _view.gems.Get())
    for (size_t i = 0; i < gems->ChildCount(); ++i) add(*gems->Child(i), false);
  if (SceneObject* gates = _view.gates.Get())
    for (size_t g = 0; g < gates->ChildCount(); ++g)
      for (size_t i = 0; i < gates->Child(g)->ChildCount(); ++i) add(*gates->Child(g)->Child(i), true);
  std::stable_sort(_targets.begin(), _targets.end(), [](const Target& a, const Target& b) { return a.along < b.along; });
}

void Autopilot::Tap(engine::Engine& engine, Vec2 point) {
  auto& input = engine.GetInput();
  input.QueuePointerMove(point);
  input.QueueButton(0, true, point);
  _tapPoint = point;
  _tapFrames = 1;
}

void Autopilot::Release(engine::Engine& engine) {
  if (!_dragging) return;
  engine.GetInput().QueueButton(0, false, engine.GetInput().PointerPosition());
  _dragging = false;
}

float Autopilot::DesiredOffset(engine::Engine& engine, const engine::Transform& follower, float x) {
  (void)engine;
  const SceneObject* runner = _view.runner.Get();
  const auto* f = runner ? runner->GetComponent<engine::SplineFollower>() : nullptr;
  const engine::SplineComputer* spline = f ? f->Spline() : nullptr;
  if (!spline) return x;
  const double here = f->Percent() * spline->CalculateLength();
  while (_cursor < _targets.size() && (_targets[_cursor].along < here + 0.3 || !_targets[_cursor].object.Get())) ++_cursor;
  const engine::Mat4 toLocal = follower.WorldToLocal();
  const Target* best = nullptr;
  float bestX = x;
  double bestCost = INFINITY;
  double firstAlong = -1;
  for (size_t i = _cursor; i < _targets.size(); ++i) {
    const Target& t = _targets[i];
    if (t.along > here + kLookahead) break;
    if (!t.object.Get()) continue;
    if (firstAlong < 0) firstAlong = t.along;
    if (t.along > firstAlong + 6.0) break;  // only the next few: rows close together compete
    const Vec3 local = Vec3(toLocal * engine::Vec4(t.position, 1));
    // A gate counts more than a gem; among gems, the nearest and the least sideways win.
    const double cost = (t.along - here) + 3.0 * std::abs(local.x - x) - (t.gate ? 8.0 : 0.0);
    if (cost < bestCost) {
      bestCost = cost;
      best = &t;
      bestX = local.x;
    }
  }
  if (!best) return 0;  // nothing ahead: back to the middle for the doors
  return std::clamp(bestX, -kCorridor, kCorridor);
}

void Autopilot::Steer(engine::Engine& engine) {
  const SceneObject* runner = _view.runner.Get();
  const SceneObject* joystick = _view.joystick.Get();
  if (!runner || !joystick || runner->ChildCount() == 0) return;
  auto& input = engine.GetInput();
  if (!_dragging) {
    // A press in the joystick's lower middle; the floating stick centres itself there.
    const auto* area = dynamic_cast<const engine::RectTransform*>(&joystick->GetTransform());
    if (!area) return;
    const auto c = area->GetWorldCorners();
    _pressPoint = Vec2((c[0].x + c[2].x) * 0.5f, c[0].y + (c[2].y - c[0].y) * 0.3f);
    input.QueuePointerMove(_pressPoint);
    input.QueueButton(0, true, _pressPoint);
    _dragging = true;
    _lastOffset = 0;
    return;
  }
  const float x = runner->Child(0)->GetTransform().LocalPosition().x;
  const float want = DesiredOffset(engine, runner->GetTransform(), x);
  const float stick = std::clamp((want - x) * kGain, -kMaxStick, kMaxStick);
  float radius = 75;
  if (const SceneObject* bg = _view.joystickBackground.Get(); bg && bg->ActiveInHierarchy()) {
    if (const auto* r = dynamic_cast<const engine::RectTransform*>(&bg->GetTransform())) {
      const auto c = r->GetWorldCorners();
      radius = std::max(1.0f, (c[2].x - c[0].x) * 0.5f);
    }
  }
  const float offset = std::round(stick * radius * 4) / 4;  // quarter pixels, as a pointer gives
  if (offset != _lastOffset) {
    input.QueuePointerMove(_pressPoint + Vec2(offset, 0));
    _lastOffset = offset;
  }
}

void Autopilot::BeforeFrame(engine::Engine& engine) {
  if (!engine.HasScene()) return;
  if (!_view.Current() || _view.root.Get() != (engine.GetActiveScene().Roots().empty()
                                                   ? nullptr
                                                   : engine.GetActiveScene().Roots().front().get()))
    Enter(engine);
  ++_framesInScene;
  if (!_view.IsLevel()) return;
  if (_tapFrames > 0) {
    // The release of a tap, one frame after its press, where it went down.
    engine.GetInput().QueueButton(0, false, _tapPoint);
    _tapFrames = 0;
    return;
  }

  Step now = Step::Wait;
  if (Shown(_view.levelLost)) now = Step::Lost;
  else if (Shown(_view.finalView)) now = Step::Final;
  else if (Shown(_view.cardView) && Shown(_view.levelComplete)) now = Step::Cards;
  else if (Shown(_view.hud)) now = Step::Run;
  else if (Shown(_view.mainMenu) && Shown(_view.play)) now = Step::Menu;
  if (now != _step) {
    if (_step == Step::Run) Release(engine);
    _step = now;
    _framesInStep = 0;
  }
  ++_framesInStep;

  switch (_step) {
    case Step::Wait:
      break;
    case Step::Menu:
      // Tap Play once the menu has settled; again if a tap went unheard.
      if (_framesInScene > kSettleFrames && _framesInStep % 30 == kSettleFrames)
        Tap(engine, ScreenCentre(*_view.play.Get()));
      break;
    case Step::Run:
      Steer(engine);
      break;
    case Step::Cards: {
      // The card set is switched on at the screen's first frame; a card is tapped once it is
      // there, and once more only if the view is still up long after (a tap that went unheard).
      if (_framesInStep != 20 && _framesInStep % 300 != 20) break;
      const SceneObject* cards = _view.cards.Get();
      const SceneObject* set = nullptr;
      for (size_t i = 0; cards && i < cards->ChildCount(); ++i)
        if (cards->Child(i)->ActiveInHierarchy()) set = cards->Child(i);
      if (!set || set->ChildCount() == 0) break;
      const int pick = _random.Range(0, static_cast<int>(set->ChildCount()));
      Tap(engine, ScreenCentre(*set->Child(static_cast<size_t>(pick))));
      break;
    }
    case Step::Final:
      if (_framesInStep % 60 == 10 && Shown(_view.next)) Tap(engine, ScreenCentre(*_view.next.Get()));
      break;
    case Step::Lost:
      if (_framesInStep % 60 == 10 && Shown(_view.retry)) Tap(engine, ScreenCentre(*_view.retry.Get()));
      break;
  }
}

}  // namespace app
