// The records the minimal mode hands to the user: one of each kind per executor, refilled from
// every event and valid only during the callback that gets it.
#pragma once

#include <cstdint>

#include <kvt/kvt_records.h>

#include "foundation/spin_lock.h"
#include "model/order.h"
#include "model/quote.h"
#include "model/trade.h"

namespace kvt {

/// An order record with its own handle, attached as the pool would hand it out.
class ScratchOrder {
 public:
  ScratchOrder() { handle_.attach(&record_); }
  ScratchOrder(const ScratchOrder&) = delete;
  ScratchOrder& operator=(const ScratchOrder&) = delete;

  KvtOrderHandle& handle() { return handle_; }
  const KVTOrder* publicPart() const { return record_.publicPart(); }
  uint8_t status() const { return record_.orderStatus; }
  int32_t localID() const { return record_.localOrderID; }

  /// Every field as after the reset of a handle: the record stays attached.
  void reset() { handle_.reset(); }
  void setInstrument(KVTInstrumentInternal* instrument) { handle_.setInstrument(instrument); }
  void setStatus(uint8_t status) { handle_.setStatus(status); }
  void setErrorID(int32_t errorID) { handle_.setErrorID(errorID); }
  void setHistory(uint8_t history) { handle_.setHistory(history); }
  void setEventKind(uint8_t kind) {
    SpinGuard hold(record_.guard);
    record_.eventKind = kind;
  }
  /// What a refused action names of its order.
  void setActionIDs(int32_t sysID, int32_t localID, int32_t userRef) {
    SpinGuard hold(record_.guard);
    record_.sysOrderID = sysID;
    record_.localOrderID = localID;
    record_.userRef = userRef;
  }

 private:
  KVTOrderInternal record_;
  KvtOrderHandle handle_;
};

class ScratchQuote {
 public:
  ScratchQuote() = default;
  ScratchQuote(const ScratchQuote&) = delete;
  ScratchQuote& operator=(const ScratchQuote&) = delete;

  KVTQuoteInternal& record() { return record_; }
  const KVTQuote* publicPart() const { return record_.publicPart(); }
  uint8_t status() const { return record_.quoteStatus; }

  void reset() { record_.reset(); }
  void setInstrument(KVTInstrumentInternal* instrument) { record_.setInstrument(instrument); }
  void setStatus(uint8_t status) { record_.setQuoteStatus(status); }
  void setErrorID(int32_t errorID) { record_.setErrorID(errorID); }
  void setHistory(uint8_t history) { record_.setHistory(history); }
  void setEventKind(uint8_t kind) {
    SpinGuard hold(record_.guard);
    record_.eventKind = kind;
  }
  void setActionIDs(int32_t sysID, int32_t localID, uint32_t userRef) {
    SpinGuard hold(record_.guard);
    record_.sysOrderID = sysID;
    record_.localOrderID = localID;
    record_.userRef = userRef;
  }

 private:
  KVTQuoteInternal record_;
};

}  // namespace kvt
