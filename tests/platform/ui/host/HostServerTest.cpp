/*
 * Runs a real HostServer on a loopback port and drives it over HTTP, using httplib clients, raw
 * sockets and event-stream readers. The tests check what the server serves, what it refuses, and
 * what it hands on to the program. Before each test the fixture fills a pictures folder and an
 * outside folder, publishes a first frame, and starts the server with a fresh token. Received
 * records every callback under a mutex because the server calls them from its own threads. Tests
 * that need other connection limits restart the server with a new frame stream, and waits on
 * server state poll until kPatienceSeconds runs out.
 */
#include <gtest/gtest.h>
#include <vips/vips.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <thread>

#include "platform/log/Log.h"
#include "platform/ui/host/HostAddress.h"
#include "platform/ui/host/HostServer.h"
#include "tests/platform/ui/host/EventReader.h"
#include "tests/platform/ui/host/RawConnection.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/Patience.h"
#include "tests/support/TemporaryDirectory.h"
#include "tests/support/TestImages.h"

namespace platform::ui::host {
namespace {

using ombri::test::pngBytes;

using ombri::test::TemporaryDirectory;

// Binary mode, so the bytes land unchanged.
void writeFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// What the server handed on to the program, recorded from the server's threads.
class Received {
 public:
  // Each callback appends to its list under the lock. download answers with the offered file only
  // for the control it was offered for, and with no file for any other control.
  HostServerCallbacks callbacks() {
    return {
        .action = [this](Action action) { record(actions_, std::move(action)); },
        .width = [this](int width) { record(widths_, width); },
        .openURL = [this](url::Url address) { record(addresses_, address.absoluteString()); },
        .upload =
            [this](std::string controlId, std::vector<PickedFile> files) {
              record(picks_, {controlId, files});
            },
        .download =
            [this](std::string controlId, std::function<void(std::optional<FileDownload>)> answer) {
              // The answer is given while the lock is held, so offer() cannot swap the file
              // between the check and the answer.
              std::lock_guard lock(mutex_);
              answer(controlId == offeredControl_ ? offered_ : std::nullopt);
            },
        .downloaded = [this](std::string controlId) { record(delivered_, std::move(controlId)); },
    };
  }
  // Sets the single file that download() gives, replacing any earlier offer.
  void offer(std::string controlId, FileDownload download) {
    std::lock_guard lock(mutex_);
    offeredControl_ = std::move(controlId);
    offered_ = std::move(download);
  }
  std::vector<std::pair<std::string, std::vector<PickedFile>>> picks() const {
    return read(picks_);
  }
  // Drops the recorded picks, and with them the copies of the picked items held here; the upload
  // test counts the stored files after this.
  void forgetPicks() {
    std::lock_guard lock(mutex_);
    picks_.clear();
  }
  std::vector<std::string> delivered() const { return read(delivered_); }
  std::vector<Action> actions() const { return read(actions_); }
  std::vector<int> widths() const { return read(widths_); }
  std::vector<std::string> addresses() const { return read(addresses_); }

 private:
  template <class T>
  void record(std::vector<T>& list, T value) {
    std::lock_guard lock(mutex_);
    list.push_back(std::move(value));
  }
  // Returns a copy taken under the lock, so callers get a snapshot rather than a list that a
  // server thread may still be changing.
  template <class T>
  std::vector<T> read(const std::vector<T>& list) const {
    std::lock_guard lock(mutex_);
    return list;
  }

  mutable std::mutex mutex_;
  std::vector<Action> actions_;
  std::vector<int> widths_;
  std::vector<std::string> addresses_;
  std::vector<std::pair<std::string, std::vector<PickedFile>>> picks_;
  std::string offeredControl_;
  std::optional<FileDownload> offered_;
  std::vector<std::string> delivered_;
};

// Each test gets its own folders, image cache, token and port. The server is built when the
// fixture is constructed and started in SetUp.
class HostServerTest : public testing::Test {
 protected:
  // The first frame is published before the server starts, so the page and every event stream have
  // a frame at once. A.jpg has JPEG leading bytes, notes.txt is not a picture, and secret.jpg lies
  // outside the pictures folder for the escape tests.
  void SetUp() override {
    frames_->publish(Frame{.html = "<p>first frame</p>", .sequence = 1});
    writeFile(pictures_.path() / "A.jpg", jpegBytes_);
    writeFile(pictures_.path() / "notes.txt", "not a picture");
    writeFile(outside_.path() / "secret.jpg", jpegBytes_);
    startServer();
  }

  // The token's text is kept before the token is moved into the server, so tests can build
  // addresses under it. start() gives either the port chosen or an error.
  void startServer() {
    auto token = AccessToken::generate();
    ASSERT_TRUE(token);
    token_ = token->text();
    auto port = server_->start(std::move(*token));
    ASSERT_TRUE(port) << port.error();
    port_ = *port;
  }
  // Restarts the server with other limits.
  void restartWith(ConnectionLimits limits) {
    // The old server stops before its frame stream is replaced. The new stream gets the same first
    // frame, so the page starts the same way.
    server_->stop();
    frames_ = std::make_shared<FrameStream>();
    frames_->publish(Frame{.html = "<p>first frame</p>", .sequence = 1});
    server_ = makeServer(limits);
    startServer();
  }

  // Every server shares the fixture's folders, downloader and callbacks, and only the limits vary.
  // Photos are capped at 64 KiB, which the upload test's 100 KiB file exceeds.
  std::unique_ptr<HostServer> makeServer(ConnectionLimits limits = {}) {
    return std::make_unique<HostServer>(frames_,
                                        HostServerSettings{.title = "Test <window>",
                                                           .picturesDirectory = pictures_.path(),
                                                           .imageDownloader = &downloader_,
                                                           .limits = limits,
                                                           .uploadsDirectory = uploads_.path(),
                                                           .maximumPhotoBytes = 64 * 1024},
                                        received_.callbacks());
  }

  // A fresh client for each call, so that no request shares a connection with another.
  httplib::Client client() const {
    httplib::Client client("127.0.0.1", port_);
    client.set_read_timeout(std::chrono::duration<double>(ombri::test::kPatienceSeconds));
    return client;
  }
  // The address of `route` ("/events") under the token, as the page asks for it.
  std::string underToken(const std::string& route) const { return "/" + token_ + route; }
  // Sends no Origin unless one is given; the width test shows the server accepts such posts.
  httplib::Result postJson(const std::string& route, const std::string& body,
                           httplib::Headers headers = {}) const {
    return client().Post(underToken(route), headers, body, "application/json");
  }
  httplib::Result get(const std::string& route, httplib::Headers headers = {}) const {
    return client().Get(underToken(route), headers);
  }
  // A whole request written by hand, for what no HTTP client sends.
  std::string requestHead(std::string_view method, const std::string& route) const {
    // Ends after the Host line without the blank line. Callers add more headers, then "\r\n" to
    // close the head.
    return std::string(method) + " " + underToken(route) +
           " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port_) + "\r\n";
  }

  // Starts with JPEG leading bytes, so it is sniffed and served as image/jpeg.
  const std::string jpegBytes_ = std::string("\xFF\xD8\xFF\xE0", 4) + "rest of a picture";
  TemporaryDirectory pictures_;
  TemporaryDirectory outside_;
  TemporaryDirectory uploads_;
  TemporaryDirectory imageCacheDirectory_;
  imagecache::ImageCache imageCache_{imageCacheDirectory_.path()};
  net::HttpClient httpClient_;
  // The test's picture server is on loopback, like a demo catalogue's.
  imagecache::ImageDownloader downloader_{imageCache_, httpClient_, net::AddressPolicy::any};
  std::shared_ptr<FrameStream> frames_ = std::make_shared<FrameStream>();
  Received received_;
  // Declared after frames_, received_, the folders and the downloader, because makeServer reads
  // them and members initialize in declaration order.
  std::unique_ptr<HostServer> server_ = makeServer();
  std::string token_;
  int port_ = 0;
};

// Every request gets the same 403 body and no cookie if it does any of these: lacks the token in
// its path, carries the token only in a query, cookie or header, names another host or port, or
// says through Sec-Fetch-Site or Origin that another site or port sent it.
TEST_F(HostServerTest, RefusesRequestsWithoutTheTokenInTheAddressOrFromElsewhere) {
  struct Case {
    const char* what;
    std::string method;
    std::string path;
    httplib::Headers headers;
  };
  std::string port = std::to_string(port_);
  std::string page = underToken("/");
  // A 63-character prefix must fail both as a parameter and as a path segment. The printed address
  // works for GET only, as the POST case shows.
  std::vector<Case> cases = {
      {"page without token", "GET", "/", {}},
      {"page with a wrong token", "GET", "/?token=" + std::string(64, '0'), {}},
      {"page with a token prefix", "GET", "/?token=" + token_.substr(0, 63), {}},
      {"page under a token prefix", "GET", "/" + token_.substr(0, 63) + "/", {}},
      {"events without token", "GET", "/events", {}},
      {"events under a wrong token", "GET", "/" + std::string(64, 'a') + "/events", {}},
      {"asset with the token only as a parameter", "GET", "/assets/client.js?token=" + token_, {}},
      {"the token as a cookie",
       "GET",
       "/events",
       {{"Cookie", "ombri_token_" + port + "=" + token_}}},
      {"the token as a header", "GET", "/events", {{"X-Ombri-Token", token_}}},
      {"action without token", "POST", "/action", {}},
      {"the printed address posted to", "POST", "/?token=" + token_, {}},
      {"rebound host name", "GET", page, {{"Host", "evil.example:" + port}}},
      {"host without port", "GET", page, {{"Host", "127.0.0.1"}}},
      {"host with another port", "GET", page, {{"Host", "127.0.0.1:1"}}},
      {"another port's page", "GET", page, {{"Sec-Fetch-Site", "same-site"}}},
      {"another site's page", "GET", underToken("/events"), {{"Sec-Fetch-Site", "cross-site"}}},
      {"post from a foreign page",
       "POST",
       underToken("/action"),
       {{"Origin", "http://evil.example"}}},
      {"post from another local port",
       "POST",
       underToken("/width"),
       {{"Origin", "http://127.0.0.1:1"}}},
      {"post from an opaque origin", "POST", underToken("/open-url"), {{"Origin", "null"}}},
  };
  platform::log::ScopedLogCapture log;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // GETs carry no body. The POSTs carry one body with fields for the action, width and open-url
    // routes alike.
    auto response =
        c.method == "GET"
            ? client().Get(c.path, c.headers)
            : client().Post(c.path, c.headers,
                            R"({"controlId":"c1","kind":"tap","width":500,"url":"x:y"})",
                            "application/json");
    ASSERT_TRUE(response);
    EXPECT_EQ(response->status, 403);
    EXPECT_EQ(response->body, "Forbidden\n");
    EXPECT_EQ(response->get_header_value("X-Content-Type-Options"), "nosniff");
    EXPECT_FALSE(response->has_header("Set-Cookie"));
  }
  // None of the refused requests reached the program.
  EXPECT_TRUE(received_.actions().empty());
  EXPECT_TRUE(received_.widths().empty());
  EXPECT_TRUE(received_.addresses().empty());
  EXPECT_TRUE(log.contains("Refused a request to the window's host: it carries no valid token"));
  EXPECT_TRUE(log.contains("Refused a request to the window's host: another site sent it"));
}

// The printed /?token= address answers 303 to the page under the token. The token path without its
// trailing slash answers 308 to the same place.
TEST_F(HostServerTest, ThePrintedAddressLeadsToThePageUnderTheTokenWithoutACookie) {
  auto printed = client().Get("/?token=" + token_);
  ASSERT_TRUE(printed);
  EXPECT_EQ(printed->status, 303);
  EXPECT_EQ(printed->get_header_value("Location"), "/" + token_ + "/");
  auto withoutSlash = client().Get("/" + token_);
  ASSERT_TRUE(withoutSlash);
  EXPECT_EQ(withoutSlash->status, 308);
  EXPECT_EQ(withoutSlash->get_header_value("Location"), "/" + token_ + "/");

  // Sec-Fetch-Site "none" marks a navigation the user started, and it is accepted.
  auto response = get("/", {{"Sec-Fetch-Site", "none"}});
  ASSERT_TRUE(response);
  ASSERT_EQ(response->status, 200);
  const std::string& page = response->body;
  EXPECT_TRUE(page.starts_with("<!doctype html>"));
  EXPECT_NE(page.find("<title>Test &lt;window&gt;</title>"), std::string::npos);
  // Relative addresses: they stay under the token.
  EXPECT_NE(page.find(R"(<link rel="stylesheet" href="assets/ui.css">)"), std::string::npos);
  EXPECT_NE(page.find(R"(<script src="assets/morphdom.js" defer></script>)"), std::string::npos);
  EXPECT_NE(page.find(R"(<script src="assets/client.js" defer></script>)"), std::string::npos);
  EXPECT_NE(page.find(R"(<div id="ui-root" data-sequence="1"><p>first frame</p></div>)"),
            std::string::npos);
  // The page holds no inline script, in line with script-src 'self'.
  EXPECT_EQ(page.find("<script>"), std::string::npos);
  EXPECT_EQ(response->get_header_value("Content-Type"), "text/html; charset=utf-8");
  EXPECT_FALSE(response->has_header("Set-Cookie"));
  std::string policy = response->get_header_value("Content-Security-Policy");
  EXPECT_NE(policy.find("default-src 'self'"), std::string::npos);
  EXPECT_NE(policy.find("img-src 'self' data:"), std::string::npos);
  EXPECT_NE(policy.find("script-src 'self';"), std::string::npos);
  EXPECT_EQ(response->get_header_value("X-Content-Type-Options"), "nosniff");
  EXPECT_EQ(response->get_header_value("Referrer-Policy"), "no-referrer");
  EXPECT_EQ(response->get_header_value_count("Cache-Control"), 1u);
  EXPECT_EQ(response->get_header_value("Cache-Control"), "no-store");

  // localhost with the right port is accepted as the Host. Posts are accepted both with the
  // server's own origin and with no Origin at all, and both widths arrive in the order sent.
  std::string port = std::to_string(port_);
  auto byLocalhost = get("/", {{"Host", "localhost:" + port}});
  auto ownOrigin =
      postJson("/width", R"({"width":500})",
               {{"Origin", "http://127.0.0.1:" + port}, {"Sec-Fetch-Site", "same-origin"}});
  auto noOrigin = postJson("/width", R"({"width":400})");
  ASSERT_TRUE(byLocalhost && ownOrigin && noOrigin);
  EXPECT_EQ(byLocalhost->status, 200);
  EXPECT_EQ(ownOrigin->status, 204);
  EXPECT_EQ(noOrigin->status, 204);
  EXPECT_EQ(received_.widths(), (std::vector<int>{500, 400}));
}

// Valid posts answer 204 and reach the program as parsed. Text values pass through unchanged,
// angle brackets included.
TEST_F(HostServerTest, ActionsWidthsAndAddressesReachTheProgramAndMalformedOnesAreRefused) {
  auto tap = postJson("/action", R"({"controlId":"c3","kind":"tap"})");
  auto text = postJson("/action", R"({"controlId":"c4","kind":"text","value":"Kodak <Gold>"})");
  auto open = postJson("/open-url", R"({"url":"ombrirecipes://recipe/A01"})");
  ASSERT_TRUE(tap && text && open);
  EXPECT_EQ(tap->status, 204);
  EXPECT_EQ(text->status, 204);
  EXPECT_EQ(open->status, 204);
  auto actions = received_.actions();
  ASSERT_EQ(actions.size(), 2u);
  EXPECT_EQ(actions[0].controlId, "c3");
  EXPECT_EQ(actions[0].kind, ActionKind::tap);
  EXPECT_EQ(actions[0].value, "");
  EXPECT_EQ(actions[1].kind, ActionKind::text);
  EXPECT_EQ(actions[1].value, "Kodak <Gold>");
  EXPECT_EQ(received_.addresses(), (std::vector<std::string>{"ombrirecipes://recipe/A01"}));

  struct Case {
    const char* path;
    const char* body;
    int status;
  };
  // Each malformed body answers 400 and reaches nothing. The cases are: not an object, a missing,
  // empty or non-string controlId, an unknown kind, a value of the wrong type, and widths that are
  // not a number or that fall outside the accepted range (0 and 1e12). An unknown route answers
  // 404.
  const Case malformed[] = {
      {"/action", "not json", 400},
      {"/action", R"(["c1","tap"])", 400},
      {"/action", R"({"kind":"tap"})", 400},
      {"/action", R"({"controlId":"","kind":"tap"})", 400},
      {"/action", R"({"controlId":"c1","kind":"explode"})", 400},
      {"/action", R"({"controlId":"c1","kind":"toggle","value":true})", 400},
      {"/action", R"({"controlId":7,"kind":"tap"})", 400},
      {"/width", R"({"width":"wide"})", 400},
      {"/width", R"({"width":0})", 400},
      {"/width", R"({"width":1e12})", 400},
      {"/width", "{}", 400},
      {"/open-url", R"({"url":"not an address"})", 400},
      {"/open-url", R"({"url":42})", 400},
      {"/no-such-route", "{}", 404},
  };
  for (const Case& c : malformed) {
    SCOPED_TRACE(std::string(c.path) + " " + c.body);
    auto response = postJson(c.path, c.body);
    ASSERT_TRUE(response);
    EXPECT_EQ(response->status, c.status);
  }
  EXPECT_EQ(received_.actions().size(), 2u);
  EXPECT_TRUE(received_.widths().empty());
  EXPECT_EQ(received_.addresses().size(), 1u);
}

// A new stream first gets the newest frame, then each later one. A multiline frame arrives as
// several data lines, which the reader joins back with newlines. A stream that reconnects starts
// at frame 2, and stopping the server ends both streams.
TEST_F(HostServerTest, EventStreamsStartWithTheNewestFrameAndGetEveryLaterOne) {
  EventReader reader(port_, underToken("/events"));
  ASSERT_TRUE(reader.waitForEvents(1));
  frames_->publish(Frame{.html = "<p>second</p>\n<p>lines</p>", .sequence = 2});
  ASSERT_TRUE(reader.waitForEvents(2));
  auto events = reader.events();
  EXPECT_EQ(events[0].id, "1");
  EXPECT_EQ(events[0].data, "<p>first frame</p>");
  EXPECT_EQ(events[1].id, "2");
  EXPECT_EQ(events[1].data, "<p>second</p>\n<p>lines</p>");

  // A page that reconnects gets the frame it may have missed at once.
  EventReader reconnected(port_, underToken("/events"));
  ASSERT_TRUE(reconnected.waitForEvents(1));
  EXPECT_EQ(reconnected.events()[0].id, "2");

  server_->stop();
  EXPECT_TRUE(reader.waitForEnd());
  EXPECT_TRUE(reconnected.waitForEnd());
}

// Once kMaximumEventStreams readers are open, one more stream gets 503 while ordinary requests
// still get 200.
TEST_F(HostServerTest, RefusesEventStreamsBeyondTheLimit) {
  std::vector<std::unique_ptr<EventReader>> readers;
  for (std::size_t i = 0; i < HostServer::kMaximumEventStreams; ++i) {
    readers.push_back(std::make_unique<EventReader>(port_, underToken("/events")));
    // Waiting for each reader's first frame makes sure the server counts that stream before the
    // next one opens.
    ASSERT_TRUE(readers.back()->waitForEvents(1));
  }
  auto refused = get("/events");
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->status, 503);
  auto page = get("/");  // the page and its requests are still served
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200);
}

// A name is served only as a regular file directly inside the folder. Subfolders, encoded slashes,
// backslashes, %00, a folder, a symlink to an outside file, a missing file and a non-picture all
// give 404, with none of the picture's bytes in the body.
TEST_F(HostServerTest, PicturesAreServedOnlyFromRegularFilesDirectlyInsideTheFolder) {
  std::filesystem::create_directory(pictures_.path() / "folder");
  writeFile(pictures_.path() / "folder" / "B.jpg", jpegBytes_);
  std::filesystem::create_symlink(outside_.path() / "secret.jpg", pictures_.path() / "link.jpg");
  // A name that climbs out to the outside folder's secret.jpg. The log line checked below shows it
  // is refused by its name.
  std::string outsideName = "../" + outside_.path().filename().string() + "/secret.jpg";
  const char* refused[] = {
      "",           ".",         "..",         "../A.jpg", "folder/B.jpg", "folder%2FB.jpg",
      "..%2FA.jpg", "folder\\B", "A.jpg%00.x", "folder",   "link.jpg",     "missing.jpg",
      "notes.txt",
  };
  platform::log::ScopedLogCapture log;
  for (std::string name : refused) {
    SCOPED_TRACE(name);
    auto response = get("/picture?name=" + name);
    ASSERT_TRUE(response);
    EXPECT_EQ(response->status, 404);
    EXPECT_EQ(response->body.find("rest of a picture"), std::string::npos);
  }
  auto escaping = get("/picture?name=" + outsideName);
  ASSERT_TRUE(escaping);
  EXPECT_EQ(escaping->status, 404);
  EXPECT_TRUE(log.contains("Refused a picture name that could leave the pictures folder"));

  auto served = get("/picture?name=A.jpg");
  ASSERT_TRUE(served);
  EXPECT_EQ(served->status, 200);
  EXPECT_EQ(served->get_header_value("Content-Type"), "image/jpeg");
  EXPECT_EQ(served->body, jpegBytes_);
}

// The addresses refused here answer 404 without any request reaching the web server. A cached
// address is served from the cache. A downloaded image gets its type from its bytes, not from the
// server's text/plain.
TEST_F(HostServerTest, ImagesComeOnlyFromWebAddressesAndAreServedAsWhatTheyAre) {
  ombri::test::LoopbackServer web;
  std::atomic<int> hits{0};
  std::string png = pngBytes();
  web.server().Get(R"(/(.*))", [&](const httplib::Request&, httplib::Response& response) {
    ++hits;
    response.set_content(png, "text/plain");  // the server's word is not taken
  });
  web.start();
  std::string cached = "https://photos.example/cached.jpg";
  ASSERT_TRUE(imageCache_.store(cached, jpegBytes_));

  const char* refused[] = {
      "",
      "/etc/passwd",
      "file:///etc/passwd",
      "javascript:alert(1)",
      "data:image/png;base64,iVBORw0KGgo=",
      "ftp://127.0.0.1/a.png",
      "http://",
  };
  for (const char* address : refused) {
    SCOPED_TRACE(address);
    auto response = get("/image?url=" + httplib::detail::encode_query_param(address));
    ASSERT_TRUE(response);
    EXPECT_EQ(response->status, 404);
  }
  // Still 0: each refused address was turned away before any request was made.
  EXPECT_EQ(hits, 0);

  auto fromCache = get("/image?url=" + httplib::detail::encode_query_param(cached));
  auto downloaded = get("/image?url=" + httplib::detail::encode_query_param(web.url("/a.png")));
  ASSERT_TRUE(fromCache && downloaded);
  EXPECT_EQ(fromCache->status, 200);
  EXPECT_EQ(fromCache->get_header_value("Content-Type"), "image/jpeg");
  // Pictures at an address do not change; the page may keep them, and only in its own cache.
  EXPECT_EQ(fromCache->get_header_value_count("Cache-Control"), 1u);
  EXPECT_EQ(fromCache->get_header_value("Cache-Control"), "private, max-age=86400");
  EXPECT_EQ(downloaded->status, 200);
  EXPECT_EQ(downloaded->get_header_value("Content-Type"), "image/png");
  EXPECT_EQ(downloaded->body, png);
  // One hit in all, so the cached address was served without a download.
  EXPECT_EQ(hits, 1);
}

// An unknown symbol still answers 200 with the square icon. An encoded path or a .. segment in an
// asset path gives 404.
TEST_F(HostServerTest, AssetsAreServedWithTheirTypes) {
  struct Case {
    std::string path;
    int status;
    std::string contentType;
    std::string contains;
  };
  const Case cases[] = {
      {"/assets/client.js", 200, "text/javascript; charset=utf-8", "new EventSource('events')"},
      {"/assets/morphdom.js", 200, "text/javascript; charset=utf-8", "morphdom"},
      {"/assets/ui.css", 200, "text/css; charset=utf-8", ""},
      {"/assets/symbols/gearshape.svg", 200, "image/svg+xml", "bi-gear"},
      {"/assets/symbols/star.fill.svg", 200, "image/svg+xml", "bi-star-fill"},
      {"/assets/symbols/no.such.symbol.svg", 200, "image/svg+xml", "bi-square"},
      {"/assets/symbols/..%2F..%2Fclient.js.svg", 404, "", ""},
      {"/assets/missing.js", 404, "", ""},
      {"/assets/../CMakeLists.txt", 404, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    auto response = get(c.path);
    ASSERT_TRUE(response);
    EXPECT_EQ(response->status, c.status);
    if (c.status != 200) continue;
    EXPECT_EQ(response->get_header_value("Content-Type"), c.contentType);
    // An empty expected text matches any body, so for ui.css only the type is checked.
    EXPECT_NE(response->body.find(c.contains), std::string::npos);
  }
}

// Resident memory of this process, from /proc/self/status, in bytes.
std::size_t residentBytes() {
  // The VmRSS value is in kB, and stoul skips the spaces before it. The result is 0 if the line is
  // missing.
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.starts_with("VmRSS:")) return std::stoul(line.substr(6)) * 1024;
  }
  return 0;
}

// A 17000-byte header line gets 431 and a closed connection. Then eight clients without the token
// each try to send about a million header lines in batches of 4096. Every client must be cut off,
// every connection must be dropped, and resident memory must grow by less than 50 MiB.
TEST_F(HostServerTest, AHeaderFloodIsCutOffAndLeavesNoMemoryBehind) {
  RawConnection oversized(port_);
  ASSERT_TRUE(oversized.send(requestHead("GET", "/") + "X-Filler: " + std::string(17000, 'a') +
                             "\r\n\r\n"));
  EXPECT_TRUE(oversized.readUntilClosed().starts_with("HTTP/1.1 431"));
  EXPECT_TRUE(oversized.closedByPeer());

  // Eight clients, without the token, each sending a million header lines.
  std::size_t before = residentBytes();
  std::string lines;
  for (int i = 0; i < 4096; ++i) lines += "X-Flood: 0123456789\r\n";
  std::vector<std::thread> floods;
  std::atomic<int> cutOff = 0;
  for (int client = 0; client < 8; ++client) {
    floods.emplace_back([&] {
      RawConnection flood(port_);
      bool open = flood.send("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n");
      // Stops at the first failed send. With 1000000 lines in 4096-line batches, that is at most
      // 245 sends per client.
      for (int sent = 0; open && sent < 1000000; sent += 4096) open = flood.send(lines);
      if (!open) ++cutOff;
    });
  }
  for (auto& flood : floods) flood.join();
  EXPECT_EQ(cutOff, 8);
  // Every flooded connection is let go, and with it its buffers.
  auto deadline = std::chrono::steady_clock::now() +
                  std::chrono::duration<double>(ombri::test::kPatienceSeconds);
  // Polls until the server reports no open connections or the deadline passes.
  while (server_->openConnections() > 0 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::yield();
  }
  EXPECT_EQ(server_->openConnections(), 0u);
#ifndef __SANITIZE_ADDRESS__
  // The sanitizer's quarantine keeps freed memory resident, so only a plain build can tell.
  EXPECT_LT(residentBytes(), before + 50u * 1024 * 1024);
#else
  (void)before;
#endif
  // The server still serves the page after the flood.
  auto page = get("/");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200);
}

// Forty connections, each stuck partway through a header line, must not keep the page or an action
// from being served.
TEST_F(HostServerTest, SlowSendersHoldNothingThePageNeeds) {
  std::vector<std::unique_ptr<RawConnection>> slow;
  for (int i = 0; i < 40; ++i) {
    slow.push_back(std::make_unique<RawConnection>(port_));
    ASSERT_TRUE(slow.back()->send("GET / HTTP/1.1\r\nX-One-Line: "));
  }
  auto page = get("/");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200);
  auto action = postJson("/action", R"({"controlId":"c1","kind":"tap"})");
  ASSERT_TRUE(action);
  EXPECT_EQ(action->status, 204);
}

// With a 200 ms header limit, a connection that sends nothing and one that sends its header slowly
// are both closed without any response.
TEST_F(HostServerTest, AClientThatTakesTooLongOverItsHeaderIsDisconnected) {
  restartWith({.headerTime = std::chrono::milliseconds(200)});
  RawConnection silent(port_);
  RawConnection slow(port_);
  ASSERT_TRUE(slow.send("GET / HTTP/1.1\r\n"));
  ASSERT_TRUE(slow.send("X-Line: 1\r\n"));
  EXPECT_EQ(silent.readUntilClosed(), "");
  EXPECT_TRUE(silent.closedByPeer());
  EXPECT_EQ(slow.readUntilClosed(), "");
  EXPECT_TRUE(slow.closedByPeer());
}

// With a 64 KiB cap, both bodies get 413 and no action arrives: sixteen chunks of 8 KiB (128 KiB
// in all), and a declared Content-Length of 100000. A body of about 60 KiB, under the cap, is
// accepted.
TEST_F(HostServerTest, BodiesOverTheCapAreRefusedOnEveryTransferCoding) {
  restartWith({.bodyBytes = 64 * 1024});
  std::string chunk(8 * 1024, 'a');
  std::string chunked = requestHead("POST", "/action") + "Transfer-Encoding: chunked\r\n\r\n";
  for (int i = 0; i < 16; ++i) chunked += "2000\r\n" + chunk + "\r\n";
  chunked += "0\r\n\r\n";
  RawConnection byChunks(port_);
  byChunks.send(chunked);
  EXPECT_TRUE(byChunks.readUntilClosed().starts_with("HTTP/1.1 413")) << "chunked";

  RawConnection byLength(port_);
  byLength.send(requestHead("POST", "/action") + "Content-Length: 100000\r\n\r\n");
  EXPECT_TRUE(byLength.readUntilClosed().starts_with("HTTP/1.1 413")) << "Content-Length";
  EXPECT_TRUE(received_.actions().empty());

  auto small = postJson("/action", R"({"controlId":"c1","kind":"text","value":")" +
                                       std::string(60 * 1024, 'x') + "\"}");
  ASSERT_TRUE(small);
  EXPECT_EQ(small->status, 204);
}

// With a cap of 4 connections, a fifth is closed without a response once the server counts four.
// After those four close, the page is served again.
TEST_F(HostServerTest, ConnectionsBeyondTheCapAreClosedAtOnce) {
  restartWith({.connections = 4});
  std::vector<std::unique_ptr<RawConnection>> open;
  for (int i = 0; i < 4; ++i) open.push_back(std::make_unique<RawConnection>(port_));
  // One deadline covers both waits in this test.
  auto deadline = std::chrono::steady_clock::now() +
                  std::chrono::duration<double>(ombri::test::kPatienceSeconds);
  while (server_->openConnections() < 4 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::yield();
  }
  RawConnection refused(port_);
  EXPECT_EQ(refused.readUntilClosed(), "");
  EXPECT_TRUE(refused.closedByPeer());

  open.clear();
  while (server_->openConnections() > 0 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::yield();
  }
  auto page = get("/");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200);
}

// bytes=0-3 gives the first 4 bytes with 206 and "bytes 0-3/<size>" as the Content-Range. Four
// overlapping ranges give 416.
TEST_F(HostServerTest, PicturesAreServedWholeOrAsOneRange) {
  auto whole = get("/picture?name=A.jpg");
  auto part = get("/picture?name=A.jpg", {{"Range", "bytes=0-3"}});
  auto overlapping = get("/picture?name=A.jpg", {{"Range", "bytes=0-,0-,0-,0-"}});
  ASSERT_TRUE(whole && part && overlapping);
  EXPECT_EQ(whole->status, 200);
  EXPECT_EQ(whole->body, jpegBytes_);
  EXPECT_EQ(part->status, 206);
  EXPECT_EQ(part->body, jpegBytes_.substr(0, 4));
  EXPECT_EQ(part->get_header_value("Content-Range"),
            "bytes 0-3/" + std::to_string(jpegBytes_.size()));
  EXPECT_EQ(overlapping->status, 416);
}

// Counts the entries directly in the folder, subfolders included, without descending into them.
std::size_t filesIn(const std::filesystem::path& folder) {
  return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder),
                                                std::filesystem::directory_iterator()));
}

std::string fileText(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Each file of a pick is sent in its own request with an index, and the program gets the files
// only at upload-done, ordered by index rather than arrival: index 1 arrives first yet comes
// second. The 100 KiB file passes the 64 KiB cap, gets 413 and leaves no file. Names are
// percent-decoded, so b%20two.jpg becomes "b two.jpg".
TEST_F(HostServerTest, PickedFilesArriveInTheOrderChosenAndOversizedOnesAreLeftOut) {
  auto upload = [&](int index, const std::string& name, const std::string& bytes) {
    return client().Post(underToken("/upload?control=c9&pick=p1&kind=photo&index=" +
                                    std::to_string(index) + "&name=" + name),
                         bytes, "image/jpeg");
  };
  // Sent out of order, as finishing writes may be; one over the cap.
  auto second = upload(1, "b%20two.jpg", "second photo");
  auto tooLarge = upload(2, "c.jpg", std::string(100 * 1024, 'x'));
  auto first = upload(0, "a.jpg", "first photo");
  ASSERT_TRUE(second && tooLarge && first);
  EXPECT_EQ(second->status, 204);
  EXPECT_EQ(tooLarge->status, 413);
  EXPECT_EQ(first->status, 204);
  EXPECT_TRUE(received_.picks().empty()) << "nothing is handed over before the pick is done";

  auto done = client().Post(underToken("/upload-done?control=c9&pick=p1"), "", "text/plain");
  ASSERT_TRUE(done);
  EXPECT_EQ(done->status, 204);
  auto picks = received_.picks();
  ASSERT_EQ(picks.size(), 1u);
  EXPECT_EQ(picks[0].first, "c9");
  ASSERT_EQ(picks[0].second.size(), 2u);
  EXPECT_EQ(picks[0].second[0].fileName(), "a.jpg");
  EXPECT_EQ(fileText(picks[0].second[0].path()), "first photo");
  EXPECT_EQ(picks[0].second[1].fileName(), "b two.jpg");
  EXPECT_EQ(picks[0].second[1].contentType(), "image/jpeg");
  EXPECT_EQ(fileText(picks[0].second[1].path()), "second photo");
  EXPECT_EQ(filesIn(uploads_.path()), 2u) << "the refused upload left no file";
  // Both holders must let go: the local copy here and the list inside received_.
  picks.clear();
  received_.forgetPicks();
  EXPECT_EQ(filesIn(uploads_.path()), 0u) << "a file goes with the last copy of its item";
}

// Requests without the token, with a wrong token, or from another origin get 403. A pick id made
// of encoded .. segments gets 400, and neither case nor the oversized chunked upload leaves a
// file.
TEST_F(HostServerTest, UploadsNeedTheTokenAndAreCutOffAtTheCapMidStream) {
  const std::string query = "/upload?control=c9&pick=p2&kind=photo&index=0&name=a.jpg";
  auto withoutToken = client().Post(query, "photo", "image/jpeg");
  auto wrongToken = client().Post("/" + std::string(64, 'f') + query, "photo", "image/jpeg");
  auto foreign =
      client().Post(underToken(query), {{"Origin", "http://evil.example"}}, "photo", "image/jpeg");
  ASSERT_TRUE(withoutToken && wrongToken && foreign);
  EXPECT_EQ(withoutToken->status, 403);
  EXPECT_EQ(wrongToken->status, 403);
  EXPECT_EQ(foreign->status, 403);

  // No length announced: the cap is found while the bytes arrive.
  std::string chunk(8 * 1024, 'x');
  std::string chunked = requestHead("POST", query) + "Transfer-Encoding: chunked\r\n\r\n";
  for (int i = 0; i < 16; ++i) chunked += "2000\r\n" + chunk + "\r\n";
  chunked += "0\r\n\r\n";
  RawConnection byChunks(port_);
  byChunks.send(chunked);
  EXPECT_TRUE(byChunks.readUntilClosed().starts_with("HTTP/1.1 413"));
  EXPECT_EQ(filesIn(uploads_.path()), 0u);

  auto malformed = client().Post(underToken("/upload?control=c9&pick=..%2F..&kind=photo&index=0"),
                                 "photo", "image/jpeg");
  ASSERT_TRUE(malformed);
  EXPECT_EQ(malformed->status, 400);
  EXPECT_EQ(filesIn(uploads_.path()), 0u);
}

// About 300 KiB of varied bytes are served whole under the offered type, while a control with no
// offer answers 404. Each completed download reports its control, so the two downloads here give
// c5 twice.
TEST_F(HostServerTest, ADownloadStreamsTheFileUnderItsNameAndReportsDelivery) {
  std::string bytes;
  for (int i = 0; i < 300 * 1024; ++i) bytes += static_cast<char>(i * 7);
  writeFile(outside_.path() / "backup.zip", bytes);
  received_.offer("c5",
                  FileDownload{.file = outside_.path() / "backup.zip",
                               .fileName = "ombri \"backup\" \xE2\x80\x94 \xC3\xA9t\xC3\xA9.zip",
                               .contentType = "application/zip"});
  auto unknown = get("/download?control=c6");
  ASSERT_TRUE(unknown);
  EXPECT_EQ(unknown->status, 404);

  auto download = get("/download?control=c5");
  ASSERT_TRUE(download);
  EXPECT_EQ(download->status, 200);
  EXPECT_EQ(download->body, bytes);
  EXPECT_EQ(download->get_header_value("Content-Type"), "application/zip");
  // Read raw: the test client decodes percent signs in header values.
  RawConnection raw(port_);
  raw.send(requestHead("GET", "/download?control=c5") + "Connection: close\r\n\r\n");
  EXPECT_NE(raw.readUntilClosed().find(
                "\r\nContent-Disposition: attachment; filename=\"ombri _backup_ _ _t_.zip\"; "
                "filename*=UTF-8''ombri%20%22backup%22%20%E2%80%94%20%C3%A9t%C3%A9.zip\r\n"),
            std::string::npos);
  auto deadline = std::chrono::steady_clock::now() +
                  std::chrono::duration<double>(ombri::test::kPatienceSeconds);
  // Delivery reports can come after the responses have been read, so the test polls until two
  // arrive or the deadline passes.
  while (received_.delivered().size() < 2 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::yield();
  }
  EXPECT_EQ(received_.delivered(), (std::vector<std::string>{"c5", "c5"}));
}

// sendOpenURL posts to the host behind a parsed printed address. Success reaches the program. A
// bad address comes back as an error naming HTTP 400, and a wrong token as an error naming HTTP
// 403.
TEST_F(HostServerTest, AProgramHandsAnAddressToTheHostBehindAPrintedAddress) {
  auto host = HostAddress::parse("http://127.0.0.1:" + std::to_string(port_) + "/?token=" + token_);
  ASSERT_TRUE(host);
  EXPECT_EQ(host->pageAddress(), "http://127.0.0.1:" + std::to_string(port_) + "/" + token_ + "/");
  auto sent = sendOpenURL(*host, "ombrirecipes://recipe/A01");
  EXPECT_TRUE(sent) << sent.error();
  EXPECT_EQ(received_.addresses(), (std::vector<std::string>{"ombrirecipes://recipe/A01"}));

  auto refused = sendOpenURL(*host, "not an address");
  ASSERT_FALSE(refused);
  EXPECT_NE(refused.error().find("HTTP 400"), std::string::npos) << refused.error();
  HostAddress wrongToken{port_, std::string(64, 'a')};
  auto forbidden = sendOpenURL(wrongToken, "ombrirecipes://recipe/A01");
  ASSERT_FALSE(forbidden);
  EXPECT_NE(forbidden.error().find("HTTP 403"), std::string::npos);
  EXPECT_EQ(forbidden.error().find(wrongToken.token), std::string::npos) << "no token in messages";
  EXPECT_EQ(received_.addresses().size(), 1u);
}

}  // namespace
}  // namespace platform::ui::host
