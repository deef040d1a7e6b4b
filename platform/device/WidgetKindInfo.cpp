/*
 * Reads the widget plug-in's `widgets` answer into kind descriptions, in the answer's order. A
 * single entry missing its kind, display name or description fails the whole answer.
 */
#include "platform/device/WidgetKindInfo.h"

namespace platform::device {
namespace {

bool hasText(const nlohmann::json& object, const char* key) {
  return object.contains(key) && object[key].is_string();
}

}  // namespace

Expected<std::vector<WidgetKindInfo>, std::string> readWidgetsAnswer(const nlohmann::json& answer) {
  if (!answer.is_object() || !answer.contains("widgets") || !answer["widgets"].is_array()) {
    return Unexpected(std::string("the answer has no \"widgets\" array"));
  }
  std::vector<WidgetKindInfo> kinds;
  for (const auto& widget : answer["widgets"]) {
    // A kind that is empty text is refused just like a missing one.
    if (!widget.is_object() || !hasText(widget, "kind") || !hasText(widget, "displayName") ||
        !hasText(widget, "description") || widget["kind"].get_ref<const std::string&>().empty()) {
      return Unexpected(std::string("a widget lacks its kind, display name or description"));
    }
    // Only a JSON true makes a kind configurable. A missing field, or one of another type such as
    // "yes" or 1, counts as false.
    auto configurable = widget.value("configurable", nlohmann::json());
    kinds.push_back({.kind = widget["kind"],
                     .displayName = widget["displayName"],
                     .description = widget["description"],
                     .configurable = configurable.is_boolean() && configurable.get<bool>()});
  }
  return kinds;
}

}  // namespace platform::device
