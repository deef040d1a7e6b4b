/*
 * Builds the recipe detail page as a vertical scroll of blocks, each made by its own method, and
 * lays the colour picker over it while isDisplayingFavoriteGroups_ is set. Screen state lives in
 * four members that taps change: the strip's expanded flag, its centred picture, the picker flag
 * and the website sheet flag. Favourite membership and colour are read from and written to the
 * DataObserver at each use. The note is read and stored through DataObserver's static calls, so
 * none of these are kept in the screen.
 */
#include "app/detail/RecipeView.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <utility>
#include <vector>

#include "app/detail/SafariView.h"
#include "app/detail/StarsView.h"
#include "app/shared/CustomPictureName.h"
#include "app/shared/FavoritesColorStyle.h"
#include "core/ExcelHeader.h"
#include "core/LocaleText.h"
#include "core/OrderType.h"

namespace ombri {

using namespace platform::ui;
using platform::url::Url;

namespace {

constexpr double kStripHeight = 200;
constexpr double kExpandedStripHeight = 320;
constexpr double kHeaderTracking = 1.2;
constexpr double kBlockSpacing = 12;
constexpr double kCamerasVerticalPadding = 36;
constexpr double kPageBottomPadding = 100;
constexpr double kWebsiteCornerRadius = 8;
constexpr double kNoteEditorHeight = 300;
constexpr double kNoteOutlineWidth = 0.5;

// Puts a newline between items and none at the end, so {"A", "B"} gives "A\nB". An empty list
// gives an empty text, for which CustomizationRow shows no row.
std::string joinedLines(const std::vector<std::string>& lines) {
  std::string joined;
  for (std::size_t index = 0; index < lines.size(); ++index) {
    if (index > 0) joined += '\n';
    joined += lines[index];
  }
  return joined;
}

FrameSize widthFilled(Alignment alignment) {
  return {.maxWidth = kInfinity, .alignment = alignment};
}

FrameSize heightFixed(double height) { return {.height = height}; }

FrameSize pageFilled() { return {.maxWidth = kInfinity, .maxHeight = kInfinity}; }

// A block heading: "RECIPE", "NOTES".
View blockHeading(std::string title) {
  return Text(std::move(title))
      .font(TextStyle::footnote, Design::monospaced)
      .tracking(kHeaderTracking)
      .foregroundColor(Color::secondary);
}

}  // namespace

RecipeView::RecipeView(Recipe recipe, DataObserver& dataObserver)
    : recipe(std::move(recipe)), dataObserver_(dataObserver) {}

View RecipeView::body() {
  View content = VStack({samplesHeader(), sampleStrip(), settingsBlock(), camerasBlock(),
                         websiteButton(), notesBlock()})
                     .padding(Edges::top)
                     .padding(Edges::bottom, kPageBottomPadding);
  View page = ScrollView(Axis::vertical, std::move(content));
  // The overlay is attached only while the picker flag is set, so closing the picker removes the
  // backdrop and its tap handler too.
  if (isDisplayingFavoriteGroups_) page = page.overlay(colorPickerOverlay(), Alignment::top);
  return page.navigationTitle(recipe.text(ExcelHeader::Recipe), TitleDisplayMode::inlineTitle)
      .toolbar({{ToolbarPlacement::trailing, favoriteButton()}})
      .sheet(
          bind(isDisplayingWebsite_), [this] { return websiteSheet(); }, "website");
}

// --- Samples ------------------------------------------------------------------------------

View RecipeView::samplesHeader() const {
  return Text("Samples")
      .textCase(TextCase::uppercase)
      .font(TextStyle::footnote, Design::monospaced)
      .tracking(kHeaderTracking)
      .foregroundColor(Color::secondary)
      .frame(widthFilled(Alignment::leading))
      .padding(Edges::leading);
}

View RecipeView::sampleStrip() {
  // The strip and every picture in it take the same height, switching together between 200 and 320
  // when a sample is tapped.
  const double height = isDisplayingExpandedPictures_ ? kExpandedStripHeight : kStripHeight;
  std::vector<View> pictures;
  const std::vector<Url> addresses = recipe.photographURLs();
  for (std::size_t index = 0; index < addresses.size(); ++index) {
    // index is the position in photographURLs, which samplePicture uses for the spoken label and
    // for centring.
    pictures.push_back(samplePicture(addresses[index], index).frame(heightFixed(height)));
  }
  View row = HStack(std::move(pictures)).padding(Edges::horizontal);
  return ScrollView(Axis::horizontal, std::move(row))
      .frame(heightFixed(height))
      .padding(Edges::bottom);
}

// Web pictures come through the image cache, whose original bytes the page shows so animated
// pictures play; a custom recipe's own pictures are files of the pictures folder, served by
// name. Anything else draws nothing.
View RecipeView::picture(const Url& address) const {
  if (address.isWeb()) return Image::url(address.absoluteString());
  // A non-web address of a catalogue recipe draws nothing, whatever its scheme.
  if (!recipe.isSourcedFromCustomRecipe) return View();
  auto name = customPictureName(address);
  return name ? Image::file(std::move(*name)) : View();
}

View RecipeView::samplePicture(const Url& address, std::size_t index) {
  // Only the last tapped index is centred; before any tap centeredPicture_ is empty, so the
  // comparison is false for every picture.
  return picture(address)
      .scaledToFit()
      .accessibilityLabel("Sample photograph " + std::to_string(index + 1))
      .scrolledToCenter(centeredPicture_ == index)
      .onTapGesture([this, index] { tapSamplePicture(index); })
      .id(address.absoluteString());
}

void RecipeView::tapSamplePicture(std::size_t index) {
  // Each tap toggles the height and records the tapped index, so tapping picture 2 while the strip
  // is expanded shrinks it and still centres picture 2.
  isDisplayingExpandedPictures_ = !isDisplayingExpandedPictures_;
  centeredPicture_ = index;
}

// --- Settings and cameras -----------------------------------------------------------------

View RecipeView::settingsBlock() const {
  View heading = HStack({blockHeading("RECIPE"), Spacer()}).padding(Edges::leading);
  std::vector<View> rows{Divider()};
  // Which headers appear, and in what order, comes from settingHeaders for the recipe's order
  // type; headers with blank values then drop out in CustomizationRow.
  for (ExcelHeader header : settingHeaders(recipe.orderType())) {
    // The key is the header's raw text, which the row shows in capitals.
    rows.push_back(CustomizationRow{std::string(rawValue(header)), recipe.text(header)}.body());
  }
  View settings = VStack(std::move(rows), Alignment::center, kBlockSpacing)
                      .padding()
                      .font(TextStyle::callout, Design::monospaced);
  return Group({heading, settings});
}

View RecipeView::camerasBlock() const {
  View row = CustomizationRow{"CAMERAS", joinedLines(recipe.cameras())}.body();
  return VStack({Divider(), row}, Alignment::center, kBlockSpacing)
      .padding(Edges::vertical, kCamerasVerticalPadding)
      .padding(Edges::horizontal);
}

// --- Website ------------------------------------------------------------------------------

std::optional<Url> RecipeView::websiteURL() const {
  // A missing value gives no address. The value is trimmed before it is parsed, so surrounding
  // spaces or line breaks in the stored text do not hide the address.
  auto value = recipe.dict.value(ExcelHeader::RecipeWebsite);
  if (!value) return std::nullopt;
  return Url::webAddress(trimmingWhiteSpaceAndLineBreaks(*value));
}

View RecipeView::websiteButton() {
  // websiteSheet repeats the same check, so the sheet shows an empty view if no web address can be
  // made.
  if (!websiteURL()) return View();
  View label = HStack({Text("Open Website"), Spacer(),
                       Image::symbol("arrow.up.forward").imageScale(ImageScale::large)})
                   .font(TextStyle::callout, Design::monospaced)
                   .padding()
                   .background(Color::blue.withOpacity(0.1))
                   .clipShape(RoundedRectangle{kWebsiteCornerRadius});
  View button =
      Button(std::move(label), [this] { isDisplayingWebsite_ = true; }).padding(Edges::bottom);
  return VStack({button}).padding();
}

View RecipeView::websiteSheet() const {
  auto url = websiteURL();
  // Read again when the sheet builds, instead of being passed from the button.
  if (!url) return View();
  return Embed<SafariView>("safari", *url);
}

// --- Notes --------------------------------------------------------------------------------

View RecipeView::notesBlock() const {
  // In the page a tap on "Done" moves the focus to the button, which ends editing the note and
  // sends its last text; the button itself has nothing left to do.
  View header = HStack({blockHeading("NOTES"), Spacer(),
                        Button("Done", [] {}).font(TextStyle::footnote, Design::monospaced)})
                    .padding(Edges::top | Edges::horizontal);
  // Bound straight to storage: every change is kept at once, so closing the screen loses nothing.
  Binding<std::string> note{
      [id = recipe.id()] { return DataObserver::recipeNote(id); },
      [id = recipe.id()](std::string text) { DataObserver::setRecipeNote(text, id); }};
  View editor = TextEditor(std::move(note))
                    .accessibilityLabel("Notes")
                    .frame(heightFixed(kNoteEditorHeight))
                    .border(Color::gray3, kNoteOutlineWidth)
                    .padding(Edges::horizontal)
                    .font(TextStyle::callout, Design::monospaced);
  return Group({header, editor});
}

// --- Favourite star and colour picker -----------------------------------------------------

bool RecipeView::isFavorite() const {
  // Membership is a linear search by id through the observer's favourites list, made on each call.
  const auto& favorites = dataObserver_.favorites.get();
  return std::find(favorites.begin(), favorites.end(), recipe.id()) != favorites.end();
}

View RecipeView::favoriteButton() {
  const bool favorite = isFavorite();
  // A star that is not a favourite uses the accent colour; a favourite one takes its group's
  // colour from the store.
  Color color = favorite ? systemColor(dataObserver_.favoriteColor(recipe.id())) : Color::accent;
  return Button(Image::symbol(favorite ? "star.fill" : "star").foregroundColor(color),
                [this] { tapFavoriteButton(); });
}

void RecipeView::tapFavoriteButton() {
  if (isDisplayingFavoriteGroups_) {
    isDisplayingFavoriteGroups_ = false;
    return;
  }
  // Added before the picker opens, so the picker's colour and remove actions act on a recipe that
  // is already a favourite.
  if (!isFavorite()) dataObserver_.addFavorite(recipe);
  isDisplayingFavoriteGroups_ = true;
}

void RecipeView::chooseColor(FavoritesColor color) {
  // Closes the picker first, then stores the colour for this recipe's id.
  isDisplayingFavoriteGroups_ = false;
  dataObserver_.setFavoriteColor(recipe.id(), color);
}

void RecipeView::removeFromFavorites() {
  isDisplayingFavoriteGroups_ = false;
  dataObserver_.removeFavorite(recipe);
  // Clears the stored colour as well as the membership, so no colour is left behind for a recipe
  // that is no longer a favourite.
  dataObserver_.removeFavoriteColor(recipe.id());
}

View RecipeView::colorPickerOverlay() {
  // A tap on the dimmed page closes the picker and changes nothing else.
  View backdrop = Rectangle(Color::systemBackground.withOpacity(0.5))
                      .accessibilityLabel("Close")
                      .frame(pageFilled())
                      .onTapGesture([this] { isDisplayingFavoriteGroups_ = false; });
  // The colour binding reads the store for this id on every read and writes through chooseColor,
  // so picking a colour also closes the picker.
  StarsView stars{.favoritesColor = {[this] { return dataObserver_.favoriteColor(recipe.id()); },
                                     [this](FavoritesColor color) { chooseColor(color); }},
                  .onRemoveFromFavorites = [this] { removeFromFavorites(); }};
  // The backdrop comes first so the stars sit above it, and a tap anywhere outside the stars lands
  // on the backdrop.
  return ZStack({backdrop, stars.body()}, Alignment::top).frame(pageFilled());
}

}  // namespace ombri
