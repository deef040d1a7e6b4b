/*
 * Tests HttpClient against local servers: a fixture server with routes for plain, missing, empty,
 * large, chunked, redirecting, badly encoded, trickling and stalling answers, plus servers built
 * inside single tests for TLS, keep-alive and redirect checks, and a port that never answers.
 * fetch builds a client for one request and destroys it before returning. Recorder turns the
 * asynchronous completion into a waitable Outcome while counting every call. Tests check
 * completion arguments, error codes and descriptions, which requests reached a server by hit
 * counters, and the headers and body the server received.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/net/HttpClient.h"
#include "tests/support/Gate.h"
#include "tests/support/LoopbackServer.h"

namespace platform::net {
namespace {

using ombri::test::Gate;
using ombri::test::LoopbackServer;
using namespace std::chrono_literals;

// Holds the three completion arguments plus the thread the completion ran on, so tests can check
// it did not run on the caller's thread.
struct Outcome {
  std::optional<std::string> body;
  std::optional<HttpResponse> response;
  std::optional<NetError> error;
  std::thread::id thread;
};

// Records every completion call, so a test can check there was exactly one.
struct Recorder {
  std::atomic<int> calls{0};
  std::promise<Outcome> first;

  // Only the first call fills the promise, since setting a promise twice throws; later calls only
  // raise the count.
  HttpClient::Completion completion() {
    return [this](std::optional<std::string> body, std::optional<HttpResponse> response,
                  std::optional<NetError> error) {
      if (calls.fetch_add(1) == 0) {
        first.set_value(
            {std::move(body), std::move(response), std::move(error), std::this_thread::get_id()});
      }
    };
  }

  Outcome wait() {
    auto future = first.get_future();
    // Waits at most 20 seconds; on time-out it records a failure and returns an empty Outcome,
    // whose empty optionals make the caller's checks fail.
    if (future.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
      ADD_FAILURE() << "completion never called";
      return {};
    }
    return future.get();
  }
};

// Runs one request on a client of its own; the client is gone (its thread joined) on return,
// so the call count is final.
Outcome fetch(HttpRequest request, int* calls = nullptr) {
  Recorder recorder;
  Outcome outcome;
  {
    HttpClient client;
    client.get(std::move(request), recorder.completion());
    outcome = recorder.wait();
  }
  if (calls) *calls = recorder.calls.load();
  return outcome;
}

// A TCP port on 127.0.0.1 that accepts connections into its backlog and never answers.
class SilentPort {
 public:
  // Binds port zero on loopback so the system picks a free port, then reads it back with
  // getsockname. The kernel completes connections into the backlog of 8, but nothing ever accepts
  // or answers them.
  SilentPort() : socket_(::socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(socket_, 8);
    socklen_t length = sizeof address;
    ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
  }
  ~SilentPort() { ::close(socket_); }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

 private:
  int socket_;
  int port_ = 0;
};

class HttpClientTest : public testing::Test {
 protected:
  void SetUp() override {
    server_.server().Get("/hello",
                         [this](const httplib::Request& request, httplib::Response& response) {
                           // The handler runs on a server thread, so the request is stored under
                           // mutex_ for lastHeader to read.
                           ++hits_;
                           std::lock_guard lock(mutex_);
                           lastRequest_ = request;
                           response.set_header("X-Recipe", "Kodachrome");
                           response.set_content("hello body", "text/plain");
                         });
    server_.server().Get("/missing", [](const httplib::Request&, httplib::Response& response) {
      response.status = 404;
      response.set_content("not here", "text/plain");
    });
    // Status 200 with no body bytes at all.
    server_.server().Get("/empty", [](const httplib::Request&, httplib::Response& response) {
      response.status = 200;
    });
    server_.server().Get("/big", [](const httplib::Request&, httplib::Response& response) {
      response.set_content(std::string(10000, 'x'), "application/octet-stream");
    });
    // The provider is called with the number of bytes written so far; it sends 1000-byte chunks
    // until 100000 bytes, with no length announced ahead.
    server_.server().Get("/big-chunked", [](const httplib::Request&, httplib::Response& response) {
      response.set_chunked_content_provider("application/octet-stream",
                                            [](size_t offset, httplib::DataSink& sink) {
                                              if (offset >= 100000) {
                                                sink.done();
                                                return true;
                                              }
                                              const std::string chunk(1000, 'y');
                                              return sink.write(chunk.data(), chunk.size());
                                            });
    });
    server_.server().Get("/old", [](const httplib::Request&, httplib::Response& response) {
      response.set_redirect("/hello");
    });
    server_.server().Get("/loop", [](const httplib::Request&, httplib::Response& response) {
      response.set_redirect("/loop");
    });
    server_.server().Get("/to-file", [](const httplib::Request&, httplib::Response& response) {
      response.set_redirect("file:///etc/passwd");
    });
    server_.server().Get("/bad-gzip", [](const httplib::Request&, httplib::Response& response) {
      response.set_header("Content-Encoding", "gzip");
      response.set_content("this is not gzip at all", "application/octet-stream");
    });
    // Ten bytes over four seconds, one every 0.4 s: longer in all than the time-out of the
    // test that reads it, each gap far shorter.
    server_.server().Get("/trickle", [](const httplib::Request&, httplib::Response& response) {
      response.set_chunked_content_provider("application/octet-stream",
                                            [](size_t offset, httplib::DataSink& sink) {
                                              if (offset >= 10) {
                                                sink.done();
                                                return true;
                                              }
                                              std::this_thread::sleep_for(400ms);
                                              return sink.write("x", 1);
                                            });
    });
    // A first piece of body, then nothing until the gate opens.
    server_.server().Get("/stall", [this](const httplib::Request&, httplib::Response& response) {
      response.set_chunked_content_provider("application/octet-stream",
                                            [this](size_t offset, httplib::DataSink& sink) {
                                              // Offset 0 sends five bytes; the next call, at
                                              // offset 5, blocks in gate_.pass() until the gate
                                              // opens.
                                              if (offset == 0) return sink.write("start", 5);
                                              gate_.pass();
                                              sink.done();
                                              return true;
                                            });
    });
    server_.start();
  }

  // Releases a handler held at the stall route, so server_ can stop after the test.
  void TearDown() override { gate_.open(); }

  std::string lastHeader(const std::string& name) {
    std::lock_guard lock(mutex_);
    return lastRequest_.get_header_value(name);
  }

  Gate gate_;
  LoopbackServer server_;
  std::atomic<int> hits_{0};
  std::mutex mutex_;
  httplib::Request lastRequest_;
};

TEST_F(HttpClientTest, DeliversBodyStatusHeadersAndFinalAddressOnceOnItsOwnThread) {
  int calls = 0;
  const Outcome outcome = fetch({.url = server_.url("/hello")}, &calls);

  EXPECT_EQ(calls, 1);
  // The completion runs off the calling thread, and the header lookup ignores case.
  EXPECT_NE(outcome.thread, std::this_thread::get_id());
  EXPECT_FALSE(outcome.error);
  ASSERT_TRUE(outcome.body);
  EXPECT_EQ(*outcome.body, "hello body");
  ASSERT_TRUE(outcome.response);
  EXPECT_EQ(outcome.response->statusCode, 200);
  EXPECT_EQ(outcome.response->url, server_.url("/hello"));
  EXPECT_EQ(outcome.response->header("x-recipe"), "Kodachrome");
}

TEST_F(HttpClientTest, ErrorStatusArrivesAsResponseWithoutError) {
  const Outcome outcome = fetch({.url = server_.url("/missing")});

  EXPECT_FALSE(outcome.error);
  ASSERT_TRUE(outcome.response);
  EXPECT_EQ(outcome.response->statusCode, 404);
  // A 404 is a response, not an error, and its body is still delivered.
  EXPECT_EQ(outcome.body, "not here");
}

TEST_F(HttpClientTest, ResponseWithoutBodyBytesGivesNoBody) {
  const Outcome outcome = fetch({.url = server_.url("/empty")});

  EXPECT_FALSE(outcome.error);
  // Zero body bytes give no body at all rather than an empty string.
  EXPECT_FALSE(outcome.body);
  ASSERT_TRUE(outcome.response);
  EXPECT_EQ(outcome.response->statusCode, 200);
}

TEST_F(HttpClientTest, FollowsRedirectsAndReportsTheFinalAddress) {
  const Outcome outcome = fetch({.url = server_.url("/old")});

  EXPECT_FALSE(outcome.error);
  EXPECT_EQ(outcome.body, "hello body");
  ASSERT_TRUE(outcome.response);
  EXPECT_EQ(outcome.response->url, server_.url("/hello"));
  EXPECT_EQ(outcome.response->header("X-Recipe"), "Kodachrome");  // headers of the final answer
}

TEST_F(HttpClientTest, FailedTransfersCarryTheMatchingCode) {
  // The loop redirects to itself, so three redirects are followed before giving up. The two
  // oversized bodies test the cap both with a declared length and with chunks whose total is known
  // only while reading.
  const struct {
    const char* name;
    HttpRequest request;
    NetErrorCode code;
  } cases[] = {
      {"endless redirects",
       {.url = server_.url("/loop"), .maximumRedirects = 3},
       NetErrorCode::httpTooManyRedirects},
      {"redirect to a file", {.url = server_.url("/to-file")}, NetErrorCode::unsupportedURL},
      {"body over the cap with a length",
       {.url = server_.url("/big"), .maximumBodyBytes = 1000},
       NetErrorCode::dataLengthExceedsMaximum},
      {"chunked body over the cap",
       {.url = server_.url("/big-chunked"), .maximumBodyBytes = 5000},
       NetErrorCode::dataLengthExceedsMaximum},
      {"content encoding that does not decode",
       {.url = server_.url("/bad-gzip")},
       NetErrorCode::cannotDecodeContentData},
  };
  for (const auto& c : cases) {
    const Outcome outcome = fetch(c.request);
    ASSERT_TRUE(outcome.error) << c.name;
    EXPECT_EQ(outcome.error->code, c.code) << c.name;
    // The description is exactly the standard text describe gives for the code.
    EXPECT_EQ(outcome.error->description, describe(c.code)) << c.name;
    EXPECT_FALSE(outcome.body) << c.name;
  }
}

TEST_F(HttpClientTest, BodyExactlyAtTheCapIsAccepted) {
  // A body of exactly maximumBodyBytes is accepted, so the cap is inclusive.
  const Outcome outcome = fetch({.url = server_.url("/big"), .maximumBodyBytes = 10000});

  EXPECT_FALSE(outcome.error);
  ASSERT_TRUE(outcome.body);
  EXPECT_EQ(outcome.body->size(), 10000u);
}

TEST_F(HttpClientTest, RefusesAddressesOtherThanHttpWithoutTouchingTheNetwork) {
  // Text without a scheme, plain words and an empty string are badURL; a scheme other than http or
  // https is unsupportedURL.
  const struct {
    std::string url;
    NetErrorCode code;
  } cases[] = {
      {"ftp://127.0.0.1:" + std::to_string(server_.port()) + "/hello",
       NetErrorCode::unsupportedURL},
      {"file:///etc/passwd", NetErrorCode::unsupportedURL},
      {"ombrirecipes://recipe/12", NetErrorCode::unsupportedURL},
      {"127.0.0.1:" + std::to_string(server_.port()) + "/hello", NetErrorCode::badURL},
      {"not an address", NetErrorCode::badURL},
      {"", NetErrorCode::badURL},
  };
  for (const auto& c : cases) {
    int calls = 0;
    const Outcome outcome = fetch({.url = c.url}, &calls);
    // Even with no network use, the completion comes exactly once and not inline on the calling
    // thread.
    EXPECT_EQ(calls, 1) << c.url;
    EXPECT_NE(outcome.thread, std::this_thread::get_id()) << c.url;
    ASSERT_TRUE(outcome.error) << c.url;
    EXPECT_EQ(outcome.error->code, c.code) << c.url;
    EXPECT_FALSE(outcome.response) << c.url;
  }
  EXPECT_EQ(hits_.load(), 0);
}

TEST_F(HttpClientTest, IgnoringCachesAsksEveryCacheOnTheWayToRevalidate) {
  (void)fetch({.url = server_.url("/hello"),
               .cachePolicy = CachePolicy::reloadIgnoringLocalAndRemoteCacheData});
  // Each fetch uses a new client; the second shows the default policy sends neither header.
  EXPECT_EQ(lastHeader("Cache-Control"), "no-cache");
  EXPECT_EQ(lastHeader("Pragma"), "no-cache");

  (void)fetch({.url = server_.url("/hello")});
  EXPECT_EQ(lastHeader("Cache-Control"), "");
  EXPECT_EQ(lastHeader("Pragma"), "");
}

TEST_F(HttpClientTest, PostSendsTheBodyWithItsTypeAtOnce) {
  std::string received;
  std::string method;
  std::string type;
  std::string expect;
  server_.server().Post("/open", [&](const httplib::Request& request, httplib::Response& response) {
    std::lock_guard lock(mutex_);
    received = request.body;
    method = request.method;
    type = request.get_header_value("Content-Type");
    expect = request.get_header_value("Expect");
    response.status = 204;
  });
  // Larger than curl's own threshold for asking "Expect: 100-continue".
  std::string body = R"({"url":")" + std::string(2 * 1024 * 1024, 'a') + "\"}";
  Recorder recorder;
  {
    HttpClient client;
    client.post({.url = server_.url("/open")}, {.contentType = "application/json", .bytes = body},
                recorder.completion());
    Outcome outcome = recorder.wait();
    EXPECT_FALSE(outcome.error);
    ASSERT_TRUE(outcome.response);
    EXPECT_EQ(outcome.response->statusCode, 204);
  }
  // The response arrived, so the handler has finished; the lock still orders these reads after its
  // writes.
  std::lock_guard lock(mutex_);
  EXPECT_EQ(method, "POST");
  EXPECT_EQ(type, "application/json");
  // An empty Expect header shows the body went with the request, without waiting for a 100
  // Continue answer.
  EXPECT_EQ(expect, "");
  EXPECT_EQ(received, body);
}

TEST_F(HttpClientTest, TheTimeOutLimitsWaitingSoASlowTransferThatKeepsReceivingSucceeds) {
  // Ten 0.4 s gaps make four seconds in all, more than the three-second time-out, yet the transfer
  // succeeds. The time-out bounds a wait with nothing received, not the whole transfer.
  const Outcome outcome = fetch({.url = server_.url("/trickle"), .timeoutSeconds = 3});

  EXPECT_FALSE(outcome.error) << outcome.error->description;
  EXPECT_EQ(outcome.body, std::string(10, 'x'));
}

TEST_F(HttpClientTest, ATransferThatReceivesNothingForTheTimeOutTimesOut) {
  // After the five-byte start nothing arrives for 1.5 s, so the request times out.
  const Outcome outcome = fetch({.url = server_.url("/stall"), .timeoutSeconds = 1.5});

  ASSERT_TRUE(outcome.error);
  EXPECT_EQ(outcome.error->code, NetErrorCode::timedOut);
  EXPECT_EQ(outcome.error->description, "The request timed out.");
  EXPECT_FALSE(outcome.body);
  EXPECT_EQ(gate_.arrivals(), 1);  // it stopped while the server still held the rest
}

TEST_F(HttpClientTest, PublicOnlyRequestsReachNoFormOfThisMachinesAddresses) {
  const std::string port = std::to_string(server_.port());
  // Each spelling is resolved before the check, so the description names the resolved address, and
  // localhost gives only the kind. The last case is refused at its first hop, before any redirect.
  const struct {
    std::string url;
    std::string named;  // in the description
  } cases[] = {
      {"http://127.0.0.1:" + port + "/hello", "127.0.0.1, a loopback address"},
      {"http://2130706433:" + port + "/hello", "127.0.0.1, a loopback address"},
      {"http://0x7f.1:" + port + "/hello", "127.0.0.1, a loopback address"},
      {"http://localhost:" + port + "/hello", "a loopback address"},
      {"http://[::1]:" + port + "/hello", "::1, a loopback address"},
      {"http://[::ffff:127.0.0.1]:" + port + "/hello", "::ffff:127.0.0.1, a loopback address"},
      {"http://0.0.0.0:" + port + "/hello", "0.0.0.0, an unspecified address"},
      {server_.url("/old"), "127.0.0.1, a loopback address"},
  };
  for (const auto& c : cases) {
    const Outcome outcome = fetch({.url = c.url, .addressPolicy = AddressPolicy::publicOnly});
    ASSERT_TRUE(outcome.error) << c.url;
    EXPECT_EQ(outcome.error->code, NetErrorCode::addressNotPermitted) << c.url;
    EXPECT_NE(outcome.error->description.find(c.named), std::string::npos)
        << outcome.error->description;
    EXPECT_NE(outcome.error->description.find("public addresses only"), std::string::npos);
    EXPECT_FALSE(outcome.response) << c.url;
  }
  // No spelling reached the server.
  EXPECT_EQ(hits_.load(), 0);

  // The same server is reachable with AddressPolicy::any; earlier tests show that a request
  // without a policy also reaches loopback.
  const Outcome permitted =
      fetch({.url = server_.url("/hello"), .addressPolicy = AddressPolicy::any});
  EXPECT_EQ(permitted.body, "hello body");
}

TEST(HttpClientAddressPolicyTest, AConnectionKeptFromAPermissiveRequestCarriesNoPublicOnlyOne) {
  LoopbackServer server;
  // Keep-alive lets the first request leave its connection open. The public-only request must
  // still be checked and refused rather than reuse that connection, so hits stays 1.
  server.server().set_keep_alive_max_count(10);
  std::atomic<int> hits{0};
  server.server().Get("/a", [&hits](const httplib::Request&, httplib::Response& response) {
    ++hits;
    response.set_content("a", "text/plain");
  });
  server.start();
  HttpClient client;
  Recorder permissive;
  Recorder publicOnly;

  client.get({.url = server.url("/a")}, permissive.completion());
  EXPECT_EQ(permissive.wait().body, "a");
  client.get({.url = server.url("/a"), .addressPolicy = AddressPolicy::publicOnly},
             publicOnly.completion());
  const Outcome refused = publicOnly.wait();

  ASSERT_TRUE(refused.error);
  EXPECT_EQ(refused.error->code, NetErrorCode::addressNotPermitted);
  EXPECT_EQ(hits.load(), 1);
}

TEST(HttpClientRedirectTest, PlainAddressesMayRedirectToSecureOnes) {
  LoopbackServer secure(ombri::test::LoopbackScheme::httpsSelfSigned);
  secure.start();
  LoopbackServer plain;
  plain.server().Get("/up", [&secure](const httplib::Request&, httplib::Response& response) {
    response.set_redirect(secure.url("/"));
  });
  plain.start();

  // The secure server has no route to answer, so only a followed redirect can produce the
  // certificate error.
  const Outcome outcome = fetch({.url = plain.url("/up")});

  // Followed: the secure server's certificate is what stopped it.
  ASSERT_TRUE(outcome.error);
  EXPECT_EQ(outcome.error->code, NetErrorCode::serverCertificateUntrusted);
}

TEST(HttpClientFailureTest, ServerThatNeverAnswersTimesOut) {
  SilentPort port;
  // The kernel accepts the connection but no answer comes, so the one-second time-out fires.
  const Outcome outcome = fetch({.url = port.url(), .timeoutSeconds = 1});

  ASSERT_TRUE(outcome.error);
  EXPECT_EQ(outcome.error->code, NetErrorCode::timedOut);
  EXPECT_EQ(outcome.error->description, "The request timed out.");
}

TEST(HttpClientFailureTest, TlsPeersAreVerified) {
  LoopbackServer selfSigned(ombri::test::LoopbackScheme::httpsSelfSigned);
  std::atomic<int> hits{0};
  selfSigned.server().Get("/", [&hits](const httplib::Request&, httplib::Response& response) {
    ++hits;
    response.set_content("secret", "text/plain");
  });
  selfSigned.start();
  LoopbackServer plain;
  plain.start();

  const Outcome untrusted = fetch({.url = selfSigned.url("/")});
  ASSERT_TRUE(untrusted.error);
  // The handshake fails before any request is sent, so the handler never runs.
  EXPECT_EQ(untrusted.error->code, NetErrorCode::serverCertificateUntrusted);
  EXPECT_FALSE(untrusted.body);
  EXPECT_EQ(hits.load(), 0);

  // An https URL aimed at the plain server fails during the handshake instead.
  const Outcome notTls = fetch({.url = "https://127.0.0.1:" + std::to_string(plain.port()) + "/"});
  ASSERT_TRUE(notTls.error);
  EXPECT_EQ(notTls.error->code, NetErrorCode::secureConnectionFailed);
}

TEST(HttpClientFailureTest, ClosedPortCannotConnect) {
  std::string url;
  {
    // The server is destroyed at the end of this block, so its port is closed by the time it is
    // fetched.
    LoopbackServer closed;
    closed.start();
    url = closed.url("/");
  }
  const Outcome outcome = fetch({.url = url});

  ASSERT_TRUE(outcome.error);
  EXPECT_EQ(outcome.error->code, NetErrorCode::cannotConnectToHost);
  EXPECT_EQ(outcome.error->description, "Could not connect to the server.");
}

TEST(HttpClientFailureTest, CancelledAndAbandonedRequestsCompleteOnceAsCancelled) {
  SilentPort port;
  Recorder cancelled;
  Recorder abandoned;
  Recorder startedWhileStopping;
  {
    HttpClient client;
    // Neither request can finish by itself at the silent port: the first ends only by cancel(id),
    // the second only when the client is destroyed.
    const auto id = client.get({.url = port.url()}, cancelled.completion());
    client.get({.url = port.url()},
               [&](std::optional<std::string> body, std::optional<HttpResponse> response,
                   std::optional<NetError> error) {
                 // This completion runs while the client is being destroyed and starts a new
                 // request; that request must still complete once, as cancelled.
                 client.get({.url = port.url()}, startedWhileStopping.completion());
                 abandoned.completion()(std::move(body), std::move(response), std::move(error));
               });
    client.cancel(id);
    const Outcome outcome = cancelled.wait();
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->code, NetErrorCode::cancelled);
    client.cancel(id);  // already finished: nothing happens
  }
  // Leaving the block destroyed the client, which completed both the abandoned request and the one
  // started during shutdown as cancelled.
  const Outcome outcome = abandoned.wait();
  ASSERT_TRUE(outcome.error);
  EXPECT_EQ(outcome.error->code, NetErrorCode::cancelled);
  EXPECT_EQ(cancelled.calls.load(), 1);
  EXPECT_EQ(abandoned.calls.load(), 1);
  EXPECT_EQ(startedWhileStopping.calls.load(), 1);
  EXPECT_EQ(startedWhileStopping.wait().error->code, NetErrorCode::cancelled);
}

TEST(HttpClientSharedTest, SharedClientIsOneInstanceThatServesRequests) {
  LoopbackServer server;
  server.server().Get("/x", [](const httplib::Request&, httplib::Response& response) {
    response.set_content("x", "text/plain");
  });
  server.start();
  Recorder recorder;
  EXPECT_EQ(&HttpClient::shared(), &HttpClient::shared());
  HttpClient::shared().get({.url = server.url("/x")}, recorder.completion());
  EXPECT_EQ(recorder.wait().body, "x");
  // The shared client outlives this test, so its cached responses are dropped here.
  HttpClient::shared().removeAllCachedResponses();
}

}  // namespace
}  // namespace platform::net
