/*
 * Builds the custom recipe form over `draftRecipe_`, which starts as a new recipe named "My
 * Recipe" and, for an existing source, is replaced by a copy when the view's task runs. Every
 * field writes into the draft through bindings. The settings shown follow the draft's camera
 * generation and the option lists the data observer has for it, and any change to the settings map
 * recomputes "Color or B&W". Save closes the form and hands the draft to the store; Cancel only
 * closes.
 */
#include "app/custom/EditCustomRecipeView.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "app/custom/CustomRecipePhotoPickerButton.h"
#include "app/custom/EditRecipeImagesView.h"
#include "app/custom/TextFieldWithStepper.h"
#include "app/root/OpenRecipeRequests.h"
#include "core/OrderType.h"
#include "core/SignedValueText.h"
#include "platform/base/AsciiText.h"

namespace ombri {

using namespace platform::ui;

namespace {

constexpr double kStripHeight = 80;
constexpr double kMenuVerticalPadding = 4;
constexpr const char* kNewRecipeName = "My Recipe";

std::string cameraLabel(OrderType orderType) {
  switch (orderType) {
    case OrderType::GRGRII:
      return "GR/GR II";
    case OrderType::GRIII:
      return "GR III/GR IIIx";
    case OrderType::GRIV:
      return "GR IV";
  }
  return {};
}

// Columns whose values are free text without a stepper: their numbers are not plain steps.
bool isPlainTextColumn(ExcelHeader header) {
  return header == ExcelHeader::WBCompensationAB || header == ExcelHeader::WBCompensationGM ||
         header == ExcelHeader::ISO || header == ExcelHeader::ExposureCompensation;
}

CustomRecipe newDraft() {
  CustomRecipe draft = CustomRecipe::make();
  draft.name = kNewRecipeName;
  return draft;
}

}  // namespace

EditCustomRecipeView::EditCustomRecipeView(EditCustomRecipeSource source,
                                           std::function<void()> onDismiss,
                                           CustomRecipesObserver& customRecipesObserver,
                                           DataObserver& dataObserver)
    : source_(std::move(source)),
      onDismiss_(std::move(onDismiss)),
      customRecipesObserver_(customRecipesObserver),
      dataObserver_(dataObserver),
      draftRecipe_(newDraft()) {
  // Observing the options rebuilds the form when option lists change, so fieldControl can switch a
  // field between menu, plain text and stepper.
  observe(dataObserver_.customRecipeOptions);
}

View EditCustomRecipeView::body() {
  std::vector<View> content = {nameSection(), photosSection(), cameraSection()};
  // Changing the camera picker changes which sections appear. Values under keys of other
  // generations stay in recipeDict, since nothing here clears them.
  for (ExcelHeader header : settingHeaders(draftRecipe_.orderType)) {
    content.push_back(settingSection(header));
  }
  // loadDraft runs through task, not the constructor; until it runs, the draft is the one from
  // newDraft.
  return Form(std::move(content))
      .animation(Animation::spring)
      .navigationTitle(source_.isNew() ? "New Recipe" : "Edit Recipe",
                       TitleDisplayMode::inlineTitle)
      .navigationBarBackButtonHidden()
      .toolbar(toolbarItems())
      .sheet(
          bind(isPresentingEditImages_), [this] { return photosSheet(); }, "edit-photos")
      .task([this] { loadDraft(); })
      .onChange<std::map<std::string, std::string>>(draftRecipe_.recipeDict,
                                                    [this](const auto&) { applyColorOrBW(); });
}

View EditCustomRecipeView::nameSection() {
  return Section("Recipe Name", {TextField("My New Recipe", bind(draftRecipe_.name))});
}

View EditCustomRecipeView::photosSection() {
  // With no pictures the large picker tile shows. Once any exist, the strip replaces it, and
  // further pictures are added from the photos sheet.
  if (draftRecipe_.imageFilenames.empty()) {
    CustomRecipePhotoPickerButton picker(CustomRecipePhotoPickerButton::Style::largeButton,
                                         imageFilenamesBinding(), hold_);
    return Section("Photos", {picker.body()});
  }
  return Section("Photos", {thumbnailStrip()});
}

View EditCustomRecipeView::thumbnailStrip() {
  std::vector<View> items;
  for (const std::string& name : draftRecipe_.imageFilenames) {
    items.push_back(Image::file(name).scaledToFit().frame({.height = kStripHeight}));
  }
  items.push_back(Image::symbol("plus.circle.fill").foregroundColor(Color::secondary));
  // The trailing plus symbol is part of the strip, so tapping anywhere on it, plus included, opens
  // the photos sheet rather than a picker.
  View strip = ScrollView(Axis::horizontal, HStack(std::move(items), Alignment::center), false)
                   .frame({.height = kStripHeight});
  return Button(std::move(strip), [this] { isPresentingEditImages_ = true; })
      .accessibilityLabel("Edit Photos");
}

View EditCustomRecipeView::cameraSection() {
  std::vector<PickerOption> options;
  for (OrderType orderType : allOrderTypes()) {
    options.push_back({cameraLabel(orderType), std::string(rawValue(orderType)), ""});
  }
  // The picker works on raw value strings; a string that maps to no OrderType is ignored and the
  // generation stays.
  Binding<std::string> camera{[this] { return std::string(rawValue(draftRecipe_.orderType)); },
                              [this](std::string raw) {
                                if (auto orderType = orderTypeFromRawValue(raw))
                                  draftRecipe_.orderType = *orderType;
                              }};
  return Section("", {Picker("Camera", std::move(camera), std::move(options))});
}

View EditCustomRecipeView::settingSection(ExcelHeader header) {
  return Section(std::string(rawValue(header)), {fieldControl(header)});
}

View EditCustomRecipeView::fieldControl(ExcelHeader header) {
  // A setting with an option list gets a text field plus menu. Otherwise the free-text columns get
  // a bare field and the rest a stepper field.
  if (auto options = dataObserver_.optionsForSetting(header, draftRecipe_.orderType)) {
    return optionsField(header, *options);
  }
  const std::string name(rawValue(header));
  if (isPlainTextColumn(header))
    return TextField("", settingBinding(header)).accessibilityLabel(name);
  return TextFieldWithStepper(name, settingBinding(header)).body();
}

View EditCustomRecipeView::optionsField(ExcelHeader header,
                                        const std::vector<std::string>& options) {
  const std::string name(rawValue(header));
  const Binding<std::string> value = settingBinding(header);
  // The field shows the stored value through signedValueText but stores typed text unchanged, so
  // the display form is written back only when the user edits it.
  Binding<std::string> shown{[value] { return signedValueText(value.get()); },
                             [value](std::string typed) { value.set(std::move(typed)); }};
  std::vector<View> items;
  for (const std::string& option : options) {
    // Choosing an option stores the raw option; only its label is formatted.
    items.push_back(Button(signedValueText(option), [value, option] { value.set(option); }));
  }
  View label = Image::symbol("ellipsis.circle")
                   .padding(Edges::leading)
                   .padding(Edges::vertical, kMenuVerticalPadding)
                   .foregroundColor(Color::secondary)
                   .accessibilityLabel(name + " Options");
  return HStack({TextField("", std::move(shown), Axis::vertical).accessibilityLabel(name),
                 Divider(), Menu(std::move(label), std::move(items))});
}

std::vector<ToolbarItem> EditCustomRecipeView::toolbarItems() {
  return {{ToolbarPlacement::cancellationAction,
           Button(
               "Cancel", [this] { close(); }, ButtonRole::cancel)},
          {ToolbarPlacement::confirmationAction, Button("Save", [this] { save(); })}};
}

View EditCustomRecipeView::photosSheet() {
  return NavigationStack(Embed<EditRecipeImagesView>("photos", imageFilenamesBinding(), hold_));
}

Binding<std::string> EditCustomRecipeView::settingBinding(ExcelHeader header) {
  const std::string key(rawValue(header));
  return {[this, key] {
            // A key missing from recipeDict reads as empty, and the first edit creates it, even
            // with empty text.
            auto found = draftRecipe_.recipeDict.find(key);
            return found == draftRecipe_.recipeDict.end() ? std::string() : found->second;
          },
          [this, key](std::string text) { draftRecipe_.recipeDict[key] = std::move(text); }};
}

Binding<std::vector<std::string>> EditCustomRecipeView::imageFilenamesBinding() {
  // The closures capture `this`, so they check a weak reference to `alive_`, which is destroyed
  // with the editor. A delivery after that reads an empty list and writes nothing.
  std::weak_ptr<const bool> alive = alive_;
  return {[this, alive] {
            return alive.expired() ? std::vector<std::string>() : draftRecipe_.imageFilenames;
          },
          [this, alive](std::vector<std::string> names) {
            if (alive.expired()) return;
            // New names are held before they enter the draft, so the clean-up spares them even if
            // the draft is never saved while the editor is open.
            hold_.add(names);
            draftRecipe_.imageFilenames = std::move(names);
            setNeedsRender();
          }};
}

void EditCustomRecipeView::loadDraft() {
  // For a new recipe the draft from newDraft stays; for an existing one the copy replaces it and
  // its pictures join the hold.
  if (const CustomRecipe* recipe = source_.existingRecipe()) {
    draftRecipe_ = *recipe;
    hold_.add(draftRecipe_.imageFilenames);
  }
}

void EditCustomRecipeView::applyColorOrBW() {
  auto effect = draftRecipe_.recipeDict.find(std::string(rawValue(ExcelHeader::Effect)));
  // With no Effect set, or no B&W list for the generation, the stored value is left as it is.
  if (effect == draftRecipe_.recipeDict.end()) return;
  auto blackAndWhite =
      dataObserver_.optionsForSetting(ExcelHeader::BWEffects, draftRecipe_.orderType);
  if (!blackAndWhite) return;
  // The match ignores ASCII case; any Effect not in the list, an unknown one included, marks the
  // recipe as Color.
  const std::string lowered = platform::asciiLowercased(effect->second);
  const bool isBlackAndWhite = std::any_of(
      blackAndWhite->begin(), blackAndWhite->end(),
      [&](const std::string& option) { return platform::asciiLowercased(option) == lowered; });
  draftRecipe_.recipeDict[std::string(rawValue(ExcelHeader::ColorOrBW))] =
      isBlackAndWhite ? "B&W" : "Color";
}

void EditCustomRecipeView::save() {
  // Closes before calling the store, so the form leaves whether or not the write succeeds.
  close();
  // The store applies the draft to its stored list, also when it has not loaded yet: the
  // published list may still be the empty one of start-up. The draft's pictures stay held until
  // the list that names them is stored.
  if (!source_.isNew()) {
    // The update's result is ignored; the closure only carries a copy of `hold_`, keeping the
    // pictures held until the store calls back.
    customRecipesObserver_.updateCustomRecipe(draftRecipe_, [hold = hold_](bool) {});
    return;
  }
  customRecipesObserver_.addCustomRecipe(draftRecipe_,
                                         [hold = hold_, id = draftRecipe_.id](bool saved) {
                                           // Only a new recipe that was saved is then opened, by
                                           // its id, through openRecipeRequests.
                                           if (saved) openRecipeRequests().send(id);
                                         });
}

void EditCustomRecipeView::close() {
  // CustomRecipeView passes an onDismiss that clears its destination; without one, dismiss closes
  // the sheet or page.
  if (onDismiss_) {
    onDismiss_();
  } else {
    dismiss();
  }
}

}  // namespace ombri
