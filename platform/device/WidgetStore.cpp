/*
 * Keeps the widget list as one JSON array text under the "Widgets" key of a preferences store.
 * Each widget goes through WidgetInstance's coding. When the store cannot be opened, load gives an
 * empty list and save does nothing.
 */
#include "platform/device/WidgetStore.h"

#include "platform/defaults/Defaults.h"
#include "platform/json/JsonCoding.h"
#include "platform/log/Log.h"

namespace platform::device {
namespace {

constexpr std::string_view kWidgetsKey = "Widgets";

}  // namespace

WidgetStore::WidgetStore(const std::filesystem::path& file)
    : defaults_(defaults::Defaults::open(file)) {
  if (!defaults_) log::write("The widgets cannot be kept in " + file.string());
}

std::vector<WidgetInstance> WidgetStore::load() const {
  if (!defaults_) return {};
  auto text = defaults_->string(kWidgetsKey);
  // A missing key loads quietly as no widgets; only text that is there but unreadable is logged.
  if (!text) return {};
  auto document = json::parse(*text);
  if (!document || !document->is_array()) {
    log::write("The stored widgets are not readable; the home screen starts empty");
    return {};
  }
  std::vector<WidgetInstance> widgets;
  for (const auto& stored : *document) {
    if (auto instance = decodeWidgetInstance(stored)) {
      widgets.push_back(std::move(*instance));
    } else {
      log::write("A stored widget is not readable and is left out");
    }
  }
  return widgets;
}

void WidgetStore::save(const std::vector<WidgetInstance>& widgets) const {
  if (!defaults_) return;
  auto document = nlohmann::json::array();
  for (const auto& widget : widgets) document.push_back(encodeWidgetInstance(widget));
  auto text = json::encode(document);
  // On an encoding failure nothing is written, so the previously saved list stays as it was.
  if (!text) {
    log::write("The widgets cannot be encoded: " + text.error().description);
    return;
  }
  if (auto saved = defaults_->set(kWidgetsKey, *text); !saved) {
    log::write("The widgets cannot be saved: " + saved.error().description);
  }
}

}  // namespace platform::device
