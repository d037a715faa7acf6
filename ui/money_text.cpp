/*
 * Copies PlayerMoney() into a Text as a plain integer, without a currency sign or grouping.
 * Describe marks the money system In and the label Get, and OnSyncStart relies on both being
 * resolved by then.
 */
#include "ui/money_text.h"

#include <string>

#include "engine/log.h"
#include "engine/value_codec.h"
#include "framework/injection/marks.h"

namespace ui {

using framework::InjectedMono;
namespace marks = framework::marks;
using services::MoneySystem;

void MoneyText::Describe(engine::ClassBuilder<MoneyText>& c) {
  c.Base<InjectedMono>();
  c.Field("_money", &MoneyText::_money, marks::In);
  c.Field("_text", &MoneyText::_text, marks::Get);
}

void MoneyText::OnSyncStart() {
  engine::Text* text = _text.Get();
  MoneySystem* money = _money.Get();
  // If either is missing, the label keeps the text it already had.
  if (!text || !money) {
    engine::Log::ErrorF("MoneyText on '{}' needs a Text on its object and a MoneySystem in the scene", Name());
    return;
  }
  text->SetText(std::to_string(money->PlayerMoney()));
}

}  // namespace ui
