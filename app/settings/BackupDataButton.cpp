#include "app/settings/BackupDataButton.h"

#include <memory>
#include <string>
#include <utility>

#include "backup/BackupsManager.h"
#include "platform/dispatch/GlobalQueue.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/log/Log.h"

namespace ombri {

using namespace platform::ui;
namespace dispatch = platform::dispatch;
using Made = platform::Expected<BackupFile, BackupError>;

BackupDataButton::BackupDataButton(MakeBackup makeBackup) : makeBackup_(std::move(makeBackup)) {
  if (!makeBackup_) makeBackup_ = [] { return BackupsManager::makeBackupFile(); };
}

View BackupDataButton::body() {
  View icon = isBuilding_ ? ProgressView() : Image::symbol("arrow.up.circle");
  return Button(Label("Back Up Data", std::move(icon)), [this] { startBackup(); })
      .fileExporter(download(),
                    [] { platform::log::write("The backup's download ended; its file is gone."); });
}

void BackupDataButton::startBackup() {
  // One archive at a time: a second tap while one is built or offered does nothing.
  if (isBuilding_ || backupFile_) return;
  isBuilding_ = true;
  auto made = std::make_shared<std::optional<Made>>();
  auto deliver = lifetime_.guard([this, made] {
    finishBackup(std::move(**made));
    setNeedsRender();
  });
  // Hundreds of pictures take seconds to pack: never on the main queue.
  dispatch::globalQueue(dispatch::QualityOfService::userInitiated)
      .async([make = makeBackup_, made, deliver] {
        made->emplace(make());
        dispatch::MainQueue::shared().async(deliver);
      });
}

void BackupDataButton::finishBackup(Made made) {
  isBuilding_ = false;
  if (!made) {
    platform::log::write("The backup could not be made: " + made.error().description);
    return;
  }
  backupFile_ = std::move(*made);
}

Binding<std::optional<FileDownload>> BackupDataButton::download() {
  return {[this]() -> std::optional<FileDownload> {
            if (!backupFile_) return std::nullopt;
            return FileDownload{backupFile_->path, backupFile_->filename,
                                std::string(BackupFile::contentType)};
          },
          [this](std::optional<FileDownload> file) {
            // Cleared once handed over or declined: the archive and its folder go with it.
            if (!file) backupFile_.reset();
          }};
}

}  // namespace ombri
