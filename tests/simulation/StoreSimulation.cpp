/*
 * Runs one seeded, randomised session of the app's storage. A World stores recipes and pictures as
 * if from an earlier session, starts the catalogue and custom-recipe observers, and then takes
 * weighted random actions, each followed by a seed-chosen number of executor steps. It keeps its
 * own account of what the user was told is saved, marking changes and restores whose outcome is
 * not yet known. Storage is checked against that account during work, every ten actions and at the
 * end, where drafts are closed and no unnamed picture may remain. The first failure is reported
 * with the numbered actions and the seed to replay.
 */
#include "tests/simulation/StoreSimulation.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <vector>

#include "backup/BackupsManager.h"
#include "core/CustomRecipesObserver.h"
#include "core/DataObserver.h"
#include "core/SharedContainer.h"
#include "platform/defaults/Defaults.h"
#include "platform/defaults/Value.h"
#include "platform/dispatch/BoundedQueue.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/dispatch/ManualClock.h"
#include "platform/dispatch/SimulatedExecutor.h"
#include "platform/files/FileOperations.h"
#include "platform/files/Uuid.h"
#include "platform/image/Image.h"
#include "platform/log/Log.h"
#include "tests/support/CatalogueFixtures.h"
#include "tests/support/TemporaryDeviceRoot.h"
#include "tests/support/TestImages.h"

namespace ombri::test {
namespace {

namespace fs = std::filesystem;
namespace dispatch = platform::dispatch;

using Recipes = std::vector<CustomRecipe>;
using ToldRecipes = std::map<std::string, CustomRecipe>;

// Ids that favourites and notes may target besides the custom recipes, so those actions have ids
// even when no custom recipe exists.
const std::vector<std::string> kCatalogueIds = {"A01", "A02", "B07"};

Recipe recipeWithId(const std::string& id) {
  Recipe recipe;
  recipe.dict.set(ExcelHeader::RecipeID, id);
  return recipe;
}

// If encoding fails, the result is an empty string.
std::string encoded(const Recipes& recipes) {
  auto bytes = encodeCustomRecipes(recipes);
  return bytes ? *bytes : std::string();
}

// Whether storage gives the recipe back: a date may not survive the epochs' trip to the last
// bit, so dates count as equal within a millisecond.
bool sameRecipe(const CustomRecipe& stored, const CustomRecipe& saved) {
  // The gap is taken as the larger date minus the smaller, so it is never negative. Dates 0.4 ms
  // apart count as equal, while dates exactly 1 ms apart do not.
  const auto apart = stored.date > saved.date ? stored.date - saved.date : saved.date - stored.date;
  return stored.id == saved.id && stored.name == saved.name &&
         stored.recipeDict == saved.recipeDict && stored.orderType == saved.orderType &&
         stored.imageFilenames == saved.imageFilenames && apart < std::chrono::milliseconds(1);
}

// A small real JPEG, of a size that differs from picture to picture.
std::string jpegPicture(int number) {
  // Sizes run from 2 to 8 by 2 to 6. Picture 0 is 2×2, picture 3 is 5×5 and picture 7 is 2×4. A
  // failed decode or encode gives an empty string.
  auto image = platform::image::Image::decode(pngBytes(2 + number % 7, 2 + number % 5));
  auto jpeg = image ? image->jpegData(80) : platform::Unexpected(image.error());
  return jpeg ? *jpeg : std::string();
}

// Reads the shared defaults directly rather than through the observer, so the checks see storage
// as it is. The result is nullopt when no shared defaults are available.
std::optional<std::string> storedCustomBytes() {
  auto defaults = sharedDefaults();
  if (!defaults) return std::nullopt;
  return defaults->data(CUSTOM_RECIPES_DEFAULTS_KEY);
}

// A date of about 2112, which does not survive the round trip between the two epochs in a double.
std::chrono::system_clock::time_point farFutureDate() {
  // At 4.5e9 seconds, the spacing between doubles is 2^-20 s, about 0.95 µs, so the 7 µs fraction
  // is kept only to about a microsecond. duration_cast then truncates to the clock's tick.
  return std::chrono::system_clock::time_point(
      std::chrono::duration_cast<std::chrono::system_clock::duration>(
          std::chrono::duration<double>(4500000000.000007)));
}

// Makes a preferences file refuse writes of keys matching `pattern`, as a full disk would, until
// the returned trigger is dropped again.
class RefusedWrites {
 public:
  // pattern is a LIKE pattern, so '%' matches any run of characters, as in "RecipeNote%". The
  // trigger is always named refuse and is created only if absent, so a file holds at most one
  // refusal at a time. Only inserts into preferences are aborted.
  RefusedWrites(fs::path file, std::string pattern) : file_(std::move(file)) {
    exec("CREATE TRIGGER IF NOT EXISTS refuse BEFORE INSERT ON preferences WHEN NEW.key LIKE '" +
         pattern + "' BEGIN SELECT RAISE(ABORT, 'disk is full'); END;");
  }
  // Dropping the trigger lets writes succeed again.
  ~RefusedWrites() { exec("DROP TRIGGER IF EXISTS refuse;"); }
  RefusedWrites(const RefusedWrites&) = delete;
  RefusedWrites& operator=(const RefusedWrites&) = delete;

 private:
  // Opens a separate connection for each statement. The 5000 ms busy timeout waits out locks held
  // by the app's own connection instead of failing at once. Errors from the statement are ignored.
  // The handle is closed in every case, since sqlite3_open may hand back a handle even when it
  // fails.
  void exec(const std::string& statement) const {
    sqlite3* database = nullptr;
    if (sqlite3_open(file_.c_str(), &database) == SQLITE_OK) {
      sqlite3_busy_timeout(database, 5000);
      sqlite3_exec(database, statement.c_str(), nullptr, nullptr, nullptr);
    }
    sqlite3_close(database);
  }
  fs::path file_;
};

// An open custom recipe editor: its draft, its pictures and the hold that spares them.
struct Draft {
  CustomRecipe recipe;
  CustomRecipeImageGuard::Hold hold = CustomRecipesObserver::holdDraftPictures();
  // Shared so that the image-queue task can still record a delivered name after the draft has been
  // saved or dropped.
  std::shared_ptr<std::set<std::string>> written = std::make_shared<std::set<std::string>>();
};

class World {
 public:
  // installed_ is built from executor_, so executor_ must stay declared before it. The main queue
  // is bound to the manual clock before anything is seeded or started, so work posted to main runs
  // under it.
  explicit World(std::uint64_t seed) : executor_(seed), installed_(executor_) {
    dispatch::MainQueue::shared().bind(clock_);
    seedPreviousSession();
    startApp();
  }
  ~World() {
    quitApp();
    dispatch::MainQueue::shared().bind(clock_);
    // Thousands of device roots go through one process: none may keep its files open.
    platform::defaults::Defaults::forgetStoresUnder(root_.path());
  }
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  void act(int number);
  // Runs every task, then checks the invariants of a settled world.
  void settleAndCheck();
  // Ends every draft, runs a clean-up after the last change and checks no orphan is left.
  void finish();

  const std::optional<std::string>& failure() const { return failure_; }
  const std::vector<std::string>& actions() const { return actions_; }
  std::vector<std::string> logLines() { return log_.lines(); }

 private:
  // --- the app's life ---
  void seedPreviousSession();
  void startApp();
  void quitApp();
  void restart();

  // --- actions ---
  void openDraft();
  void saveDraft();
  void editRecipe();
  void duplicateRecipe();
  void deleteRecipe();
  void changeFavorite();
  void writeNote();
  void takeBackup();
  void restore();
  void answerDownload();
  void readAsWidget();
  void cleanUp();
  void refreshCatalogue();
  void passTime();
  void runTasks();

  // --- checks ---
  void fail(const std::string& why);
  void checkToldRecipesStored();
  void checkPublishedEqualsStored();
  void checkPicturesOf(const Recipes& recipes);
  void checkNoOrphans();
  Recipes storedRecipes();

  // Callers check for emptiness first, because a count of zero would make count - 1 wrap. Every
  // random choice draws on the executor's generator, so one seed fixes both the actions and the
  // order in which tasks run.
  std::size_t below(std::size_t count) {
    return std::uniform_int_distribution<std::size_t>(0, count - 1)(executor_.random());
  }
  bool chance(double probability) {
    return std::bernoulli_distribution(probability)(executor_.random());
  }
  std::string writePicture(Draft* draft);
  CustomRecipe newRecipe(const std::string& name);

  platform::files::testing::TemporaryDeviceRoot root_{"OmbriRecipes"};
  platform::log::ScopedLogCapture log_;
  std::shared_ptr<dispatch::ManualClock> clock_ = std::make_shared<dispatch::ManualClock>();
  dispatch::SimulatedExecutor executor_;
  dispatch::ScopedBackgroundExecutor installed_;

  // These are rebuilt on each start and dropped on each quit, as a process would build and lose
  // them.
  std::shared_ptr<DataObserver> catalogue_;
  std::shared_ptr<CustomRecipesObserver> customRecipes_;
  std::vector<std::shared_ptr<Draft>> drafts_;
  // The app's bounded image queue, which ends with the app.
  std::unique_ptr<dispatch::BoundedQueue> images_;
  // Completions captured by the catalogue's fetch. They are answered only by answerDownload and
  // dropped on quit, so a past session's download never arrives.
  std::vector<platform::net::HttpClient::Completion> pendingDownloads_;
  // Kept across restarts, so a later session may restore a backup taken by an earlier one.
  std::vector<RestoreDataLoad> backups_;
  std::unique_ptr<RefusedWrites> refused_;

  // What the user was told is saved, by id; what each picture name was written with.
  ToldRecipes told_;
  // Recipes with a delete or edit asked and not yet told, and restores under way: storage may
  // already hold their outcome before the user hears of it.
  std::multiset<std::string> changing_;
  int restoresUnderWay_ = 0;
  // Used by checkPicturesOf to tell a truncated picture from a whole one. Pictures read from
  // backups are recorded here too.
  std::map<std::string, std::string> pictureBytes_;
  std::vector<std::string> actions_;
  std::optional<std::string> failure_;
  // One counter feeds recipe dates, names, picture sizes, note texts and edit values, so each use
  // gives a different value.
  int counter_ = 0;
};

// --- the app's life ---

void World::seedPreviousSession() {
  // Two recipes, each with one picture, are written straight to disk and to the shared defaults
  // before the app starts, and counted as told. The first check then requires the app to keep what
  // it found.
  auto directory = CustomRecipesObserver::imagesDirectoryURL();
  fs::create_directories(*directory);
  Recipes recipes;
  for (int index = 0; index < 2; ++index) {
    CustomRecipe recipe = newRecipe("Earlier " + std::to_string(index));
    const std::string name = platform::files::uuidString() + ".jpg";
    const std::string bytes = jpegPicture(index);
    std::ofstream(*directory / name, std::ios::binary) << bytes;
    pictureBytes_[name] = bytes;
    recipe.imageFilenames = {name};
    recipes.push_back(recipe);
    told_[recipe.id] = recipe;
  }
  if (!sharedDefaults()->set(
          CUSTOM_RECIPES_DEFAULTS_KEY,
          platform::defaults::Value(platform::defaults::Bytes{encoded(recipes)})))
    fail("the earlier session's recipes could not be stored");
}

// The fetch only keeps the completion, so a catalogue download stays outstanding until
// answerDownload answers it.
void World::startApp() {
  actions_.push_back("start the app");
  DataObserverOptions options;
  options.catalogueURL = "https://catalogue.invalid/Ombri+Recipes.xlsx";
  options.fetch = [this](platform::net::HttpRequest, platform::net::HttpClient::Completion done) {
    pendingDownloads_.push_back(std::move(done));
  };
  catalogue_ = std::make_shared<DataObserver>(options);
  customRecipes_ = CustomRecipesObserver::create();
  images_ = std::make_unique<dispatch::BoundedQueue>(dispatch::QualityOfService::userInitiated, 1);
  // As the root screen does when it is shown.
  catalogue_->loadData();
  customRecipes_->loadCustomRecipes();
}

// Besides the observers and queue, the refusal trigger is dropped here, so a restore in flight
// cannot leave writes refused in the next session. Dropping the executor's waiting tasks discards
// work that had not run, as a killed process would.
void World::quitApp() {
  drafts_.clear();
  pendingDownloads_.clear();
  refused_.reset();
  customRecipes_.reset();
  catalogue_.reset();
  images_.reset();
  executor_.dropWaiting();
  // A new binding drops what waits on the main queue: the process is gone.
  dispatch::MainQueue::shared().bind(clock_);
}

void World::restart() {
  actions_.push_back("quit and start again");
  quitApp();
  // Work stored but not yet told survives a quit; what was told must be there.
  restoresUnderWay_ = 0;
  checkToldRecipesStored();
  changing_.clear();
  told_.clear();
  // Whatever storage holds after the quit becomes the new account, including changes that were
  // stored but never told.
  for (const CustomRecipe& recipe : storedRecipes()) told_[recipe.id] = recipe;
  startApp();
}

CustomRecipe World::newRecipe(const std::string& name) {
  CustomRecipe recipe = CustomRecipe::make();
  recipe.name = name;
  // Dates are 1,700,000,000 seconds plus the counter, one second apart. That is well within what
  // survives the round trip, unlike farFutureDate.
  recipe.date =
      std::chrono::system_clock::time_point(std::chrono::seconds(1'700'000'000 + counter_));
  ++counter_;
  return recipe;
}

// --- actions ---

void World::act(int number) {
  struct Kind {
    int weight;
    void (World::*act)();
    // At most this many tasks run after it, as many as the seed says.
    std::size_t steps = 6;
  };
  static const std::vector<Kind> kinds = {
      {8, &World::openDraft},       {10, &World::saveDraft},     {5, &World::editRecipe},
      {6, &World::duplicateRecipe}, {6, &World::deleteRecipe},   {6, &World::changeFavorite},
      {3, &World::writeNote},       {4, &World::cleanUp},        {3, &World::takeBackup},
      {5, &World::restore},         {4, &World::answerDownload}, {2, &World::refreshCatalogue},
      {2, &World::readAsWidget},    {2, &World::restart},        {2, &World::passTime},
      {12, &World::runTasks, 40}};
  int total = 0;
  for (const Kind& kind : kinds) total += kind.weight;
  // The weights add up to 80, so pick is drawn from 0 to 79. For a pick of 20: openDraft's weight
  // 8 leaves 12, saveDraft's weight 10 leaves 2, and 2 is below editRecipe's weight of 5, so
  // editRecipe is chosen. The fallback to the last kind is never reached.
  int pick = static_cast<int>(below(static_cast<std::size_t>(total)));
  const Kind* chosen = &kinds.back();
  for (const Kind& kind : kinds) {
    if (pick < kind.weight) {
      chosen = &kind;
      break;
    }
    pick -= kind.weight;
  }
  const std::size_t before = actions_.size();
  (this->*chosen->act)();
  // Only actions that recorded something get a number, so the numbers in a report can have gaps.
  // Those that return early, passTime and runTasks add no line.
  if (actions_.size() > before) actions_.back() = std::to_string(number) + ". " + actions_.back();
  // Some work in between: the seed decides how much.
  const std::size_t steps = below(chosen->steps);
  // The loop stops early once the executor's step returns false. Told recipes are checked at steps
  // 0, 4, 8 and so on, in the middle of the work.
  for (std::size_t step = 0; step < steps && executor_.step(); ++step) {
    if (step % 4 == 0) checkToldRecipesStored();
  }
}

void World::cleanUp() {
  actions_.push_back("clean up");
  customRecipes_->removeOrphanedImages();
}

void World::refreshCatalogue() {
  actions_.push_back("refresh the catalogue");
  catalogue_->loadData();
}

void World::passTime() { clock_->advance(1.0); }

// The step after every action lets tasks run; this action only lets more of them run.
void World::runTasks() {}

// The name is held and its bytes recorded before the write is queued, so a clean-up cannot remove
// the picture while the write is pending, and the later checks know its bytes. The delivered name
// reaches the draft's written set only by way of the main queue.
std::string World::writePicture(Draft* draft) {
  const std::string name = platform::files::uuidString() + ".jpg";
  const std::string bytes = jpegPicture(counter_++);
  pictureBytes_[name] = bytes;
  draft->hold.add(name);
  // As the photo import does: on the bounded image queue, and the name comes back on main.
  images_->async([bytes, name, written = draft->written] {
    CustomRecipesObserver::saveCustomRecipeImage(bytes, name, [&](const std::string& saved) {
      dispatch::MainQueue::shared().async([written, saved] { written->insert(saved); });
    });
  });
  return name;
}

void World::openDraft() {
  auto draft = std::make_shared<Draft>();
  draft->recipe = newRecipe("New " + std::to_string(counter_));
  // Each draft gets 0, 1 or 2 pictures.
  const std::size_t pictures = below(3);
  for (std::size_t index = 0; index < pictures; ++index)
    draft->recipe.imageFilenames.push_back(writePicture(draft.get()));
  drafts_.push_back(draft);
  actions_.push_back("open a draft \"" + draft->recipe.name + "\" with " +
                     std::to_string(pictures) + " pictures");
}

// The draft leaves the list whether it is saved or abandoned. An abandoned draft lets go of its
// hold when it is released here, so its pictures become orphans for a clean-up.
void World::saveDraft() {
  if (drafts_.empty()) return;
  const std::size_t index = below(drafts_.size());
  auto draft = drafts_[index];
  drafts_.erase(drafts_.begin() + static_cast<std::ptrdiff_t>(index));
  // The editor offers the pictures whose import delivered them.
  CustomRecipe recipe = draft->recipe;
  std::erase_if(recipe.imageFilenames,
                [&](const std::string& name) { return !draft->written->contains(name); });
  if (chance(0.2)) {
    actions_.push_back("abandon the draft \"" + recipe.name + "\"");
    return;
  }
  actions_.push_back("save the draft \"" + recipe.name + "\"");
  // Capturing the draft keeps its hold until the save completes. told_ changes only when the
  // completion reports success.
  customRecipes_->addCustomRecipe(recipe, [this, recipe, draft](bool saved) {
    if (saved) told_[recipe.id] = recipe;
  });
}

void World::editRecipe() {
  const Recipes& shown = customRecipes_->customRecipes.get();
  if (shown.empty()) return;
  CustomRecipe recipe = shown[below(shown.size())];
  recipe.name += " edited";
  recipe.recipeDict["Saturation"] = std::to_string(counter_++);
  actions_.push_back("edit \"" + recipe.name + "\"");
  // A multiset because the same recipe may be edited or deleted again before the first completion.
  // Each completion removes one occurrence only.
  changing_.insert(recipe.id);
  customRecipes_->updateCustomRecipe(recipe, [this, recipe](bool saved) {
    changing_.erase(changing_.find(recipe.id));
    if (saved) told_[recipe.id] = recipe;
  });
}

void World::duplicateRecipe() {
  const Recipes& shown = customRecipes_->customRecipes.get();
  if (shown.empty()) return;
  const CustomRecipe source = shown[below(shown.size())];
  actions_.push_back("duplicate \"" + source.name + "\"");
  // The copy is new, so it needs no changing_ entry. Until told, it is not in told_, and the
  // checks for told recipes ignore it.
  customRecipes_->duplicateCustomRecipe(source, [this](bool saved) {
    if (!saved) return;
    // The copy is the one recipe shown now that the user was not told of yet.
    for (const CustomRecipe& recipe : customRecipes_->customRecipes.get()) {
      if (!told_.contains(recipe.id)) told_[recipe.id] = recipe;
    }
  });
}

// While the delete is outstanding the id stays in changing_, so the checks skip it, since storage
// may already have dropped it.
void World::deleteRecipe() {
  const Recipes& shown = customRecipes_->customRecipes.get();
  if (shown.empty()) return;
  const std::string id = shown[below(shown.size())].id;
  actions_.push_back("delete " + id);
  changing_.insert(id);
  customRecipes_->deleteCustomRecipe(id, [this, id](bool saved) {
    changing_.erase(changing_.find(id));
    if (saved) told_.erase(id);
  });
}

// Favourites and colours leave told_ alone. They are checked at settle time by comparing the
// published values with the stored ones.
void World::changeFavorite() {
  std::vector<std::string> ids = kCatalogueIds;
  for (const CustomRecipe& recipe : customRecipes_->customRecipes.get()) ids.push_back(recipe.id);
  const std::string id = ids[below(ids.size())];
  switch (below(3)) {
    case 0:
      actions_.push_back("star " + id);
      catalogue_->addFavorite(recipeWithId(id));
      break;
    case 1:
      actions_.push_back("unstar " + id);
      catalogue_->removeFavorite(recipeWithId(id));
      break;
    default:
      actions_.push_back("colour " + id);
      catalogue_->setFavoriteColor(id, allFavoritesColors()[below(allFavoritesColors().size())]);
  }
}

void World::writeNote() {
  const std::string id = kCatalogueIds[below(kCatalogueIds.size())];
  actions_.push_back("note on " + id);
  DataObserver::setRecipeNote("note " + std::to_string(counter_++), id);
}

// The backup is written and loaded back at once. If the app cannot read its own backup, that
// counts as a failure.
void World::takeBackup() {
  auto file = BackupsManager::makeBackupFile();
  if (!file) return fail("a backup failed: " + file.error().description);
  auto load = BackupsManager::loadBackup(file->path);
  if (!load) return fail("the app's own backup does not load: " + load.error().description);
  actions_.push_back("back up (" + std::to_string(load->customRecipes.size()) + " recipes)");
  if (chance(0.3) && !load->customRecipes.empty()) {
    // A recipe dated after 2106: its date does not survive the epochs' round trip in a double.
    load->customRecipes.front().date = farFutureDate();
    actions_.back() += " with a far-future date";
  }
  backups_.push_back(std::move(*load));
}

void World::restore() {
  if (backups_.empty()) return;
  const RestoreDataLoad load = backups_[below(backups_.size())];
  const fs::path standard = standardDefaults()->file();
  const fs::path shared = sharedDefaults()->file();
  static const std::vector<std::pair<std::string, std::pair<bool, std::string>>> failures = {
      {"", {false, ""}},
      {"the favourites", {false, "RecipesFavorites"}},
      {"the colours", {false, "RecipeFavoritesGroups"}},
      {"the notes", {false, "RecipeNote%"}},
      {"the custom recipes", {true, "CUSTOM_RECIPES_DEFAULTS_KEY"}}};
  // Half the time there is no failure. Otherwise one of the five entries is taken, the empty one
  // included, so a restore is made to fail with chance 0.5 × 4/5 = 0.4. where.first chooses the
  // shared or the standard defaults file.
  const auto& [step, where] = failures[chance(0.5) ? 0 : below(failures.size())];
  actions_.push_back("restore a backup of " + std::to_string(load.customRecipes.size()) +
                     " recipes" + (step.empty() ? "" : ", failing at " + step));
  if (!step.empty())
    refused_ = std::make_unique<RefusedWrites>(where.first ? shared : standard, where.second);
  for (const std::string& name : load.pictures) {
    std::ifstream file(load.url / "images" / name, std::ios::binary);
    // The backup's picture bytes are recorded so that restored pictures are checked against them.
    // A picture that cannot be read is recorded as empty.
    pictureBytes_[name] = std::string(std::istreambuf_iterator<char>(file), {});
  }
  // Counted before the restore starts, so the told-recipe checks pause until its completion.
  ++restoresUnderWay_;
  BackupsManager::applyRestore(
      load,
      [this, load](platform::Expected<RestoreOutcome, BackupError> applied) {
        --restoresUnderWay_;
        // The trigger goes as soon as the outcome is known, so later writes succeed.
        refused_.reset();
        if (!applied) {
          // Nothing changed: the stored list is still what the user was told.
          checkToldRecipesStored();
          return;
        }
        // A restore that reports success must leave storage byte for byte as the backup's recipes
        // encode, and the stored favourites equal to the backup's. The backup then becomes the
        // whole of what the user was told.
        if (storedCustomBytes() != encoded(load.customRecipes))
          fail("a restore said it succeeded but the stored custom recipes differ");
        if (DataObserver::loadStoredFavorites() != load.favorites)
          fail("a restore said it succeeded but the stored favourites differ");
        told_.clear();
        for (const CustomRecipe& recipe : load.customRecipes) told_[recipe.id] = recipe;
      },
      *catalogue_, *customRecipes_);
}

// The oldest outstanding download is answered first. It succeeds with chance 0.7, carrying a
// two-recipe catalogue, and otherwise times out.
void World::answerDownload() {
  if (pendingDownloads_.empty()) return;
  auto done = std::move(pendingDownloads_.front());
  pendingDownloads_.erase(pendingDownloads_.begin());
  const bool succeeds = chance(0.7);
  actions_.push_back(succeeds ? "the catalogue download arrives" : "the catalogue download fails");
  std::optional<std::string> body;
  std::optional<platform::net::HttpResponse> response;
  std::optional<platform::net::NetError> error;
  if (succeeds) {
    body = catalogueWorkbook({"Download " + std::to_string(counter_++), "Second"});
    response.emplace();
    response->statusCode = 200;
  } else {
    error = platform::net::NetError::withCode(platform::net::NetErrorCode::timedOut);
  }
  // Completions come on the HTTP client's own thread: any moment, in no order with the rest.
  executor_.async(dispatch::QualityOfService::userInitiated,
                  [done = std::move(done), body, response, error] { done(body, response, error); });
}

// This action records its step and checks storage at once, outside any settling.
void World::readAsWidget() {
  actions_.push_back("a widget reads the custom recipes");
  // The extensions read storage as it is: every recipe the user was told of is there.
  checkToldRecipesStored();
}

// --- checks ---

void World::fail(const std::string& why) {
  // Only the first reason is kept. Later ones are usually results of it.
  if (!failure_) failure_ = why;
}

// Storage without the key gives an empty list and is not a failure. Bytes that do not decode are a
// failure.
Recipes World::storedRecipes() {
  auto bytes = storedCustomBytes();
  if (!bytes) return {};
  auto recipes = decodeCustomRecipes(*bytes);
  if (!recipes) {
    fail("the stored custom recipes do not decode");
    return {};
  }
  return *recipes;
}

// Skipped entirely while a restore is under way, and for ids being edited or deleted. Only told
// recipes are looked for, so stored extras pass here and are caught by the count in
// checkPublishedEqualsStored. The check stops at the first problem.
void World::checkToldRecipesStored() {
  if (restoresUnderWay_ > 0) return;
  const Recipes stored = storedRecipes();
  for (const auto& [id, recipe] : told_) {
    if (changing_.contains(id)) continue;
    const std::string& toldId = id;
    auto found = std::find_if(stored.begin(), stored.end(), [&](const CustomRecipe& candidate) {
      return candidate.id == toldId;
    });
    if (found == stored.end()) return fail("\"" + recipe.name + "\" was saved and is gone");
    if (!sameRecipe(*found, recipe))
      return fail("\"" + recipe.name + "\" is stored other than it was saved");
  }
}

// Only called once every task has run, when nothing may be pending. Published recipes are compared
// in order, and only after the observer has loaded. The catalogue is compared by recipe count.
void World::checkPublishedEqualsStored() {
  const Recipes stored = storedRecipes();
  if (stored.size() != told_.size())
    fail("storage holds " + std::to_string(stored.size()) +
         " custom recipes, the user was told of " + std::to_string(told_.size()));
  const Recipes& published = customRecipes_->customRecipes.get();
  if (customRecipes_->hasLoaded() &&
      (published.size() != stored.size() ||
       !std::equal(published.begin(), published.end(), stored.begin(), sameRecipe)))
    fail("the published custom recipes differ from the stored ones");
  if (catalogue_->favorites.get() != DataObserver::loadStoredFavorites())
    fail("the published favourites differ from the stored ones");
  if (catalogue_->favoritesColors.get() != DataObserver::loadStoredFavoriteColors()) {
    const auto describe = [](const std::vector<FavoritesColorPair>& pairs) {
      std::string text;
      for (const auto& pair : pairs)
        text += " " + pair.recipeId + ":" + std::string(rawValue(pair.color));
      return text;
    };
    fail("the published favourite colours (" + describe(catalogue_->favoritesColors.get()) +
         ") differ from the stored ones (" + describe(DataObserver::loadStoredFavoriteColors()) +
         ")");
  }
  if (catalogue_->recipes.get().size() != DataObserver::loadStoredCatalogue().recipes.size())
    fail("the published catalogue differs from the stored one");
}

// Each picture is read up to 1 << 20 = 1,048,576 bytes. A name without recorded bytes is checked
// only for being present.
void World::checkPicturesOf(const Recipes& recipes) {
  const fs::path directory = *CustomRecipesObserver::imagesDirectoryURL();
  for (const CustomRecipe& recipe : recipes) {
    for (const std::string& name : recipe.imageFilenames) {
      auto bytes = platform::files::readBytes(directory / name, 1 << 20);
      if (!bytes) return fail("picture " + name + " of \"" + recipe.name + "\" is missing");
      auto known = pictureBytes_.find(name);
      if (known != pictureBytes_.end() && known->second != *bytes)
        return fail("picture " + name + " of \"" + recipe.name + "\" is not whole");
    }
  }
}

// Every file in the images folder must be named by some stored recipe. If the folder cannot be
// listed, this check is skipped.
void World::checkNoOrphans() {
  std::set<std::string> named;
  for (const CustomRecipe& recipe : storedRecipes())
    named.insert(recipe.imageFilenames.begin(), recipe.imageFilenames.end());
  auto listed = platform::files::listDirectory(*CustomRecipesObserver::imagesDirectoryURL());
  if (!listed) return;
  for (const std::string& name : *listed) {
    if (!named.contains(name)) return fail("picture " + name + " is left that nothing names");
  }
}

// Running every task first means no write is in flight when the checks run. Each open draft's
// delivered pictures must still be there, since its hold spares them from clean-ups.
void World::settleAndCheck() {
  executor_.runUntilIdle();
  checkToldRecipesStored();
  checkPublishedEqualsStored();
  checkPicturesOf(storedRecipes());
  for (const auto& draft : drafts_) {
    CustomRecipe held = draft->recipe;
    std::erase_if(held.imageFilenames,
                  [&](const std::string& name) { return !draft->written->contains(name); });
    checkPicturesOf({held});
  }
}

// Dropping the drafts ends their holds. Running the tasks lets pending saves finish before the
// clean-up, which would otherwise see their pictures as unnamed. The settle then runs what the
// clean-up queued.
void World::finish() {
  actions_.push_back("close every draft and clean up");
  drafts_.clear();
  executor_.runUntilIdle();
  customRecipes_->removeOrphanedImages();
  settleAndCheck();
  checkNoOrphans();
}

}  // namespace

// Runs the seed's actions until the first failure, settling every tenth action, so 25 actions
// settle after 10 and 20. The final clean-up runs only if nothing has failed. Log lines join the
// report only when the environment variable is set.
StoreSimulation::Result StoreSimulation::run() const {
  World world(seed_);
  for (int number = 1; number <= actions_ && !world.failure(); ++number) {
    world.act(number);
    if (number % 10 == 0) world.settleAndCheck();
  }
  if (!world.failure()) world.finish();
  Result result;
  if (!world.failure()) return result;
  result.passed = false;
  std::ostringstream report;
  report << "seed " << seed_ << ": " << *world.failure() << "\n";
  for (const std::string& action : world.actions()) report << "  " << action << "\n";
  if (std::getenv("OMBRI_SIMULATION_LOG")) {
    for (const std::string& line : world.logLines()) report << "    log: " << line << "\n";
  }
  report << "replay it alone: store_simulation --seed " << seed_ << "\n";
  result.report = report.str();
  return result;
}

}  // namespace ombri::test
