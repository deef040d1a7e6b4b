/*
 * Drives a running HostServer over loopback HTTP with httplib clients and checks what it refuses
 * and what it serves. The areas covered are the token check by query, cookie or header together
 * with the Host and Origin checks, the page and its headers, posted actions, widths and addresses,
 * the event stream of frames, and the picture, image and asset routes. Each test gets a fresh
 * fixture that publishes a first frame, fills a pictures folder and an outside folder, generates a
 * token and starts the server on the port it reports. Received is wired in as the server's
 * callbacks, so a test reads back what reached the program once its requests return; its mutex is
 * there because the callbacks run on the server's threads.
 */
#include <gtest/gtest.h>
#include <vips/vips.h>

#include <filesystem>
#include <fstream>
#include <mutex>

#include "platform/log/Log.h"
#include "platform/ui/host/HostServer.h"
#include "tests/support-http/LoopbackServer.h"
#include "tests/support/TemporaryDirectory.h"
#include "tests/support/TestImages.h"
#include "tests/ui-host/EventReader.h"

namespace platform::ui::host {
namespace {

using ombri::test::pngBytes;

using ombri::test::TemporaryDirectory;

// Writes the bytes verbatim in binary mode; the temporary stream is flushed and closed at the end
// of the statement.
void writeFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// What the server handed on to the program, recorded from the server's threads.
class Received {
 public:
  // Each callback captures this, so the Received object must outlive any server holding them. In
  // the fixture, received_ is declared before server_ and is therefore destroyed after it.
  HostServerCallbacks callbacks() {
    return {
        .action = [this](Action action) { record(actions_, std::move(action)); },
        .width = [this](int width) { record(widths_, width); },
        .openURL = [this](url::Url address) { record(addresses_, address.absoluteString()); },
    };
  }
  // The readers return copies taken under the lock, so a test can inspect them while server
  // threads may still be appending.
  std::vector<Action> actions() const { return read(actions_); }
  std::vector<int> widths() const { return read(widths_); }
  std::vector<std::string> addresses() const { return read(addresses_); }

 private:
  // One mutex guards all three lists, so a recording and a reading of different lists still
  // serialize.
  template <class T>
  void record(std::vector<T>& list, T value) {
    std::lock_guard lock(mutex_);
    list.push_back(std::move(value));
  }
  template <class T>
  std::vector<T> read(const std::vector<T>& list) const {
    std::lock_guard lock(mutex_);
    return list;
  }

  // Mutable so that the const readers can lock it.
  mutable std::mutex mutex_;
  std::vector<Action> actions_;
  std::vector<int> widths_;
  std::vector<std::string> addresses_;
};

class HostServerTest : public testing::Test {
 protected:
  // The first frame is published before start, so any event stream opened later begins with
  // sequence 1. notes.txt gives the folder a regular file that is not a picture, and secret.jpg
  // lies outside it for the escape cases. A fatal assertion here stops the test body from running
  // when token generation or start fails.
  void SetUp() override {
    frames_->publish(Frame{.html = "<p>first frame</p>", .sequence = 1});
    writeFile(pictures_.path() / "A.jpg", jpegBytes_);
    writeFile(pictures_.path() / "notes.txt", "not a picture");
    writeFile(outside_.path() / "secret.jpg", jpegBytes_);
    auto token = AccessToken::generate();
    ASSERT_TRUE(token);
    // The token's text is kept before the token is moved into the server, because cookies and
    // addresses are built from it later.
    token_ = token->text();
    // start yields the bound port or an error text, which is streamed into the failure message.
    auto port = server_.start(std::move(*token));
    ASSERT_TRUE(port) << port.error();
    port_ = *port;
  }

  // A new client for each request; the ten-second read timeout bounds how long a test waits on a
  // server that does not answer.
  httplib::Client client() const {
    httplib::Client client("127.0.0.1", port_);
    client.set_read_timeout(std::chrono::seconds(10));
    return client;
  }
  httplib::Headers withCookie(httplib::Headers headers = {}) const {
    // The cookie name carries the port, as ombri_token_<port>, so the cookie of another port does
    // not match; one refusal case relies on exactly that.
    headers.emplace("Cookie", "ombri_token_" + std::to_string(port_) + "=" + token_);
    return headers;
  }
  httplib::Result postJson(const std::string& path, const std::string& body,
                           httplib::Headers headers = {}) const {
    // Every POST carries the cookie plus any extra headers, such as an Origin.
    return client().Post(path.c_str(), withCookie(std::move(headers)), body, "application/json");
  }
  httplib::Result get(const std::string& path) const {
    return client().Get(path.c_str(), withCookie());
  }

  // A few fixed leading bytes followed by text; the picture tests search bodies for that text to
  // tell whether the file's contents were sent.
  const std::string jpegBytes_ = std::string("\xFF\xD8\xFF\xE0", 4) + "rest of a picture";
  TemporaryDirectory pictures_;
  TemporaryDirectory outside_;
  TemporaryDirectory imageCacheDirectory_;
  // The cache is built on the directory member declared just before it, and members initialize in
  // declaration order, so this order has to stay.
  imagecache::ImageCache imageCache_{imageCacheDirectory_.path()};
  net::HttpClient httpClient_;
  imagecache::ImageDownloader downloader_{imageCache_, httpClient_};
  // Shared with the server; tests publish further frames through it after start.
  std::shared_ptr<FrameStream> frames_ = std::make_shared<FrameStream>();
  Received received_;
  // The title holds angle brackets so the page test can check that they are escaped. The server is
  // constructed after every member it uses and is only started in SetUp.
  HostServer server_{frames_,
                     {.title = "Test <window>",
                      .picturesDirectory = pictures_.path(),
                      .imageDownloader = &downloader_},
                     received_.callbacks()};
  std::string token_;
  int port_ = 0;
};

// Each case either lacks a valid token or carries the right cookie from a place that is not
// allowed. Every one must get 403 with nosniff, and none may reach a callback.
TEST_F(HostServerTest, RefusesRequestsWithoutTheTokenOrFromElsewhere) {
  struct Case {
    const char* what;
    std::string method;
    std::string path;
    httplib::Headers headers;
  };
  std::string port = std::to_string(port_);
  std::string cookie = "ombri_token_" + port + "=" + token_;
  // The prefix case takes 63 characters, so the token text is 64 long, and a same-length wrong
  // value must also fail. With the right cookie, Host must still name this port: a foreign name, a
  // missing port or another port is refused. An Origin of a foreign page, of another local port or
  // the opaque "null" is refused too.
  std::vector<Case> cases = {
      {"page without token", "GET", "/", {}},
      {"page with a wrong token", "GET", "/?token=" + std::string(64, '0'), {}},
      {"page with a token prefix", "GET", "/?token=" + token_.substr(0, 63), {}},
      {"events without token", "GET", "/events", {}},
      {"asset without token", "GET", "/assets/client.js", {}},
      {"picture without token", "GET", "/picture?name=A.jpg", {}},
      {"asset with the token only in its address", "GET", "/assets/client.js?token=" + token_, {}},
      {"action without token", "POST", "/action", {}},
      {"cookie of another port", "GET", "/", {{"Cookie", "ombri_token_1=" + token_}}},
      {"rebound host name", "GET", "/", {{"Cookie", cookie}, {"Host", "evil.example:" + port}}},
      {"host without port", "GET", "/", {{"Cookie", cookie}, {"Host", "127.0.0.1"}}},
      {"host with another port", "GET", "/", {{"Cookie", cookie}, {"Host", "127.0.0.1:1"}}},
      {"post from a foreign page",
       "POST",
       "/action",
       {{"Cookie", cookie}, {"Origin", "http://evil.example"}}},
      {"post from another local port",
       "POST",
       "/width",
       {{"Cookie", cookie}, {"Origin", "http://127.0.0.1:1"}}},
      {"post from an opaque origin", "POST", "/open-url", {{"Cookie", cookie}, {"Origin", "null"}}},
  };
  // The capture is opened before the requests so that the refusal message they log can be checked
  // after the loop.
  platform::log::ScopedLogCapture log;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every POST sends the same body, which supplies the fields each posted route reads:
    // controlId, kind, width and url.
    auto response =
        c.method == "GET"
            ? client().Get(c.path.c_str(), c.headers)
            : client().Post(c.path.c_str(), c.headers,
                            R"({"controlId":"c1","kind":"tap","width":500,"url":"x:y"})",
                            "application/json");
    // This only asserts that an HTTP answer came back at all; the status is checked next.
    ASSERT_TRUE(response);
    EXPECT_EQ(response->status, 403);
    EXPECT_EQ(response->get_header_value("X-Content-Type-Options"), "nosniff");
  }
  EXPECT_TRUE(received_.actions().empty());
  EXPECT_TRUE(received_.widths().empty());
  EXPECT_TRUE(received_.addresses().empty());
  EXPECT_TRUE(log.contains("Refused a request to the window's host: it carries no valid token"));
}

// Besides the printed address, the token is accepted in an X-Ombri-Token header. With the cookie,
// a Host of localhost with this port passes as well as 127.0.0.1. A POST whose Origin is the
// server's own address passes, and so does one with no Origin; both widths arrive in order, 500
// then 400.
TEST_F(HostServerTest, AcceptsTheTokenByCookieHeaderOrOwnOrigin) {
  std::string port = std::to_string(port_);
  auto byHeader = client().Get("/assets/client.js", {{"X-Ombri-Token", token_}});
  auto byLocalhost = client().Get("/", withCookie({{"Host", "localhost:" + port}}));
  auto ownOrigin = postJson("/width", R"({"width":500})", {{"Origin", "http://127.0.0.1:" + port}});
  auto noOrigin = postJson("/width", R"({"width":400})");
  ASSERT_TRUE(byHeader && byLocalhost && ownOrigin && noOrigin);
  EXPECT_EQ(byHeader->status, 200);
  EXPECT_EQ(byLocalhost->status, 200);
  EXPECT_EQ(ownOrigin->status, 204);
  EXPECT_EQ(noOrigin->status, 204);
  EXPECT_EQ(received_.widths(), (std::vector<int>{500, 400}));
}

// Loading /?token=… is the case where the response must set the ombri_token_<port> cookie, scoped
// to path / as HttpOnly and SameSite=Strict.
TEST_F(HostServerTest, ThePrintedAddressLoadsThePageWithTheFrameAndHandsOverTheCookie) {
  auto response = client().Get(("/?token=" + token_).c_str());
  ASSERT_TRUE(response);
  ASSERT_EQ(response->status, 200);
  const std::string& page = response->body;
  EXPECT_TRUE(page.starts_with("<!doctype html>"));
  EXPECT_NE(page.find("<title>Test &lt;window&gt;</title>"), std::string::npos);
  EXPECT_NE(page.find(R"(<link rel="stylesheet" href="/assets/ui.css">)"), std::string::npos);
  EXPECT_NE(page.find(R"(<script src="/assets/morphdom.js" defer></script>)"), std::string::npos);
  EXPECT_NE(page.find(R"(<script src="/assets/client.js" defer></script>)"), std::string::npos);
  // The frame published in SetUp is embedded in ui-root, with its sequence 1 as data-sequence.
  EXPECT_NE(page.find(R"(<div id="ui-root" data-sequence="1"><p>first frame</p></div>)"),
            std::string::npos);
  // No inline script element may appear, in keeping with a script-src of 'self' only.
  EXPECT_EQ(page.find("<script>"), std::string::npos);
  EXPECT_EQ(response->get_header_value("Content-Type"), "text/html; charset=utf-8");
  EXPECT_EQ(response->get_header_value("Set-Cookie"), "ombri_token_" + std::to_string(port_) + "=" +
                                                          token_ +
                                                          "; Path=/; HttpOnly; SameSite=Strict");
  std::string policy = response->get_header_value("Content-Security-Policy");
  EXPECT_NE(policy.find("default-src 'self'"), std::string::npos);
  EXPECT_NE(policy.find("img-src 'self' data:"), std::string::npos);
  EXPECT_NE(policy.find("script-src 'self';"), std::string::npos);
  EXPECT_EQ(response->get_header_value("X-Content-Type-Options"), "nosniff");
  EXPECT_EQ(response->get_header_value("Referrer-Policy"), "no-referrer");
  // Exactly one Cache-Control header is expected, not only a matching value.
  EXPECT_EQ(response->get_header_value_count("Cache-Control"), 1u);
  EXPECT_EQ(response->get_header_value("Cache-Control"), "no-store");
}

// Posted actions decode into Action values: a tap without a value gets an empty value, and text
// keeps its characters without escaping.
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
  };
  // Each body must get 400 without reaching a callback. The cases are: not an object, a missing,
  // empty or non-string controlId, an unknown kind, and a non-string value. Then a width that is
  // text, zero, 1e12 or missing, and an address that does not parse or is not a string.
  const Case malformed[] = {
      {"/action", "not json"},
      {"/action", R"(["c1","tap"])"},
      {"/action", R"({"kind":"tap"})"},
      {"/action", R"({"controlId":"","kind":"tap"})"},
      {"/action", R"({"controlId":"c1","kind":"explode"})"},
      {"/action", R"({"controlId":"c1","kind":"toggle","value":true})"},
      {"/action", R"({"controlId":7,"kind":"tap"})"},
      {"/width", R"({"width":"wide"})"},
      {"/width", R"({"width":0})"},
      {"/width", R"({"width":1e12})"},
      {"/width", "{}"},
      {"/open-url", R"({"url":"not an address"})"},
      {"/open-url", R"({"url":42})"},
  };
  for (const Case& c : malformed) {
    SCOPED_TRACE(std::string(c.path) + " " + c.body);
    auto response = postJson(c.path, c.body);
    ASSERT_TRUE(response);
    EXPECT_EQ(response->status, 400);
  }
  // The counts are unchanged from the accepted posts above: two actions, no widths and one
  // address.
  EXPECT_EQ(received_.actions().size(), 2u);
  EXPECT_TRUE(received_.widths().empty());
  EXPECT_EQ(received_.addresses().size(), 1u);
}

// EventReader opens /events with the cookie and collects server-sent events, each carrying a
// frame's sequence as id and its HTML as data. The second frame has a line break inside, and it
// must come back whole.
TEST_F(HostServerTest, EventStreamsStartWithTheNewestFrameAndGetEveryLaterOne) {
  EventReader reader(port_, withCookie());
  ASSERT_TRUE(reader.waitForEvents(1));
  frames_->publish(Frame{.html = "<p>second</p>\n<p>lines</p>", .sequence = 2});
  ASSERT_TRUE(reader.waitForEvents(2));
  auto events = reader.events();
  EXPECT_EQ(events[0].id, "1");
  EXPECT_EQ(events[0].data, "<p>first frame</p>");
  EXPECT_EQ(events[1].id, "2");
  EXPECT_EQ(events[1].data, "<p>second</p>\n<p>lines</p>");

  // A page that reconnects gets the frame it may have missed at once.
  EventReader reconnected(port_, withCookie());
  // The newest frame at connection time is sequence 2, so the reconnected stream's first event is
  // that one, not the first.
  ASSERT_TRUE(reconnected.waitForEvents(1));
  EXPECT_EQ(reconnected.events()[0].id, "2");

  // Stopping the server must end both open streams.
  server_.stop();
  EXPECT_TRUE(reader.waitForEnd());
  EXPECT_TRUE(reconnected.waitForEnd());
}

// Filling kMaximumEventStreams streams leaves one more /events refused with 503, while ordinary
// requests still succeed.
TEST_F(HostServerTest, RefusesEventStreamsBeyondTheLimit) {
  std::vector<std::unique_ptr<EventReader>> readers;
  for (std::size_t i = 0; i < HostServer::kMaximumEventStreams; ++i) {
    readers.push_back(std::make_unique<EventReader>(port_, withCookie()));
    // Waiting for each stream's first event makes sure the server holds it before the next one
    // opens.
    ASSERT_TRUE(readers.back()->waitForEvents(1));
  }
  auto refused = get("/events");
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->status, 503);
  auto page = get("/");  // the page and its requests still get threads
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200);
}

// Names with separators, encoded separators, a backslash, an encoded null or dot names are
// refused. So are a subfolder, a symlink to a file outside, a missing file and a non-picture file.
// Each gets 404, and no refused body may contain the picture's bytes.
TEST_F(HostServerTest, PicturesAreServedOnlyFromRegularFilesDirectlyInsideTheFolder) {
  std::filesystem::create_directory(pictures_.path() / "folder");
  writeFile(pictures_.path() / "folder" / "B.jpg", jpegBytes_);
  // link.jpg sits in the folder but points at secret.jpg outside it, so a check on the name alone
  // would let it through.
  std::filesystem::create_symlink(outside_.path() / "secret.jpg", pictures_.path() / "link.jpg");
  // A relative name climbing into the sibling temporary directory, such as ../<outside folder
  // name>/secret.jpg.
  std::string outsideName = "../" + outside_.path().filename().string() + "/secret.jpg";
  const char* refused[] = {
      "",           ".",         "..",         "../A.jpg", "folder/B.jpg", "folder%2FB.jpg",
      "..%2FA.jpg", "folder\\B", "A.jpg%00.x", "folder",   "link.jpg",     "missing.jpg",
      "notes.txt",
  };
  platform::log::ScopedLogCapture log;
  // Copied into a std::string for concatenation; the empty name requests /picture?name= with no
  // value.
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
  // Checked once after all the refused names; at least one of them must have logged the escape
  // message.
  EXPECT_TRUE(log.contains("Refused a picture name that could leave the pictures folder"));

  auto served = get("/picture?name=A.jpg");
  ASSERT_TRUE(served);
  EXPECT_EQ(served->status, 200);
  EXPECT_EQ(served->get_header_value("Content-Type"), "image/jpeg");
  EXPECT_EQ(served->body, jpegBytes_);
}

// Only web addresses are fetched: a bare path, the file, javascript, data and ftp schemes and an
// address with no host all get 404 without the loopback server being hit. A cached address is
// answered from the image cache. A downloaded one is served with the type of its bytes, image/png,
// even though its server claimed text/plain.
TEST_F(HostServerTest, ImagesComeOnlyFromWebAddressesAndAreServedAsWhatTheyAre) {
  ombri::test::LoopbackServer web;
  std::atomic<int> hits{0};
  std::string png = pngBytes();
  // Counts every request the loopback server sees, whatever its path.
  web.server().Get(R"(/(.*))", [&](const httplib::Request&, httplib::Response& response) {
    ++hits;
    response.set_content(png, "text/plain");  // the server's word is not taken
  });
  web.start();
  std::string cached = "https://photos.example/cached.jpg";
  // The bytes are stored in the cache under this address first, so serving it needs no network.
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
    // Addresses are query-encoded so that characters such as ':' and '/' arrive as one parameter
    // value.
    auto response = get("/image?url=" + httplib::detail::encode_query_param(address));
    ASSERT_TRUE(response);
    EXPECT_EQ(response->status, 404);
  }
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
  // hits is 1: the cached address never touched the network and only the download did.
  EXPECT_EQ(hits, 1);
}

// Each asset must come with its content type. An unknown symbol name still gets 200 with a body
// containing bi-square. Encoded separators in a symbol name, a missing asset and a path climbing
// out of assets get 404.
TEST_F(HostServerTest, AssetsAreServedWithTheirTypes) {
  struct Case {
    std::string path;
    int status;
    std::string contentType;
    std::string contains;
  };
  const Case cases[] = {
      {"/assets/client.js", 200, "text/javascript; charset=utf-8", "new EventSource('/events')"},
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
    // Error responses are checked for their status only.
    if (c.status != 200) continue;
    EXPECT_EQ(response->get_header_value("Content-Type"), c.contentType);
    // An empty expected string is found at position 0, so the CSS case checks only its status and
    // type.
    EXPECT_NE(response->body.find(c.contains), std::string::npos);
  }
}

}  // namespace
}  // namespace platform::ui::host
