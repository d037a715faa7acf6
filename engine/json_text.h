#pragma once
// JSON text as the readers of outside files take it: nlohmann's parser, plus the keys that stand
// twice in one object, which the parser would let the last of silently win.
#include <nlohmann/json.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Parses like nlohmann::json::parse (throws nlohmann::json::parse_error on bad syntax and on
// numbers out of range) and adds to duplicateKeys the JSON path ("/objects/3/name") of every
// key met a second time in the same object.
nlohmann::json ParseJson(std::string_view text, std::vector<std::string>& duplicateKeys);

}  // namespace engine
