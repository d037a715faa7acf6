#pragma once
// Registers the reusable UI's component types, so scene data can name them.

namespace ui {

void RegisterUiTypes();

}  // namespace ui
