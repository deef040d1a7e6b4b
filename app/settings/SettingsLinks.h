// The web addresses the settings screen links to: the maker's site, its Instagram profile, its
// article on entering recipes into the camera, and the app's terms and privacy pages. They are
// deployment settings of the build (OMBRI_MAKER_* in app/CMakeLists.txt).
//
//   Link(siteLinkLabel(settingsLinks().website), settingsLinks().website)
#pragma once

#include <string>
#include <string_view>

namespace ombri {

struct SettingsLinks {
  std::string website;
  std::string instagram;
  std::string howToArticle;
  std::string termsOfUse;
  std::string privacyPolicy;
};

// The addresses this build was configured with.
const SettingsLinks& settingsLinks();

// The host name of `address` ("https://ombri.example/x" → "ombri.example"), the site link's
// label; the address itself when it has no "scheme://" part.
std::string siteLinkLabel(std::string_view address);

// The line crediting the app's author.
inline constexpr std::string_view kSettingsCredits = "Ombri Recipes is made by Brindlework.";

}  // namespace ombri
