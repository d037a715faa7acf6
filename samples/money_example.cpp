/*
 * Ties two button handlers and a label to one injected MoneySystem. The handlers change the
 * balance and Update reads it back each frame, so they never touch the label themselves. Each use
 * checks the handle first, so without the service only OnSyncStart's error appears.
 */
#include "samples/money_example.h"

#include <string>

#include "engine/log.h"
#include "engine/value_codec.h"
#include "framework/injection/marks.h"

namespace samples {

using framework::InjectedMono;
namespace marks = framework::marks;
using services::MoneySystem;

namespace {
constexpr int32_t kIncrement = 10;
// Both the amount spent and the price tested in Update, so the button's state matches the spend.
constexpr int32_t kDecrement = 20;
}  // namespace

void MoneyExample::Describe(engine::ClassBuilder<MoneyExample>& c) {
  c.Base<InjectedMono>();
  c.Field("_moneySystem", &MoneyExample::_moneySystem, marks::In);
  c.Setting("MoneyText", &MoneyExample::MoneyText);
  c.Setting("Decrement", &MoneyExample::Decrement);
  c.Method("OnIncrepemtnWith10", &MoneyExample::OnIncrepemtnWith10);
  c.Method("OnDecrementWith20", &MoneyExample::OnDecrementWith20);
}

void MoneyExample::OnSyncStart() {
  if (!_moneySystem) engine::Log::ErrorF("MoneyExample on '{}' found no MoneySystem on the services object", Name());
}

void MoneyExample::OnIncrepemtnWith10() {
  if (MoneySystem* money = _moneySystem.Get()) money->Add(kIncrement);
}

void MoneyExample::OnDecrementWith20() {
  // At a balance of 15 this returns false and changes nothing.
  if (MoneySystem* money = _moneySystem.Get()) money->Decrement(kDecrement);
}

void MoneyExample::Update() {
  const MoneySystem* money = _moneySystem.Get();
  if (!money) return;
  if (engine::Text* text = MoneyText.Get()) text->SetText(std::to_string(money->PlayerMoney()));
  if (engine::Button* button = Decrement.Get()) button->interactable = money->IsPurchasable(kDecrement);
}

}  // namespace samples
