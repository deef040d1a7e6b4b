/*
 * Builds the settings screen as a navigation stack of six list sections, in the order they appear.
 * The refresh section is drawn from refreshState_: refresh() sets it to loading and asks the data
 * observer to load, and showOutcome(), subscribed in the constructor to catalogue refresh events,
 * sets success or error and later clears it. The restore button is built with this screen's
 * observers, and the links come from settingsLinks().
 */
#include "app/settings/SettingsView.h"

#include <functional>
#include <utility>
#include <vector>

#include "app/settings/BackupDataButton.h"
#include "app/settings/RestoreDataButton.h"
#include "app/settings/SettingsLinks.h"
#include "platform/dispatch/MainQueue.h"

namespace ombri {

using namespace platform::ui;
using platform::dispatch::MainQueue;

namespace {

constexpr const char* kBackupFooter =
    "Save or restore a backup of your favorites, notes, and custom recipes.";

// Monospaced footnote text in the secondary colour, shared by the refresh error message and the
// credits line.
View footnote(std::string text) {
  return Text(std::move(text))
      .font(TextStyle::footnote, Design::monospaced)
      .foregroundColor(Color::secondary);
}

}  // namespace

SettingsView::SettingsView(DataObserver& dataObserver, CustomRecipesObserver& customRecipesObserver)
    : dataObserver_(dataObserver), customRecipesObserver_(customRecipesObserver) {
  // Subscribed from construction, so the outcome of a refresh started elsewhere also shows here.
  observe(catalogueRefreshEvents(),
          [this](const CatalogueRefreshEvent& event) { showOutcome(event); });
}

View SettingsView::body() {
  return NavigationStack(
      List({refreshSection(), backupSection(), linksSection(), howToSection(), creditsSection(),
            legalSection()},
           ListStyle::insetGrouped)
          .navigationTitle("Settings", TitleDisplayMode::inlineTitle)
          .toolbar({{ToolbarPlacement::trailing, Button("Done", [this] { dismiss(); })}}));
}

View SettingsView::refreshSection() {
  // The spinner replaces the arrow only while loading; with no state, success or error the arrow
  // shows.
  View icon =
      refreshState_ == RefreshState::loading ? ProgressView() : Image::symbol("arrow.clockwise");
  std::vector<View> rows{Button(Label("Refresh Recipes", std::move(icon)), [this] { refresh(); })};
  // With no state only the button row remains, which is how a reset returns the section to one
  // row.
  if (refreshState_ == RefreshState::success) {
    rows.push_back(Label("Refreshed Successfully", "checkmark").foregroundColor(Color::green));
  } else if (refreshState_ == RefreshState::error) {
    rows.push_back(Label("Refresh Error", "xmark").foregroundColor(Color::red));
    // Only the error state shows the message; it is the description of the latest failure.
    if (errorMessage_) rows.push_back(footnote(*errorMessage_).padding(Edges::vertical));
  }
  // The standard animation plays as outcome rows appear and disappear.
  return Section("", std::move(rows)).id("refresh").animation(Animation::standard);
}

View SettingsView::backupSection() {
  return Section(
             "",
             {Embed<BackupDataButton>("backup"), Embed("restore",
                                                       [this]() -> std::unique_ptr<Screen> {
                                                         return std::make_unique<RestoreDataButton>(
                                                             dataObserver_, customRecipesObserver_);
                                                       })},
             kBackupFooter)
      .id("backup");
}

View SettingsView::linksSection() const {
  const SettingsLinks& links = settingsLinks();
  return Section("", {Link(siteLinkLabel(links.website), links.website),
                      Link("Instagram", links.instagram)})
      .id("links");
}

View SettingsView::howToSection() const {
  return Section("", {Link("How to Add Recipes to Your Camera", settingsLinks().howToArticle)})
      .id("how-to");
}

View SettingsView::creditsSection() const {
  return Section("", {footnote(std::string(kSettingsCredits))}).id("credits");
}

View SettingsView::legalSection() const {
  const SettingsLinks& links = settingsLinks();
  return Section("", {Link("Terms of Use", links.termsOfUse),
                      Link("Privacy Policy", links.privacyPolicy)})
      .id("legal");
}

void SettingsView::refresh() {
  // The spinner shows at once; the outcome arrives later through the event subscription, not from
  // loadData.
  refreshState_ = RefreshState::loading;
  dataObserver_.loadData();
}

void SettingsView::showOutcome(const CatalogueRefreshEvent& event) {
  if (const auto* failure = event.failure()) {
    refreshState_ = RefreshState::error;
    errorMessage_ = failure->error.description;
  } else {
    refreshState_ = RefreshState::success;
  }
  // Every outcome has its own reset, which also clears a later state still shown.
  MainQueue::shared().asyncAfter(kRefreshOutcomeSeconds, lifetime_.guard([this] {
    refreshState_.reset();
    // The reset runs from the main queue rather than from an interaction, so the screen asks for a
    // new render itself.
    setNeedsRender();
  }));
}

}  // namespace ombri
