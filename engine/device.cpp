/*
 * Supplies the default outside-SDK object and tests web addresses by scheme prefix, then byte by
 * byte.
 */
#include "engine/device.h"

#include <cctype>

#include "engine/sdk/outside_sdks.h"

namespace engine {

std::shared_ptr<OutsideSdks> MakeNullSdks() { return std::make_shared<OutsideSdks>(); }

bool IsWebAddress(const std::string& url) {
  auto starts = [&](const char* p) {
    const std::string s(p);
    if (url.size() <= s.size()) return false;
    for (size_t i = 0; i < s.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(url[i])) != s[i]) return false;
    return true;
  };
  if (!starts("http://") && !starts("https://")) return false;
  // Unsigned, because a signed char of 0x80 or more would be negative and count as a control
  // character.
  for (unsigned char c : url)
    if (c <= 0x20 || c == 0x7f) return false;
  return true;
}

}  // namespace engine
