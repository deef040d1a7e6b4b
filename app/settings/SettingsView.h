// The settings screen, shown as a sheet from the root's gear button: refreshing the catalogue
// by hand with its outcome, backing up and restoring personal data, and the maker's pages.
//
//   .sheet(..., [] { return Embed<SettingsView>("settings"); })
#pragma once

#include <optional>
#include <string>

#include "core/CatalogueRefreshEvent.h"
#include "core/CustomRecipesObserver.h"
#include "core/DataObserver.h"
#include "platform/dispatch/Lifetime.h"
#include "platform/ui/Screen.h"

namespace ombri {

// Seconds an outcome of a refresh stays shown.
inline constexpr double kRefreshOutcomeSeconds = 3.6;

class SettingsView : public platform::ui::Screen {
 public:
  enum class RefreshState { loading, success, error };

  explicit SettingsView(
      DataObserver& dataObserver = DataObserver::shared(),
      CustomRecipesObserver& customRecipesObserver = CustomRecipesObserver::shared());

  platform::ui::View body() override;

  const std::optional<RefreshState>& refreshState() const { return refreshState_; }

 private:
  platform::ui::View refreshSection();
  platform::ui::View backupSection();
  platform::ui::View linksSection() const;
  platform::ui::View howToSection() const;
  platform::ui::View creditsSection() const;
  platform::ui::View legalSection() const;
  void refresh();
  // Shows the outcome of any refresh, this screen's or another's, and clears it later.
  void showOutcome(const CatalogueRefreshEvent& event);

  DataObserver& dataObserver_;
  CustomRecipesObserver& customRecipesObserver_;
  std::optional<RefreshState> refreshState_;
  // Set on every failure and never cleared; shown only in the error state.
  std::optional<std::string> errorMessage_;
  platform::dispatch::Lifetime lifetime_;  // last: the delayed resets end first
};

}  // namespace ombri
