// The sheets, alerts and file panels met while drawing the window. They are drawn after it, in
// that order, so each shows above what presented it.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/Node.h"

namespace platform::ui::render {

struct PendingPresentations {
  struct Sheet {
    SheetModel model;
    std::string place;
    std::string controlPath;
    std::string ownerPlace;
  };
  struct Alert {
    AlertData alert;
    std::string controlId;
  };
  // A file panel's control ids: its upload or download, Escape on it, its Cancel button.
  struct FilePanelIds {
    std::string transfer;
    std::string dismiss;
    std::string cancel;
  };
  struct Importer {
    FileImporterModel model;
    FilePanelIds ids;
  };
  struct Exporter {
    FileExporterModel model;
    FilePanelIds ids;
  };

  std::vector<Sheet> sheets;
  std::vector<Alert> alerts;
  std::vector<Importer> importers;
  std::vector<Exporter> exporters;
};

}  // namespace platform::ui::render
