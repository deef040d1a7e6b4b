// The app's entry object (the app structure of the phone app): points the image cache at the
// shared container before any window exists, then owns the one window, whose root is a fresh
// RecipesView, and asks it for a new frame after every change of the stores and every catalogue
// refresh outcome. Main thread; the main queue must be bound and the files configured first.
//
//   OmbriRecipesApp app;
//   BrowserHost host(app.window());
//   host.setOpenURLHandler(OmbriRecipesApp::openURL);
#pragma once

#include <vector>

#include "platform/publisher/Subscription.h"
#include "platform/ui/Window.h"
#include "platform/url/Url.h"

namespace ombri {

class OmbriRecipesApp {
 public:
  OmbriRecipesApp();
  OmbriRecipesApp(const OmbriRecipesApp&) = delete;
  OmbriRecipesApp& operator=(const OmbriRecipesApp&) = delete;

  platform::ui::Window& window() { return window_; }

  // The handler of addresses opened in the app: recipe links go to the root screen.
  static void openURL(const platform::url::Url& url);

 private:
  void observeStores();

  platform::ui::Window window_;
  std::vector<platform::publisher::Subscription> subscriptions_;
};

}  // namespace ombri
