/*
 * Opens the app group's preferences store and directory by the group's identifier, and the app's
 * standard store, each through the platform layer.
 */
#include "core/SharedContainer.h"

#include "platform/files/Locations.h"

namespace ombri {

std::shared_ptr<platform::defaults::Defaults> sharedDefaults() {
  return platform::defaults::Defaults::suite(appGroupIdentifier);
}

std::shared_ptr<platform::defaults::Defaults> standardDefaults() {
  return platform::defaults::Defaults::standard();
}

std::optional<std::filesystem::path> sharedContainerURL() {
  return platform::files::containerURL(appGroupIdentifier);
}

}  // namespace ombri
