// The in-app browser for a recipe's web page, shown in a sheet. Most sites refuse to be framed,
// so it shows the address with an "Open in Browser" link to a new tab, and "Done" to close. An
// article the program carries (BundledArticle.h) is shown in the sheet itself.
//
//   .sheet(bind(isDisplayingWebsite),
//          [url] { return Embed<SafariView>("safari", url); }, "website")
#pragma once

#include <utility>

#include "platform/ui/Screen.h"
#include "platform/url/Url.h"

namespace ombri {

class SafariView : public platform::ui::Screen {
 public:
  explicit SafariView(platform::url::Url url) : url(std::move(url)) {}

  platform::ui::View body() override;

  // The page shown; nothing changes it after creation.
  const platform::url::Url url;
};

}  // namespace ombri
