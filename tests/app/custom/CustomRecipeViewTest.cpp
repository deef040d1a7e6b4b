// The custom recipe screen reached from the root: the recipe's detail with its menu, editing in
// place, duplicating, deleting behind a confirmation, and the empty page of an unknown id.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/app/custom/CustomScreenTest.h"

namespace ombri::test {
namespace {

// Fixture for the detail screen of a saved custom recipe.
class CustomRecipeViewTest : public CustomScreenTest {
 protected:
  // Shows the root with one saved custom recipe and opens it.
  void openSavedRecipe() {
    show();
    CustomRecipe recipe = customRecipe("Harbour Fog", "C1");
    // The value is stored as "2" and the detail screen shows it as "+2".
    recipe.recipeDict = {{"Saturation", "2"}};
    // The space in the first name checks that picture URLs are encoded.
    recipe.imageFilenames = {"first photo.jpg", "second.jpg"};
    customStore_->saveCustomRecipes({recipe});
    settle();
    // The recipe is opened only after settle, once the store has published the saved recipe.
    root().openRecipe("C1");
    host().render();
  }
  std::vector<std::string> names() {
    std::vector<std::string> result;
    // The names in the store's current list, in stored order.
    for (const auto& recipe : customStore_->customRecipes.get()) result.push_back(recipe.name);
    return result;
  }
};

TEST_F(CustomRecipeViewTest, ShowsTheRecipeLikeACatalogueRecipeWithItsMenu) {
  openSavedRecipe();
  EXPECT_TRUE(host().find("Harbour Fog"));
  EXPECT_TRUE(host().find("+2")) << "the settings as the detail screen shows them";
  EXPECT_TRUE(host().button("Recipe Actions"));
  for (const char* picture :
       {"\"picture?name=first%20photo.jpg\"", "\"picture?name=second.jpg\""}) {
    EXPECT_NE(host().html().find(picture), std::string::npos)
        << picture << ": its own photographs, from the pictures folder";
  }
}

// The recipe is deleted while its screen is open. After a redraw the screen shows neither the menu
// nor the name.
TEST_F(CustomRecipeViewTest, AnUnknownIdShowsAnEmptyPageWithoutMenu) {
  show();
  customStore_->saveCustomRecipes({customRecipe("Harbour Fog", "C1")});
  settle();
  root().openRecipe("C1");
  host().render();
  customStore_->deleteCustomRecipe("C1");  // as a restore elsewhere would
  settle();
  host().render();
  EXPECT_FALSE(host().button("Recipe Actions"));
  EXPECT_FALSE(host().find("Harbour Fog"));
}

// Editing happens in place: the editor replaces the detail and hides Back, and saving returns to
// the detail with the new name.
TEST_F(CustomRecipeViewTest, EditOpensTheEditorInPlaceAndSaveShowsTheChange) {
  openSavedRecipe();
  ASSERT_TRUE(host().chooseMenuItem("Recipe Actions", "Edit"));
  settle();  // the editor loads its draft once shown
  host().render();
  EXPECT_TRUE(host().find("Edit Recipe"));
  EXPECT_FALSE(host().button("Back")) << "the editor hides the back button";
  EXPECT_EQ(fieldValue(host(), "Saturation"), "+2");
  ASSERT_TRUE(host().type("My New Recipe", "Harbour Mist"));
  ASSERT_TRUE(host().tap("Save"));
  settle();
  host().render();
  EXPECT_EQ(names(), std::vector<std::string>{"Harbour Mist"});
  EXPECT_TRUE(host().find("Harbour Mist")) << "back on the recipe, which shows the change";
  EXPECT_TRUE(host().button("Recipe Actions"));
}

// The second recipe, "Other", shows the save of the deleted C1 neither brought C1 back nor
// disturbed the rest of the list.
TEST_F(CustomRecipeViewTest, SavingAnEditOfARecipeDeletedMeanwhileChangesNothing) {
  openSavedRecipe();
  customStore_->saveCustomRecipes(
      {customStore_->customRecipes.get()[0], customRecipe("Other", "C2")});
  settle();
  ASSERT_TRUE(host().chooseMenuItem("Recipe Actions", "Edit"));
  customStore_->deleteCustomRecipe("C1");
  settle();
  host().render();
  ASSERT_TRUE(host().type("My New Recipe", "Back From The Dead"));
  ASSERT_TRUE(host().tap("Save"));
  settle();
  EXPECT_EQ(names(), std::vector<std::string>{"Other"});
}

// The copy is the name with " Copy" appended, placed after the original. The empty navigation path
// shows the screen has closed.
TEST_F(CustomRecipeViewTest, DuplicateSavesACopyAndClosesTheScreen) {
  openSavedRecipe();
  ASSERT_TRUE(host().chooseMenuItem("Recipe Actions", "Duplicate"));
  settle();
  host().render();
  EXPECT_EQ(names(), (std::vector<std::string>{"Harbour Fog", "Harbour Fog Copy"}));
  EXPECT_TRUE(root().navigationPath().empty());
  EXPECT_EQ(rowNames(host()), (std::vector<std::string>{"Harbour Fog", "Harbour Fog Copy"}));
}

// Cancel in the alert leaves the recipe and one screen on the path. Confirming Delete empties the
// store, the path and the stored file.
TEST_F(CustomRecipeViewTest, DeleteAsksFirstAndCancelKeepsTheRecipeAndTheScreen) {
  openSavedRecipe();
  ASSERT_TRUE(host().chooseMenuItem("Recipe Actions", "Delete"));
  ASSERT_TRUE(host().find("Delete this recipe?"));
  EXPECT_TRUE(host().find("Deleted recipes cannot be restored."));
  ASSERT_TRUE(host().alertButton("Cancel"));
  EXPECT_EQ(names(), std::vector<std::string>{"Harbour Fog"});
  EXPECT_EQ(root().navigationPath().size(), 1u);

  ASSERT_TRUE(host().chooseMenuItem("Recipe Actions", "Delete"));
  ASSERT_TRUE(host().alertButton("Delete"));
  settle();
  host().render();
  EXPECT_TRUE(names().empty());
  EXPECT_TRUE(root().navigationPath().empty());
  EXPECT_TRUE(CustomRecipesObserver::loadStoredCustomRecipes().empty());
}

}  // namespace
}  // namespace ombri::test
