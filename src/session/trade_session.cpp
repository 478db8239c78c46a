/*
 * Passes calls on to the implementation that `init` obtains from the session manager for the
 * configured type. Until one exists, actions return kErrSessionImpMissing and queries return a
 * neutral value, so a caller may use the handle early without a null check. The handle keeps no
 * session state of its own: each query asks the implementation.
 */
#include "session/trade_session.h"

#include "foundation/log.h"
#include "session/session_manager.h"
#include "session/session_result.h"

namespace kvt {

// The shutdown runs here, while the implementation is still a whole object. Left to its base
// destructor alone, threads could still call into a derived part that is already gone.
TradeSession::~TradeSession() {
  if (implementation_ != nullptr) implementation_->shutdown();
}

int TradeSession::init(const SessionConfig& config) {
  if (implementation_ != nullptr) {
    KVT_LOG_WARN("session has been initialized.");
    return kErrSessionInitialized;
  }
  std::unique_ptr<TradeSessionImp> implementation(
      SessionManager::getInstance()->createSessionImp(config.sessionTypeName));
  if (implementation == nullptr) return kErrSessionImpMissing;
  // The handle takes ownership before the implementation's own `init` runs, so the object stays in
  // place whatever that returns, and a further `init` is refused.
  implementation_ = std::move(implementation);
  return implementation_->init(config);
}

int TradeSession::open() {
  return implementation_ ? implementation_->open() : kErrSessionImpMissing;
}

int TradeSession::activeCloseAsync(int reason) {
  return implementation_ ? implementation_->activeCloseAsync(reason) : kErrSessionImpMissing;
}

int TradeSession::login(const std::string& accountId, const std::string& password, int requestId) {
  return implementation_ ? implementation_->login(accountId, password, requestId)
                         : kErrSessionImpMissing;
}

int TradeSession::logout(int requestId) {
  return implementation_ ? implementation_->logout(requestId) : kErrSessionImpMissing;
}

int TradeSession::keepAlive() {
  return implementation_ ? implementation_->keepAlive() : kErrSessionImpMissing;
}

int TradeSession::warm() {
  return implementation_ ? implementation_->warm() : kErrSessionImpMissing;
}

int TradeSession::operate(int operation, const void* data, int length, int flags) {
  return implementation_ ? implementation_->operate(operation, data, length, flags)
                         : kErrSessionImpMissing;
}

int TradeSession::invokeSync(uint32_t method, uint64_t argument1, uint64_t argument2,
                             uint32_t requestId, int32_t timeoutMs) {
  // The empty braces zero the reserved and unused fields, so no stack bytes leave with the record.
  SyncRequest request{};
  request.requestId = requestId;
  request.method = method;
  request.argument1 = argument1;
  request.argument2 = argument2;
  request.timeoutMs = timeoutMs;
  // The record lives on this stack frame, so a handler that needs it after returning must copy it.
  // An id above 2147483647 travels as a negative flag: 4294967295 becomes -1.
  return operate(kOpInvokeSync, &request, sizeof(request), static_cast<int>(requestId));
}

bool TradeSession::isClosed() const {
  if (implementation_ == nullptr) return false;
  // Read once, so that both comparisons judge the same moment. A state that is neither ended nor
  // connected makes this and `isConnected` both false.
  const TradeSessionState state = implementation_->state();
  return state == TradeSessionState::Closed || state == TradeSessionState::Error;
}

bool TradeSession::isConnected() const {
  if (implementation_ == nullptr) return false;
  const TradeSessionState state = implementation_->state();
  return state == TradeSessionState::Openned || state == TradeSessionState::Established ||
         state == TradeSessionState::DataReady;
}

uint32_t TradeSession::getSessionId() const {
  // 0 can't be confused with an early session, as the implementation numbers its sessions from 1.
  return implementation_ ? implementation_->getSessionId() : 0;
}

SharedSessionConfig* TradeSession::getConfig() const {
  return implementation_ ? implementation_->getConfig() : nullptr;
}

void TradeSession::setSpi(TradeSessionSpi* spi, bool owned) {
  // Before `init` there is nothing to hold the callback object: the call is dropped, ownership
  // flag included.
  if (implementation_ != nullptr) implementation_->setSpi(spi, owned);
}

TradeSessionSpi* TradeSession::getSpi() const {
  return implementation_ ? implementation_->getSpi() : nullptr;
}

}  // namespace kvt
