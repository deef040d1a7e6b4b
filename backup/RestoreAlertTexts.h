// The texts of the restore's alerts, for the settings screen's restore button: the confirmation
// of a loaded backup, the success, and the failure of a load or an application.
//
//   AlertText confirm = restoreConfirmationAlert(load);   // buttons kRestoreCancelButton,
//                                                         // kRestoreButton
#pragma once

#include <string>
#include <string_view>

#include "backup/BackupError.h"
#include "backup/RestoreDataLoad.h"
#include "backup/RestoreOutcome.h"

namespace ombri {

inline constexpr std::string_view kRestoreCancelButton = "Cancel";
inline constexpr std::string_view kRestoreButton = "Restore";
inline constexpr std::string_view kRestoreDoneButton = "OK";

struct AlertText {
  std::string title;
  std::string message;  // empty: the alert has none
};

// "Are you sure you want to restore your data?" and what the backup holds.
AlertText restoreConfirmationAlert(const RestoreDataLoad& load);
// "Data restored successfully"; when pictures were left out, a message saying how many.
AlertText restoreDoneAlert(const RestoreOutcome& outcome = {});
// Why a backup could not be read or restored; the message says that the data was kept.
AlertText restoreFailedAlert(const BackupError& error);

}  // namespace ombri
