#include "core/CatalogueRefreshEvent.h"

namespace ombri {

platform::publisher::PassthroughSubject<CatalogueRefreshEvent>& catalogueRefreshEvents() {
  // Never destroyed: the HTTP client's thread may still report while the process exits.
  static auto* const events = new platform::publisher::PassthroughSubject<CatalogueRefreshEvent>;
  return *events;
}

}  // namespace ombri
