/*
 * Exercises ImageDownloader and ImagePrefetcher against a local HTTP server whose handlers count
 * every request in hits_, so each test can prove which loads reached the network and which were
 * answered from ImageCache or refused before any connection. The fixture wires one cache on a
 * temporary directory, one HttpClient and one downloader allowed to reach any address. Tests then
 * check several things: storage under the URL, the error code for each kind of answer that is no
 * picture, the default public-only address rule, prefetch accounting and concurrency, and that a
 * slow completion or a slow host holds up no other transfer.
 */
#include <gtest/gtest.h>
#include <vips/vips.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>

#include "platform/imagecache/ImageDownloader.h"
#include "platform/imagecache/ImagePrefetcher.h"
#include "tests/support/Gate.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TemporaryDirectory.h"
#include "tests/support/TestImages.h"

namespace platform::imagecache {
namespace {

using ombri::test::pngBytes;

using ombri::test::TemporaryDirectory;

using ombri::test::LoopbackServer;

using ombri::test::Gate;
using namespace std::chrono_literals;

class ImageDownloaderTest : public testing::Test {
 protected:
  void SetUp() override {
    server_.server().Get(R"(/img/(\d+)\.png)",
                         [this](const httplib::Request&, httplib::Response& response) {
                           ++hits_;
                           response.set_content(png_, "image/png");
                         });
    server_.server().Get("/page.html",
                         [this](const httplib::Request&, httplib::Response& response) {
                           ++hits_;
                           response.set_content("<html>not a picture</html>", "text/html");
                         });
    server_.server().Get("/gone.png", [this](const httplib::Request&, httplib::Response& response) {
      ++hits_;
      response.status = 404;
      response.set_content(png_, "image/png");  // even a picture body does not count on a 404
    });
    server_.server().Get("/huge.png", [this](const httplib::Request&, httplib::Response& response) {
      ++hits_;
      // One byte over the cache's limit; the tests below expect it to end as a network error with
      // nothing stored, not as notAnImage.
      response.set_content(std::string(ImageCache::kMaximumImageBytes + 1, 'h'), "image/png");
    });
    server_.start();
  }

  const std::string png_ = pngBytes(3, 2);
  LoopbackServer server_;
  // Atomic because the handlers run on the server's threads while the tests read the count on
  // their own.
  std::atomic<int> hits_{0};
  TemporaryDirectory directory_;
  // Members are built in declaration order, so directory_ exists before cache_ takes its path, and
  // cache_ and client_ exist before downloader_ binds to them; destruction runs in reverse, so the
  // downloader goes first.
  ImageCache cache_{directory_.path()};
  net::HttpClient client_;
  ImageDownloader downloader_{cache_, client_, net::AddressPolicy::any};  // the server is local
};

TEST_F(ImageDownloaderTest, DownloadedImageIsStoredUnderItsAddressAndServedFromCacheAfterwards) {
  const std::string url = server_.url("/img/1.png");
  auto first = downloader_.loadAndWait(url);
  ASSERT_TRUE(first) << first.error().description;
  EXPECT_EQ(*first, png_);
  EXPECT_TRUE(cache_.diskImageDataExists(url));

  auto second = downloader_.loadAndWait(url);
  ASSERT_TRUE(second);
  EXPECT_EQ(*second, png_);
  // Still one request: the second load was answered from the cache.
  EXPECT_EQ(hits_.load(), 1);
}

// Covers each refusal path: a wrong content type, a picture body on an error status, a body past
// the size cap, and schemes other than HTTP; only the first three reach the server, which is why
// hits_ ends at 3.
TEST_F(ImageDownloaderTest, AnswersThatAreNoImageAreNotStored) {
  const struct {
    std::string url;
    ImageDownloadErrorCode code;
  } cases[] = {
      {server_.url("/page.html"), ImageDownloadErrorCode::notAnImage},
      {server_.url("/gone.png"), ImageDownloadErrorCode::badServerResponse},
      {server_.url("/huge.png"), ImageDownloadErrorCode::network},
      {"ftp://127.0.0.1:" + std::to_string(server_.port()) + "/img/1.png",
       ImageDownloadErrorCode::unsupportedURL},
      {"file:///etc/passwd", ImageDownloadErrorCode::unsupportedURL},
  };
  for (const auto& c : cases) {
    auto result = downloader_.loadAndWait(c.url);
    ASSERT_FALSE(result) << c.url;
    EXPECT_EQ(result.error().code, c.code) << c.url;
    EXPECT_FALSE(cache_.diskImageDataExists(c.url)) << c.url;
    EXPECT_FALSE(cache_.imageData(c.url)) << c.url;
  }
  EXPECT_EQ(hits_.load(), 3);  // the refused schemes never reached the server
}

TEST_F(ImageDownloaderTest, ByDefaultPicturesComeOnlyFromPublicAddresses) {
  // Built without a policy argument, so it has the default, which the refusal below shows keeps
  // loopback out.
  ImageDownloader guarded(cache_, client_);
  const std::string url = server_.url("/img/1.png");

  auto refused = guarded.loadAndWait(url);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().code, ImageDownloadErrorCode::network);
  // The description names both the resolved address and the kind of address it is.
  EXPECT_NE(refused.error().description.find("127.0.0.1, a loopback address"), std::string::npos)
      << refused.error().description;
  // Refused before any connection, so the server counts nothing.
  EXPECT_EQ(hits_.load(), 0);
  EXPECT_FALSE(cache_.diskImageDataExists(url));

  // The policy can be changed on a live downloader, and the same URL then loads.
  guarded.setAddressPolicy(net::AddressPolicy::any);
  EXPECT_TRUE(guarded.loadAndWait(url));
}

TEST_F(ImageDownloaderTest, ACompletionThatTakesLongHoldsUpNoOtherTransfer) {
  Gate slowCompletion;
  std::promise<void> pictureDone;
  // The picture's completion parks at the gate, holding whatever thread runs it.
  downloader_.load(server_.url("/img/1.png"), [&](ImageDownloader::Result result) {
    EXPECT_TRUE(result);
    slowCompletion.pass();
    pictureDone.set_value();
  });
  ASSERT_TRUE(slowCompletion.waitForArrivals(1));

  std::promise<void> pageDone;
  // A plain request on the same client must still be answered within ten seconds while that
  // completion is held, so completions do not block the client's transfers.
  client_.get({.url = server_.url("/page.html")}, [&](auto, auto, auto) { pageDone.set_value(); });
  EXPECT_EQ(pageDone.get_future().wait_for(10s), std::future_status::ready);

  // Release the completion and wait for it, so nothing it captured by reference is destroyed while
  // it still runs.
  slowCompletion.open();
  pictureDone.get_future().wait();
}

// Starts a prefetch and blocks up to 30 seconds for its single completion; on time-out it records
// a failure and returns a default result, so the caller's checks fail instead of hanging.
PrefetchResult prefetchAndWait(ImagePrefetcher& prefetcher, std::vector<std::string> urls) {
  std::promise<PrefetchResult> done;
  auto future = done.get_future();
  prefetcher.prefetch(std::move(urls), [&done](PrefetchResult result) { done.set_value(result); });
  if (future.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
    ADD_FAILURE() << "prefetch never completed";
    return {};
  }
  return future.get();
}

// Worked count for the six URLs: 1 is already stored and the second copy of 3 finds the first copy
// stored, which gives two skips. The page and the data: URL fail and are counted both as failed
// and as skipped. That makes skipped 4, failed 2 and finished 6.
TEST_F(ImageDownloaderTest, PrefetchSkipsWhatIsOnDiskAndCountsFailuresAsSkipped) {
  ASSERT_TRUE(cache_.store(server_.url("/img/1.png"), png_));
  ImagePrefetcher prefetcher(downloader_, 1);  // one at a time: the duplicate finds its twin stored

  const PrefetchResult result = prefetchAndWait(
      prefetcher, {server_.url("/img/1.png"), server_.url("/img/2.png"), server_.url("/img/3.png"),
                   server_.url("/img/3.png"), server_.url("/page.html"), "data:image/png,xx"});

  EXPECT_EQ(result.finished, 6u);
  EXPECT_EQ(result.skipped, 4u);  // on disk, the duplicate, the page, data:
  EXPECT_EQ(result.failed, 2u);
  EXPECT_TRUE(cache_.diskImageDataExists(server_.url("/img/2.png")));
  EXPECT_TRUE(cache_.diskImageDataExists(server_.url("/img/3.png")));
  EXPECT_EQ(hits_.load(), 3);  // 2, 3 and the page
}

TEST_F(ImageDownloaderTest, PrefetchOfNothingNewCompletesAtOnceWithoutRequests) {
  ASSERT_TRUE(cache_.store(server_.url("/img/1.png"), png_));
  ImagePrefetcher prefetcher(downloader_);
  std::optional<PrefetchResult> result;
  // With every URL already on disk, the callback fires before prefetch() returns, which is why
  // result can be checked at once without waiting.
  prefetcher.prefetch({server_.url("/img/1.png")}, [&result](PrefetchResult r) { result = r; });
  ASSERT_TRUE(result);
  EXPECT_EQ(result->finished, 1u);
  EXPECT_EQ(result->skipped, 1u);
  // An empty list completes the same way, overwriting result with a count of zero.
  prefetcher.prefetch({}, [&result](PrefetchResult r) { result = r; });
  EXPECT_EQ(result->finished, 0u);
  EXPECT_EQ(hits_.load(), 0);
}

// Holds the first downloads until a marker request, sent on the same client after prefetch()
// has returned, has been answered: by then a prefetcher that starts too many downloads has
// had them reach the server.
TEST(ImagePrefetcherConcurrencyTest, DownloadsThreeAtATime) {
  constexpr int kImages = 6;
  const std::string png = pngBytes(3, 2);
  std::mutex mutex;
  std::condition_variable changed;
  bool gateOpen = false;
  int inFlight = 0;
  int arrived = 0;
  int mostInFlight = 0;
  LoopbackServer server;
  // Each request counts itself in, records the largest number inside the handler at once, then
  // waits up to ten seconds for gateOpen, so every download started stays in flight until the test
  // opens the gate.
  server.server().Get(R"(/img/(\d+)\.png)",
                      [&](const httplib::Request&, httplib::Response& response) {
                        std::unique_lock lock(mutex);
                        ++arrived;
                        mostInFlight = std::max(mostInFlight, ++inFlight);
                        changed.notify_all();
                        changed.wait_for(lock, std::chrono::seconds(10), [&] { return gateOpen; });
                        --inFlight;
                        response.set_content(png, "image/png");
                      });
  server.server().Get("/marker", [](const httplib::Request&, httplib::Response& response) {
    response.set_content("ok", "text/plain");
  });
  server.start();
  TemporaryDirectory directory;
  ImageCache cache(directory.path());
  net::HttpClient client;
  ImageDownloader downloader(cache, client, net::AddressPolicy::any);
  ImagePrefetcher prefetcher(downloader);

  std::vector<std::string> urls;
  for (int i = 0; i < kImages; ++i)
    urls.push_back(server.url("/img/" + std::to_string(i) + ".png"));
  std::promise<PrefetchResult> done;
  prefetcher.prefetch(urls, [&done](PrefetchResult result) { done.set_value(result); });
  std::promise<void> markerAnswered;
  client.get({.url = server.url("/marker")},
             [&markerAnswered](auto, auto, auto) { markerAnswered.set_value(); });
  markerAnswered.get_future().wait();
  {
    std::unique_lock lock(mutex);
    // Wait for the first three before opening; with a limit of three, the remaining three arrive
    // only as these finish.
    changed.wait_for(lock, std::chrono::seconds(10), [&] { return arrived >= 3; });
    gateOpen = true;
    changed.notify_all();
  }
  const PrefetchResult result = done.get_future().get();

  EXPECT_EQ(result.finished, std::size_t(kImages));
  EXPECT_EQ(result.skipped, 0u);
  EXPECT_EQ(arrived, kImages);
  // Three is both the floor forced by the wait above and the ceiling the default prefetcher must
  // keep.
  EXPECT_EQ(mostInFlight, 3);
}

TEST(ImageDownloaderHostsTest, FortyPicturesFromASlowHostHoldUpNoPictureFromAnother) {
  constexpr int kSlowPictures = 40;
  const std::string png = pngBytes(3, 2);
  Gate gate;
  LoopbackServer slow;
  // Every slow-host request parks at the gate until open().
  slow.server().Get(R"(/img/(\d+)\.png)",
                    [&](const httplib::Request&, httplib::Response& response) {
                      gate.pass();
                      response.set_content(png, "image/png");
                    });
  slow.start();
  LoopbackServer other;
  other.server().Get("/a.png", [&](const httplib::Request&, httplib::Response& response) {
    response.set_content(png, "image/png");
  });
  other.start();
  TemporaryDirectory directory;
  ImageCache cache(directory.path());
  net::HttpClient client;
  ImageDownloader downloader(cache, client, net::AddressPolicy::any);
  std::mutex mutex;
  std::condition_variable finished;
  int slowFinished = 0;
  int slowFailed = 0;

  for (int i = 0; i < kSlowPictures; ++i) {
    downloader.load(slow.url("/img/" + std::to_string(i) + ".png"),
                    [&](ImageDownloader::Result result) {
                      std::lock_guard lock(mutex);
                      if (!result) ++slowFailed;
                      ++slowFinished;
                      finished.notify_all();
                    });
  }
  // Six of the forty must reach the slow host before the other host is tried.
  ASSERT_TRUE(gate.waitForArrivals(6));
  // Loads from the second host while all six slow connections are held, so it must not queue
  // behind the slow host's remaining thirty-four.
  EXPECT_TRUE(downloader.loadAndWait(other.url("/a.png")));
  EXPECT_EQ(gate.arrivals(), 6);  // the slow host's share of connections, the rest wait
  gate.open();

  std::unique_lock lock(mutex);
  // Waits up to 30 seconds for all forty completions after the gate opens; none may fail, so the
  // queued loads were delayed, not dropped.
  EXPECT_TRUE(finished.wait_for(lock, 30s, [&] { return slowFinished == kSlowPictures; }));
  EXPECT_EQ(slowFailed, 0);
}

}  // namespace
}  // namespace platform::imagecache
