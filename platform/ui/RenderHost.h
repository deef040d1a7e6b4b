// What the renderer asks of the one who shows its frames (the window, a widget's host): the
// screens' bodies, kept by place, and a home for every handler and hook the frame registers.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/Action.h"
#include "platform/ui/FileDownload.h"
#include "platform/ui/PickedFile.h"
#include "platform/ui/View.h"

namespace platform::ui {

class RenderHost {
 public:
  virtual ~RenderHost() = default;
  // The body of the screen at `place`, made with `factory` if there is none yet. `dismiss`
  // closes the sheet or page around it (null at the root).
  virtual View screenBody(const std::string& place, const ScreenFactory& factory,
                          std::function<void()> dismiss) = 0;
  // The handler of one control; it returns false when the value is malformed.
  virtual void addHandler(const std::string& controlId, ActionKind kind,
                          std::function<bool(const std::string& value)> handler) = 0;
  // How many rows the lazy list `listId` may draw.
  virtual std::size_t rowLimit(const std::string& listId) = 0;
  // Lets the lazy list `listId` draw another batch of rows from the next frame on.
  virtual void raiseRowLimit(const std::string& listId) = 0;
  // Notes a view with an onAppear action at `key` in this frame.
  virtual void noteAppear(const std::string& key, const std::function<void()>& action) = 0;
  // The handler of the files picked with one control (photo picker, file importer).
  virtual void addUploadHandler(const std::string& controlId,
                                std::function<void(std::vector<PickedFile>)> handler) = 0;
  // The download one control offers (file exporter), and what to do once the browser has it.
  virtual void addDownload(const std::string& controlId, FileDownload download,
                           std::function<void()> delivered) = 0;
  // Notes a view with an onDisappear action at `key` in this frame.
  virtual void noteDisappear(const std::string& key, const std::function<void()>& action) = 0;
  // Notes a view's onChange value at `key` in this frame, in tree order.
  virtual void noteChange(const std::string& key, const ValueChange& change) = 0;
};

}  // namespace platform::ui
