#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "session/session_config.h"
#include "session/trade_session_imp.h"

namespace kvt {

/// The record that carries a synchronous request as the data of operation 0.
#pragma pack(push, 1)
struct SyncRequest {
  uint32_t requestId;
  uint32_t method;
  uint64_t argument1;
  uint64_t argument2;
  uint64_t reserved1;
  uint64_t reserved2;
  int32_t timeoutMs;
  uint32_t unused;
};
#pragma pack(pop)
static_assert(sizeof(SyncRequest) == 48 && offsetof(SyncRequest, argument1) == 8 &&
              offsetof(SyncRequest, timeoutMs) == 40);

/// What the API holds of a session: a handle that owns the implementation built for the
/// configuration's session type. The session manager makes and deletes handles.
class TradeSession {
 public:
  TradeSession() = default;
  /// Stops the implementation's threads before any of its parts is destroyed.
  ~TradeSession();
  TradeSession(const TradeSession&) = delete;
  TradeSession& operator=(const TradeSession&) = delete;

  /// Builds and initialises the implementation: its result, -20006 when one exists already,
  /// -20003 when no builder is registered for the type.
  int init(const SessionConfig& config);
  /// The implementation; null until `init` succeeded.
  TradeSessionImp* getImplementation() const { return implementation_.get(); }

  int open();
  int activeCloseAsync(int reason);
  int login(const std::string& accountId, const std::string& password, int requestId);
  int logout(int requestId);
  int keepAlive();
  int warm();

  /// Any session operation, with the caller's data, length and flags.
  int operate(int operation, const void* data, int length, int flags);
  int insertOrder(const void* data, int length, int flags) {
    return operate(kOpInsertOrder, data, length, flags);
  }
  int cancelOrder(const void* data, int length, int flags) {
    return operate(kOpCancelOrder, data, length, flags);
  }
  int ordersAction(const void* data, int length, int flags) {
    return operate(kOpOrdersAction, data, length, flags);
  }
  int syncFunds(const void* data, int length, int flags) {
    return operate(kOpSyncFunds, data, length, flags);
  }
  int changePassword(const void* data, int length, int flags) {
    return operate(kOpChangePassword, data, length, flags);
  }
  int getLocalStorageData(const void* data, int length, int flags) {
    return operate(kOpGetLocalStorageData, data, length, flags);
  }
  int updateMarketData(const void* data, int length, int flags) {
    return operate(kOpUpdateMarketData, data, length, flags);
  }
  /// Sends a synchronous request as operation 0, the request id in the flags.
  int invokeSync(uint32_t method, uint64_t argument1, uint64_t argument2, uint32_t requestId,
                 int32_t timeoutMs);

  /// CLOSED or ERROR.
  bool isClosed() const;
  /// OPENNED, ESTABLISHED or DATAREADY.
  bool isConnected() const;
  uint32_t getSessionId() const;
  SharedSessionConfig* getConfig() const;
  void setSpi(TradeSessionSpi* spi, bool owned);
  TradeSessionSpi* getSpi() const;

 private:
  std::unique_ptr<TradeSessionImp> implementation_;
};

}  // namespace kvt
