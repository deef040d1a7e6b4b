// The home screen's widgets, in their order, kept across restarts in one preferences file of
// the device's own folder (<root>/Device/Widgets.sqlite). Failures are logged; the home screen
// then keeps its widgets in memory.
//
//   WidgetStore store(deviceFolder / "Widgets.sqlite");
//   std::vector<WidgetInstance> widgets = store.load();
//   store.save(widgets);
#pragma once

#include <filesystem>
#include <memory>
#include <vector>

#include "platform/device/WidgetInstance.h"

namespace platform::defaults {
class Defaults;
}

namespace platform::device {

class WidgetStore {
 public:
  explicit WidgetStore(const std::filesystem::path& file);

  // The stored widgets in order; an unreadable one is left out with a log line.
  std::vector<WidgetInstance> load() const;
  void save(const std::vector<WidgetInstance>& widgets) const;

 private:
  std::shared_ptr<defaults::Defaults> defaults_;
};

}  // namespace platform::device
