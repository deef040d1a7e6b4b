// The catalogue store's catalogue: the stored workbook published at start-up, the download,
// and an accepted download stored, published and its photographs prefetched, all in the order
// asked on the catalogue queue.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/CatalogueRefreshEvent.h"
#include "core/DataObserver.h"
#include "core/ImageCacheSetup.h"
#include "core/OptionsForSetting.h"
#include "platform/dispatch/GlobalQueue.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/log/Log.h"
#include "platform/net/HttpRequest.h"

namespace ombri {

namespace {

using platform::dispatch::globalQueue;
using platform::dispatch::MainQueue;
using platform::dispatch::QualityOfService;
using platform::net::NetError;
using platform::net::NetErrorCode;

// Both refusals of an empty catalogue carry this text, a missing recipe sheet as well as a sheet
// with no recipes, and it is logged and sent in the failed refresh event.
constexpr std::string_view kNoRecipes = "The downloaded catalogue holds no recipes.";
constexpr std::string_view kNotStored = "The catalogue could not be stored.";

// The body of a finished download, or why it does not count as one. A server's error page must
// not replace the stored catalogue; whether the body is a catalogue is judged by its parse.
DataObserver::DownloadResult checkedDownload(
    std::optional<std::string> body, const std::optional<platform::net::HttpResponse>& response,
    std::optional<NetError> error) {
  // A transport error is returned as it came, before the status is looked at, so a request that
  // failed keeps its own error even when a response is present.
  if (error) return platform::Unexpected(std::move(*error));
  // Any status outside 200–299, say 503, becomes an unknown error reading "The catalogue server
  // answered 503.". With no response at all the check is skipped and only the body decides.
  if (response && (response->statusCode < 200 || response->statusCode > 299)) {
    return platform::Unexpected(
        NetError{NetErrorCode::unknown,
                 "The catalogue server answered " + std::to_string(response->statusCode) + "."});
  }
  // A missing body with no error is undecodable content. A present but empty body passes here, and
  // its parse judges it.
  if (!body) return platform::Unexpected(NetError::withCode(NetErrorCode::cannotDecodeContentData));
  return std::move(*body);
}

// Why a parsed download may not replace the catalogue; nothing when it may.
std::optional<NetError> refusal(const CatalogueContents& parsed, bool storeHoldsRecipes) {
  // A workbook that could not be read in full is refused with the reader's own description as the
  // error text.
  if (parsed.failure) return NetError{NetErrorCode::cannotDecodeContentData, *parsed.failure};
  // A missing recipe sheet is refused in every case. A sheet with zero recipes is refused only
  // while the store holds recipes; when the store is empty too, it is accepted and its option
  // lists are published.
  if (!parsed.hasRecipeSheet || (parsed.recipes.empty() && storeHoldsRecipes)) {
    return NetError{NetErrorCode::cannotDecodeContentData, std::string(kNoRecipes)};
  }
  return std::nullopt;
}

}  // namespace

// The stored bytes are read and parsed before the flag is checked, so an unstored download
// accepted during the read still wins.
void DataObserver::loadStoredCatalogueIntoStore() {
  CatalogueContents stored = loadStoredCatalogue();
  // A download that could not be stored is newer than anything in storage.
  if (keepsUnstoredDownload_) return;
  // This is set only when the stored catalogue is actually published, so the count from an
  // unstored download is never overwritten.
  holdsRecipes_ = !stored.recipes.empty();
  publishCatalogue(std::move(stored));
}

void DataObserver::publishCatalogue(CatalogueContents contents) {
  // The store is held weakly: if it is gone before the main queue runs the step, the contents are
  // dropped.
  MainQueue::shared().async([weak = weakSelf(), contents = std::move(contents)]() mutable {
    if (auto store = weak.lock()) store->assignCatalogue(std::move(contents));
  });
}

void DataObserver::publishDownload(CatalogueContents contents, std::optional<NetError> failure) {
  MainQueue::shared().async([weak = weakSelf(), contents = std::move(contents),
                             failure = std::move(failure)]() mutable {
    auto store = weak.lock();
    if (!store) return;
    store->assignCatalogue(std::move(contents));
    // The event goes out after the assignment, so a listener reacting to it already sees the new
    // recipes. `failure` here can only be the storing failure, since refusals never reach this
    // point.
    catalogueRefreshEvents().send(failure
                                      ? CatalogueRefreshEvent::failed(std::move(*failure))
                                      : CatalogueRefreshEvent::succeeded(store->options_.now()));
  });
}

void DataObserver::assignCatalogue(CatalogueContents contents) {
  recipes.set(std::move(contents.recipes));
  customRecipeOptions.set(std::move(contents.options));
}

void DataObserver::downloadCatalogue(DownloadCompletion completion) const {
  platform::net::HttpClient& client =
      options_.httpClient ? *options_.httpClient : platform::net::HttpClient::shared();
  platform::net::HttpRequest request;
  request.url = *options_.catalogueURL;
  request.timeoutSeconds = options_.downloadTimeoutSeconds;
  // Both local and remote caches are bypassed, so every refresh asks the origin for a fresh
  // workbook.
  request.cachePolicy = platform::net::CachePolicy::reloadIgnoringLocalAndRemoteCacheData;
  // An injected fetch replaces the client entirely but gets the same status and body checks. The
  // client's cached responses are left alone on this path.
  if (options_.fetch) {
    options_.fetch(std::move(request), [completion = std::move(completion)](
                                           std::optional<std::string> body,
                                           std::optional<platform::net::HttpResponse> response,
                                           std::optional<NetError> error) {
      completion(checkedDownload(std::move(body), response, std::move(error)));
    });
    return;
  }
  client.get(std::move(request), [&client, completion = std::move(completion)](
                                     std::optional<std::string> body,
                                     std::optional<platform::net::HttpResponse> response,
                                     std::optional<NetError> error) {
    completion(checkedDownload(std::move(body), response, std::move(error)));
    // The cache is cleared after the completion has run, so the response is not kept.
    client.removeAllCachedResponses();
  });
}

// A failed download is logged and reported straight from the calling thread. Only a body goes on
// to the catalogue queue.
void DataObserver::handleDownload(DownloadResult result) {
  if (!result) {
    platform::log::write(result.error().description);
    catalogueRefreshEvents().send(CatalogueRefreshEvent::failed(std::move(result).error()));
    return;
  }
  applyDownloadedCatalogue(std::move(*result));
}

void DataObserver::applyDownloadedCatalogue(std::string bytes) {
  // Queued on the catalogue queue behind the start-up read and earlier downloads, so they are
  // applied in the order asked. A store freed first drops the bytes.
  catalogue_.async([weak = weakSelf(), bytes = std::move(bytes)]() mutable {
    auto self = weak.lock();
    if (!self) return;
    // Parsed once, before it is stored: what is published is this parse.
    CatalogueContents parsed = parseCatalogueWorkbook(bytes);
    self->applyParsedDownload(std::move(parsed), std::move(bytes));
  });
}

void DataObserver::applyParsedDownload(CatalogueContents parsed, std::string bytes) {
  // The recipe flag read here was set by whatever ran before on this queue.
  if (auto refused = refusal(parsed, holdsRecipes_)) {
    // The parse has logged its own failure already.
    if (!parsed.failure) platform::log::write(refused->description);
    catalogueRefreshEvents().send(CatalogueRefreshEvent::failed(std::move(*refused)));
    return;
  }
  std::optional<NetError> failure;
  // A storing failure does not stop the publish; it only turns the event into a failure.
  if (auto stored = storeCatalogue(std::move(bytes)); !stored) {
    platform::log::write(std::string(kNotStored) + " " + stored.error());
    failure = NetError{NetErrorCode::unknown, std::string(kNotStored)};
  }
  // Every accepted download sets this flag, so a later download that is stored clears it again and
  // lets stored reads publish.
  keepsUnstoredDownload_ = failure.has_value();
  holdsRecipes_ = !parsed.recipes.empty();
  // The recipes are copied because `parsed` moves into publishDownload next. The prefetch runs on
  // the utility queue with no ordering against the publish.
  globalQueue(QualityOfService::utility).async([photographed = parsed.recipes] {
    prefetchPhotographs(photographed);
  });
  publishDownload(std::move(parsed), std::move(failure));
}

// All addresses are collected in recipe order and handed over in one call; an empty list still
// makes that call.
void DataObserver::prefetchPhotographs(const std::vector<Recipe>& recipeList) {
  std::vector<platform::url::Url> addresses;
  for (const Recipe& recipe : recipeList) {
    auto photographs = recipe.photographURLs();
    addresses.insert(addresses.end(), std::make_move_iterator(photographs.begin()),
                     std::make_move_iterator(photographs.end()));
  }
  prefetchImages(std::move(addresses));
}

std::optional<std::vector<std::string>> DataObserver::optionsForSetting(ExcelHeader header,
                                                                        OrderType orderType) const {
  // This reads the option lists currently published, so before the first publish it sees whatever
  // `customRecipeOptions` holds.
  return ::ombri::optionsForSetting(customRecipeOptions.get(), header, orderType);
}

}  // namespace ombri
