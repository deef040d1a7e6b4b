#include "core/CatalogueURL.h"

#include <cstdlib>

#ifndef OMBRI_CATALOGUE_HOST
#error "OMBRI_CATALOGUE_HOST must name the catalogue's scheme and host"
#endif

namespace ombri {

std::string catalogueURL() {
  const std::string variable(kCatalogueURLEnvironmentVariable);
  if (const char* override = std::getenv(variable.c_str()); override && *override) {
    return override;
  }
  std::string host = OMBRI_CATALOGUE_HOST;
  // A host configured with a trailing slash must not give "//Ombri+Recipes.xlsx".
  while (!host.empty() && host.back() == '/') host.pop_back();
  return host + std::string(kCatalogueURLPath);
}

}  // namespace ombri
