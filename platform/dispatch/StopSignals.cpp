#include "platform/dispatch/StopSignals.h"

#include <pthread.h>
#include <signal.h>

namespace platform::dispatch {
namespace {

sigset_t stopSignalSet() {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  return signals;
}

}  // namespace

StopSignals::StopSignals(std::function<void()> onStop) {
  sigset_t signals = stopSignalSet();
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  waiter_ = std::thread([this, signals, onStop = std::move(onStop)] {
    int received = 0;
    sigwait(&signals, &received);
    if (!ending_) onStop();
  });
}

StopSignals::~StopSignals() {
  ending_ = true;
  // A signal sent to the waiting thread itself ends its wait; it is blocked everywhere, so it
  // reaches nothing else.
  pthread_kill(waiter_.native_handle(), SIGTERM);
  waiter_.join();
}

}  // namespace platform::dispatch
