/*
 * Runs an HTTP/1.1 server on one event-loop thread. The acceptor hands each socket to an
 * HttpConnection, which reads a header under limits, asks the screen handler for a plan, reads the
 * body into memory or a file, and passes the request to the handle handler through a HostExchange.
 * Answers are posted back to the loop, where the connection writes them and then reads the next
 * request or closes. Each read and write runs under a per-connection deadline guarded by a
 * generation counter. HttpServerCore is shared by the server, the loop thread, every connection
 * and every pending callback.
 */
#include "platform/ui/host/BoundedHttpServer.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>
#include <cerrno>
#include <cstring>
#include <exception>
#include <iterator>
#include <set>
#include <vector>

#include "platform/log/Log.h"

namespace platform::ui::host {

namespace asio = boost::asio;
namespace http = boost::beast::http;
using tcp = asio::ip::tcp;
using ErrorCode = boost::system::error_code;

namespace {

// The read buffer's ceiling: above the header limit, so the header limit is what answers.
constexpr std::size_t kReadBufferBytes = 64 * 1024;
constexpr int kListenBacklog = 128;
// After a failed accept (out of descriptors, say) the loop waits this long before the next.
constexpr auto kAcceptRetryDelay = std::chrono::milliseconds(50);
// Sent before the body when the client asks with Expect: 100-continue, and only once the screen
// handler has let the request through.
const std::string kContinueLine = "HTTP/1.1 100 Continue\r\n\r\n";

// Rethrows the captured exception to read its message; a null pointer skips the rethrow and yields
// the fixed text.
std::string describe(const std::exception_ptr& error) {
  try {
    if (error) std::rethrow_exception(error);
  } catch (const std::exception& exception) {
    return exception.what();
  } catch (...) {
    return "an exception of unknown type";
  }
  return "no exception";
}

// Beast's own parse errors get a 400; the two that mean the stream ended, and any error of another
// category such as a socket error or a cancellation, make the caller just close.
bool isMalformedRequest(const ErrorCode& error) {
  return error.category() == http::make_error_code(http::error::bad_target).category() &&
         error != http::error::end_of_stream && error != http::error::partial_message;
}

}  // namespace

// State of one server, reached by the acceptor, the timers and every connection; each holds it
// shared, so it lives while any of their callbacks is still queued.
struct HttpServerCore {
  HttpServerCore(ConnectionLimits limits, HttpHandlers handlers)
      : limits(limits), handlers(std::move(handlers)) {}

  struct Repeat {
    std::chrono::milliseconds interval;
    std::function<void()> work;
    std::unique_ptr<asio::steady_timer> timer;
  };

  // A concurrency hint of 1: only the server's thread runs this context.
  asio::io_context io{1};
  tcp::acceptor acceptor{io};
  asio::steady_timer acceptRetry{io};
  const ConnectionLimits limits;
  const HttpHandlers handlers;
  std::set<HttpConnection*> connections;  // server's thread only
  // Atomic because openConnections() reads it from any thread, while only the server's thread
  // changes it.
  std::atomic<std::size_t> openCount = 0;
  // Filled by repeat(); scheduleRepeat's callbacks find their entry by index.
  std::vector<Repeat> repeats;
  // Set only by stop()'s posted task; from then on answers drop keep-alive and accept callbacks
  // return.
  bool stopping = false;  // server's thread only
};

// One client connection: reads requests one after another within the limits, hands each to
// the handlers, writes the answer, or becomes an event stream. Server's thread only.
class HttpConnection : public std::enable_shared_from_this<HttpConnection> {
 public:
  // Registers itself so stop() can reach every open connection; the destructor undoes both the
  // entry and the count.
  HttpConnection(tcp::socket socket, std::shared_ptr<HttpServerCore> core)
      : socket_(std::move(socket)), core_(std::move(core)), deadline_(core_->io) {
    core_->connections.insert(this);
    ++core_->openCount;
  }
  // Runs once the last shared pointer is gone, often inside a completion handler; an upload never
  // handed over is unlinked, and a stream's onClosed fires here if close() never ran.
  ~HttpConnection() {
    discardBodyFile();
    core_->connections.erase(this);
    --core_->openCount;
    if (onStreamClosed_) onStreamClosed_();
  }

  void start() { readRequest(); }
  void sendResponse(HostResponse response);
  void sendFileResponse(HostResponse response);
  void writeFilePiece(std::shared_ptr<http::response<http::file_body>> response,
                      std::shared_ptr<http::response_serializer<http::file_body>> serializer,
                      bool keepAlive, std::function<void()> onDelivered);
  void startStream(HostResponse head, std::function<void()> onClosed);
  void sendEvent(std::shared_ptr<const std::string> text, bool onlyWhenIdle);
  bool isOpen() const { return !closed_; }
  void close();

 private:
  using Parser = http::request_parser<http::string_body>;
  using FileParser = http::request_parser<http::file_body>;

  void readRequest();
  void onHeader(const ErrorCode& error);
  void readBody();
  void onBody(const ErrorCode& error);
  void streamBodyToFile(const RequestPlan& plan);
  void readFileBody();
  void onFileBody(const ErrorCode& error);
  void discardBodyFile();
  void dispatch();
  void refuse(int status, std::string_view reason);
  void watchForStreamEnd();
  void writeNextEvent();
  void arm(std::chrono::milliseconds time);
  void disarm();
  const ConnectionLimits& limits() const { return core_->limits; }

  tcp::socket socket_;
  std::shared_ptr<HttpServerCore> core_;
  asio::steady_timer deadline_;
  // Bumped by every arm() and disarm(); a timer callback closes the connection only if the
  // generation it captured is still current, so a wait whose cancel came too late does nothing.
  unsigned deadlineGeneration_ = 0;
  // Kept across requests on one connection: bytes already read past one message begin the next.
  boost::beast::flat_buffer buffer_{kReadBufferBytes};
  std::optional<Parser> parser_;
  std::optional<FileParser> fileParser_;
  HostRequest request_;
  bool keepAlive_ = false;
  // True from a dispatch or refusal until one answer is written; sendResponse and startStream
  // ignore calls while it is false, so a second answer is dropped.
  bool awaitingAnswer_ = false;
  // While the handlers work on an answer nothing else holds the connection; it holds itself
  // until it answers or closes (stop() closes every connection).
  std::shared_ptr<HttpConnection> keptForAnswer_;
  bool closed_ = false;
  // Event stream state.
  bool writing_ = false;
  // Keeps the string under write alive until its write completes.
  std::shared_ptr<const std::string> inFlight_;
  // Only the latest unsent event: a newer one replaces one not yet written.
  std::shared_ptr<const std::string> pending_;
  // Set only for an event stream; sendEvent also checks it to know that the connection streams.
  std::function<void()> onStreamClosed_;
  // Scratch space for watchForStreamEnd; whatever the page sends is thrown away.
  std::array<char, 256> discarded_{};
};

void HttpConnection::readRequest() {
  // A fresh parser per request; the limits are set before any read so an oversized header fails
  // with header_limit.
  parser_.emplace();
  parser_->header_limit(static_cast<std::uint32_t>(limits().headerBytes));
  parser_->body_limit(static_cast<std::uint64_t>(limits().bodyBytes));
  arm(limits().headerTime);
  // The handler holds a shared pointer, which keeps the connection alive while the read is
  // pending.
  http::async_read_header(
      socket_, buffer_, *parser_,
      [self = shared_from_this()](const ErrorCode& error, std::size_t) { self->onHeader(error); });
}

void HttpConnection::onHeader(const ErrorCode& error) {
  disarm();
  // The deadline or stop() may have closed the connection while this read was completing.
  if (closed_) return;
  if (error == http::error::header_limit) return refuse(431, "Request Header Fields Too Large");
  if (error == http::error::body_limit) return refuse(413, "Payload Too Large");
  if (error) return isMalformedRequest(error) ? refuse(400, "Bad Request") : close();
  const auto& message = parser_->get();
  // Fields are counted by walking them: a header within the byte limit can still carry too many
  // fields.
  if (static_cast<std::size_t>(std::distance(message.begin(), message.end())) >
      limits().headerFields) {
    return refuse(431, "Request Header Fields Too Large");
  }
  request_ = HostRequest{.method = std::string(message.method_string()),
                         .target = std::string(message.target()),
                         .headers = {},
                         .body = {}};
  for (const auto& field : message) {
    request_.headers.emplace_back(std::string(field.name_string()), std::string(field.value()));
  }
  keepAlive_ = message.keep_alive();
  RequestPlan plan;
  try {
    plan = core_->handlers.screen(request_);
  } catch (...) {
    platform::log::write("The window's host failed to check a request: " +
                         describe(std::current_exception()));
    return refuse(500, "Internal error");
  }
  // No dispatch will follow, so awaitingAnswer_ is set here to let sendResponse write the refusal.
  if (plan.refusal) {
    plan.refusal->closesConnection = true;  // its body, if any, stays unread
    awaitingAnswer_ = true;
    return sendResponse(std::move(*plan.refusal));
  }
  // A non-empty bodyFile sends the body to disk under its own size limit instead of into memory.
  if (!plan.bodyFile.empty()) return streamBodyToFile(plan);
  // A parser done after the header means there is no body, so the request goes straight to the
  // handlers.
  if (parser_->is_done()) return dispatch();
  // Without Expect: 100-continue the client is already sending its body; with it, the client waits
  // for the interim line first.
  if (request_.header("Expect").value_or("") != "100-continue") return readBody();
  arm(limits().writeTime);
  asio::async_write(socket_, asio::buffer(kContinueLine),
                    [self = shared_from_this()](const ErrorCode& error, std::size_t) {
                      self->disarm();
                      if (error) return self->close();
                      self->readBody();
                    });
}

void HttpConnection::streamBodyToFile(const RequestPlan& plan) {
  // A declared length over the plan's limit is refused before any file is created; a chunked body
  // has no length and is stopped by the file parser's body limit instead.
  if (parser_->get().has_content_length() && parser_->content_length() &&
      *parser_->content_length() > plan.bodyFileBytes) {
    return refuse(413, "Payload Too Large");
  }
  // O_CREAT with O_EXCL fails when anything, a symbolic link included, already exists at the path;
  // the file is readable and writable only by its owner.
  int descriptor =
      ::open(plan.bodyFile.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (descriptor < 0) {
    platform::log::write("The window's host cannot write an upload to " + plan.bodyFile.string() +
                         ": " + std::strerror(errno));
    return refuse(500, "Internal error");
  }
  // Set before the parser swap so any failure from here on lets discardBodyFile unlink the file.
  request_.bodyFile = plan.bodyFile;
  // The file_body parser takes over what the header-only parser already parsed, so reading resumes
  // at the body.
  fileParser_.emplace(std::move(*parser_));
  parser_.reset();
  // The plan's limit replaces the general body limit for this request.
  fileParser_->body_limit(static_cast<std::uint64_t>(plan.bodyFileBytes));
  boost::beast::file file;
  ErrorCode error;
  file.native_handle(descriptor);
  fileParser_->get().body().reset(std::move(file), error);
  if (error) {
    discardBodyFile();
    return refuse(500, "Internal error");
  }
  if (request_.header("Expect").value_or("") != "100-continue") return readFileBody();
  arm(limits().writeTime);
  asio::async_write(socket_, asio::buffer(kContinueLine),
                    [self = shared_from_this()](const ErrorCode& error, std::size_t) {
                      self->disarm();
                      if (error) {
                        self->discardBodyFile();
                        return self->close();
                      }
                      self->readFileBody();
                    });
}

// Read by pieces, each within the body time: an upload of gigabytes may take long in all, but
// never stall for long.
void HttpConnection::readFileBody() {
  // Reached again after each piece; a finished parser ends the loop with success.
  if (fileParser_->is_done()) return onFileBody({});
  arm(limits().bodyTime);
  http::async_read_some(socket_, buffer_, *fileParser_,
                        [self = shared_from_this()](const ErrorCode& error, std::size_t) {
                          self->disarm();
                          if (error) return self->onFileBody(error);
                          self->readFileBody();
                        });
}

void HttpConnection::onFileBody(const ErrorCode& error) {
  // On any failure the partly written file is removed before answering.
  if (closed_ || error) {
    discardBodyFile();
    if (error == http::error::body_limit) {
      platform::log::write("The window's host refused an upload larger than it takes");
      return refuse(413, "Payload Too Large");
    }
    if (error && isMalformedRequest(error)) return refuse(400, "Bad Request");
    return close();
  }
  ErrorCode ignored;
  // Closed before dispatch, so the handler gets a finished file.
  fileParser_->get().body().file().close(ignored);
  fileParser_.reset();
  dispatch();
}

void HttpConnection::discardBodyFile() {
  // Resetting the parser first releases its file; an empty path then means nothing was created, or
  // the handler owns the file now.
  fileParser_.reset();
  if (request_.bodyFile.empty()) return;
  ::unlink(request_.bodyFile.c_str());
  request_.bodyFile.clear();
}

void HttpConnection::readBody() {
  // The whole in-memory body is read under one body-time deadline, unlike file uploads, which
  // renew it per piece.
  arm(limits().bodyTime);
  http::async_read(
      socket_, buffer_, *parser_,
      [self = shared_from_this()](const ErrorCode& error, std::size_t) { self->onBody(error); });
}

void HttpConnection::onBody(const ErrorCode& error) {
  disarm();
  if (closed_) return;
  if (error == http::error::body_limit) return refuse(413, "Payload Too Large");
  if (error) return isMalformedRequest(error) ? refuse(400, "Bad Request") : close();
  request_.body = std::move(parser_->get().body());
  dispatch();
}

// Called with the full request in request_; from here the connection waits on the handlers'
// answer.
void HttpConnection::dispatch() {
  parser_.reset();
  awaitingAnswer_ = true;
  // The exchange holds the connection only weakly, so this self-hold keeps it alive until the
  // first answer or close() drops it.
  keptForAnswer_ = shared_from_this();
  auto exchange = std::make_shared<HostExchange>(core_, weak_from_this());
  HostRequest request = std::move(request_);
  request_ = HostRequest{};  // an uploaded file is the handler's from here on
  try {
    // A handler that throws still answers 500; if it had answered already, the exchange ignores
    // this second respond.
    core_->handlers.handle(std::move(request), exchange);
  } catch (...) {
    platform::log::write("The window's host failed to answer a request: " +
                         describe(std::current_exception()));
    exchange->respond(HostResponse::text(500, "Internal error"));
  }
}

// Each refusal ends the connection after it is written, since body bytes may remain unread in the
// stream.
void HttpConnection::refuse(int status, std::string_view reason) {
  HostResponse response = HostResponse::text(status, reason);
  response.closesConnection = true;
  awaitingAnswer_ = true;
  sendResponse(std::move(response));
}

void HttpConnection::sendResponse(HostResponse answer) {
  // Answers after close, and any second answer, do nothing.
  if (closed_ || !awaitingAnswer_) return;
  if (!answer.bodyFile.empty()) return sendFileResponse(std::move(answer));
  awaitingAnswer_ = false;
  // The self-hold moves to a local released on return; the write's handler holds the connection
  // from then on.
  auto self = std::move(keptForAnswer_);
  auto response = std::make_shared<http::response<http::string_body>>();
  response->version(11);
  response->result(static_cast<unsigned>(answer.status));
  for (auto& [name, value] : answer.headers) response->insert(name, value);
  response->body() = std::move(answer.body);
  // A response written while the server stops always closes afterwards.
  const bool keepAlive = keepAlive_ && !answer.closesConnection && !core_->stopping;
  response->keep_alive(keepAlive);
  // Sets Content-Length from the string body.
  response->prepare_payload();
  arm(limits().writeTime);
  http::async_write(
      socket_, *response,
      [self = shared_from_this(), response, keepAlive, onDelivered = std::move(answer.onDelivered)](
          const ErrorCode& error, std::size_t) {
        self->disarm();
        // onDelivered runs only after a complete write, before the connection closes or reads
        // again.
        if (!error && onDelivered) onDelivered();
        if (error || !keepAlive) return self->close();
        self->readRequest();
      });
}

void HttpConnection::sendFileResponse(HostResponse answer) {
  // Reached from sendResponse with awaitingAnswer_ still set, so a file that cannot be opened
  // turns into a 404 through that same path.
  auto response = std::make_shared<http::response<http::file_body>>();
  ErrorCode error;
  response->body().open(answer.bodyFile.c_str(), boost::beast::file_mode::scan, error);
  if (error) {
    platform::log::write("The window's host cannot read " + answer.bodyFile.string() + ": " +
                         error.message());
    return sendResponse(HostResponse::text(404, "Not found"));
  }
  awaitingAnswer_ = false;
  auto self = std::move(keptForAnswer_);
  response->version(11);
  response->result(static_cast<unsigned>(answer.status));
  for (auto& [name, value] : answer.headers) response->insert(name, value);
  const bool keepAlive = keepAlive_ && !answer.closesConnection && !core_->stopping;
  response->keep_alive(keepAlive);
  response->prepare_payload();
  // The response and serializer are shared into every piece's handler so they outlive the chain of
  // writes.
  auto serializer = std::make_shared<http::response_serializer<http::file_body>>(*response);
  writeFilePiece(response, serializer, keepAlive, std::move(answer.onDelivered));
}

// Written by pieces, each within the write time: a large file may take long in all, but a
// client that stops reading is let go.
void HttpConnection::writeFilePiece(
    std::shared_ptr<http::response<http::file_body>> response,
    std::shared_ptr<http::response_serializer<http::file_body>> serializer, bool keepAlive,
    std::function<void()> onDelivered) {
  arm(limits().writeTime);
  http::async_write_some(
      socket_, *serializer,
      [self = shared_from_this(), response, serializer, keepAlive,
       onDelivered = std::move(onDelivered)](const ErrorCode& error, std::size_t) mutable {
        self->disarm();
        if (error) return self->close();
        if (!serializer->is_done()) {
          return self->writeFilePiece(response, serializer, keepAlive, std::move(onDelivered));
        }
        if (onDelivered) onDelivered();
        if (!keepAlive) return self->close();
        self->readRequest();
      });
}

void HttpConnection::startStream(HostResponse head, std::function<void()> onClosed) {
  // onClosed runs at once when there is nothing to answer, so the caller never waits on a stream
  // that will not exist.
  if (closed_ || !awaitingAnswer_) {
    if (onClosed) onClosed();
    return;
  }
  awaitingAnswer_ = false;
  auto self = std::move(keptForAnswer_);
  onStreamClosed_ = std::move(onClosed);
  auto response = std::make_shared<http::response<http::empty_body>>();
  response->version(11);
  response->result(static_cast<unsigned>(head.status));
  for (auto& [name, value] : head.headers) response->insert(name, value);
  // No length: the body is every event until the connection ends.
  response->keep_alive(false);
  auto serializer = std::make_shared<http::response_serializer<http::empty_body>>(*response);
  // Events queued meanwhile wait until the header is out.
  writing_ = true;
  arm(limits().writeTime);
  http::async_write_header(
      socket_, *serializer,
      [self = shared_from_this(), response, serializer](const ErrorCode& error, std::size_t) {
        self->disarm();
        self->writing_ = false;
        if (error) return self->close();
        // Starts watching for the page to leave, then writes any event that was queued during the
        // header write.
        self->watchForStreamEnd();
        self->writeNextEvent();
      });
}

void HttpConnection::sendEvent(std::shared_ptr<const std::string> text, bool onlyWhenIdle) {
  if (closed_ || !onStreamClosed_) return;
  // With onlyWhenIdle the event is dropped while anything is written or queued; otherwise it
  // replaces any queued event.
  if (onlyWhenIdle && (writing_ || pending_)) return;
  pending_ = std::move(text);
  writeNextEvent();
}

void HttpConnection::writeNextEvent() {
  // One write at a time: each completion calls back here for the next queued event.
  if (closed_ || writing_ || !pending_) return;
  inFlight_ = std::move(pending_);
  pending_.reset();
  writing_ = true;
  arm(limits().writeTime);
  asio::async_write(socket_, asio::buffer(*inFlight_),
                    [self = shared_from_this()](const ErrorCode& error, std::size_t) {
                      self->disarm();
                      self->writing_ = false;
                      self->inFlight_.reset();
                      if (error) return self->close();
                      self->writeNextEvent();
                    });
}

// A page sends nothing on its event stream; a read that ends means it went away.
void HttpConnection::watchForStreamEnd() {
  socket_.async_read_some(asio::buffer(discarded_),
                          [self = shared_from_this()](const ErrorCode& error, std::size_t) {
                            // Any error, end of file or a cancel from close(), ends the stream.
                            if (error) return self->close();
                            self->watchForStreamEnd();
                          });
}

void HttpConnection::close() {
  // Runs at most once; closing the socket aborts pending reads and writes, whose handlers then see
  // an error.
  if (closed_) return;
  closed_ = true;
  ErrorCode ignored;
  socket_.shutdown(tcp::socket::shutdown_both, ignored);
  socket_.close(ignored);
  disarm();
  // Cleared before the call so the destructor cannot run it a second time.
  if (auto onClosed = std::move(onStreamClosed_)) {
    onStreamClosed_ = nullptr;
    onClosed();
  }
  keptForAnswer_.reset();  // last: this may be what keeps the connection alive
}

void HttpConnection::arm(std::chrono::milliseconds time) {
  // One deadline per connection: arming again supersedes the earlier wait, whose callback then
  // finds a newer generation.
  unsigned generation = ++deadlineGeneration_;
  deadline_.expires_after(time);
  deadline_.async_wait([self = shared_from_this(), generation](const ErrorCode& error) {
    if (!error && generation == self->deadlineGeneration_) self->close();
  });
}

void HttpConnection::disarm() {
  ++deadlineGeneration_;
  deadline_.cancel();
}

// --- HostExchange and HostEventStream ---------------------------------------------------

HostExchange::HostExchange(std::weak_ptr<HttpServerCore> core,
                           std::weak_ptr<HttpConnection> connection)
    : core_(std::move(core)), connection_(std::move(connection)) {}

HostExchange::~HostExchange() {
  // An exchange dropped without an answer still answers 500, so the client is not left waiting.
  if (!answered_) respond(HostResponse::text(500, "Internal error"));
}

void HostExchange::respond(HostResponse response) {
  // The first respond wins, even when several threads call it at once.
  if (answered_.exchange(true)) return;
  auto core = core_.lock();
  // Once the core is gone there is no loop to carry the answer.
  if (!core) return;
  // The connection is touched only on the server's thread, so the answer travels there by post.
  asio::post(core->io, [connection = connection_, response = std::move(response)]() mutable {
    if (auto open = connection.lock()) open->sendResponse(std::move(response));
  });
}

std::shared_ptr<HostEventStream> HostExchange::openStream(HostResponse head,
                                                          std::function<void()> onClosed) {
  // Marks the exchange answered so its destructor sends no 500; the returned stream holds the
  // connection weakly and does nothing once it is gone.
  answered_ = true;
  if (auto connection = connection_.lock()) {
    connection->startStream(std::move(head), std::move(onClosed));
  } else if (onClosed) {
    onClosed();
  }
  return std::make_shared<HostEventStream>(connection_);
}

void HostEventStream::send(std::shared_ptr<const std::string> text) {
  if (auto connection = connection_.lock()) connection->sendEvent(std::move(text), false);
}

void HostEventStream::sendIfIdle(std::shared_ptr<const std::string> text) {
  if (auto connection = connection_.lock()) connection->sendEvent(std::move(text), true);
}

void HostEventStream::close() {
  if (auto connection = connection_.lock()) connection->close();
}

bool HostEventStream::isOpen() const {
  auto connection = connection_.lock();
  return connection && connection->isOpen();
}

// --- BoundedHttpServer ------------------------------------------------------------------

namespace {

void acceptNext(const std::shared_ptr<HttpServerCore>& core);

void retryAcceptSoon(const std::shared_ptr<HttpServerCore>& core) {
  core->acceptRetry.expires_after(kAcceptRetryDelay);
  core->acceptRetry.async_wait([core](const ErrorCode& error) {
    // The retry is skipped when the timer was cancelled or the server is stopping.
    if (!error && !core->stopping) acceptNext(core);
  });
}

void acceptNext(const std::shared_ptr<HttpServerCore>& core) {
  core->acceptor.async_accept([core](const ErrorCode& error, tcp::socket socket) {
    // After stop() closes the acceptor the pending accept completes with an error; this check ends
    // the loop instead of retrying.
    if (core->stopping || !core->acceptor.is_open()) return;
    if (error) return retryAcceptSoon(core);
    // At the limit the new socket is closed at once; accepting goes on either way.
    if (core->openCount >= core->limits.connections) {
      ErrorCode ignored;
      socket.close(ignored);
    } else {
      std::make_shared<HttpConnection>(std::move(socket), core)->start();
    }
    acceptNext(core);
  });
}

void scheduleRepeat(const std::shared_ptr<HttpServerCore>& core, std::size_t index) {
  auto& repeat = core->repeats[index];
  repeat.timer->expires_after(repeat.interval);
  // The next run is scheduled only after work() returns, so runs never overlap and each interval
  // counts from the end of the last run.
  repeat.timer->async_wait([core, index](const ErrorCode& error) {
    if (error || core->stopping) return;
    core->repeats[index].work();
    scheduleRepeat(core, index);
  });
}

}  // namespace

BoundedHttpServer::BoundedHttpServer(ConnectionLimits limits, HttpHandlers handlers)
    : core_(std::make_shared<HttpServerCore>(limits, std::move(handlers))) {}

BoundedHttpServer::~BoundedHttpServer() { stop(); }

Expected<int, std::string> BoundedHttpServer::listen(int port) {
  // An acceptor already open or a server that has stopped means listen() ran before.
  if (core_->acceptor.is_open() || core_->stopping) {
    return Unexpected(std::string("The window's host can start only once"));
  }
  ErrorCode error;
  // Bound to the loopback address only.
  tcp::endpoint endpoint(asio::ip::make_address_v4("127.0.0.1"), static_cast<unsigned short>(port));
  tcp::acceptor& acceptor = core_->acceptor;
  acceptor.open(endpoint.protocol(), error);
  // Only a quick rebind after a restart; never SO_REUSEPORT, which would let a second server
  // share the port's connections.
  if (!error) acceptor.set_option(asio::socket_base::reuse_address(true), error);
  if (!error) acceptor.bind(endpoint, error);
  if (!error) acceptor.listen(kListenBacklog, error);
  if (error) {
    return Unexpected("Cannot listen on 127.0.0.1:" + std::to_string(port) + ": " +
                      error.message());
  }
  // With port 0 the system picked the port; local_endpoint tells which one.
  return static_cast<int>(acceptor.local_endpoint(error).port());
}

void BoundedHttpServer::serve() {
  // Only after a successful listen() and only once.
  if (thread_.joinable() || !core_->acceptor.is_open()) return;
  // Accepts and repeat timers are armed before the thread starts, so run() has work and does not
  // return at once.
  acceptNext(core_);
  for (std::size_t i = 0; i < core_->repeats.size(); ++i) scheduleRepeat(core_, i);
  // run() returns once stop() has ended every connection and timer: nothing is left queued.
  thread_ = std::thread([core = core_] { core->io.run(); });
}

void BoundedHttpServer::stop() {
  if (!thread_.joinable()) return;
  // Shutdown runs as a task on the loop, as the core's state is touched only there; join then
  // waits for run() to find nothing left.
  asio::post(core_->io, [core = core_] {
    core->stopping = true;
    ErrorCode ignored;
    core->acceptor.close(ignored);
    core->acceptRetry.cancel();
    for (auto& repeat : core->repeats) repeat.timer->cancel();
    // Copied first, since a connection's destructor erases it from the set.
    std::vector<HttpConnection*> open(core->connections.begin(), core->connections.end());
    for (HttpConnection* connection : open) connection->close();
  });
  thread_.join();
}

void BoundedHttpServer::post(std::function<void()> work) {
  // The core is held weakly so queued work does not keep it alive; work that reaches the loop
  // after stop() began is skipped.
  asio::post(core_->io, [core = std::weak_ptr<HttpServerCore>(core_), work = std::move(work)] {
    auto alive = core.lock();
    if (alive && !alive->stopping) work();
  });
}

void BoundedHttpServer::repeat(std::chrono::milliseconds interval, std::function<void()> work) {
  // Each repeat gets its own timer on the server's context.
  core_->repeats.push_back(
      {interval, std::move(work), std::make_unique<asio::steady_timer>(core_->io)});
}

std::size_t BoundedHttpServer::openConnections() const { return core_->openCount; }

}  // namespace platform::ui::host
