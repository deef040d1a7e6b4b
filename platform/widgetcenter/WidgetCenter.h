// The widget service's reload requests. The app asks for a kind's timelines to be reloaded; the
// request is kept under <root>/Device/WidgetReloads.sqlite, where the device shell picks it up,
// whichever process asked and whenever the device runs.
//
//   platform::widgetcenter::WidgetCenter::shared().reloadTimelines("com.example.selectedRecipe");
//   for (auto& reload : WidgetCenter::shared().takePendingReloads()) refresh(reload.kind);
#pragma once

#include <string_view>
#include <vector>

#include "platform/widgetcenter/PendingReload.h"

namespace platform::widgetcenter {

class WidgetCenter {
 public:
  static WidgetCenter& shared();

  // Records one reload request for the kind. Failures are logged; the caller goes on.
  void reloadTimelines(std::string_view kind);
  // The kinds with requests not yet taken, by kind name, leaving them in place.
  std::vector<PendingReload> pendingReloads() const;
  // The kinds with requests not yet taken, by kind name, removing them in the same step so that
  // a request made meanwhile is either returned now or kept for the next call.
  std::vector<PendingReload> takePendingReloads();
};

}  // namespace platform::widgetcenter
