#include "api/c/handle_table.h"

#include <new>
#include <utility>

// The factory is an object file of its own; a build without it makes no API object.
#pragma weak makeKVTApi

namespace kvt {
namespace {

KVTApi* makeFromConfiguration(const char* configPath) {
  return makeKVTApi == nullptr ? nullptr : makeKVTApi(configPath);
}

}  // namespace

CHandleTable& CHandleTable::instance() {
  static CHandleTable* const table = new CHandleTable;
  return *table;
}

int CHandleTable::init(const char* configPath, const KVTSpiCallbacks* callbacks, int handle) {
  if (handle < 0 || handle >= kHandleCount) return kErrCBadHandle;
  std::lock_guard<std::mutex> guard(mutex_);
  Slot& slot = slots_[handle];
  if (slot.inUse.load(std::memory_order_relaxed)) return kErrCHandleTakenOrNull;
  if (callbacks == nullptr) return kErrCHandleTakenOrNull;
  try {
    auto spi = std::make_unique<KVTMMSpiC>(*callbacks);
    std::unique_ptr<KVTApi> api((maker_ != nullptr ? maker_ : makeFromConfiguration)(configPath));
    if (api == nullptr) return kErrCNotCreated;
    slot.spi = std::move(spi);
    slot.api = std::move(api);
  } catch (const std::exception& escaped) {
    logEscapedException("CKVTInit", &escaped);
    return kErrCNotCreated;
  } catch (...) {
    logEscapedException("CKVTInit", nullptr);
    return kErrCNotCreated;
  }
  slot.inUse.store(true, std::memory_order_release);
  return kCApiOk;
}

int CHandleTable::release(int handle) {
  if (handle < 0 || handle >= kHandleCount) return kErrCBadHandle;
  std::unique_ptr<KVTApi> api;
  std::unique_ptr<KVTMMSpiC> spi;
  {
    std::lock_guard<std::mutex> guard(mutex_);
    Slot& slot = slots_[handle];
    slot.inUse.store(false, std::memory_order_release);
    api = std::move(slot.api);
    spi = std::move(slot.spi);
  }
  // The API object goes first: until its destructor returns it may still call spi.
  api.reset();
  spi.reset();
  return kCApiOk;
}

CApiMaker CHandleTable::setMaker(CApiMaker maker) {
  std::lock_guard<std::mutex> guard(mutex_);
  return std::exchange(maker_, maker);
}

void logEscapedException(const char* function, const std::exception* escaped) {
  KVT_LOG_ERROR("%s: exception caught: %s.", function, escaped ? escaped->what() : "unknown");
}

}  // namespace kvt
