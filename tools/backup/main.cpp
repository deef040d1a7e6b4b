// ombri-backup: make or inspect a backup archive (see BackupTool.h).
#include <iostream>

#include "platform/files/PrivateFiles.h"
#include "tools/backup/BackupTool.h"

int main(int argc, char** argv) {
  // The archive holds the user's notes and pictures: it is the user's alone.
  platform::files::restrictNewFilesToOwner();
  return ombri::tools::runBackupTool(argc, argv, std::cout, std::cerr);
}
