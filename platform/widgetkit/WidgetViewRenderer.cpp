#include "platform/widgetkit/WidgetViewRenderer.h"

#include <memory>
#include <vector>

#include "platform/ui/Renderer.h"
#include "platform/ui/Screen.h"

namespace platform::widgetkit {
namespace {

using platform::ui::View;

// The one screen of a widget fragment: its body is the view given.
class FixedScreen : public platform::ui::Screen {
 public:
  explicit FixedScreen(View view) : view_(std::move(view)) {}
  View body() override { return view_; }

 private:
  View view_;
};

// A host for one static frame: screens live as long as the frame, controls are not wired.
class FragmentHost : public platform::ui::RenderHost {
 public:
  View screenBody(const std::string&, const platform::ui::ScreenFactory& factory,
                  std::function<void()>) override {
    if (!factory) return View();
    screens_.push_back(factory());
    return screens_.back() ? screens_.back()->body() : View();
  }
  void addHandler(const std::string&, platform::ui::ActionKind,
                  std::function<bool(const std::string&)>) override {}
  std::size_t rowLimit(const std::string&) override { return kRowLimit; }
  void raiseRowLimit(const std::string&) override {}
  void noteAppear(const std::string&, const std::function<void()>&) override {}
  void addUploadHandler(const std::string&,
                        std::function<void(std::vector<platform::ui::PickedFile>)>) override {}
  void addDownload(const std::string&, platform::ui::FileDownload, std::function<void()>) override {
  }
  void noteDisappear(const std::string&, const std::function<void()>&) override {}
  void noteChange(const std::string&, const platform::ui::ValueChange&) override {}

 private:
  static constexpr std::size_t kRowLimit = 64;  // a widget shows a handful of rows at most
  std::vector<std::unique_ptr<platform::ui::Screen>> screens_;
};

}  // namespace

std::string renderWidgetView(const View& view, DisplaySize size) {
  FragmentHost host;
  platform::ui::Renderer renderer(host);
  platform::ui::FrameSize frame;
  frame.width = size.width;
  frame.height = size.height;
  View framed = view.frame(frame).clipShape({});
  return renderer.renderRoot([framed] { return std::make_unique<FixedScreen>(framed); });
}

}  // namespace platform::widgetkit
