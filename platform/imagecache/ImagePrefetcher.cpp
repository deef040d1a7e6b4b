#include "platform/imagecache/ImagePrefetcher.h"

#include <deque>
#include <mutex>
#include <utility>

namespace platform::imagecache {

namespace {

enum class Outcome { downloaded, alreadyOnDisk, failed };

// One prefetch call: its counts and the completion to call when the last address is handled.
struct Batch {
  std::mutex mutex;
  PrefetchResult result;
  std::size_t remaining = 0;
  ImagePrefetcher::Completion completion;

  void record(Outcome outcome) {
    ImagePrefetcher::Completion finished;
    PrefetchResult counts;
    {
      std::lock_guard lock(mutex);
      ++result.finished;
      if (outcome != Outcome::downloaded) ++result.skipped;
      if (outcome == Outcome::failed) ++result.failed;
      if (--remaining > 0) return;
      finished = std::move(completion);
      counts = result;
    }
    if (finished) finished(counts);
  }
};

struct Job {
  std::string url;
  std::shared_ptr<Batch> batch;
};

// Set while this thread runs pump(), so that a download that completes at once does not pump
// again from inside it (the running loop picks up the freed slot).
thread_local bool pumping = false;

}  // namespace

struct ImagePrefetcher::State : std::enable_shared_from_this<State> {
  State(ImageDownloader& downloader, int maximum) : downloader(downloader), maximum(maximum) {}

  // Starts queued jobs while download slots are free.
  void pump() {
    if (pumping) return;
    pumping = true;
    while (auto job = nextJob()) run(std::move(*job));
    pumping = false;
  }

  std::optional<Job> nextJob() {
    std::lock_guard lock(mutex);
    if (running >= maximum || pending.empty()) return std::nullopt;
    ++running;
    Job job = std::move(pending.front());
    pending.pop_front();
    return job;
  }

  void run(Job job) {
    // Checked again now: an earlier job (the same address listed twice) may have stored it.
    if (downloader.cache().diskImageDataExists(job.url)) {
      release();
      job.batch->record(Outcome::alreadyOnDisk);
      return;
    }
    downloader.download(
        job.url, [self = shared_from_this(), batch = job.batch](ImageDownloader::Result result) {
          self->release();
          batch->record(result ? Outcome::downloaded : Outcome::failed);
          self->pump();
        });
  }

  void release() {
    std::lock_guard lock(mutex);
    --running;
  }

  ImageDownloader& downloader;
  const int maximum;
  std::mutex mutex;
  std::deque<Job> pending;
  int running = 0;
};

ImagePrefetcher& ImagePrefetcher::shared() {
  static ImagePrefetcher* prefetcher = new ImagePrefetcher(ImageDownloader::shared());
  return *prefetcher;
}

ImagePrefetcher::ImagePrefetcher(ImageDownloader& downloader, int maximumConcurrentDownloads)
    : state_(std::make_shared<State>(downloader, std::max(1, maximumConcurrentDownloads))) {}

ImagePrefetcher::~ImagePrefetcher() = default;

void ImagePrefetcher::prefetch(std::vector<std::string> urls, Completion completion) {
  auto batch = std::make_shared<Batch>();
  batch->completion = std::move(completion);
  std::vector<Job> jobs;
  for (auto& url : urls) {
    if (state_->downloader.cache().diskImageDataExists(url)) {
      ++batch->result.finished;
      ++batch->result.skipped;
    } else {
      jobs.push_back({std::move(url), batch});
    }
  }
  if (jobs.empty()) {
    batch->completion(batch->result);
    return;
  }
  batch->remaining = jobs.size();
  {
    std::lock_guard lock(state_->mutex);
    for (auto& job : jobs) state_->pending.push_back(std::move(job));
  }
  state_->pump();
}

}  // namespace platform::imagecache
