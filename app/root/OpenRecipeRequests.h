// The one path by which any part of the app asks the root screen to show a recipe by its id:
// deep links, the root's own retry and the custom recipe editor send; the root subscribes. No
// buffer, no replay: an id sent while nobody listens is lost.
//
//   auto token = openRecipeRequests().subscribe([this](const std::string& id) { openRecipe(id); });
//   openRecipeRequests().send("A01");
#pragma once

#include <string>

#include "platform/publisher/PassthroughSubject.h"

namespace ombri {

// The process-wide publisher, created on first use.
platform::publisher::PassthroughSubject<std::string>& openRecipeRequests();

// The app's handler of opened URLs: an address whose text holds "//recipe/" sends its last
// path component, percent-decoded, when that is not empty. Any scheme counts; other addresses
// are ignored without a message.
void handleOpenURL(const std::string& url);

}  // namespace ombri
