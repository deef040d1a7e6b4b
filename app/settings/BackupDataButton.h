// The settings row that backs up the personal data: a tap builds the archive on a background
// queue, then the file exporter hands it to the browser under the archive's name. Once it is
// handed over or declined, the archive and its working folder are deleted.
//
//   Section("", {Embed<BackupDataButton>("backup"), ...})
#pragma once

#include <functional>
#include <optional>

#include "backup/BackupFile.h"
#include "platform/dispatch/Lifetime.h"
#include "platform/ui/Screen.h"

namespace ombri {

class BackupDataButton : public platform::ui::Screen {
 public:
  using MakeBackup = std::function<platform::Expected<BackupFile, BackupError>()>;

  // `makeBackup` runs on a background queue; the app's makes the archive of the stored data.
  explicit BackupDataButton(MakeBackup makeBackup = {});

  platform::ui::View body() override;

  // The archive built and not yet handed over.
  const std::optional<BackupFile>& backupFile() const { return backupFile_; }

 private:
  void startBackup();
  void finishBackup(platform::Expected<BackupFile, BackupError> made);
  platform::ui::Binding<std::optional<platform::ui::FileDownload>> download();

  MakeBackup makeBackup_;
  std::optional<BackupFile> backupFile_;
  bool isBuilding_ = false;
  platform::dispatch::Lifetime lifetime_;  // last: a late result is dropped first
};

}  // namespace ombri
