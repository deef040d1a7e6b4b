// Where the catalogue store keeps the workbook: its bytes in the shared container's
// preferences, which the extensions read too; an older copy in the app's own preferences is
// read when the shared one is missing and dropped once the shared one is written.
#include <string>
#include <utility>

#include "core/DataObserver.h"
#include "core/PreferenceKeys.h"
#include "core/SharedContainer.h"
#include "platform/log/Log.h"

namespace ombri {

CatalogueContents DataObserver::loadStoredCatalogue() {
  if (auto shared = sharedDefaults()) {
    if (auto bytes = shared->data(preference_keys::catalogue))
      return parseCatalogueWorkbook(std::move(*bytes));
  }
  if (auto bytes = standardDefaults()->data(preference_keys::catalogue)) {
    return parseCatalogueWorkbook(std::move(*bytes));
  }
  platform::log::write("Something went wrong. Couldn't load data from user defaults.");
  return {};
}

platform::Expected<void, std::string> DataObserver::storeCatalogue(std::string bytes) {
  auto shared = sharedDefaults();
  if (!shared)
    return platform::Unexpected(std::string("The shared preferences could not be opened."));
  auto stored =
      shared->set(preference_keys::catalogue, platform::defaults::Bytes{std::move(bytes)});
  // The older copy stays on failure: it is the only catalogue left.
  if (!stored) return platform::Unexpected(stored.error().description);
  platform::defaults::logIfFailed(standardDefaults()->remove(preference_keys::catalogue));
  return {};
}

}  // namespace ombri
