// A file the window hands to the browser as a download (the file exporter): the file on disk,
// streamed as it is, and the name the browser saves it under.
#pragma once

#include <filesystem>
#include <string>

namespace platform::ui {

struct FileDownload {
  std::filesystem::path file;
  std::string fileName;  // any text; the host writes it safely into Content-Disposition
  std::string contentType = "application/octet-stream";
};

}  // namespace platform::ui
