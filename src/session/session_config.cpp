/*
 * Maps configuration keys to the fields of a record through one table, which gives each key its
 * field, its two default texts and its flags. Loading, resetting, setting, reading, checking and
 * printing all go through that table, and the type of the field picks the conversion. A loader
 * walks the table in order and stops at the first bad number, so loading from a file works on a
 * copy that replaces the caller's record only on success. Names outside the table go to a separate
 * map of extra values.
 */
#include "session/session_config.h"
#include "foundation/result_codes.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <optional>
#include <variant>

#include "foundation/ini_file.h"
#include "foundation/log.h"

namespace kvt {

namespace {

// Also keeps the shift in parseCombinationTypes inside 32 bits: type 10 gives 0x400.
constexpr uint32_t kMaxCombinationType = 10;

using Member =
    std::variant<std::string SessionConfig::*, bool SessionConfig::*, int32_t SessionConfig::*,
                 uint32_t SessionConfig::*, uint16_t SessionConfig::*>;

// The flags are independent of each other. The dump does not look at kSecret, so a secret key
// stays out of the log only as long as it does not carry kDumped too.
enum KeyFlags : uint32_t {
  kFromFile = 1u << 0,     // the loaders assign it
  kDumped = 1u << 1,       // printed by the dump
  kWhenVelnix = 1u << 2,   // printed only with the accelerated card on
  kWhenMd = 1u << 3,       // printed only with market data on
  kSecret = 1u << 4,       // reads back as the empty text
  kNotNegative = 1u << 5,  // a negative number is refused, as a text that is none
};

// The two texts can differ: WARM_INTERVAL is 0 in a new record but 20 after loading defaults. A
// key with kFromFile needs a non-null defaultValue, because the loader builds a string from it. A
// numeric freshValue must parse, because reset ignores a refusal and the field would stay
// uninitialised.
struct Key {
  const char* name;
  Member member;
  const char* defaultValue;  // what the loaders assign
  const char* freshValue;    // what a new record holds
  uint32_t flags;
};

// Dumped keys come first, in the order of the dump.
const Key kKeys[] = {
    {"ACCOUNT_ID", &SessionConfig::accountId, "", "", kFromFile | kDumped},
    {"TRADE_SERVER_IP", &SessionConfig::tradeServerIp, "0.0.0.0", "0.0.0.0", kFromFile | kDumped},
    {"TRADE_SERVER_PORT", &SessionConfig::tradeServerPort, "0", "0", kFromFile | kDumped},
    {"QUERY_SERVER_IP", &SessionConfig::queryServerIp, "0.0.0.0", "0.0.0.0", kFromFile | kDumped},
    {"QUERY_SERVER_PORT", &SessionConfig::queryServerPort, "0", "0", kFromFile | kDumped},
    {"TCP_WORKER_CORE_ID", &SessionConfig::tcpWorkerCoreId, "-1", "-1", kFromFile | kDumped},
    {"TRADE_WORKER_CORE_ID", &SessionConfig::tradeWorkerCoreId, "-1", "-1", kFromFile | kDumped},
    {"TASK_WORKER_CORE_ID", &SessionConfig::taskWorkerCoreId, "-1", "-1", kFromFile | kDumped},
    {"TCP_WORKER_BUSY_LOOP_ENABLED", &SessionConfig::tcpWorkerBusyLoopEnabled, "true", "true",
     kFromFile | kDumped},
    {"TRADE_WORKER_BUSY_LOOP_ENABLED", &SessionConfig::tradeWorkerBusyLoopEnabled, nullptr, "false",
     kDumped},
    {"TASK_WORKER_BUSY_LOOP_ENABLED", &SessionConfig::taskWorkerBusyLoopEnabled, nullptr, "false",
     kDumped},
    {"WARM_ENABLED", &SessionConfig::warmEnabled, "true", "false", kFromFile | kDumped},
    {"WARM_INTERVAL", &SessionConfig::warmInterval, "20", "0", kFromFile | kDumped},
    {"POSITION_CALC_ENABLED", &SessionConfig::positionCalcEnabled, "true", "true",
     kFromFile | kDumped},
    {"MONEY_CALC_ENABLED", &SessionConfig::moneyCalcEnabled, "true", "true", kFromFile | kDumped},
    {"HISTORY_ONLY_CALC_ENABLED", &SessionConfig::historyOnlyCalcEnabled, "false", "false",
     kFromFile | kDumped},
    {"COMBINATION_ENABLED", &SessionConfig::combinationEnabled, "false", "false",
     kFromFile | kDumped},
    {"COMBINATION_TYPES", &SessionConfig::combinationTypes, "", "", kFromFile | kDumped},
    {"TRADE_LOG_ENABLED", &SessionConfig::tradeLogEnabled, "false", "false", kFromFile | kDumped},
    {"TRADE_LOG_DETAIL_ENABLED", &SessionConfig::tradeLogDetailEnabled, "false", "false",
     kFromFile | kDumped},
    {"ORDER_MT_ENABLED", &SessionConfig::orderMtEnabled, "false", "false", kFromFile | kDumped},
    {"RELEASE_FINISHED_ORDER_ENABLED", &SessionConfig::releaseFinishedOrderEnabled, "false", "true",
     kFromFile | kDumped},
    {"HISTORICAL_FINISHED_ORDER_FILTER_ENABLED",
     &SessionConfig::historicalFinishedOrderFilterEnabled, "false", "false", kFromFile | kDumped},
    {"RUN_MODE", &SessionConfig::runMode, "0", "0", kFromFile | kDumped},
    {"VELNIX_ENABLED", &SessionConfig::velnixEnabled, "true", "true", kFromFile | kDumped},
    {"VELNIX_NAME", &SessionConfig::velnixName, "", "", kFromFile | kDumped | kWhenVelnix},
    {"VELNIX_TYPE", &SessionConfig::velnixType, "", "", kFromFile | kDumped | kWhenVelnix},
    {"REGISTER_SIGNAL_ENABLED", &SessionConfig::registerSignalEnabled, "true", "true",
     kFromFile | kDumped},
    {"ORDER_GROUP_ID", &SessionConfig::orderGroupId, "0", "0", kFromFile | kDumped},
    {"CHECK_VERSION_ENABLED", &SessionConfig::checkVersionEnabled, "true", "true",
     kFromFile | kDumped},
    {"MD_ENABLED", &SessionConfig::mdEnabled, "false", "false", kFromFile | kDumped},
    {"MD_SERVER_IP", &SessionConfig::mdServerIp, "0.0.0.0", "0.0.0.0",
     kFromFile | kDumped | kWhenMd},
    {"MD_SERVER_PORT", &SessionConfig::mdServerPort, "0", "0", kFromFile | kDumped | kWhenMd},
    {"WIN_TASK_INTERVAL", &SessionConfig::winTaskInterval, "1000", "0", kFromFile | kDumped},
    {"WIN_TCP_INTERVAL", &SessionConfig::winTcpInterval, "5000", "0", kFromFile | kDumped},
    {"ACCOUNT_PWD", &SessionConfig::accountPassword, "", "", kFromFile | kSecret},
    {"APP_ID", &SessionConfig::appId, "", "", kFromFile},
    {"AUTH_CODE", &SessionConfig::authCode, "", "", kFromFile | kSecret},
    {"TRADE_LOCAL_IP", &SessionConfig::tradeLocalIp, nullptr, "0.0.0.0", 0},
    {"TRADE_LOCAL_PORT", &SessionConfig::tradeLocalPort, nullptr, "0", 0},
    {"HEARTBEAT_INTERVAL", &SessionConfig::heartbeatInterval, "6000", "0", kFromFile},
    {"HEARTBEAT_TIMEOUT", &SessionConfig::heartbeatTimeout, "60000", "0", kFromFile},
    {"TCP_RECONNECT_ENABLED", &SessionConfig::tcpReconnectEnabled, "true", "false", kFromFile},
    {"TCP_RETRY_INTERVAL", &SessionConfig::tcpRetryInterval, "100", "0", kFromFile},
    {"TCP_RETRY_INTERVAL_MAX", &SessionConfig::tcpRetryIntervalMax, "32000", "0", kFromFile},
    {"TCP_RETRY_COUNT", &SessionConfig::tcpRetryCount, "9600", "0", kFromFile},
    // Read as a signed count of local IDs by the local-ID table: -1 would come back as
    // 4294967295 and leave every local ID out of range.
    {"MAX_ALLOWED_LOCAL_ORDER_ID", &SessionConfig::maxAllowedLocalOrderId, "5000000", "0",
     kFromFile | kNotNegative},
    {"RSA_PUBLIC_KEY_FILE", &SessionConfig::rsaPublicKeyFile, "", "", kFromFile},
};

// The match is exact and case-sensitive. The pointer leads into the static table, so it stays
// valid and is not to be freed.
const Key* findKey(const std::string& name) {
  for (const Key& key : kKeys) {
    if (name == key.name) return &key;
  }
  return nullptr;
}

/// Decimal conversion as the reader does it: blanks, a sign, digits; the rest is ignored.
/// Empty when the text holds no number or leaves the 32-bit range.
std::optional<int32_t> parseDecimal(const std::string& text) {
  const char* begin = text.c_str();
  char* end = nullptr;
  errno = 0;
  const long long value = std::strtoll(begin, &end, 10);
  // An unmoved end pointer means no digits, as in "" or "abc", while "12ab" gives 12. The range is
  // the signed one even for unsigned keys, so "4294967295" is refused and only "-1" yields that
  // value.
  if (end == begin || errno == ERANGE || value < INT32_MIN || value > INT32_MAX) {
    return std::nullopt;
  }
  return static_cast<int32_t>(value);
}

bool isNumeric(const Member& member) {
  return !std::holds_alternative<std::string SessionConfig::*>(member) &&
         !std::holds_alternative<bool SessionConfig::*>(member);
}

/// The number a numeric key takes from its text; empty when the key cannot take it.
std::optional<int32_t> numberFor(const Key& key, const std::string& text) {
  // Both assign and checkValue decide through this function, so a text that passes the check is
  // one that the assignment takes.
  const std::optional<int32_t> value = parseDecimal(text);
  if (value && *value < 0 && (key.flags & kNotNegative)) return std::nullopt;
  return value;
}

/// Assigns a key from its text. False, with nothing changed, for a number that is none.
/// `linked` also keeps the values that follow a key ("combinedContractAuthorize").
bool assign(SessionConfig& config, const Key& key, const std::string& text, bool linked = true) {
  return std::visit(
      [&](auto member) {
        using Field = std::remove_reference_t<decltype(config.*member)>;
        if constexpr (std::is_same_v<Field, std::string>) {
          config.*member = text;
        } else if constexpr (std::is_same_v<Field, bool>) {
          // The linked path writes the extra-values map, which reset must leave alone, so reset
          // passes false and takes the plain branch below.
          if (linked && member == &SessionConfig::combinationEnabled) {
            config.setCombinationEnabled(text == "true");
          } else {
            // Only the exact text "true" switches a flag on; "TRUE" and "1" switch it off. A flag
            // therefore never fails to assign.
            config.*member = text == "true";
          }
        } else {
          // For an unsigned 32-bit key "-1" is stored as 4294967295; for a port "70000" is stored
          // as 4464.
          const std::optional<int32_t> value = numberFor(key, text);
          if (!value) return false;
          // Ports keep the low 16 bits; unsigned keys take the bits of the signed value.
          config.*member = static_cast<Field>(*value);
        }
        return true;
      },
      key.member);
}

std::string textOf(const SessionConfig& config, const Member& member) {
  return std::visit(
      [&](auto field) -> std::string {
        const auto& value = config.*field;
        using Field = std::remove_cvref_t<decltype(value)>;
        if constexpr (std::is_same_v<Field, std::string>) {
          return value;
        } else if constexpr (std::is_same_v<Field, bool>) {
          return value ? "true" : "false";
        } else {
          // Goes through the signed type so that an unsigned key set from "-1" reads back as "-1"
          // and not as 4294967295. A 16-bit port is unaffected and prints as 0 to 65535.
          return std::to_string(static_cast<int64_t>(static_cast<int32_t>(value)));
        }
      },
      member);
}

// A null file means that each loadable key takes its table default. On failure the keys before the
// bad one are already assigned, so a caller that must keep its record passes a copy.
bool loadInto(SessionConfig& config, const IniFile* file) {
  for (const Key& key : kKeys) {
    if ((key.flags & kFromFile) == 0) continue;
    // The const reference keeps the temporary string alive to the end of the loop body.
    const std::string& text =
        file != nullptr ? file->getString(key.name, key.defaultValue) : key.defaultValue;
    if (!assign(config, key, text)) {
      // Only numeric keys can be refused, and the secret keys are strings, so their texts do not
      // reach this log line.
      KVT_LOG_ERROR("config value invalid: %s=%s", key.name, text.c_str());
      return false;
    }
    // Variants compare equal only when both the field type and the member pointer match, so this
    // holds for the account key alone.
    if (key.member == Member{&SessionConfig::accountId}) config.onAccountIdChanged();
  }
  return true;
}

}  // namespace

void SessionConfig::reset() {
  // Runs from the constructor as well, where the numbers and flags have no value yet. A new field
  // needs either a table entry or a line below, or it stays indeterminate.
  for (const Key& key : kKeys) assign(*this, key, key.freshValue, false);
  sessionId = -1;
  tcpReceiveMode = 1;
  sessionTypeName = "null";
}

void SessionConfig::setValue(const std::string& key, const std::string& value) {
  if (value.empty()) return;
  if (const Key* known = findKey(key)) {
    // A refused number is dropped without a log line or a result; callers that want to report it
    // ask checkValue first.
    assign(*this, *known, value);
    if (known->member == Member{&SessionConfig::accountId}) onAccountIdChanged();
    return;
  }
  extraValues[key] = value;
}

std::string SessionConfig::getValue(const std::string& key) const {
  if (const Key* known = findKey(key)) {
    // The caller cannot tell a secret that is set from one that is not, nor from an unknown name,
    // which also reads as empty.
    if (known->flags & kSecret) return "";
    return textOf(*this, known->member);
  }
  const auto extra = extraValues.find(key);
  return extra != extraValues.end() ? extra->second : "";
}

// Unknown names, flags and plain texts pass with 0. Nothing is assigned, and setValue does not
// call this itself.
int SessionConfig::checkValue(const std::string& key, const std::string& value) {
  const Key* known = findKey(key);
  if (known == nullptr) return 0;
  if (known->member == Member{&SessionConfig::combinationTypes}) {
    return checkCombinationTypes(value);
  }
  if (isNumeric(known->member) && !value.empty() && !numberFor(*known, value)) {
    return kErrInvalidArgument;
  }
  return 0;
}

void SessionConfig::setBinaryValue(const std::string& name, void* pointer, uint64_t size) {
  // Only the pointer and the size are kept, not the bytes. Copies of the record share the pointer,
  // nothing here frees it, and a second call with the same name replaces the entry.
  binaryValues[name] = BinaryValue{pointer, size};
}

BinaryValue SessionConfig::getBinaryValue(const std::string& name) const {
  const auto found = binaryValues.find(name);
  return found != binaryValues.end() ? found->second : BinaryValue{};
}

void SessionConfig::setCombinationEnabled(bool enabled) {
  combinationEnabled = enabled;
  // This name is not in the table, so the call ends in the extra values and does not come back
  // here. The link runs one way: setting the extra value directly leaves combinationEnabled as it
  // is.
  setValue(kCombinedContractAuthorize, enabled ? "1" : "0");
}

int SessionConfig::parseCombinationTypes(const std::string& text, uint32_t& mask) {
  uint32_t bits = 0;
  size_t start = 0;
  // Equality is allowed so that a trailing comma yields one last empty item. An empty text is a
  // single empty item and gives mask 0 with success.
  while (start <= text.size()) {
    size_t comma = text.find(',', start);
    if (comma == std::string::npos) comma = text.size();
    const std::string item = text.substr(start, comma - start);
    start = comma + 1;
    if (item.empty()) continue;
    // Checked before the conversion so that std::stoul cannot throw: the item has one or two
    // digits and nothing else. "07" counts as 7, while "007" and " 7" are refused.
    if (item.find_first_not_of("0123456789") != std::string::npos || item.size() > 2) {
      return kErrCombinationTypes;
    }
    const uint32_t type = static_cast<uint32_t>(std::stoul(item));
    if (type > kMaxCombinationType) return kErrCombinationTypes;
    // A repeated type sets the same bit again, so "1,,4,4" gives 0x12.
    bits |= 1u << type;
  }
  mask = bits;
  return 0;
}

int SessionConfig::checkCombinationTypes(const std::string& text) {
  uint32_t mask = 0;
  return parseCombinationTypes(text, mask);
}

void SessionConfig::printConfig() const {
  // Returns early so that no value is turned into text when info lines would be dropped anyway.
  if (logThreshold() > kLogInfo) return;
  for (const Key& key : kKeys) {
    if ((key.flags & kDumped) == 0) continue;
    if ((key.flags & kWhenVelnix) && !velnixEnabled) continue;
    if ((key.flags & kWhenMd) && !mdEnabled) continue;
    const std::string text = textOf(*this, key.member);
    KVT_LOG_INFO("%s=%s", key.name, text.c_str());
  }
}

bool SessionConfigLoader::loadConfig(const char* path, SessionConfig& config) {
  if (path == nullptr) return false;
  IniFile file;
  // Starts from the caller's record so that keys the file may not set, such as TRADE_LOCAL_IP, and
  // both maps carry over.
  SessionConfig loaded = config;
  if (!file.read(path) || !loadInto(loaded, &file)) {
    KVT_LOG_ERROR("load config failed: %s.", path);
    return false;
  }
  config = std::move(loaded);
  return true;
}

void SessionConfigLoader::loadDefaultConfig(SessionConfig& config) {
  // The result can be ignored because the numeric defaults in the table all parse. Fields whose
  // keys lack kFromFile keep the values they had.
  loadInto(config, nullptr);
  config.setValue(kCombinedContractAuthorize, "0");
}

}  // namespace kvt
