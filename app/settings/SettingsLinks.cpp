/*
 * Takes the five addresses from build macros and refuses to compile when any is missing.
 * settingsLinks() builds them once, and siteLinkLabel() reduces an address to the host a person
 * reads.
 */
#include "app/settings/SettingsLinks.h"

#if !defined(OMBRI_MAKER_WEBSITE) || !defined(OMBRI_MAKER_INSTAGRAM) ||    \
    !defined(OMBRI_MAKER_HOW_TO_ARTICLE) || !defined(OMBRI_MAKER_TERMS) || \
    !defined(OMBRI_MAKER_PRIVACY)
#error "the OMBRI_MAKER_* addresses must be set by the build"
#endif

namespace ombri {

const SettingsLinks& settingsLinks() {
  static const SettingsLinks links{OMBRI_MAKER_WEBSITE, OMBRI_MAKER_INSTAGRAM,
                                   OMBRI_MAKER_HOW_TO_ARTICLE, OMBRI_MAKER_TERMS,
                                   OMBRI_MAKER_PRIVACY};
  return links;
}

std::string siteLinkLabel(std::string_view address) {
  constexpr std::string_view kSchemeEnd = "://";
  const std::size_t scheme = address.find(kSchemeEnd);
  // Text without "://" is returned unchanged.
  if (scheme == std::string_view::npos) return std::string(address);
  std::string_view rest = address.substr(scheme + kSchemeEnd.size());
  // The host ends at the first "/", "?" or "#", so user info, host and port remain.
  rest = rest.substr(0, rest.find_first_of("/?#"));
  // Credentials and a port are no part of the name a person reads.
  if (const std::size_t at = rest.rfind('@'); at != std::string_view::npos)
    rest = rest.substr(at + 1);
  // A colon with a "]" after it belongs to a bracketed IPv6 host and is kept. For "[::1]:80" the
  // last colon has no "]" after it and is cut, which gives "[::1]".
  if (const std::size_t colon = rest.rfind(':');
      colon != std::string_view::npos && rest.find(']', colon) == std::string_view::npos)
    rest = rest.substr(0, colon);
  return std::string(rest);
}

}  // namespace ombri
