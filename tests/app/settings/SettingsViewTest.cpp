// The settings screen over the test's stores on a manual clock: refresh outcomes and their
// independent resets, the sections and links, and the backup and restore rows end to end
// through the file exporter and importer.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/settings/SettingsLinks.h"
#include "app/settings/SettingsView.h"
#include "backup/BackupsManager.h"
#include "core/CatalogueRefreshEvent.h"
#include "core/SharedContainer.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/files/Locations.h"
#include "tests/app/root/RootTest.h"
#include "tests/support/TemporaryDirectory.h"
#include "tests/support/ZipFixture.h"

namespace ombri::test {
namespace {

namespace fs = std::filesystem;
using namespace platform::ui;
using platform::dispatch::MainQueue;
using State = SettingsView::RefreshState;

// The title of the failure alert, shared by the refused-restore cases.
constexpr const char* kRestoreFailedTitle = "Your data could not be restored";

std::set<std::string> namesIn(const fs::path& folder) {
  std::set<std::string> names;
  std::error_code error;
  // With the error_code form, a missing folder yields an empty set instead of throwing.
  for (const auto& entry : fs::directory_iterator(folder, error))
    names.insert(entry.path().filename().string());
  return names;
}

class SettingsViewTest : public RootTest {
 protected:
  void SetUp() override {
    RootTest::SetUp();
    // A second host for the settings screen alone, built for every test without show(); only tests
    // calling show() also get the root host.
    settings_ = std::make_unique<TestHost>([this]() -> std::unique_ptr<Screen> {
      auto screen = std::make_unique<SettingsView>(*store_, *customStore_);
      view_ = screen.get();
      return screen;
    });
  }
  void TearDown() override {
    // The settings host goes before the base teardown settles and the stores are released.
    settings_.reset();
    RootTest::TearDown();
  }

  // Lets background work and due main-queue steps run, then draws a new frame.
  void settleAndRender() {
    settle();
    settings_->render();
  }
  // The refresh's outcome comes from the HTTP client's own thread: lets it arrive (ten seconds
  // of real time at most), then draws a new frame.
  void awaitOutcome() {
    // Real time, not the manual clock, bounds the wait, since the outcome arrives from another
    // thread.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    do {
      settle();
      // Any non-loading state, nullopt included, ends the wait; after ten seconds it ends
      // regardless and the test's own check reports the state.
      if (state() != State::loading) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    } while (std::chrono::steady_clock::now() < deadline);
    settings_->render();
  }
  // advance() redraws only the root host, so the settings host is drawn here.
  void step(double seconds) {
    advance(seconds);
    settings_->render();
  }
  void send(const CatalogueRefreshEvent& event) {
    catalogueRefreshEvents().send(event);
    settleAndRender();
  }
  // nullopt means neither loading nor showing an outcome, as after a reset.
  std::optional<State> state() const { return view_->refreshState(); }
  bool shows(std::string_view text) const { return settings_->find(text).has_value(); }

  // Uploads `bytes` through the restore row's file chooser, as the page would.
  void pick(const std::string& bytes) {
    const fs::path file = uploads_.path() / "upload";
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // upload.
    std::ofstream(file, std::ios::binary) << bytes;
    ASSERT_TRUE(settings_->tap("Restore Data"));
    ASSERT_TRUE(settings_->upload(
        "Choose a File", {PickedFile(file, "backup.ombrirecipesdata", "application/zip")}));
    settleAndRender();
  }
  std::string alertTitle() const {
    auto alerts = settings_->findAll("alertdialog");
    // The last alert found; an empty string when none shows, so tests compare with "" to check
    // that no alert is open.
    return alerts.empty() ? "" : alerts.back().element().child("h2").text().as_string();
  }
  std::string alertMessage() const {
    auto alerts = settings_->findAll("alertdialog");
    return alerts.empty() ? "" : alerts.back().element().child("p").text().as_string();
  }
  void storeFavorites(const std::vector<std::string>& ids, const std::string& note) {
    // Writes the stored defaults and the store's field alike, so stored and in-memory favourites
    // agree; the note goes to the first id only, so ids must not be empty.
    platform::defaults::Value::Array favorites(ids.begin(), ids.end());
    ASSERT_TRUE(standardDefaults()->set("RecipesFavorites", std::move(favorites)));
    ASSERT_TRUE(standardDefaults()->set("RecipeNote" + ids.front(), note));
    store_->favorites.set(ids);
  }

  TemporaryDirectory uploads_;
  SettingsView* view_ = nullptr;
  std::unique_ptr<TestHost> settings_;
};

TEST_F(SettingsViewTest, TwoQuickRefreshesEachShowTheirOutcomeAndEachResetFiresOnItsOwn) {
  // The test's catalogue address refuses connections: every refresh fails at once.
  ASSERT_TRUE(settings_->tap("Refresh Recipes"));
  EXPECT_EQ(state(), State::loading);
  // While loading, a progress bar shows in place of the refresh symbol.
  EXPECT_FALSE(settings_->findAll("progressbar").empty()) << "the spinner replaces the symbol";
  awaitOutcome();
  EXPECT_EQ(state(), State::error);
  ASSERT_TRUE(shows("Refresh Error"));
  EXPECT_EQ(settings_->find("Refresh Error")->foregroundColor(), "red");

  step(1.0);
  ASSERT_TRUE(settings_->tap("Refresh Recipes"));
  EXPECT_FALSE(shows("Refresh Error")) << "loading shows no outcome rows";
  awaitOutcome();
  EXPECT_EQ(state(), State::error);

  // Outcome resets trace as: first outcome at t=0 schedules a reset at t=k (k =
  // kRefreshOutcomeSeconds), second at t=1 one at t=1+k; stepping k-1 from t=1 reaches t=k.
  step(kRefreshOutcomeSeconds - 1.0);
  EXPECT_EQ(state(), std::nullopt) << "the first reset clears the second outcome too";
  EXPECT_FALSE(shows("Refresh Error"));

  // The success arrives as an event at t=k, with no network involved.
  send(CatalogueRefreshEvent::succeeded(std::chrono::system_clock::now()));
  EXPECT_TRUE(shows("Refreshed Successfully"));
  step(1.0);
  // At t=k+1 the second refresh's reset fires and clears the success shown at t=k.
  EXPECT_EQ(state(), std::nullopt) << "the second refresh's reset fires a second later";
  // Stepping past every pending reset changes nothing further.
  step(kRefreshOutcomeSeconds);
  EXPECT_EQ(state(), std::nullopt);
  EXPECT_TRUE(shows("Refresh Recipes"));
}

TEST_F(SettingsViewTest, AFailureShowsItsDescriptionAndALaterSuccessHidesIt) {
  // A failure sent directly as an event: its description shows under the title, in the secondary
  // colour.
  send(CatalogueRefreshEvent::failed({platform::net::NetErrorCode::timedOut, "It timed out."}));
  ASSERT_TRUE(shows("Refresh Error"));
  auto description = settings_->find("It timed out.");
  ASSERT_TRUE(description);
  EXPECT_EQ(description->foregroundColor(), "secondary");

  send(CatalogueRefreshEvent::succeeded(std::chrono::system_clock::now()));
  ASSERT_TRUE(shows("Refreshed Successfully"));
  EXPECT_EQ(settings_->find("Refreshed Successfully")->foregroundColor(), "green");
  EXPECT_FALSE(shows("Refresh Error"));
  EXPECT_FALSE(shows("It timed out."));
}

TEST_F(SettingsViewTest, SectionsShowTheirRowsFooterAndLinksToTheConfiguredAddresses) {
  const SettingsLinks& links = settingsLinks();
  struct Case {
    std::string label;
    std::string address;
  };
  // Expected labels and addresses; the website's label is derived by siteLinkLabel.
  const Case cases[] = {
      {siteLinkLabel(links.website), links.website},
      {"Instagram", links.instagram},
      {"How to Add Recipes to Your Camera", links.howToArticle},
      {"Terms of Use", links.termsOfUse},
      {"Privacy Policy", links.privacyPolicy},
  };
  std::map<std::string, std::string> shown;
  // Maps each link's accessible name to its href; links sharing a name keep the last href.
  for (const TestNode& link : settings_->findAll("link"))
    shown[link.name()] = link.attribute("href");
  // operator[] inserts an empty entry for a missing label, which fails the comparison and is
  // counted by the size check below; that check also catches links beyond these five.
  for (const Case& c : cases) EXPECT_EQ(shown[c.label], c.address) << c.label;
  EXPECT_EQ(shown.size(), std::size(cases));
  for (const char* row : {"Settings", "Done", "Refresh Recipes", "Back Up Data", "Restore Data",
                          "Save or restore a backup of your favorites, notes, and custom recipes."})
    EXPECT_TRUE(shows(row)) << row;
  EXPECT_EQ(settings_->find(std::string(kSettingsCredits))->foregroundColor(), "secondary");
  EXPECT_EQ(settings_->button("Back Up Data")->symbol(), "arrow.up.circle");
  EXPECT_EQ(settings_->button("Restore Data")->symbol(), "arrow.down.circle");
}

TEST(SiteLinkLabelTest, IsTheHostOfTheAddress) {
  // Path, query, fragment, user info and port are dropped; an address with no scheme comes back as
  // it is.
  const std::pair<const char*, const char*> cases[] = {
      {"https://ombri.example", "ombri.example"},
      {"https://ombri.example/apps/x?y#z", "ombri.example"},
      {"https://user@ombri.example:8443/", "ombri.example"},
      {"ombri.example", "ombri.example"},
  };
  for (auto [address, host] : cases) EXPECT_EQ(siteLinkLabel(address), host) << address;
}

TEST_F(SettingsViewTest, TheGearOpensTheSettingsAndDoneClosesThem) {
  // This test uses the root host from show(), not the settings host built in SetUp.
  show();
  ASSERT_TRUE(host().tap("Settings"));
  EXPECT_EQ(root().sheetChoice(), SheetChoice::settings);
  EXPECT_TRUE(host().find("Refresh Recipes"));
  ASSERT_TRUE(host().tap("Done"));
  EXPECT_EQ(root().sheetChoice(), std::nullopt);
}

TEST_F(SettingsViewTest, ABackupIsOfferedUnderItsNameAndItsFileGoesOnceDelivered) {
  storeFavorites({"A1"}, "Bright days");
  // A snapshot of the temporary folder, so leftover working files show up as a difference.
  const auto before = namesIn(platform::files::temporaryDirectory());
  ASSERT_TRUE(settings_->tap("Back Up Data"));
  settleAndRender();

  auto offered = settings_->download();
  ASSERT_TRUE(offered);
  EXPECT_EQ(offered->fileName, BackupsManager::backupFileName());
  EXPECT_EQ(offered->contentType, "application/zip");
  ASSERT_TRUE(fs::is_regular_file(offered->file));
  auto load = BackupsManager::loadBackup(offered->file);
  ASSERT_TRUE(load) << load.error().description;
  EXPECT_EQ(load->favorites, std::vector<std::string>{"A1"});
  EXPECT_EQ(load->notes.at("A1"), "Bright days");
  load = platform::Unexpected(BackupError{});

  // Delivering the download withdraws the offer and removes its file.
  ASSERT_TRUE(settings_->deliverDownload());
  EXPECT_FALSE(settings_->download());
  EXPECT_FALSE(fs::exists(offered->file));
  EXPECT_EQ(namesIn(platform::files::temporaryDirectory()), before) << "no working files left";

  // A second tap still produces an archive after the first one's file is gone.
  ASSERT_TRUE(settings_->tap("Back Up Data")) << "a fresh archive after the first is gone";
  settleAndRender();
  EXPECT_TRUE(settings_->download());
}

TEST_F(SettingsViewTest, ConfirmingARestoreReplacesTheDataAndSaysSo) {
  storeFavorites({"OLD"}, "old note");
  const auto before = namesIn(platform::files::temporaryDirectory());
  // Three records: one favourite, one note, no custom recipes, matching the counts in the message
  // below.
  pick(test_support::zipArchive({{"RecipesFavorites.json", R"(["A1"])"},
                                 {"RecipeNotes.json", R"({"A1":"Bright"})"},
                                 {"CustomRecipes.json", "[]"}}));
  // The uploaded copy is removed once it has been read.
  EXPECT_TRUE(namesIn(uploads_.path()).empty()) << "the uploaded copy goes once read";
  EXPECT_EQ(alertTitle(), "Are you sure you want to restore your data?");
  EXPECT_EQ(alertMessage(),
            "This will replace your data with your backup. This action cannot be undone. This "
            "backup contains 1 favorite, 1 note, and 0 custom recipes.");

  ASSERT_TRUE(settings_->alertButton("Restore"));
  // Settling lets the restore's work finish before the result alert is read.
  settleAndRender();
  EXPECT_EQ(alertTitle(), "Data restored successfully");
  EXPECT_EQ(alertMessage(), "");
  EXPECT_EQ(store_->favorites.get(), std::vector<std::string>{"A1"});
  EXPECT_EQ(DataObserver::recipeNote("A1"), "Bright");
  // The old note is gone: the restore replaces data rather than merging it.
  EXPECT_EQ(DataObserver::recipeNote("OLD"), "");
  ASSERT_TRUE(settings_->alertButton("OK"));
  EXPECT_EQ(alertTitle(), "");
  EXPECT_EQ(namesIn(platform::files::temporaryDirectory()), before) << "the unpacked folder goes";
}

TEST_F(SettingsViewTest, ACancelledOrRefusedRestoreChangesNothing) {
  struct Case {
    const char* what;
    std::string upload;
    const char* button;
    const char* alert;
  };
  // A cancel at the confirmation, an upload that is not a ZIP archive, and malformed JSON in a
  // record; the latter two show the failure alert with an OK button.
  const Case cases[] = {
      {"cancelled", test_support::zipArchive({{"RecipesFavorites.json", R"(["A1"])"}}), "Cancel",
       "Are you sure you want to restore your data?"},
      {"not a ZIP archive", "just some text", "OK", kRestoreFailedTitle},
      {"a malformed record", test_support::zipArchive({{"CustomRecipes.json", "{not json"}}), "OK",
       kRestoreFailedTitle},
  };
  // Stored once, before the loop: each case must leave the same data untouched, so the cases run
  // one after another over it.
  storeFavorites({"OLD"}, "old note");
  const auto before = namesIn(platform::files::temporaryDirectory());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    pick(c.upload);
    EXPECT_EQ(alertTitle(), c.alert);
    ASSERT_TRUE(settings_->alertButton(c.button));
    EXPECT_EQ(alertTitle(), "");
    EXPECT_EQ(store_->favorites.get(), std::vector<std::string>{"OLD"});
    // Checks the store's field, the stored defaults, the note and the temporary folder, so no
    // layer is changed by a failed or cancelled restore.
    EXPECT_EQ(DataObserver::loadStoredFavorites(), std::vector<std::string>{"OLD"});
    EXPECT_EQ(DataObserver::recipeNote("OLD"), "old note");
    EXPECT_EQ(namesIn(platform::files::temporaryDirectory()), before);
  }
}

}  // namespace
}  // namespace ombri::test
