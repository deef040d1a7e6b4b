// The one window of a program: owns the root screen and the screens at every place below it,
// turns their bodies into HTML frames, and runs the page's actions against the last frame.
// Main thread only, except setNeedsRender(), which any thread may call.
//
//   Window window([] { return std::make_unique<RecipesView>(); });
//   window.onNeedsRender([&] { host.push(window.render()); });   // the host's wiring
//   window.handle({"c12", ActionKind::tap, ""});                  // from the page, on main
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Action.h"
#include "platform/ui/FileDownload.h"
#include "platform/ui/Frame.h"
#include "platform/ui/PickedFile.h"
#include "platform/ui/SizeClass.h"
#include "platform/ui/View.h"

namespace platform::ui {

// Rows of a lazy list or grid drawn at first, and added by each "more" action.
inline constexpr std::size_t kLazyRowBatch = 60;

class Window {
 public:
  explicit Window(ScreenFactory rootFactory);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Builds a new frame from the screens' bodies: creates screens whose places appeared, drops
  // those whose places went, runs onAppear actions of new places, and replaces the action
  // table with this frame's controls.
  Frame render();
  // The last frame rendered (sequence 0 and no HTML before the first render).
  const Frame& lastFrame() const;

  // Runs the handler of `action.controlId` in the last frame if it accepts `action.kind`, then
  // asks for a new frame. Returns false, changing nothing, for stale or unknown ids, kinds the
  // control does not report, and malformed values.
  bool handle(const Action& action);

  // Hands the files of one pick to the control's handler, in the order given, then asks for
  // a new frame. False when the control takes no files (the files then go).
  bool handleUpload(const std::string& controlId, std::vector<PickedFile> files);
  // The download the control offers in the last frame; none for any other id.
  std::optional<FileDownload> download(const std::string& controlId) const;
  // The browser has the control's whole download: runs what the control does then (a file
  // exporter clears its binding) and asks for a new frame.
  void downloadDelivered(const std::string& controlId);

  // The page's width in CSS px; sets the size class and asks for a new frame when it changes.
  void setWidth(int cssPixels);
  // None until the page has reported its width.
  std::optional<SizeClass> sizeClass() const;

  // Called on the main queue when the window wants a new frame; the host then calls render().
  void onNeedsRender(std::function<void()> callback);
  // Asks for a new frame. Safe from any thread; many requests before the main queue gets to
  // them make one call of the onNeedsRender callbacks.
  void setNeedsRender();

  // The places of the live screens ("root", "root/nav/0/A01", "root/sheet/filter"), sorted.
  std::vector<std::string> screenPlaces() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace platform::ui
