// Places custom recipes in a device root's shared preferences before the app starts, with the
// custom recipe store's own code, so the browser tests see them as the app would have saved
// them:
//
//   app_browser_custom_recipes DEVICE_ROOT '[{"name": "Mine", "id": "C1",
//                                            "settings": {"Effect": "Retro"}}]'
#include <exception>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/CustomRecipe.h"
#include "core/CustomRecipesObserver.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/dispatch/ThreadPool.h"
#include "platform/files/FilesConfiguration.h"

namespace {

std::vector<ombri::CustomRecipe> recipesFrom(const nlohmann::json& list) {
  std::vector<ombri::CustomRecipe> recipes;
  for (const auto& item : list) {
    ombri::CustomRecipe recipe = ombri::CustomRecipe::make();
    recipe.id = item.at("id").get<std::string>();
    recipe.name = item.at("name").get<std::string>();
    const nlohmann::json settings = item.value("settings", nlohmann::json::object());
    for (const auto& [key, value] : settings.items()) {
      recipe.recipeDict[key] = value.get<std::string>();
    }
    recipes.push_back(std::move(recipe));
  }
  return recipes;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: app_browser_custom_recipes DEVICE_ROOT JSON\n";
    return 2;
  }
  std::vector<ombri::CustomRecipe> recipes;
  try {
    recipes = recipesFrom(nlohmann::json::parse(argv[2]));
  } catch (const std::exception& error) {
    std::cerr << "app_browser_custom_recipes: " << error.what() << '\n';
    return 2;
  }
  platform::files::configure({.deviceRoot = argv[1], .applicationName = "OmbriRecipes"});
  auto& mainQueue = platform::dispatch::MainQueue::shared();
  mainQueue.bind();
  auto store = ombri::CustomRecipesObserver::create();
  store->saveCustomRecipes(recipes);
  platform::dispatch::ThreadPool::shared().waitUntilIdle();
  mainQueue.runUntilIdle();
  const bool isStored = ombri::CustomRecipesObserver::loadStoredCustomRecipes() == recipes;
  platform::dispatch::ThreadPool::shared().shutDown();
  mainQueue.shutDown();
  if (!isStored) std::cerr << "app_browser_custom_recipes: the recipes were not stored\n";
  return isStored ? 0 : 1;
}
