#pragma once
// The settings that live outside the scenes (assets/settings.json): the attribution SDK's app
// token and the privacy-policy address. Engine-independent, so the app can read them before an
// engine exists.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace services {

struct GameSettings {
  // A secret: empty skips the attribution SDK. Never log or record it in the clear.
  std::string attributionAppToken;
  std::string privacyPolicyUrl = "https://example.com/privacy";
};

struct GameSettingsLoad {
  GameSettings settings;
  // One line per problem, naming the file and the key; the key then keeps its default.
  std::vector<std::string> errors;
  bool fileFound = false;
};

// An absent file gives the defaults with no error (tests, fresh checkouts).
GameSettingsLoad LoadGameSettings(const std::filesystem::path& file);
// The same, from text already read; `file` only names the source in errors.
GameSettingsLoad ParseGameSettings(std::string_view text, const std::filesystem::path& file);

// 12 lowercase letters and digits.
bool IsValidAttributionAppToken(std::string_view token);

}  // namespace services
