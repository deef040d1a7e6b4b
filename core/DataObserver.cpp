// The catalogue store's life: the shared instance and the start-up load of each of its parts.
// The parts themselves are in DataObserverCatalogue, DataObserverCatalogueStorage,
// DataObserverFavorites, DataObserverNotes and DataObserverFiltering.
#include "core/DataObserver.h"

#include <cassert>
#include <utility>

#include "core/CatalogueURL.h"
#include "platform/dispatch/GlobalQueue.h"
#include "platform/dispatch/MainQueue.h"

namespace ombri {

using platform::dispatch::globalQueue;
using platform::dispatch::MainQueue;
using platform::dispatch::QualityOfService;

DataObserver& DataObserver::shared() {
  static const std::shared_ptr<DataObserver> instance = std::make_shared<DataObserver>();
  return *instance;
}

DataObserver::DataObserver(DataObserverOptions options)
    : filter(defaultFilter), options_(std::move(options)) {
  if (!options_.catalogueURL) options_.catalogueURL = catalogueURL();
  if (!options_.now) options_.now = [] { return std::chrono::system_clock::now(); };
}

std::weak_ptr<DataObserver> DataObserver::weakSelf() {
  std::weak_ptr<DataObserver> self = weak_from_this();
  assert(!self.expired() && "a DataObserver doing background work is made with make_shared");
  return self;
}

void DataObserver::loadData() {
  globalQueue(QualityOfService::userInteractive).async([weak = weakSelf()] {
    auto storedFilter = loadStoredFilter();
    MainQueue::shared().async([weak, storedFilter = std::move(storedFilter)]() mutable {
      if (auto store = weak.lock()) store->filter.set(std::move(storedFilter));
    });
  });
  // Each read on the queue that owns its data, so a write asked before lands first.
  loadStoredFavoritesInBackground();
  catalogue_.async([weak = weakSelf()] {
    auto store = weak.lock();
    if (!store) return;
    store->loadStoredCatalogueIntoStore();
    store->downloadCatalogue([weak](DownloadResult result) {
      if (auto downloaded = weak.lock()) downloaded->handleDownload(std::move(result));
    });
  });
}

}  // namespace ombri
