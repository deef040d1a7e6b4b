/*
 * Routes every request to the browser host. screen runs on a request's head and, after checking it
 * with the guard, refuses it, has its body read, or streams an upload into a file; handle then
 * dispatches on method and route. New frames reach the open event streams through the frame
 * stream's observer, which posts a broadcast onto the server's thread, and heartbeats keep idle
 * streams alive. Image and picture reads run on a global queue through BackgroundWork, which
 * stop() closes and waits out. Uploaded files gather in open picks until /upload-done hands them
 * to the upload callback.
 */
#include "platform/ui/host/HostServer.h"

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string_view>

#include "platform/dispatch/GlobalQueue.h"
#include "platform/files/FileOperations.h"
#include "platform/log/Log.h"
#include "platform/ui/host/ByteRange.h"
#include "platform/ui/host/ContentDisposition.h"
#include "platform/ui/host/EmbeddedAssets.h"
#include "platform/ui/host/ImageContentType.h"
#include "platform/ui/host/PageShell.h"
#include "platform/ui/host/SymbolIcons.h"

namespace platform::ui::host {
namespace {

// Widths from the page are accepted from 1 up to this many CSS pixels; anything else gets 400.
constexpr int kMaximumWidth = 100000;

// The page's scripts are files of their own; frames carry numeric style attributes only.
constexpr std::string_view kContentSecurityPolicy =
    "default-src 'self'; img-src 'self' data:; style-src 'self' 'unsafe-inline'; "
    "script-src 'self'; object-src 'none'; base-uri 'none'; frame-ancestors 'none'; "
    "form-action 'self'";

// Applied to answers sent through answer(), and to the refusals and stream heads that are built
// outside it.
void addSecurityHeaders(HostResponse& response) {
  response.setHeader("Content-Security-Policy", std::string(kContentSecurityPolicy));
  response.setHeader("X-Content-Type-Options", "nosniff");
  // The page's address holds the token: no request from it may carry that address along.
  response.setHeader("Referrer-Policy", "no-referrer");
  response.setHeader("X-Frame-Options", "DENY");
  response.setHeader("Cross-Origin-Resource-Policy", "same-origin");
}

void answer(const std::shared_ptr<HostExchange>& exchange, HostResponse response) {
  addSecurityHeaders(response);
  exchange->respond(std::move(response));
}

void refuse(const std::shared_ptr<HostExchange>& exchange, int status, std::string_view reason) {
  answer(exchange, HostResponse::text(status, reason));
}

HostResponse noContent() {
  HostResponse response;
  response.status = 204;
  return response;
}

// Text for the log when screen() refuses a request; the two passing verdicts never reach it from
// there and map to "allowed".
std::string_view describe(RequestVerdict verdict) {
  switch (verdict) {
    case RequestVerdict::wrongHost:
      return "its Host is not this host's address";
    case RequestVerdict::missingToken:
      return "it carries no valid token";
    case RequestVerdict::foreignSite:
      return "another site sent it";
    case RequestVerdict::foreignOrigin:
      return "it comes from another origin";
    case RequestVerdict::allowed:
    case RequestVerdict::printedAddress:
      break;
  }
  return "allowed";
}

// The JSON object in a request body; nothing for anything else.
std::optional<nlohmann::json> jsonObject(const HostRequest& request) {
  // Parsing with exceptions turned off: a body that is not JSON comes back discarded instead of
  // throwing, and ends up as a 400.
  auto json = nlohmann::json::parse(request.body, nullptr, false);
  if (json.is_discarded() || !json.is_object()) return std::nullopt;
  return json;
}

std::optional<std::string> stringMember(const nlohmann::json& object, const char* key) {
  auto member = object.find(key);
  if (member == object.end() || !member->is_string()) return std::nullopt;
  return member->get<std::string>();
}

// controlId must be a non-empty string of at most kMaximumControlIdBytes, and kind a name that
// parseActionKind knows. value may be absent, but when present it must be a string, so {"value":
// 3} is refused rather than read as empty.
std::optional<Action> actionFrom(const nlohmann::json& object) {
  auto controlId = stringMember(object, "controlId");
  auto kindName = stringMember(object, "kind");
  if (!controlId || controlId->empty() || controlId->size() > HostServer::kMaximumControlIdBytes ||
      !kindName) {
    return std::nullopt;
  }
  auto kind = parseActionKind(*kindName);
  if (!kind) return std::nullopt;
  std::string value;
  if (object.contains("value")) {
    auto text = stringMember(object, "value");
    if (!text) return std::nullopt;
    value = std::move(*text);
  }
  return Action{std::move(*controlId), *kind, std::move(value)};
}

// The page names a pick by a short random word of its own.
bool isPickId(std::string_view id) {
  // Letters, digits, "-" and "_" only, from 1 to 64 bytes.
  return !id.empty() && id.size() <= 64 && std::ranges::all_of(id, [](unsigned char c) {
    return std::isalnum(c) || c == '-' || c == '_';
  });
}

std::optional<std::size_t> pickIndex(const std::optional<std::string>& text) {
  // At most three digits, so stoul cannot throw and indexes run from 0 to 999; "007" reads as 7.
  if (!text || text->empty() || text->size() > 3 ||
      text->find_first_not_of("0123456789") != std::string::npos) {
    return std::nullopt;
  }
  return static_cast<std::size_t>(std::stoul(*text));
}

bool isControlId(const std::optional<std::string>& id) {
  return id && !id->empty() && id->size() <= HostServer::kMaximumControlIdBytes;
}

}  // namespace

// Work the routes hand to the global queues while it may still reach the server's parts (the
// image downloader, the pictures folder): stop() closes the gate and waits for work inside.
class HostServer::BackgroundWork : public std::enable_shared_from_this<BackgroundWork> {
 public:
  // The task holds a shared reference to the gate, so the gate outlives the server even if the
  // task runs late; a task that finds the gate closed skips its work.
  void run(std::function<void()> work) {
    dispatch::globalQueue(dispatch::QualityOfService::userInitiated)
        .async([self = shared_from_this(), work = std::move(work)] {
          if (!self->enter()) return;
          work();
          self->leave();
        });
  }

  void closeAndWait() {
    std::unique_lock lock(mutex_);
    closed_ = true;
    // Waits only for tasks already inside their work. Tasks still queued find the gate closed and
    // do nothing.
    idle_.wait(lock, [&] { return running_ == 0; });
  }

 private:
  bool enter() {
    std::lock_guard lock(mutex_);
    if (closed_) return false;
    ++running_;
    return true;
  }
  void leave() {
    {
      std::lock_guard lock(mutex_);
      --running_;
    }
    idle_.notify_all();
  }

  std::mutex mutex_;
  std::condition_variable idle_;
  std::size_t running_ = 0;
  bool closed_ = false;
};

HostServer::HostServer(std::shared_ptr<FrameStream> frames, HostServerSettings settings,
                       HostServerCallbacks callbacks)
    : frames_(std::move(frames)),
      settings_(std::move(settings)),
      callbacks_(std::move(callbacks)),
      background_(std::make_shared<BackgroundWork>()),
      http_(settings_.limits,
            {.screen = [this](const HostRequest& head) { return screen(head); },
             .handle = [this](HostRequest request,
                              Exchange exchange) { handle(std::move(request), exchange); }}) {
  // Without a pictures folder, pictures_ stays empty and /picture answers 404.
  if (!settings_.picturesDirectory.empty()) pictures_.emplace(settings_.picturesDirectory);
  // Heartbeats are set up once, here; start() adds no second one.
  http_.repeat(kHeartbeatInterval, [this] { sendHeartbeats(); });
}

HostServer::~HostServer() { stop(); }

Expected<int, std::string> HostServer::start(AccessToken token) {
  // guard_ is set only after a listen succeeds, so a second start fails here, while a failed
  // listen leaves it null and start can be tried again.
  if (guard_) return Unexpected(std::string("The host is already serving"));
  if (!settings_.uploadsDirectory.empty()) {
    // The uploads folder is made before listening, so a failure here leaves nothing running to
    // stop.
    if (auto made = files::createDirectories(settings_.uploadsDirectory); !made) {
      return Unexpected("Cannot make the uploads folder: " + made.error().description);
    }
  }
  auto port = http_.listen(settings_.port);
  if (!port) return port;
  // The guard knows the port; the server's thread reads it from its first request on.
  guard_ = std::make_unique<RequestGuard>(std::move(token), *port);
  // The observer only posts onto the server's thread and returns at once, as FrameStream requires.
  // The broadcast then reads whatever frame is newest, so frames published in quick succession may
  // go out as one.
  frames_->setObserver([this] { http_.post([this] { broadcastNewestFrame(); }); });
  http_.serve();
  return port;
}

void HostServer::stop() {
  // Order matters here. Removing the observer first means close() posts nothing. Closing the
  // frames makes serveEvents refuse. Then the HTTP server stops, and only after that are the
  // background tasks waited out.
  frames_->setObserver(nullptr);
  frames_->close();
  http_.stop();
  background_->closeAndWait();
}

RequestPlan HostServer::screen(const HostRequest& head) {
  // This runs before the body is read. Only allowed POSTs to /upload stream into a file; the
  // printed address passes here so that handle can redirect it.
  RequestVerdict verdict = guard_->check(head);
  if (verdict == RequestVerdict::allowed && head.method == "POST" &&
      guard_->route(head) == "/upload") {
    return planUpload(head);
  }
  if (verdict == RequestVerdict::allowed || verdict == RequestVerdict::printedAddress) {
    return RequestPlan::readBody();
  }
  platform::log::write("Refused a request to the window's host: " + std::string(describe(verdict)));
  HostResponse refusal = HostResponse::text(403, "Forbidden");
  addSecurityHeaders(refusal);
  return RequestPlan::refuse(std::move(refusal));
}

void HostServer::handle(HostRequest request, Exchange exchange) {
  // The printed address ("/?token=...") gets 303 to the page's own address, under which its
  // relative addresses resolve.
  if (guard_->check(request) == RequestVerdict::printedAddress) {
    HostResponse redirect = HostResponse::text(303, "See Other");
    redirect.setHeader("Location", guard_->pagePath());
    return answer(exchange, std::move(redirect));
  }
  std::string_view route = guard_->route(request);
  // Any other method, HEAD included, gets 405.
  if (request.method == "GET") return serveRead(route, request, exchange);
  if (request.method == "POST") return servePost(route, request, exchange);
  refuse(exchange, 405, "Method Not Allowed");
}

void HostServer::serveRead(std::string_view route, const HostRequest& request,
                           const Exchange& exchange) {
  if (route.empty()) {
    // The page's addresses are relative to /<token>/, so it must be loaded with the slash.
    HostResponse redirect = HostResponse::text(308, "Permanent Redirect");
    redirect.setHeader("Location", guard_->pagePath());
    return answer(exchange, std::move(redirect));
  }
  if (route == "/") return servePage(exchange);
  if (route == "/events") return serveEvents(exchange);
  if (route == "/image") return serveImage(request, exchange);
  if (route == "/picture") return servePicture(request, exchange);
  if (route == "/download") return serveDownload(request, exchange);
  // The 8 strips "/assets/", so "/assets/client.js" looks up "client.js".
  if (route.starts_with("/assets/")) return serveAsset(route.substr(8), request, exchange);
  refuse(exchange, 404, "Not found");
}

void HostServer::servePost(std::string_view route, const HostRequest& request,
                           const Exchange& exchange) {
  if (route == "/action") return receiveAction(request, exchange);
  if (route == "/width") return receiveWidth(request, exchange);
  if (route == "/open-url") return receiveOpenURL(request, exchange);
  if (route == "/upload") return receiveUpload(request, exchange);
  if (route == "/upload-done") return finishPick(request, exchange);
  refuse(exchange, 404, "Not found");
}

void HostServer::servePage(const Exchange& exchange) const {
  FrameStream::SharedFrame frame = frames_->current();
  // Before the first frame, the shell is built around an empty Frame.
  HostResponse page{
      .status = 200, .headers = {}, .body = pageShell(frame ? *frame : Frame{}, settings_.title)};
  page.setHeader("Content-Type", "text/html; charset=utf-8");
  page.setHeader("Cache-Control", "no-store");
  answer(exchange, std::move(page));
}

void HostServer::serveEvents(const Exchange& exchange) {
  // A closed frame stream means the host is stopping. The cap bounds the connections held open by
  // streams.
  if (frames_->isClosed() || streams_.size() >= kMaximumEventStreams) {
    return refuse(exchange, 503, "Too many open event streams");
  }
  HostResponse head;
  head.setHeader("Content-Type", "text/event-stream");
  head.setHeader("Cache-Control", "no-store");
  addSecurityHeaders(head);
  // Ids only ever grow, so the onClosed callback removes this stream alone, even after other
  // streams have come and gone.
  std::uint64_t id = ++lastStreamId_;
  auto stream = exchange->openStream(std::move(head), [this, id] {
    std::erase_if(streams_, [id](const OpenStream& open) { return open.id == id; });
  });
  // A stream that did not open is never tracked, so streams_ lists only streams that opened.
  if (!stream->isOpen()) return;
  // A new stream, also a reconnecting page, starts with the newest frame.
  OpenStream& open = streams_.emplace_back(OpenStream{id, stream, 0});
  // The retry field asks the page to reconnect after one second. Without a frame yet, a comment
  // line is sent so that the stream still starts with something.
  std::string first = "retry: 1000\n\n";
  if (FrameStream::SharedFrame frame = frames_->current()) {
    // Recording the sequence keeps broadcastNewestFrame from sending this same frame again.
    open.lastSequence = frame->sequence;
    first += FrameStream::eventText(*frame);
  } else {
    first += ": keep-alive\n\n";
  }
  stream->send(std::make_shared<const std::string>(std::move(first)));
}

// An upload streams straight to a file of its own, within the cap of its kind.
RequestPlan HostServer::planUpload(const HostRequest& head) const {
  // Every parameter is checked here, before any byte of the body arrives; receiveUpload relies on
  // pick, control and index being present and valid.
  auto kind = head.queryParameter("kind");
  if (settings_.uploadsDirectory.empty() || !kind || (*kind != "photo" && *kind != "file") ||
      !isControlId(head.queryParameter("control")) ||
      !isPickId(head.queryParameter("pick").value_or("")) ||
      !pickIndex(head.queryParameter("index"))) {
    HostResponse refusal = HostResponse::text(400, "Expected control, pick, index and kind");
    addSecurityHeaders(refusal);
    return RequestPlan::refuse(std::move(refusal));
  }
  // Photos and other files each have their own byte cap from the settings.
  std::size_t cap = *kind == "photo" ? settings_.maximumPhotoBytes : settings_.maximumImportBytes;
  // The file name comes from a fresh token, not from anything the page sent: "<token>.upload" in
  // the uploads folder.
  auto name = AccessToken::generate();
  if (!name) return RequestPlan::refuse(HostResponse::text(500, "Internal error"));
  return RequestPlan::streamBodyTo(settings_.uploadsDirectory / (name->text() + ".upload"), cap);
}

void HostServer::receiveUpload(const HostRequest& request, const Exchange& exchange) {
  // The page's name and Content-Type travel with the file that the body was streamed into.
  PickedFile file(request.bodyFile, request.queryParameter("name").value_or(""),
                  std::string(request.header("Content-Type").value_or("")));
  // planUpload has already refused any upload without a valid pick, control and index, so these
  // values are present.
  std::string pickId = *request.queryParameter("pick");
  auto open = picks_.find(pickId);
  if (open == picks_.end()) {
    // When the table of picks is full, the entry at begin() is dropped to make room, and its files
    // are never handed on.
    if (picks_.size() >= kMaximumOpenPicks) picks_.erase(picks_.begin());
    open = picks_.emplace(pickId, OpenPick{*request.queryParameter("control"), {}}).first;
  }
  // A pick stays bound to the control that opened it. Once it holds kMaximumFilesPerPick files,
  // every further upload to it is refused, even one for an index it already has.
  if (open->second.controlId != request.queryParameter("control") ||
      open->second.files.size() >= kMaximumFilesPerPick) {
    return refuse(exchange, 400, "Not part of this pick");
  }
  // Files are keyed by index, so a repeated index replaces the earlier file.
  open->second.files.insert_or_assign(*pickIndex(request.queryParameter("index")), std::move(file));
  answer(exchange, noContent());
}

// The page has sent every file of the pick (some may have been refused): hand over what came,
// in the order the user chose.
void HostServer::finishPick(const HostRequest& request, const Exchange& exchange) {
  // The control must match as well, so one control cannot finish another control's pick.
  auto open = picks_.find(request.queryParameter("pick").value_or(""));
  if (open == picks_.end() || open->second.controlId != request.queryParameter("control")) {
    return refuse(exchange, 400, "No such pick");
  }
  OpenPick pick = std::move(open->second);
  picks_.erase(open);
  std::vector<PickedFile> files;
  // Indexes that never arrived, such as refused uploads, leave no gap in the list.
  for (auto& [index, file] : pick.files) files.push_back(std::move(file));
  // The pick is removed before the callback runs, and even when there is no callback, so its id is
  // free to start a new pick.
  if (callbacks_.upload) callbacks_.upload(std::move(pick.controlId), std::move(files));
  answer(exchange, noContent());
}

void HostServer::serveDownload(const HostRequest& request, const Exchange& exchange) const {
  auto controlId = request.queryParameter("control");
  // An invalid control and a host without a download callback both answer 404, just as an unknown
  // download does.
  if (!isControlId(controlId) || !callbacks_.download) return refuse(exchange, 404, "Not found");
  // The answer is sent whenever the callback calls back, on whatever thread that is; the exchange
  // travels inside the closure.
  callbacks_.download(
      *controlId, [exchange, controlId = *controlId,
                   downloaded = callbacks_.downloaded](std::optional<FileDownload> item) {
        if (!item) return refuse(exchange, 404, "Not found");
        HostResponse response;
        response.bodyFile = item->file;
        response.setHeader("Content-Type", item->contentType);
        response.setHeader("Content-Disposition", attachmentDisposition(item->fileName));
        response.setHeader("Cache-Control", "no-store");
        // downloaded runs only after the client has taken the whole file, with the control id
        // copied into the closure.
        if (downloaded) response.onDelivered = [downloaded, controlId] { downloaded(controlId); };
        answer(exchange, std::move(response));
      });
}

// Runs on the server's thread, posted there by the frame stream's observer. Streams already at or
// past this frame are skipped, and the event text is built at most once and shared by every stream
// that needs it.
void HostServer::broadcastNewestFrame() {
  FrameStream::SharedFrame frame = frames_->current();
  if (!frame) return;
  std::shared_ptr<const std::string> text;
  for (OpenStream& open : streams_) {
    if (open.lastSequence >= frame->sequence) continue;
    if (!text) text = std::make_shared<const std::string>(FrameStream::eventText(*frame));
    open.lastSequence = frame->sequence;
    open.stream->send(text);
  }
}

void HostServer::sendHeartbeats() {
  // A single shared comment event. sendIfIdle gives it only to streams with nothing being written
  // or waiting, so it never displaces a frame.
  static const auto kHeartbeat = std::make_shared<const std::string>(": keep-alive\n\n");
  for (OpenStream& open : streams_) open.stream->sendIfIdle(kHeartbeat);
}

void HostServer::serveAsset(std::string_view name, const HostRequest& request,
                            const Exchange& exchange) const {
  std::optional<std::string_view> bytes;
  // For "symbols/<name>.svg", the 8 and the 4 strip "symbols/" and ".svg", so "symbols/gear.svg"
  // gives "gear". isSymbolName and iconForSymbol then lead to an embedded icon file.
  if (name.starts_with("symbols/") && name.ends_with(".svg")) {
    std::string_view symbol = name.substr(8, name.size() - 8 - 4);
    if (!isSymbolName(symbol)) return refuse(exchange, 404, "Not found");
    bytes = embeddedAsset("icons/" + std::string(iconForSymbol(symbol)) + ".svg");
  } else {
    bytes = embeddedAsset(name);
  }
  if (!bytes) return refuse(exchange, 404, "Not found");
  // Each answer copies the asset's bytes into a new string. The type follows the requested name,
  // so a symbol is served as image/svg+xml.
  HostResponse response = byteRangeResponse(request, std::string(*bytes), assetContentType(name));
  // no-cache lets the browser keep the asset but makes it revalidate before each use.
  response.setHeader("Cache-Control", "no-cache");
  answer(exchange, std::move(response));
}

void HostServer::serveImage(const HostRequest& request, const Exchange& exchange) const {
  auto address = url::Url::parse(request.queryParameter("url").value_or(""));
  // Addresses that isWeb() rejects, and a host with no downloader, both answer 404.
  if (!address || !address->isWeb() || settings_.imageDownloader == nullptr) {
    return refuse(exchange, 404, "Not found");
  }
  // The picture arrives when it arrives; no thread of the server waits for it.
  background_->run([downloader = settings_.imageDownloader, text = address->absoluteString(),
                    request, exchange] {
    downloader->load(text, [request, exchange](imagecache::ImageDownloader::Result result) {
      // The type is sniffed from the bytes themselves, so anything not recognised as an image
      // answers 404.
      auto type = result ? sniffImageContentType(*result) : std::nullopt;
      if (!type) return refuse(exchange, 404, "Not found");
      HostResponse response = byteRangeResponse(request, std::move(*result), *type);
      // Private caching for a day (86400 seconds) keeps shared caches from storing the picture.
      response.setHeader("Cache-Control", "private, max-age=86400");
      answer(exchange, std::move(response));
    });
  });
}

void HostServer::servePicture(const HostRequest& request, const Exchange& exchange) const {
  if (!pictures_) return refuse(exchange, 404, "Not found");
  // Capturing this holds up because stop() waits for tasks already inside the gate, so pictures_
  // stays valid while it reads.
  background_->run([this, request, exchange] {
    auto bytes = pictures_->read(request.queryParameter("name").value_or(""));
    if (!bytes) {
      // Only a name that could leave the folder is logged; every other failure answers a silent
      // 404.
      if (bytes.error() == PictureError::refusedName) {
        platform::log::write("Refused a picture name that could leave the pictures folder");
      }
      return refuse(exchange, 404, "Not found");
    }
    auto type = sniffImageContentType(*bytes);
    if (!type) return refuse(exchange, 404, "Not found");
    answer(exchange, byteRangeResponse(request, std::move(*bytes), *type));
  });
}

void HostServer::receiveAction(const HostRequest& request, const Exchange& exchange) const {
  auto object = jsonObject(request);
  std::optional<Action> action = object ? actionFrom(*object) : std::nullopt;
  if (!action) return refuse(exchange, 400, "Expected {controlId, kind, value}");
  // Without an action callback the action is dropped, yet the page still gets 204.
  if (callbacks_.action) callbacks_.action(std::move(*action));
  answer(exchange, noContent());
}

void HostServer::receiveWidth(const HostRequest& request, const Exchange& exchange) const {
  auto object = jsonObject(request);
  std::optional<int> width;
  // Only integer JSON numbers count: 320.5, "320", 0 and 100001 are all refused.
  if (object && object->contains("width") && (*object)["width"].is_number_integer()) {
    auto value = (*object)["width"].get<long long>();
    if (value >= 1 && value <= kMaximumWidth) width = static_cast<int>(value);
  }
  if (!width) return refuse(exchange, 400, "Expected {width} in CSS pixels");
  if (callbacks_.width) callbacks_.width(*width);
  answer(exchange, noContent());
}

void HostServer::receiveOpenURL(const HostRequest& request, const Exchange& exchange) const {
  auto object = jsonObject(request);
  auto text = object ? stringMember(*object, "url") : std::nullopt;
  // Url::parse decides what counts as an absolute address; text it rejects gets 400.
  auto address = text ? url::Url::parse(*text) : std::nullopt;
  if (!address) return refuse(exchange, 400, "Expected {url} with an absolute address");
  if (callbacks_.openURL) callbacks_.openURL(std::move(*address));
  answer(exchange, noContent());
}

}  // namespace platform::ui::host
