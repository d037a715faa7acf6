/*
 * Reads a JSON object of settings and collects the problems as lines of text. LoadGameSettings
 * deals with the file and hands its text to ParseGameSettings, which starts from the defaults and
 * replaces a value only after its check passes. Text that does not parse, a value that is no
 * object or a repeated key ends the parse with the defaults; a bad or unknown key is reported and
 * the others still apply.
 */
#include "services/game_settings.h"

#include <nlohmann/json.hpp>

#include "engine/file_system.h"
#include "engine/json_text.h"

namespace services {

namespace {
constexpr const char* kTokenKey = "attributionAppToken";
constexpr const char* kPrivacyKey = "privacyPolicyUrl";

bool IsHttpAddress(std::string_view url) {
  const bool scheme = url.starts_with("https://") || url.starts_with("http://");
  if (!scheme) return false;
  // The cast keeps bytes from 0x80 up, negative where char is signed, from counting as control
  // characters.
  for (char c : url)
    if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return false;
  return url.find("://") + 3 < url.size();
}
}  // namespace

bool IsValidAttributionAppToken(std::string_view token) {
  if (token.size() != 12) return false;
  for (char c : token)
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
  return true;
}

GameSettingsLoad ParseGameSettings(std::string_view text, const std::filesystem::path& file) {
  GameSettingsLoad out;
  out.fileFound = true;
  const std::string name = file.string();
  nlohmann::json j;
  std::vector<std::string> duplicates;
  try {
    j = engine::ParseJson(text, duplicates);
  } catch (const nlohmann::json::exception& e) {
    out.errors.push_back(name + ": /: expected valid JSON (" + e.what() + ")");
    return out;
  }
  if (!j.is_object()) {
    out.errors.push_back(name + ": expected a JSON object of settings");
    return out;
  }
  for (const auto& d : duplicates) out.errors.push_back(name + ": " + d + ": expected each setting once");
  // Either value of a repeated key could be the one meant, so no setting at all is applied.
  if (!duplicates.empty()) return out;
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& key = it.key();
    const auto& v = it.value();
    if (key == kTokenKey) {
      if (!v.is_string()) {
        out.errors.push_back(name + ": /" + key + ": expected a text");
        continue;
      }
      // Empty text is accepted here, although IsValidAttributionAppToken refuses it.
      auto token = v.get<std::string>();
      // The value itself is a secret: errors give its length only.
      if (!token.empty() && !IsValidAttributionAppToken(token)) {
        out.errors.push_back(name + ": /" + key + ": expected 12 lowercase letters and digits, got a text of " +
                             std::to_string(token.size()) + " characters; the attribution SDK stays off");
        continue;
      }
      out.settings.attributionAppToken = std::move(token);
    } else if (key == kPrivacyKey) {
      // The type test must come first: get<std::string> throws on any other type, and this loop is
      // outside the try above.
      if (!v.is_string() || !IsHttpAddress(v.get<std::string>())) {
        out.errors.push_back(name + ": /" + key + ": expected an http or https address");
        continue;
      }
      out.settings.privacyPolicyUrl = v.get<std::string>();
    } else {
      out.errors.push_back(name + ": /" + key + ": unknown setting");
    }
  }
  return out;
}

GameSettingsLoad LoadGameSettings(const std::filesystem::path& file) {
  std::error_code ec;
  // With the error_code a failed look-up does not throw; it counts as an absent file.
  if (!std::filesystem::exists(file, ec)) return {};
  std::string problem;
  const auto text = engine::ReadRegularFile(file, &problem);
  if (!text) {
    GameSettingsLoad out;
    out.fileFound = true;
    out.errors.push_back(file.string() + ": " + problem);
    return out;
  }
  return ParseGameSettings(*text, file);
}

}  // namespace services
