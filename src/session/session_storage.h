#pragma once

#include <cstdint>
#include <string>

namespace kvt {

/// The local mirror as the session sees it: where the trade session stores what the trading
/// system reports. It keeps the four facts that decide whether a login continues the mirror
/// of an earlier one or starts afresh: first login, account, trading day and server run id.
class SessionStorage {
 public:
  virtual ~SessionStorage() = default;

  /// Called once, right after the session has built the storage.
  virtual int init() { return -1; }
  /// Drops the whole mirror.
  virtual int clear() { return -1; }
  /// Queues an event to be applied later, on the TCP worker or the task-service thread.
  virtual int storeAsync(uint32_t eventId, const uint8_t* data, uint64_t length, uint32_t seqSeries,
                         uint32_t seqNo) {
    (void)eventId, (void)data, (void)length, (void)seqSeries, (void)seqNo;
    return -1;
  }
  /// Applies an event at once on the calling thread and returns its result.
  virtual int storeSync(uint32_t eventId, const uint8_t* data, uint64_t length, uint32_t seqSeries,
                        uint32_t seqNo) {
    (void)eventId, (void)data, (void)length, (void)seqSeries, (void)seqNo;
    return -1;
  }

  const std::string& getTradingDay() const { return tradingDay_; }
  /// A new trading day empties the mirror before it is recorded.
  void setTradingDay(const std::string& day);
  bool isSameTradingDay(const std::string& day) const { return day == tradingDay_; }

  void setFirstLogin(bool first) { firstLogin_ = first; }
  bool isFirstLogin() const { return firstLogin_; }
  /// Once a login succeeded, a login under another account is refused.
  bool hasLoggedIn() const { return !firstLogin_; }

  const std::string& getAccountId() const { return accountId_; }
  void setAccountId(const std::string& account) { accountId_ = account; }
  bool isSameAccountId(const std::string& account) const { return account == accountId_; }

  uint32_t getRuntimeId() const { return runtimeId_; }
  void setRuntimeId(uint32_t id) {
    if (id != runtimeId_) runtimeId_ = id;
  }
  /// A different run id than the one stored means the trading system restarted.
  bool isServerRebooted(uint32_t newId) const { return runtimeId_ != 0 && runtimeId_ != newId; }

 private:
  bool firstLogin_ = true;
  std::string accountId_;
  std::string tradingDay_;
  uint32_t runtimeId_ = 0;
};

inline void SessionStorage::setTradingDay(const std::string& day) {
  if (day != tradingDay_) clear();
  tradingDay_ = day;
}

}  // namespace kvt
