/*
 * A tap opens the importer. The picked file is loaded on a background queue, and its result
 * arrives through a callback guarded by lifetime_. That result fills either restoreDataLoad_,
 * which shows the confirmation, or failureAlert_. The confirmation's restore button calls
 * restore(), which applies the load to both stores and then shows the done alert or the failure
 * alert. Each of the three alerts is shown from its own state and clears that state when
 * dismissed.
 */
#include "app/settings/RestoreDataButton.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "backup/BackupFile.h"
#include "backup/BackupsManager.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/log/Log.h"

namespace ombri {

using namespace platform::ui;
using Loaded = platform::Expected<RestoreDataLoad, BackupError>;

namespace {

// What the chooser offers: the archive's own extension, and any ZIP archive. The bytes decide.
const std::vector<std::string> kRestoreFileTypes = {".ombrirecipesdata", ".zip",
                                                    std::string(BackupFile::contentType)};

}  // namespace

RestoreDataButton::RestoreDataButton(DataObserver& dataObserver,
                                     CustomRecipesObserver& customRecipesObserver)
    : dataObserver_(dataObserver), customRecipesObserver_(customRecipesObserver) {}

View RestoreDataButton::body() {
  View icon = isLoading_ ? ProgressView() : Image::symbol("arrow.down.circle");
  View button =
      Button(Label("Restore Data", std::move(icon)),
             [this] {
               // Taps are ignored while a backup is loading, so only one load runs at a time.
               if (!isLoading_) isPresentingImporter_ = true;
             })
          .fileImporter(bind(isPresentingImporter_), kRestoreFileTypes,
                        [this](std::optional<PickedFile> file) { load(std::move(file)); });
  return alerts(std::move(button));
}

View RestoreDataButton::alerts(View button) {
  // The confirmation is shown while a load is held; dismissing it drops the load and its unpacked
  // folder.
  Binding<bool> confirming{[this] { return restoreDataLoad_.has_value(); },
                           [this](bool isShown) {
                             if (!isShown) restoreDataLoad_.reset();
                           }};
  Binding<bool> failing{[this] { return failureAlert_.has_value(); },
                        [this](bool isShown) {
                          if (!isShown) failureAlert_.reset();
                        }};
  // With no load, an empty text is passed; the alert's binding is false then anyway.
  AlertText confirmation =
      restoreDataLoad_ ? restoreConfirmationAlert(*restoreDataLoad_) : AlertText{};
  // The cancel button is always present; the restore button is added only while a load is held.
  std::vector<AlertButton> confirmationButtons{
      {std::string(kRestoreCancelButton), {}, ButtonRole::cancel}};
  // The alert clears its binding before the button runs: the button keeps its own copy.
  if (restoreDataLoad_)
    confirmationButtons.push_back(
        {std::string(kRestoreButton), [this, load = *restoreDataLoad_] { restore(load); }});
  AlertText failure = failureAlert_.value_or(AlertText{});
  return button
      .alert(confirmation.title, confirming, std::move(confirmationButtons), confirmation.message)
      .alert(doneAlert_.title, bind(isPresentingDone_), {{std::string(kRestoreDoneButton), {}}},
             doneAlert_.message)
      .alert(failure.title, failing, {{std::string(kRestoreDoneButton), {}}}, failure.message);
}

void RestoreDataButton::load(std::optional<PickedFile> file) {
  // A closed chooser gives no file, and nothing changes.
  if (!file) return;
  isLoading_ = true;
  // The result is parked in a shared slot so that the guarded closure can read it after the
  // completion fills it.
  auto loaded = std::make_shared<std::optional<Loaded>>();
  auto deliver = lifetime_.guard([this, loaded] {
    showLoad(std::move(**loaded));
    setNeedsRender();
  });
  // The upload is kept until the load has read it, then deleted with the completion.
  BackupsManager::loadBackupInBackground(file->path(),
                                         [file = *file, loaded, deliver](Loaded load) {
                                           loaded->emplace(std::move(load));
                                           deliver();
                                         });
}

void RestoreDataButton::showLoad(Loaded load) {
  isLoading_ = false;
  // isLoading_ is cleared before either branch, so the button accepts taps again after a failure.
  if (!load) return showFailure(load.error());
  restoreDataLoad_ = std::move(*load);
}

void RestoreDataButton::restore(const RestoreDataLoad& load) {
  using Applied = platform::Expected<RestoreOutcome, BackupError>;
  auto applied = std::make_shared<std::optional<Applied>>();
  auto show = lifetime_.guard([this, applied] {
    // The outer optional is the filled slot, and the inner Expected is the outcome; ***applied is
    // the RestoreOutcome itself.
    if (!**applied) {
      showFailure((*applied)->error());
    } else {
      doneAlert_ = restoreDoneAlert(***applied);
      isPresentingDone_ = true;
    }
    setNeedsRender();
  });
  BackupsManager::applyRestore(
      load,
      [applied, show](Applied result) {
        applied->emplace(std::move(result));
        show();
      },
      dataObserver_, customRecipesObserver_);
}

// Each failure is logged as well as shown, so the error's description is kept after the alert
// closes.
void RestoreDataButton::showFailure(const BackupError& error) {
  platform::log::write("The backup could not be restored: " + error.description);
  failureAlert_ = restoreFailedAlert(error);
}

}  // namespace ombri
