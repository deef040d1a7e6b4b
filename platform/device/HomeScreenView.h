// The device's home screen page: the widgets in their order, each drawn by its plug-in in a
// sandboxed frame at the small family's size, the widget gallery, the widget editor for a
// configurable widget, and the switches of the screen's appearance. All state it shows lives in
// the DeviceShell; the view keeps only which sheet is open and the editor's search text.
#pragma once

#include <optional>
#include <string>

#include "platform/device/DeviceShell.h"
#include "platform/ui/Screen.h"

namespace platform::device {

class HomeScreenView : public ui::Screen {
 public:
  explicit HomeScreenView(DeviceShell& shell) : shell_(shell) {}
  ui::View body() override;

 private:
  ui::View appearanceControls();
  ui::View widgetGrid();
  ui::View widgetCell(const WidgetInstance& widget, std::size_t index);
  ui::View widgetFace(const WidgetInstance& widget);
  ui::View widgetActions(const WidgetInstance& widget, std::size_t index);
  ui::View gallery();
  ui::View galleryRow(const widgetkit::WidgetDescription& kind);
  ui::View editor();
  std::string widgetName(const std::string& kind) const;
  void openEditor(const std::string& id);

  DeviceShell& shell_;
  bool isGalleryPresented_ = false;
  bool isEditorPresented_ = false;
  std::string editedWidget_;
  std::string search_;
};

// The whole document a sandboxed frame shows for a plug-in's fragment: the toolkit's stylesheet,
// a policy that lets it load nothing but inline styles and data: pictures, and the fragment.
std::string widgetDocument(const std::string& fragment, const Appearance& appearance);

}  // namespace platform::device
