// Fuzzes the settings file reader (assets/settings.json): any bytes give settings and a list of
// errors, never an exception. Every error names the file; a value that was kept is a valid one
// (an empty or well-formed token, an http or https address); the token, a secret, appears in no
// error about it; and the settings kept, written out as a file, read back to the same settings
// with no error.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "services/game_settings.h"

namespace {

constexpr const char* kFile = "fuzz/settings.json";

// The errors about the token itself (others name other keys, which are not secret and may
// hold any text, the token's too).
std::vector<std::string> TokenErrors(const services::GameSettingsLoad& l) {
  const std::string prefix = std::string(kFile) + ": /attributionAppToken:";
  std::vector<std::string> found;
  for (const auto& e : l.errors)
    if (e.starts_with(prefix)) found.push_back(e);
  return found;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const auto l = services::ParseGameSettings(text, kFile);
  if (!l.fileFound) std::abort();
  for (const auto& e : l.errors)
    if (!e.starts_with(kFile)) std::abort();
  const auto& s = l.settings;
  if (!s.attributionAppToken.empty() && !services::IsValidAttributionAppToken(s.attributionAppToken)) std::abort();
  if (!s.privacyPolicyUrl.starts_with("http://") && !s.privacyPolicyUrl.starts_with("https://")) std::abort();

  // A token given in the file is never echoed in an error: what is said about it is what would
  // be said about any other text of its length.
  const auto j = nlohmann::json::parse(text, nullptr, false);
  if (!j.is_discarded() && j.is_object() && j.contains("attributionAppToken") && j["attributionAppToken"].is_string()) {
    const auto said = TokenErrors(l);
    // (A key given twice is refused for that alone, whatever its values.)
    const bool twice = !said.empty() && said[0].ends_with("expected each setting once");
    if (!said.empty() && !twice) {
      const nlohmann::json other = {{"attributionAppToken", std::string(j["attributionAppToken"].get<std::string>().size(), '~')}};
      if (TokenErrors(services::ParseGameSettings(other.dump(), kFile)) != said) std::abort();
    }
  }

  const nlohmann::json kept = {{"attributionAppToken", s.attributionAppToken}, {"privacyPolicyUrl", s.privacyPolicyUrl}};
  const auto again = services::ParseGameSettings(kept.dump(), kFile);
  if (!again.errors.empty() || again.settings.attributionAppToken != s.attributionAppToken ||
      again.settings.privacyPolicyUrl != s.privacyPolicyUrl)
    std::abort();
  return 0;
}
