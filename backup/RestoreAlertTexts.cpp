/*
 * Builds the restore alerts' title and message from a load, an outcome or an error. The
 * confirmation embeds restoreSummary's counts, and the success message appears only when pictures
 * were left out.
 */
#include "backup/RestoreAlertTexts.h"

#include "backup/BackupsManager.h"

namespace ombri {

AlertText restoreConfirmationAlert(const RestoreDataLoad& load) {
  return {"Are you sure you want to restore your data?",
          "This will replace your data with your backup. This action cannot be undone. This "
          "backup contains " +
              BackupsManager::restoreSummary(load) + "."};
}

AlertText restoreDoneAlert(const RestoreOutcome& outcome) {
  AlertText alert{"Data restored successfully", ""};
  // With 2 left out, the message begins "2 photos could not be saved"; with 0, it stays empty.
  if (const std::size_t count = outcome.unsavedPictures; count > 0)
    alert.message = std::to_string(count) + (count == 1 ? " photo" : " photos") +
                    " could not be saved. Your favorites, notes and custom recipes were restored.";
  return alert;
}

AlertText restoreFailedAlert(const BackupError& error) {
  return {"Your data could not be restored",
          error.description + " Your favorites, notes and custom recipes were not changed."};
}

}  // namespace ombri
