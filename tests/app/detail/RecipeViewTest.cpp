// The detail screen's page: setting rows, cameras, the website button and its sheet, the
// sample strip and the note.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/list/RecipeRow.h"
#include "core/OrderType.h"
#include "tests/app/detail/DetailTest.h"
#include "tests/support/UiTestSupport.h"

namespace ombri::test {
namespace {

using platform::ui::TestHost;

using Detail = DetailTest;

// The keys among `texts`, in page order.
std::vector<std::string> keysShown(const TestHost& host, const std::vector<std::string>& keys) {
  // Walks the visible texts in page order, keeping those equal to any key, repeats included.
  std::vector<std::string> shown;
  for (const std::string& text : host.visibleTexts()) {
    if (std::find(keys.begin(), keys.end(), text) != keys.end()) shown.push_back(text);
  }
  return shown;
}

TEST_F(Detail, ShowsTheNameAsAnInlineTitleAndTheSamplesHeader) {
  // The angle brackets check that the name is shown as text, not parsed as markup.
  auto host = showDetail(recipeWith({{ExcelHeader::Recipe, "Kodak <Gold>"}}));
  auto title = host->find("Kodak <Gold>");
  ASSERT_TRUE(title);
  EXPECT_EQ(title->role(), "heading");
  EXPECT_TRUE(title->hasClass("ui-title-inline"));
  EXPECT_TRUE(host->find("Samples"));
  EXPECT_TRUE(host->find("RECIPE"));
  EXPECT_TRUE(host->find("NOTES"));
}

TEST_F(Detail, ShowsSettingValuesSignedWhenTheyArePositiveWholeNumbers) {
  struct Case {
    ExcelHeader header;
    std::string value;
    std::string shown;
  };
  // Only whole numbers above zero gain a plus sign. Zero, negatives, values already signed, words,
  // decimals such as +0.7 and 1.5, and the ISO text all show as stored.
  const std::vector<Case> cases{{ExcelHeader::Saturation, "3", "+3"},
                                {ExcelHeader::Hue, "0", "0"},
                                {ExcelHeader::Contrast, "-1", "-1"},
                                {ExcelHeader::Sharpness, "+2", "+2"},
                                {ExcelHeader::Effect, "Standard", "Standard"},
                                {ExcelHeader::ISO, "Auto (max 3200)", "Auto (max 3200)"},
                                {ExcelHeader::ExposureCompensation, "+0.7", "+0.7"},
                                {ExcelHeader::Clarity, "1.5", "1.5"}};
  // A camera is set because, as the ordering test shows, the camera cell decides which setting
  // rows appear.
  Recipe recipe = recipeWith({{ExcelHeader::Camera, "GR III"}});
  for (const Case& c : cases) recipe.dict.set(c.header, c.value);
  auto host = showDetail(recipe);
  for (const Case& c : cases) {
    // rawValue gives the row's key text; it is also streamed so that a failure names the row.
    EXPECT_EQ(rowValue(*host, rawValue(c.header)), c.shown) << rawValue(c.header);
  }
}

TEST_F(Detail, HidesRowsAndTheirDividersForBlankValues) {
  // Only Saturation has a value; the blank ones must not add rows or dividers.
  Recipe recipe = recipeWith({{ExcelHeader::Camera, "GR III"},
                              {ExcelHeader::Saturation, "2"},
                              {ExcelHeader::Hue, ""},
                              {ExcelHeader::Contrast, "   "},
                              {ExcelHeader::Sharpness, "\n\t "},
                              {ExcelHeader::Clarity, "\u00a0\u3000"}});
  // Blank covers spaces, tabs and newlines as well as no-break and ideographic spaces. Toning is
  // never set, so it stands for an absent cell.
  auto host = showDetail(recipe);
  for (ExcelHeader header : {ExcelHeader::Hue, ExcelHeader::Contrast, ExcelHeader::Sharpness,
                             ExcelHeader::Clarity, ExcelHeader::Toning}) {
    EXPECT_FALSE(host->find(rawValue(header))) << rawValue(header);
  }
  EXPECT_EQ(rowValue(*host, "Saturation"), "+2");
  // Settings block: its own divider and Saturation's; cameras block: its own and the row's.
  EXPECT_EQ(dividerCount(*host), 4);
}

TEST_F(Detail, ShowsSettingRowsInTheOrderOfTheRecipesGeneration) {
  struct Case {
    std::string camera;
    std::vector<std::string> expected;
  };
  // Every key gets the value "1", so only the camera cell decides which rows show. B&W Effects has
  // a value in every case yet never appears.
  const std::vector<Case> cases{
      {"GR IIIx, GR IV", {"Saturation", "Grain Effect", "Grain Size/Intensity", "ISO"}},
      {"GR III", {"Saturation", "Grain Effect", "ISO"}},
      {"GR, GR II", {"Vividness", "ISO"}}};
  const std::vector<std::string> keys{"Saturation",  "Grain Effect", "Grain Size/Intensity",
                                      "B&W Effects", "Vividness",    "ISO"};
  for (const Case& c : cases) {
    Recipe recipe = recipeWith({{ExcelHeader::Camera, c.camera}});
    // excelHeaderFromRawValue is dereferenced, so each key must be a known header name.
    for (const std::string& key : keys) recipe.dict.set(*excelHeaderFromRawValue(key), "1");
    auto host = showDetail(recipe);
    EXPECT_EQ(keysShown(*host, keys), c.expected) << c.camera;
  }
}

TEST_F(Detail, ShowsEachCameraOnItsOwnLineUnderCameras) {
  auto host = showDetail(recipeWith({{ExcelHeader::Camera, "GR III, GR IIIx"}}));
  // The comma-separated cell becomes one camera per line, with the space after the comma dropped.
  EXPECT_EQ(rowValue(*host, "CAMERAS"), "GR III\nGR IIIx");
  auto value = host->find("GR III\nGR IIIx");
  ASSERT_TRUE(value);
  EXPECT_TRUE(value->hasClass("ui-text-trailing"));
}

TEST_F(Detail, OffersTheWebsiteOnlyForWebAddresses) {
  // Absent, blank, non-web schemes, plain text and an address without a scheme all hide the
  // button; http and https show it in any letter case.
  const std::vector<std::optional<std::string>> refused{std::nullopt,
                                                        "",
                                                        "   ",
                                                        "javascript:alert(1)",
                                                        "file:///etc/passwd",
                                                        "not an address",
                                                        "//example.com/no-scheme",
                                                        "data:text/html,<script>alert(1)</script>"};
  for (const auto& website : refused) {
    Recipe recipe = recipeWith({{ExcelHeader::Recipe, "A"}});
    if (website) recipe.dict.set(ExcelHeader::RecipeWebsite, *website);
    auto host = showDetail(recipe);
    EXPECT_FALSE(host->button("Open Website")) << website.value_or("(absent)");
  }
  for (std::string website : {"https://example.com/recipes/a", "HTTP://example.com/b"}) {
    auto host = showDetail(recipeWith({{ExcelHeader::RecipeWebsite, website}}));
    EXPECT_TRUE(host->button("Open Website")) << website;
  }
}

TEST_F(Detail, OpensTheWebsiteInASheetWithALinkToANewTab) {
  // The query with & checks that the address reaches the link's href and the sheet's text
  // unchanged.
  const std::string website = "https://example.com/recipes/kodak-gold?x=1&y=2";
  auto host = showDetail(recipeWith({{ExcelHeader::RecipeWebsite, website}}));
  ASSERT_TRUE(host->tap("Open Website"));
  auto link = host->button("Open in Browser");
  ASSERT_TRUE(link);
  EXPECT_EQ(link->attribute("href"), website);
  EXPECT_EQ(link->attribute("target"), "_blank");
  EXPECT_TRUE(host->find(website));

  // The sheet is drawn after the page, so its "Done" is the last one; the first is the note's.
  std::optional<platform::ui::TestNode> sheetDone;
  // The loop keeps overwriting, so the last Done on the page is the one kept.
  for (const auto& button : host->findAll("button")) {
    if (button.name() == "Done") sheetDone = button;
  }
  ASSERT_TRUE(sheetDone && host->tap(*sheetDone));
  EXPECT_FALSE(host->button("Open in Browser"));
  // Dismissing the sheet from outside turns the flag off too, so the button opens it again.
  ASSERT_TRUE(host->tap("Open Website"));
  ASSERT_TRUE(host->dismissSheet());
  EXPECT_FALSE(host->button("Open in Browser"));
  ASSERT_TRUE(host->tap("Open Website"));
  EXPECT_TRUE(host->button("Open in Browser"));
}

TEST_F(Detail, TappingASampleTogglesTheStripHeightAndCentresThatSample) {
  // Addresses separated by commas, with or without a space, give three pictures.
  auto host = showDetail(recipeWith(
      {{ExcelHeader::Photographs,
        "https://example.com/1.jpg, https://example.com/2.jpg,https://example.com/3.gif"}}));
  EXPECT_EQ(stripHeight(*host), "200px");
  EXPECT_EQ(host->findAll("img").size(), 3u);

  // Tapping a sample enlarges the strip from 200px to 320px and centres that sample; tapping
  // another shrinks the strip back and moves the centre to the new sample.
  ASSERT_TRUE(host->tap("Sample photograph 3"));
  EXPECT_EQ(stripHeight(*host), "320px");
  auto third = host->find("Sample photograph 3");
  ASSERT_TRUE(third);
  EXPECT_EQ(third->attribute("data-scroll-center"), "true");
  // The original bytes are served, so an animated picture keeps playing.
  EXPECT_EQ(third->attribute("src"), "image?url=https%3A%2F%2Fexample.com%2F3.gif");
  EXPECT_TRUE(third->hasClass("ui-fit"));

  ASSERT_TRUE(host->tap("Sample photograph 1"));
  EXPECT_EQ(stripHeight(*host), "200px");
  EXPECT_EQ(host->find("Sample photograph 1")->attribute("data-scroll-center"), "true");
  EXPECT_EQ(host->find("Sample photograph 3")->attribute("data-scroll-center"), "");
}

// The row's thumbnail and the detail's sample strip read one address the same way: a picture in
// one is a picture in the other, fetched from the same address. The row used to hand the raw
// cell to the page, which refused the spaces the detail's parse trimmed or encoded.
TEST_F(Detail, TheRowAndTheDetailAgreeWhetherACellIsAPicture) {
  struct Case {
    std::string cell;
    std::string source;  // the picture's src; empty when neither shows one
  };
  // Trimming drops the leading no-break space and the trailing space or newline. The inner space
  // is encoded to %20, and then, once the whole address is percent-encoded into the image route's
  // url parameter, it becomes %2520; letter case is kept. A single slash, an empty host and a
  // non-web scheme give no picture in either view.
  const Case cases[] = {
      {"\u00a0HTTP://Example.com/a b.jpg ", "image?url=HTTP%3A%2F%2FExample.com%2Fa%2520b.jpg"},
      {" https://example.com/c.jpg\n", "image?url=https%3A%2F%2Fexample.com%2Fc.jpg"},
      {"http:/x.jpg", ""},
      {"https://", ""},
      {"javascript:alert(1)", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cell);
    // Both picture cells get the same text, so each view shows one picture from it or none,
    // whichever cell it reads.
    const Recipe recipe = recipeWith({{ExcelHeader::Recipe, "A"},
                                      {ExcelHeader::FeaturePicture, c.cell},
                                      {ExcelHeader::Photographs, c.cell}});
    // The row is hosted on its own over the same store, so its images are counted apart from the
    // detail's.
    TestHost row([&recipe, this] {
      return std::make_unique<platform::ui::testing::FunctionScreen>([&recipe, this] {
        return RecipeRow{recipe, store()}.body();
      });
    });
    auto detail = showDetail(recipe);
    auto rowImages = row.findAll("img");
    auto detailImages = detail->findAll("img");
    ASSERT_EQ(rowImages.size(), c.source.empty() ? 0u : 1u);
    ASSERT_EQ(detailImages.size(), rowImages.size());
    if (!c.source.empty()) {
      EXPECT_EQ(rowImages.front().attribute("src"), c.source);
      EXPECT_EQ(detailImages.front().attribute("src"), c.source);
    }
  }
}

TEST_F(Detail, ShowsAnEmptyStripOfDefaultHeightWithoutPhotographs) {
  // An empty cell, a lone comma between spaces and text that is no address still show the Samples
  // section at its default height, with no pictures.
  for (std::string photographs : {"", " , ", "not an address"}) {
    auto host = showDetail(recipeWith({{ExcelHeader::Photographs, photographs}}));
    EXPECT_TRUE(host->find("Samples"));
    EXPECT_EQ(stripHeight(*host), "200px") << photographs;
    EXPECT_TRUE(host->findAll("img").empty()) << photographs;
  }
}

TEST_F(Detail, StoresTheNoteOnEveryChangeAndShowsItAsPlainText) {
  // The note is stored under the recipe's ID "42". The script tag checks that the note is shown
  // only as the editor's value and never written into the page as markup.
  const Recipe recipe = recipeWith({{ExcelHeader::RecipeID, "42"}});
  const std::string note = "<script>alert('x')</script>\nsecond line & more\n";
  {
    auto host = showDetail(recipe);
    // Each typing is stored at once, so the partial text is read back before the full note is
    // typed.
    ASSERT_TRUE(host->type("Notes", "<scr"));
    EXPECT_EQ(DataObserver::recipeNote("42"), "<scr");
    ASSERT_TRUE(host->type("Notes", note));
    EXPECT_EQ(DataObserver::recipeNote("42"), note);
  }
  // The first host is gone by now; the new one reads the stored note back.
  auto reopened = showDetail(recipe);
  auto editor = reopened->find("Notes");
  ASSERT_TRUE(editor);
  EXPECT_EQ(editor->value(), note);
  EXPECT_EQ(reopened->html().find("<script>"), std::string::npos);

  // Clearing the editor stores an empty note rather than keeping the old one.
  ASSERT_TRUE(reopened->type("Notes", ""));
  EXPECT_EQ(DataObserver::recipeNote("42"), "");
}

}  // namespace
}  // namespace ombri::test
