// The node behind a View: its kind, its kind's own data, and the modifiers applied to it.
// Read by the window's renderer; screen code builds nodes only through View.h.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/ui/PickedFile.h"
#include "platform/ui/View.h"

namespace platform::ui {

enum class NodeKind {
  empty,
  text,
  symbol,
  image,
  stack,
  group,
  spacer,
  divider,
  rectangle,
  scroll,
  grid,
  list,
  section,
  rows,
  button,
  link,
  toggle,
  textField,
  textEditor,
  stepper,
  picker,
  menu,
  webPage,
  isolatedDocument,
  embed,
  navigationLink,
  navigationStack,
  splitView,
  // Presentation controls.
  actionStepper,
  growingTextField,
  progress,
  linearGradient,
  photosPicker
};

enum class StackAxis { horizontal, vertical, depth };
enum class ImageSource { web, file, jpegBytes };

struct StackData {
  StackAxis axis = StackAxis::vertical;
  Alignment alignment = Alignment::center;
  std::optional<double> spacing;
};
struct ImageData {
  ImageSource source = ImageSource::web;
  std::string location;  // the address, file name, or JPEG bytes
};
struct ScrollData {
  Axis axis = Axis::vertical;
  bool showsIndicators = true;
};
struct GridData {
  std::vector<GridItem> columns;
  std::optional<double> spacing;
};
struct ListData {
  ListStyle style = ListStyle::insetGrouped;
  bool isForm = false;
};
struct SectionData {
  std::string header;
  std::string footer;
};
struct ButtonData {
  std::function<void()> action;
  ButtonRole role = ButtonRole::none;
};
struct ToggleData {
  Binding<bool> isOn;
};
struct TextData {
  Binding<std::string> text;
};
struct StepperData {
  Binding<int> value;
  int minimum = 0;
  int maximum = 0;
  int step = 1;
};
struct PickerData {
  Binding<std::string> selection;
  std::vector<PickerOption> options;
  PickerStyle style = PickerStyle::menu;
};
struct EmbedData {
  ScreenFactory factory;
};
struct NavigationLinkData {
  NavigationValue value;
};
struct StepperActions {
  std::function<void()> onIncrement;
  std::function<void()> onDecrement;
};
struct GradientData {
  std::vector<GradientStop> stops;
  UnitPoint start = UnitPoint::top;
  UnitPoint end = UnitPoint::bottom;
};
struct AspectRatio {
  double ratio = 1;
  ContentMode mode = ContentMode::fit;
};
struct PhotosPickerData {
  std::function<void(std::vector<PickedFile>)> onPicked;
  std::size_t maxSelection = 0;  // 0: no limit
};

using NodeData =
    std::variant<std::monostate, StackData, ImageData, ScrollData, GridData, ListData, SectionData,
                 ButtonData, ToggleData, TextData, StepperData, PickerData, EmbedData,
                 NavigationLinkData, NavigationPathModel, SplitSelectionModel, Color, LazyRows,
                 StepperActions, GradientData, PhotosPickerData>;

// A box drawn around the content, in the order the modifiers were applied (innermost first).
struct Decoration {
  enum class Kind { padding, frame, background, overlay, clip, border, shadow, opacity };
  Kind kind = Kind::padding;
  Edges edges = Edges::all;
  double amount = 0;  // padding points, corner radius, border width, shadow radius, opacity
  FrameSize frame;
  std::optional<Color> color;
  std::optional<View> content;  // background or overlay view
  Alignment alignment = Alignment::center;
};

// Navigation chrome and presentations carried by a view for its enclosing container.
struct SearchField {
  Binding<std::string> text;
  std::string prompt;
};
struct AlertData {
  std::string title;
  std::string message;
  Binding<bool> isPresented;
  std::vector<AlertButton> buttons;
};

struct Node {
  NodeKind kind = NodeKind::empty;
  // The node's text: a text's content, a control's label or prompt, a symbol's name, a
  // link's address, a section's or embed's identity.
  std::string text;
  std::vector<View> children;
  NodeData data;

  // Inherited appearance.
  Font font;
  std::optional<Color> foreground;
  std::optional<int> lineLimit;
  std::optional<TextAlignment> textAlignment;
  std::optional<TextCase> textCase;
  std::optional<double> tracking;
  std::optional<double> lineSpacing;
  std::optional<ImageScale> imageScale;
  enum class ContentMode { none, fit, fill };
  ContentMode contentMode = ContentMode::none;

  std::vector<Decoration> decorations;
  Transition transition = Transition::none;
  bool isDisabled = false;
  bool isScrolledToCenter = false;

  std::optional<std::string> identity;
  std::optional<std::string> tag;
  std::optional<std::string> accessibilityLabel;
  bool isHeading = false;
  std::optional<bool> isAccessibilitySelected;

  std::optional<std::string> navigationTitle;
  TitleDisplayMode titleDisplayMode = TitleDisplayMode::automatic;
  std::vector<ToolbarItem> toolbar;
  std::optional<SearchField> search;
  std::vector<SheetModel> sheets;
  std::vector<AlertData> alerts;

  std::function<void()> onTap;
  std::function<void()> onLongPress;
  std::function<void()> onAppear;

  // Presentation.
  std::optional<Animation> animation;
  std::optional<AspectRatio> aspectRatio;
  bool isBackButtonHidden = false;
  // Editing lists, lifecycle hooks and file panels (see View.h).
  std::function<void(std::vector<std::size_t>)> onDelete;
  std::function<void(std::vector<std::size_t>, std::size_t)> onMove;
  std::optional<Binding<bool>> editMode;
  std::function<void()> task;
  std::function<void()> onDisappear;
  std::vector<ValueChange> changes;
  std::vector<FileImporterModel> fileImporters;
  std::vector<FileExporterModel> fileExporters;
};

}  // namespace platform::ui
