// The files the browser host serves under /assets/, compiled into the program at build time
// (the stylesheet, the client script, morphdom and the symbol icons), so that a running host
// needs neither node_modules nor the source tree.
#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace platform::ui::host {

struct EmbeddedAsset {
  std::string_view name;   // path under /assets/, e.g. "client.js" or "icons/gear.svg"
  std::string_view bytes;  // the file as it was at build time
};

// Every embedded file, in build order.
std::span<const EmbeddedAsset> embeddedAssets();

// The file embedded under `name`; nothing when there is none.
std::optional<std::string_view> embeddedAsset(std::string_view name);

// The Content-Type for a served file name, by its extension ("text/css; charset=utf-8",
// "text/javascript; charset=utf-8", "image/svg+xml"); "application/octet-stream" otherwise.
std::string_view assetContentType(std::string_view name);

}  // namespace platform::ui::host
