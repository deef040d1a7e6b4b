// What one widget shows on the home screen: the plug-in's drawing of an entry (an HTML fragment
// the page keeps in a sandboxed frame) and the address a tap delivers, or why it cannot show.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/Expected.h"

namespace platform::device {

struct WidgetFace {
  std::string html;                   // empty while nothing could be drawn
  std::optional<std::string> link{};  // nothing: a tap just brings the app up
  nlohmann::json entry{};             // the entry drawn, null when none
  bool operator==(const WidgetFace&) const = default;
};

// The face of a `render` answer. The link must be an address of the app's own `urlScheme`
// ("scheme://..."), else the face gets none (with the reason in `droppedLink`); fails, saying
// why, when the answer has no HTML text.
Expected<WidgetFace, std::string> readRenderAnswer(const nlohmann::json& answer,
                                                   std::string_view urlScheme,
                                                   std::string* droppedLink = nullptr);

// The entry with a picture the device can show: a recipe's "imageData" is kept only when it is
// base64 of JPEG data whose header reads; otherwise it becomes "" and `problem` says why.
nlohmann::json withCheckedPicture(nlohmann::json entry, std::string* problem = nullptr);

}  // namespace platform::device
