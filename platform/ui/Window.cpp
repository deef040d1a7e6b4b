/*
 * Keeps a window's screens, control tables and lifecycle bookkeeping in one State object, which
 * also acts as the RenderHost the Renderer calls back while it builds the HTML. render() empties
 * the per-frame collections and lets the Renderer fill the next* tables and lifecycle notes. It
 * then swaps in the new control tables, runs onDisappear actions, drops screens whose places went,
 * trims row limits and stamps the frame. Finally it runs onAppear and onChange actions and asks
 * for another frame if any of them ran. The action entry points look up the last frame's tables,
 * and render requests from any thread are merged through a shared RenderRequests into one
 * main-queue call of the registered callbacks.
 */
#include "platform/ui/Window.h"

#include <any>
#include <atomic>
#include <cassert>
#include <map>
#include <set>
#include <utility>

#include "platform/dispatch/MainQueue.h"
#include "platform/log/Log.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Screen.h"

namespace platform::ui {
namespace {

// The check exists only in builds without NDEBUG; release builds do not check the thread here.
void assertMainThread() { assert(dispatch::MainQueue::shared().isMainThread()); }

// Gathers render requests from any thread into one call on the main queue. Outlives the
// window if a request is still queued; the window clears `callback` when it goes.
struct RenderRequests {
  std::atomic<bool> isPending{false};
  std::function<void()> callback;  // main thread only

  static void request(const std::shared_ptr<RenderRequests>& requests) {
    // exchange returns the old flag, so only the first request queues a block; three requests
    // before the main queue runs give one callback run.
    if (requests->isPending.exchange(true)) return;
    // The block holds its own shared_ptr, so the object stays alive until the block runs even
    // after the window is destroyed.
    dispatch::MainQueue::shared().async([requests] {
      // The flag is cleared before the callback, so a request made from inside the callback queues
      // a fresh run instead of being dropped.
      requests->isPending = false;
      if (requests->callback) requests->callback();
    });
  }
};

}  // namespace

struct Window::State final : RenderHost {
  struct Handler {
    ActionKind kind;
    std::function<bool(const std::string&)> run;
  };

  ScreenFactory rootFactory;
  // Keyed by place; the map's sorted order is what dropVanishedScreens and screenPlaces rely on.
  std::map<std::string, std::unique_ptr<Screen>> screens;
  std::set<std::string> visitedPlaces;
  struct Download {
    FileDownload file;
    std::function<void()> delivered;
  };
  using UploadHandler = std::function<void(std::vector<PickedFile>)>;

  std::map<std::string, Handler> handlers;
  std::map<std::string, Handler> nextHandlers;
  std::map<std::string, UploadHandler> uploadHandlers;
  std::map<std::string, UploadHandler> nextUploadHandlers;
  std::map<std::string, Download> downloads;
  std::map<std::string, Download> nextDownloads;
  // Per-list row counts kept across frames for as long as the list keeps being drawn.
  std::map<std::string, std::size_t> rowLimits;
  std::set<std::string> listsInFrame;
  std::map<std::string, std::function<void()>> appearing;
  // Keys that were present in the last frame and whose onAppear has already run.
  std::set<std::string> appeared;
  Frame frame;
  std::optional<SizeClass> sizeClass;
  std::vector<std::function<void()>> callbacks;
  std::shared_ptr<RenderRequests> requests = std::make_shared<RenderRequests>();

  View screenBody(const std::string& place, const ScreenFactory& factory,
                  std::function<void()> dismiss) override {
    visitedPlaces.insert(place);
    // operator[] inserts an empty entry for a new place, so the factory runs only once per place;
    // later frames reuse that screen whatever factory they pass.
    auto& screen = screens[place];
    if (!screen && factory) screen = factory();
    if (!screen) {
      log::write("UI: no screen could be made for the place " + place);
      return View();
    }
    // The environment captures its own copy of the requests pointer, so its render request stays
    // valid after the window goes; by then the callback is cleared.
    auto pending = requests;
    screen->environment_ =
        Environment{sizeClass, std::move(dismiss), [pending] { RenderRequests::request(pending); }};
    return screen->body();
  }

  void addHandler(const std::string& controlId, ActionKind kind,
                  std::function<bool(const std::string&)> handler) override {
    // A second registration for the same id within one frame replaces the first.
    nextHandlers[controlId] = Handler{kind, std::move(handler)};
  }

  void addUploadHandler(const std::string& controlId, UploadHandler handler) override {
    nextUploadHandlers[controlId] = std::move(handler);
  }

  void addDownload(const std::string& controlId, FileDownload download,
                   std::function<void()> delivered) override {
    nextDownloads[controlId] = Download{std::move(download), std::move(delivered)};
  }

  // The controls of the frame just drawn replace those of the frame before.
  void takeNextControls() {
    handlers = std::move(nextHandlers);
    // A moved-from map is valid but unspecified, so the clear guarantees an empty table for the
    // next frame.
    nextHandlers.clear();
    uploadHandlers = std::move(nextUploadHandlers);
    nextUploadHandlers.clear();
    downloads = std::move(nextDownloads);
    nextDownloads.clear();
  }

  std::size_t rowLimit(const std::string& listId) override {
    listsInFrame.insert(listId);
    // An existing limit is left as it is; a list seen for the first time gets kLazyRowBatch, which
    // is 60.
    auto [entry, isNew] = rowLimits.try_emplace(listId, kLazyRowBatch);
    return entry->second;
  }

  void raiseRowLimit(const std::string& listId) override {
    // An unseen list starts at 60 and rises to 120; a list at 120 goes to 180.
    auto [entry, isNew] = rowLimits.try_emplace(listId, kLazyRowBatch);
    entry->second += kLazyRowBatch;
  }

  void noteAppear(const std::string& key, const std::function<void()>& action) override {
    // emplace keeps the first action when two views note the same key.
    appearing.emplace(key, action);
  }

  // --- Lifecycle hooks (onDisappear, onChange) ---------------------------------------------
  std::map<std::string, std::function<void()>> disappearing;    // noted in this frame
  std::map<std::string, std::function<void()>> shownDisappear;  // of the frame before
  std::vector<std::pair<std::string, ValueChange>> changing;    // this frame's, in tree order
  std::map<std::string, std::any> lastValues;                   // the frame before's, by place

  void noteDisappear(const std::string& key, const std::function<void()>& action) override {
    disappearing.emplace(key, action);
  }

  void noteChange(const std::string& key, const ValueChange& change) override {
    changing.emplace_back(key, change);
  }

  // Runs onDisappear of the views whose places left with this frame; their screens still live.
  bool runDisappearActions() {
    std::vector<std::function<void()>> leaving;
    for (auto& [key, action] : shownDisappear) {
      // Example: the last frame had A and B, and this one notes only B, so only A's action runs.
      if (!disappearing.count(key)) leaving.push_back(std::move(action));
    }
    // The bookkeeping is updated before any action runs, so actions that call back into the window
    // see the new state.
    shownDisappear = std::move(disappearing);
    disappearing.clear();
    for (const auto& action : leaving) action();
    return !leaving.empty();
  }

  // Runs onChange of the views whose value differs from the frame before's at the same place.
  bool runChangeActions() {
    std::vector<std::function<void()>> due;
    std::map<std::string, std::any> values;
    for (auto& [key, change] : changing) {
      auto previous = lastValues.find(key);
      // A key with no earlier value, or with no comparison, triggers nothing; it only records its
      // value.
      if (previous != lastValues.end() && change.isSameAs && !change.isSameAs(previous->second)) {
        due.push_back(change.action);
      }
      // Values of keys missing from this frame are not carried over, so a key that reappears later
      // counts as new.
      values.emplace(key, std::move(change.value));
    }
    lastValues = std::move(values);
    changing.clear();
    for (const auto& action : due) {
      if (action) action();
    }
    return !due.empty();
  }

  // Destroys the screens whose places were not in this frame, deepest first.
  void dropVanishedScreens() {
    // Walking backwards visits longer places such as "root/nav/0" before their prefix "root".
    for (auto it = screens.rbegin(); it != screens.rend();) {
      if (visitedPlaces.count(it->first)) {
        ++it;
        continue;
      }
      // std::next(it).base() is the element it refers to, and erase returns its forward successor;
      // wrapping that in a reverse iterator continues the walk at the element just before.
      it = decltype(it)(screens.erase(std::next(it).base()));
    }
  }

  // Runs the onAppear actions of views whose places are new in this frame.
  bool runAppearActions() {
    std::vector<std::function<void()>> newcomers;
    std::set<std::string> present;
    for (auto& [key, action] : appearing) {
      present.insert(key);
      // Keys absent from this frame drop out of appeared, so a view that comes back runs onAppear
      // again.
      if (!appeared.count(key)) newcomers.push_back(std::move(action));
    }
    appeared = std::move(present);
    appearing.clear();
    for (const auto& action : newcomers) action();
    return !newcomers.empty();
  }
};

Window::Window(ScreenFactory rootFactory) : state_(std::make_unique<State>()) {
  state_->rootFactory = std::move(rootFactory);
  State* state = state_.get();
  // A raw pointer is safe here only because the destructor clears the callback before State goes
  // away.
  state_->requests->callback = [state] {
    // The list is copied so that a callback which registers another through onNeedsRender does not
    // disturb the loop.
    auto callbacks = state->callbacks;
    for (const auto& callback : callbacks) callback();
  };
}

Window::~Window() { state_->requests->callback = nullptr; }

Frame Window::render() {
  assertMainThread();
  State& s = *state_;
  s.visitedPlaces.clear();
  s.nextHandlers.clear();
  s.nextUploadHandlers.clear();
  s.nextDownloads.clear();
  s.listsInFrame.clear();
  s.appearing.clear();
  s.disappearing.clear();
  s.changing.clear();
  Renderer renderer(s);
  std::string html = renderer.renderRoot(s.rootFactory);
  s.takeNextControls();
  // These run before dropVanishedScreens, so the actions can still use the screens of the places
  // that left.
  bool ranActions = s.runDisappearActions();  // before the screens of vanished places end
  s.dropVanishedScreens();
  // Lists that were not drawn lose their raised limit and start again at kLazyRowBatch if they
  // return.
  std::erase_if(s.rowLimits, [&](const auto& entry) { return !s.listsInFrame.count(entry.first); });
  s.frame.html = std::move(html);
  ++s.frame.sequence;
  // The copy is taken before the lifecycle actions run, and any follow-up render they cause builds
  // a separate frame.
  Frame rendered = s.frame;
  ranActions = s.runAppearActions() || ranActions;
  ranActions = s.runChangeActions() || ranActions;
  // The lifecycle actions may have changed state, so a follow-up frame is requested; it merges
  // with any other pending request.
  if (ranActions) setNeedsRender();
  return rendered;
}

const Frame& Window::lastFrame() const { return state_->frame; }

bool Window::handle(const Action& action) {
  assertMainThread();
  auto found = state_->handlers.find(action.controlId);
  if (found == state_->handlers.end() || found->second.kind != action.kind) return false;
  auto run = found->second.run;  // the handler may cause the table to change
  // When the handler rejects the value, no new frame is requested.
  if (!run(action.value)) return false;
  setNeedsRender();
  return true;
}

bool Window::handleUpload(const std::string& controlId, std::vector<PickedFile> files) {
  assertMainThread();
  auto found = state_->uploadHandlers.find(controlId);
  if (found == state_->uploadHandlers.end()) return false;
  auto run = found->second;  // the handler may cause the table to change
  run(std::move(files));
  setNeedsRender();
  return true;
}

std::optional<FileDownload> Window::download(const std::string& controlId) const {
  assertMainThread();
  auto found = state_->downloads.find(controlId);
  if (found == state_->downloads.end()) return std::nullopt;
  return found->second.file;
}

void Window::downloadDelivered(const std::string& controlId) {
  assertMainThread();
  auto found = state_->downloads.find(controlId);
  if (found == state_->downloads.end()) return;
  // The function is copied before it is called, as in handle, and a new frame is requested even
  // when the control has no delivered action.
  auto delivered = found->second.delivered;
  if (delivered) delivered();
  setNeedsRender();
}

void Window::setWidth(int cssPixels) {
  assertMainThread();
  // Widths of zero or less are ignored and the size class stays as it was.
  if (cssPixels <= 0) return;
  SizeClass next = sizeClassForWidth(cssPixels);
  // An unset optional never equals a value, so the first width the page reports always sets the
  // size class.
  if (state_->sizeClass == next) return;
  state_->sizeClass = next;
  setNeedsRender();
}

std::optional<SizeClass> Window::sizeClass() const { return state_->sizeClass; }

void Window::onNeedsRender(std::function<void()> callback) {
  assertMainThread();
  state_->callbacks.push_back(std::move(callback));
}

void Window::setNeedsRender() { RenderRequests::request(state_->requests); }

std::vector<std::string> Window::screenPlaces() const {
  std::vector<std::string> places;
  // The places come out sorted because they are read from the map.
  for (const auto& [place, screen] : state_->screens) places.push_back(place);
  return places;
}

}  // namespace platform::ui
