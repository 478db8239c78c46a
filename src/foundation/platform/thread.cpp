#include "foundation/platform/thread.h"

#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#include <cerrno>

namespace kvt::platform {

namespace {

/// A core set sized for the machine, released by its owner.
class CoreSet {
 public:
  explicit CoreSet(int cores)
      : cores_(cores), set_(CPU_ALLOC(cores)), size_(CPU_ALLOC_SIZE(cores)) {
    if (set_ != nullptr) CPU_ZERO_S(size_, set_);
  }
  ~CoreSet() {
    if (set_ != nullptr) CPU_FREE(set_);
  }
  CoreSet(const CoreSet&) = delete;
  CoreSet& operator=(const CoreSet&) = delete;

  bool valid() const { return set_ != nullptr; }
  int cores() const { return cores_; }
  void add(int core) { CPU_SET_S(core, size_, set_); }
  bool has(int core) const { return CPU_ISSET_S(core, size_, set_); }
  cpu_set_t* get() { return set_; }
  size_t size() const { return size_; }

 private:
  int cores_;
  cpu_set_t* set_;
  size_t size_;
};

int configuredCores() {
  const long cores = sysconf(_SC_NPROCESSORS_CONF);
  return cores > 0 ? static_cast<int>(cores) : 1;
}

/// The cores of the loading thread, taken once when the library is loaded and kept for the
/// life of the process as plain bits (nothing to destroy while workers still start).
struct LoadTimeCores {
  static constexpr int kMaxCores = 4096;
  bool known = false;
  unsigned char allowed[kMaxCores] = {};
};

LoadTimeCores captureLoadTimeCores() {
  LoadTimeCores result;
  const int cores =
      configuredCores() < LoadTimeCores::kMaxCores ? configuredCores() : LoadTimeCores::kMaxCores;
  CoreSet set(cores);
  if (!set.valid() || sched_getaffinity(0, set.size(), set.get()) != 0) return result;
  for (int core = 0; core < cores; ++core) result.allowed[core] = set.has(core) ? 1 : 0;
  result.known = true;
  return result;
}

const LoadTimeCores gLoadTimeCores = captureLoadTimeCores();

int pin(pthread_t thread, int core) {
  // The named core or none: an id the machine lacks is never folded onto a core that another
  // loop may own.
  if (core < 0 || core >= configuredCores()) return EINVAL;
  CoreSet set(core + 1);
  if (!set.valid()) return ENOMEM;
  set.add(core);
  return pthread_setaffinity_np(thread, set.size(), set.get());
}

}  // namespace

int pinThreadToCore(std::thread::native_handle_type thread, int core) {
  return pin(thread, core);
}

int pinCurrentThreadToCore(int core) {
  return pin(pthread_self(), core);
}

int unpinCurrentThread() {
  const int cores = configuredCores();
  CoreSet set(cores);
  if (!set.valid()) return ENOMEM;
  for (int core = 0; core < cores; ++core) {
    const bool allowedAtLoad = core < LoadTimeCores::kMaxCores && gLoadTimeCores.allowed[core];
    if (!gLoadTimeCores.known || allowedAtLoad) set.add(core);
  }
  return pthread_setaffinity_np(pthread_self(), set.size(), set.get());
}

}  // namespace kvt::platform
