// The API objects of the C interface, reached by small integer handles.
#pragma once

#include <kvt/kvt_api.h>
#include <kvt/kvt_c_api.h>

#include <atomic>
#include <exception>
#include <memory>
#include <mutex>
#include <type_traits>

#include "api/c/c_callback_spi.h"
#include "foundation/log.h"
#include "foundation/result_codes.h"

namespace kvt {

// C-layer results; every other result is the API object's own.
inline constexpr int kCApiOk = 0;

/// How CKVTInit makes its API objects: makeKVTApi, unless a test puts its own maker in.
using CApiMaker = KVTApi* (*)(const char* configPath);

/// Sixteen handles, each holding one API object and the callback object that its start hands
/// over. Only init and release lock the table; the calls through a handle read it without a
/// lock, which is why a handle must not be released while another thread calls through it.
class CHandleTable {
 public:
  static constexpr int kHandleCount = 16;

  /// The process's table. It is never destroyed: handles still in use at exit are left alone.
  static CHandleTable& instance();

  /// Makes the API object of `handle` (not started) with a copy of `callbacks`.
  int init(const char* configPath, const KVTSpiCallbacks* callbacks, int handle);
  /// Empties `handle` and destroys its objects, API object first, outside the table's lock:
  /// the API object's destructor may wait for its session and call the program back, which
  /// may itself init or release another handle.
  int release(int handle);

  /// Replaces the maker and returns the one before; null restores makeKVTApi.
  CApiMaker setMaker(CApiMaker maker);

  /// The slot behind a handle in use, or null.
  struct Slot {
    std::atomic<bool> inUse{false};
    std::unique_ptr<KVTApi> api;
    std::unique_ptr<KVTMMSpiC> spi;
  };
  Slot* usedSlot(int handle) {
    if (handle < 0 || handle >= kHandleCount) return nullptr;
    Slot& slot = slots_[handle];
    return slot.inUse.load(std::memory_order_acquire) ? &slot : nullptr;
  }

 private:
  CHandleTable() = default;

  std::mutex mutex_;
  CApiMaker maker_ = nullptr;
  Slot slots_[kHandleCount];
};

/// Logs what escaped an API object, so that it goes no further than the C function.
void logEscapedException(const char* function, const std::exception* escaped);

/// The one road of every C forwarder: checks the handle, then calls `call` with the handle's
/// API object (and its callback object, for a call that takes one) and returns what it
/// returns. A bad handle gives `refused` and calls nothing; an exception gives `refused` too,
/// and never leaves the C function.
template <class Result, class Call>
Result withApi(const char* function, int handle, Result refused, Call&& call) noexcept {
  CHandleTable::Slot* slot = CHandleTable::instance().usedSlot(handle);
  if (slot == nullptr) return refused;
  try {
    if constexpr (std::is_invocable_v<Call, KVTApi&, KVTSpi*>) {
      return call(*slot->api, slot->spi.get());
    } else {
      return call(*slot->api);
    }
  } catch (const std::exception& escaped) {
    logEscapedException(function, &escaped);
  } catch (...) {
    logEscapedException(function, nullptr);
  }
  return refused;
}

/// withApi for a forwarder that returns nothing: a bad handle does nothing.
template <class Call>
void withApi(const char* function, int handle, Call&& call) noexcept {
  withApi(function, handle, 0, [&](KVTApi& api) {
    call(api);
    return 0;
  });
}

}  // namespace kvt
