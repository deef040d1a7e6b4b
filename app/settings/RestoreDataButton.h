// The settings row that restores personal data from a backup archive: the browser's file
// chooser, the archive checked and unpacked on a background queue, a confirmation naming what
// the backup holds, and then an alert saying that the data was restored (and how many photos
// could not be), or why nothing changed.
//
//   Embed("restore", [&] { return std::make_unique<RestoreDataButton>(catalogue, custom); })
#pragma once

#include <optional>

#include "backup/BackupError.h"
#include "backup/RestoreAlertTexts.h"
#include "backup/RestoreDataLoad.h"
#include "core/CustomRecipesObserver.h"
#include "core/DataObserver.h"
#include "platform/base/Expected.h"
#include "platform/dispatch/Lifetime.h"
#include "platform/ui/Screen.h"

namespace ombri {

class RestoreDataButton : public platform::ui::Screen {
 public:
  RestoreDataButton(DataObserver& dataObserver, CustomRecipesObserver& customRecipesObserver);

  platform::ui::View body() override;

 private:
  platform::ui::View alerts(platform::ui::View button);
  void load(std::optional<platform::ui::PickedFile> file);
  void showLoad(platform::Expected<RestoreDataLoad, BackupError> load);
  void restore(const RestoreDataLoad& load);
  void showFailure(const BackupError& error);

  DataObserver& dataObserver_;
  CustomRecipesObserver& customRecipesObserver_;
  bool isPresentingImporter_ = false;
  bool isLoading_ = false;
  // A loaded backup awaiting confirmation; its unpacked folder goes with it.
  std::optional<RestoreDataLoad> restoreDataLoad_;
  bool isPresentingDone_ = false;
  AlertText doneAlert_;
  std::optional<AlertText> failureAlert_;
  platform::dispatch::Lifetime lifetime_;  // last: a late load is dropped first
};

}  // namespace ombri
