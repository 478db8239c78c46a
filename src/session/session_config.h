#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>

#include "foundation/result_codes.h"

namespace kvt {

/// A named opaque pointer kept beside the keys.
struct BinaryValue {
  void* pointer = nullptr;
  uint64_t size = 0;
};

/// Every tunable of the library, one field per key, plus the values the table does not know.
/// A plain value: copies are independent. The API object owns one, each session a copy.
struct SessionConfig {
  SessionConfig() { reset(); }

  /// The values of a newly made record; the two maps are left alone.
  void reset();

  /// Sets one key from its text. An empty text changes nothing; an unknown key is kept as an
  /// extra value; a numeric key whose text is no number is left as it is.
  void setValue(const std::string& key, const std::string& value);
  /// The text of one key; the password and the authorisation code read as empty.
  std::string getValue(const std::string& key) const;
  /// 0 when `setValue` may take the text: -11009 for a bad combination list, -10001 for a
  /// numeric key whose text is no number (the empty text passes: it changes nothing).
  static int checkValue(const std::string& key, const std::string& value);

  void setBinaryValue(const std::string& name, void* pointer, uint64_t size);
  BinaryValue getBinaryValue(const std::string& name) const;

  /// Also keeps "combinedContractAuthorize" at "1" or "0" for the login.
  void setCombinationEnabled(bool enabled);
  /// Called right after every assignment of the account; nothing to do here.
  void onAccountIdChanged() {}

  /// "0,3,10" gives the mask 0x409. Items are 0 to 10 in digits only; empty items are
  /// skipped. -11009, with the mask unchanged, for any other item.
  static int parseCombinationTypes(const std::string& text, uint32_t& mask);
  static int checkCombinationTypes(const std::string& text);

  /// One info line "KEY=value" per printed key, when the threshold lets info through. The
  /// password, application id, authorisation code and key file are never printed.
  void printConfig() const;

  int32_t sessionId;
  bool warmEnabled;
  uint32_t warmInterval;       // ms
  uint32_t heartbeatInterval;  // ms
  uint32_t heartbeatTimeout;   // ms
  bool combinationEnabled;
  bool tradeLogEnabled;
  bool tradeLogDetailEnabled;
  bool orderMtEnabled;
  bool releaseFinishedOrderEnabled;
  bool historicalFinishedOrderFilterEnabled;
  bool tcpReconnectEnabled;
  uint32_t tcpRetryInterval;     // ms
  uint32_t tcpRetryIntervalMax;  // ms
  uint32_t tcpRetryCount;
  uint32_t winTaskInterval;  // µs
  uint32_t winTcpInterval;   // µs
  std::string queryServerIp;
  uint16_t queryServerPort;
  std::string tradeServerIp;
  uint16_t tradeServerPort;
  std::string tradeLocalIp;
  uint16_t tradeLocalPort;
  uint32_t runMode;
  uint32_t tcpReceiveMode;  // 0 blocking, otherwise non-blocking; no key sets it
  int32_t tcpWorkerCoreId;
  int32_t tradeWorkerCoreId;
  int32_t taskWorkerCoreId;
  bool tcpWorkerBusyLoopEnabled;
  bool tradeWorkerBusyLoopEnabled;
  bool taskWorkerBusyLoopEnabled;
  std::string accountId;
  std::string accountPassword;
  std::string appId;
  std::string authCode;
  uint32_t maxAllowedLocalOrderId;
  bool positionCalcEnabled;
  bool moneyCalcEnabled;
  bool historyOnlyCalcEnabled;
  bool velnixEnabled;
  std::string velnixName;
  std::string velnixType;
  bool registerSignalEnabled;
  bool checkVersionEnabled;
  uint32_t orderGroupId;
  std::string combinationTypes;
  bool mdEnabled;
  std::string mdServerIp;
  uint16_t mdServerPort;
  std::string rsaPublicKeyFile;  // PEM file of the trading system's login key
  std::map<std::string, std::string> extraValues;
  std::map<std::string, BinaryValue> binaryValues;
  std::string sessionTypeName;
};

/// Names outside the key table.
inline constexpr const char* kCombinedContractAuthorize = "combinedContractAuthorize";
inline constexpr const char* kSpiPointerName = "kvt-spi-ptr";
inline constexpr const char* kTradeSessionTypeName = "kvt-api-4.x";

/// Fills a record from a key=value file or from the defaults.
class SessionConfigLoader {
 public:
  /// Every key the file may set takes the file's value or its default. False, with the
  /// record unchanged, when the file cannot be read or a numeric key holds no number.
  static bool loadConfig(const char* path, SessionConfig& config);
  static void loadDefaultConfig(SessionConfig& config);
};

/// A configuration that the user's thread may change while the session's threads read it.
class SharedSessionConfig {
 public:
  explicit SharedSessionConfig(const SessionConfig& config) : config_(config) {}

  SessionConfig snapshot() const {
    const std::lock_guard lock(mutex_);
    return config_;
  }
  /// Reads one field under the lock.
  template <class Field>
  Field get(Field SessionConfig::*field) const {
    const std::lock_guard lock(mutex_);
    return config_.*field;
  }
  template <class Field>
  void set(Field SessionConfig::*field, const Field& value) {
    const std::lock_guard lock(mutex_);
    config_.*field = value;
    changes_.fetch_add(1, std::memory_order_release);
  }
  void setValue(const std::string& key, const std::string& value) {
    const std::lock_guard lock(mutex_);
    config_.setValue(key, value);
    changes_.fetch_add(1, std::memory_order_release);
  }
  /// Moves with every change: a reader that keeps a value reads it again only when this moved.
  uint64_t changeCount() const { return changes_.load(std::memory_order_acquire); }
  std::string getValue(const std::string& key) const {
    const std::lock_guard lock(mutex_);
    return config_.getValue(key);
  }
  BinaryValue getBinaryValue(const std::string& name) const {
    const std::lock_guard lock(mutex_);
    return config_.getBinaryValue(name);
  }

 private:
  mutable std::mutex mutex_;
  SessionConfig config_;
  std::atomic<uint64_t> changes_{0};
};

/// One plain field of a shared configuration as a hot path reads it: the lock is taken only
/// after the configuration changed.
template <class Field>
class ConfigFieldReader {
 public:
  explicit ConfigFieldReader(Field SessionConfig::*field) : field_(field) {}

  Field read(const SharedSessionConfig& config) const {
    // The count is read before the value: a change between the two is read again next time.
    const uint64_t changes = config.changeCount();
    if (&config == source_.load(std::memory_order_relaxed) &&
        changes == seenChanges_.load(std::memory_order_relaxed)) {
      return value_.load(std::memory_order_relaxed);
    }
    const Field value = config.get(field_);
    value_.store(value, std::memory_order_relaxed);
    source_.store(&config, std::memory_order_relaxed);
    seenChanges_.store(changes, std::memory_order_relaxed);
    return value;
  }

 private:
  Field SessionConfig::*field_;
  mutable std::atomic<const SharedSessionConfig*> source_{nullptr};
  mutable std::atomic<uint64_t> seenChanges_{0};
  mutable std::atomic<Field> value_{};
};

}  // namespace kvt
