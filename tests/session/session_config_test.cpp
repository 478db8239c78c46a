/*
 * Follows the values of a session record from construction, through the built-in defaults, to a
 * file or single changes by text key, and then out again as text or as a log dump. The three
 * layers differ: a fresh record has a heartbeat interval of 0, the loaded defaults give 6000, and
 * a file's keys go over those. Bad input is expected to leave the record as it was. The file tests
 * write small ini files into the working directory and load them at once.
 */
#include "session/session_config.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "foundation/log.h"
#include "foundation/result_codes.h"
#include "support/process_log.h"

namespace kvt {
namespace {

// The stream is a temporary, so it is flushed and closed at the end of the statement, before a
// loader opens the same path. An existing file is truncated, which lets the cases of a loop reuse
// one name.
void writeFile(const std::string& path, const std::string& text) {
  std::ofstream(path) << text;
}

// Several of these values are the opposite of what a load gives: warming is off here and on after
// a load, and releasing finished orders is on here and off after a load. A record that was never
// loaded can be told apart by them.
TEST(SessionConfig, AFreshRecordHoldsTheFreshValues) {
  const SessionConfig config;
  EXPECT_EQ(config.sessionId, -1);
  EXPECT_TRUE(config.releaseFinishedOrderEnabled);
  EXPECT_TRUE(config.tcpWorkerBusyLoopEnabled);
  EXPECT_FALSE(config.warmEnabled);
  EXPECT_FALSE(config.tcpReconnectEnabled);
  EXPECT_EQ(config.heartbeatInterval, 0u);
  EXPECT_EQ(config.tradeLocalIp, "0.0.0.0");
  EXPECT_EQ(config.mdServerIp, "0.0.0.0");
  EXPECT_EQ(config.tcpWorkerCoreId, -1);
  EXPECT_EQ(config.tcpReceiveMode, 1u);
  EXPECT_EQ(config.sessionTypeName, "null");
  EXPECT_TRUE(config.extraValues.empty());
}

TEST(SessionConfigLoader, AFileWithOnlyAnAccountLoadsEveryOtherDefault) {
  writeFile("one.ini",
            "# only the account\nACCOUNT_ID=8001\nTRADE_LOCAL_IP=10.0.0.1\n"
            "TRADE_WORKER_BUSY_LOOP_ENABLED=true\n");
  SessionConfig config;
  // The load replaces the fresh values even for keys the file lacks, so the heartbeat interval
  // goes from 0 to 6000 although the file never names it.
  ASSERT_TRUE(SessionConfigLoader::loadConfig("one.ini", config));
  EXPECT_EQ(config.accountId, "8001");
  EXPECT_EQ(config.heartbeatInterval, 6000u);
  EXPECT_EQ(config.heartbeatTimeout, 60000u);
  EXPECT_TRUE(config.tcpReconnectEnabled);
  EXPECT_EQ(config.tcpRetryCount, 9600u);
  EXPECT_EQ(config.winTcpInterval, 5000u);
  EXPECT_FALSE(config.releaseFinishedOrderEnabled);
  EXPECT_EQ(config.maxAllowedLocalOrderId, 5000000u);
  EXPECT_TRUE(config.warmEnabled);
  EXPECT_EQ(config.warmInterval, 20u);
  EXPECT_EQ(config.getValue(kCombinedContractAuthorize), "0");
  // Keys that only the running program may set are ignored in a file.
  EXPECT_EQ(config.tradeLocalIp, "0.0.0.0");
  EXPECT_FALSE(config.tradeWorkerBusyLoopEnabled);
}

TEST(SessionConfigLoader, UnreadableFilesAndNonNumbersLeaveTheRecordAlone) {
  SessionConfig config;
  config.accountId = "kept";
  EXPECT_FALSE(SessionConfigLoader::loadConfig(nullptr, config));
  EXPECT_FALSE(SessionConfigLoader::loadConfig("missing.ini", config));
  // The good account line stands before the bad number. That the account stays "kept" shows that a
  // load is all or nothing, and the interval of 0 shows that a failed load does not leave the
  // defaults behind either.
  writeFile("bad.ini", "ACCOUNT_ID=new\nHEARTBEAT_INTERVAL=soon\n");
  EXPECT_FALSE(SessionConfigLoader::loadConfig("bad.ini", config));
  EXPECT_EQ(config.accountId, "kept");
  EXPECT_EQ(config.heartbeatInterval, 0u);
}

// The local-ID table counts its IDs in a signed 32-bit number: a maximum it cannot hold is
// refused like a text that is no number, in the file and through setConfig, and never wraps.
TEST(SessionConfigLoader, AHighestLocalIdOutsideTheTablesRangeIsRefused) {
  struct Case {
    const char* text;
    bool taken;
    // Compared for accepted texts; a refused row is checked against the 1000 set beforehand.
    uint32_t value;
  };
  // 2147483647 is the largest signed 32-bit number and the last one taken. 4294967296 is 2 to the
  // power of 32, which would become 0 if it were cut to 32 bits, so a refusal there shows that the
  // range is checked before narrowing.
  const Case cases[] = {{"0", true, 0},           {"2147483647", true, 2147483647u},
                        {"2147483648", false, 0}, {"4294967295", false, 0},
                        {"4294967296", false, 0}, {"99999999999", false, 0},
                        {"-1", false, 0},         {"-2147483648", false, 0}};
  for (const Case& c : cases) {
    const testing_support::LogWatch watch;
    writeFile("highest.ini", std::string("ACCOUNT_ID=new\nMAX_ALLOWED_LOCAL_ORDER_ID=") + c.text);
    SessionConfig config;
    config.accountId = "kept";
    // 1000 is none of the values in the table, so an untouched field cannot be mistaken for a
    // stored one.
    config.maxAllowedLocalOrderId = 1000;
    EXPECT_EQ(SessionConfigLoader::loadConfig("highest.ini", config), c.taken) << c.text;
    EXPECT_EQ(config.maxAllowedLocalOrderId, c.taken ? c.value : 1000u) << c.text;
    EXPECT_EQ(config.accountId, c.taken ? "new" : "kept") << c.text;
    // Counted before checkValue and setValue run below, so the one expected message belongs to the
    // file load.
    EXPECT_EQ(watch.count(std::string("config value invalid: MAX_ALLOWED_LOCAL_ORDER_ID=") +
                          c.text + "\n"),
              c.taken ? 0u : 1u)
        << c.text;

    EXPECT_EQ(SessionConfig::checkValue("MAX_ALLOWED_LOCAL_ORDER_ID", c.text),
              c.taken ? 0 : kErrInvalidArgument)
        << c.text;
    SessionConfig set;
    set.maxAllowedLocalOrderId = 1000;
    set.setValue("MAX_ALLOWED_LOCAL_ORDER_ID", c.text);
    EXPECT_EQ(set.getValue("MAX_ALLOWED_LOCAL_ORDER_ID"),
              c.taken ? std::to_string(c.value) : "1000")
        << c.text;
  }
}

TEST(SessionConfig, SetAndGetValuesByText) {
  SessionConfig config;
  SessionConfigLoader::loadDefaultConfig(config);
  // Just the exact text "true" switches a flag on: "TRUE" turns the loaded default of true into
  // false. The empty text further down is no value at all and leaves the flag as it is.
  config.setValue("WARM_ENABLED", "TRUE");
  EXPECT_FALSE(config.warmEnabled);
  config.setValue("WARM_ENABLED", "true");
  config.setValue("WARM_ENABLED", "");
  EXPECT_TRUE(config.warmEnabled);
  // The port is kept in 16 bits and is not range-checked here: 70000 - 65536 = 4464.
  config.setValue("QUERY_SERVER_PORT", "70000");
  EXPECT_EQ(config.queryServerPort, 4464);
  config.setValue("MAX_ALLOWED_LOCAL_ORDER_ID", "100");
  EXPECT_EQ(config.getValue("MAX_ALLOWED_LOCAL_ORDER_ID"), "100");
  config.setValue("TCP_WORKER_CORE_ID", " -1x");
  EXPECT_EQ(config.getValue("TCP_WORKER_CORE_ID"), "-1");
  config.setValue("HEARTBEAT_TIMEOUT", "later");
  EXPECT_EQ(config.heartbeatTimeout, 60000u);
  // One key shows through another: the combined-contract value read "0" after a load and reads "1"
  // once combinations are enabled.
  config.setValue("COMBINATION_ENABLED", "true");
  EXPECT_EQ(config.getValue(kCombinedContractAuthorize), "1");
  // The same key is ignored when it comes from a file; through setValue it takes effect.
  config.setValue("TRADE_LOCAL_IP", "127.0.0.2");
  EXPECT_EQ(config.tradeLocalIp, "127.0.0.2");
  config.setValue("ACCOUNT_PWD", "secret");
  config.setValue("AUTH_CODE", "code");
  EXPECT_EQ(config.accountPassword, "secret");
  // Secrets can be written by key but not read back by key: the field holds the password while
  // getValue answers with an empty text.
  EXPECT_EQ(config.getValue("ACCOUNT_PWD"), "");
  EXPECT_EQ(config.getValue("AUTH_CODE"), "");
  // Keys are case-sensitive. An unknown key is stored and returned as given, without touching the
  // known field of similar name, and a key that was never set reads as empty.
  config.setValue("account_id", "lower case is no key");
  EXPECT_EQ(config.getValue("account_id"), "lower case is no key");
  EXPECT_EQ(config.getValue("NEVER_SET"), "");
}

TEST(SessionConfig, CheckValueRefusesBadListsAndNonNumbers) {
  EXPECT_EQ(SessionConfig::checkValue("COMBINATION_TYPES", "0,3,10"), 0);
  EXPECT_EQ(SessionConfig::checkValue("COMBINATION_TYPES", "11"), kErrCombinationTypes);
  EXPECT_EQ(SessionConfig::checkValue("HEARTBEAT_INTERVAL", "soon"), -10001);
  // An empty text passes even for a numeric key, and a free-text key such as the account accepts
  // anything.
  EXPECT_EQ(SessionConfig::checkValue("HEARTBEAT_INTERVAL", ""), 0);
  EXPECT_EQ(SessionConfig::checkValue("ACCOUNT_ID", "anything"), 0);
}

TEST(SessionConfig, CombinationTypeLists) {
  struct Case {
    const char* text;
    int result;
    uint32_t mask;
  };
  // Each listed type sets the bit of its number: 0, 3 and 10 give 0x1 + 0x8 + 0x400 = 0x409. Empty
  // items are skipped and a repeated type sets the same bit again, so "1,,1" gives 0x2. Blanks,
  // signs and padded numbers such as "0010" are refused.
  const Case cases[] = {{"0,3,10", 0, 0x409},
                        {"1,,1", 0, 0x2},
                        {"", 0, 0},
                        {",,", 0, 0},
                        {"11", kErrCombinationTypes, 0xdead},
                        {"a", kErrCombinationTypes, 0xdead},
                        {" 1", kErrCombinationTypes, 0xdead},
                        {"0010", kErrCombinationTypes, 0xdead},
                        {"2,-1", kErrCombinationTypes, 0xdead}};
  for (const Case& c : cases) {
    // A marker that no accepted list yields. "2,-1" starts with a valid type and still leaves it
    // in place, so the mask is written after the whole list has been accepted.
    uint32_t mask = 0xdead;
    EXPECT_EQ(SessionConfig::parseCombinationTypes(c.text, mask), c.result) << c.text;
    EXPECT_EQ(mask, c.mask) << c.text;
  }
}

TEST(SessionConfig, TheDumpPrintsNoSecretsAndOnlyTheKeysInUse) {
  setLogLevel("info");
  const testing_support::LogWatch watch;
  SessionConfig config;
  SessionConfigLoader::loadDefaultConfig(config);
  config.setValue("ACCOUNT_PWD", "pw-123");
  config.setValue("APP_ID", "app-456");
  config.setValue("AUTH_CODE", "auth-789");
  config.setValue("VELNIX_ENABLED", "false");
  config.printConfig();
  const std::string dump = watch.text();
  // Both the secret values and names of keys are searched for. VELNIX_NAME is expected to be
  // missing because VELNIX_ENABLED was set to false above.
  for (const char* absent : {"pw-123", "app-456", "auth-789", "ACCOUNT_PWD", "VELNIX_NAME",
                             "MD_SERVER_IP", "HEARTBEAT_INTERVAL"}) {
    EXPECT_EQ(dump.find(absent), std::string::npos) << absent;
  }
  // Matching from the end of the log prefix to the line break pins the whole value, here an empty
  // account.
  EXPECT_NE(dump.find("]: ACCOUNT_ID=\n"), std::string::npos);
  EXPECT_NE(dump.find("]: TCP_WORKER_CORE_ID=-1\n"), std::string::npos);
  EXPECT_NE(dump.find("]: WIN_TCP_INTERVAL=5000\n"), std::string::npos);
  EXPECT_LT(dump.find("ACCOUNT_ID="), dump.find("TRADE_SERVER_IP="));
  // Counts every line captured, so a key added to the dump or dropped from it changes this number.
  EXPECT_EQ(std::count(dump.begin(), dump.end(), '\n'), 31);
}

TEST(SharedSessionConfig, ChangesAndReadsUnderItsLock) {
  SessionConfig config;
  // The shared form works on its own copy: the interval of 250 set through it never reaches the
  // record it was built from, which still reads 0 at the end.
  SharedSessionConfig shared(config);
  shared.setValue("HEARTBEAT_INTERVAL", "250");
  EXPECT_EQ(shared.get(&SessionConfig::heartbeatInterval), 250u);
  shared.set(&SessionConfig::tradeLocalIp, std::string("127.0.0.1"));
  EXPECT_EQ(shared.snapshot().tradeLocalIp, "127.0.0.1");
  EXPECT_EQ(config.heartbeatInterval, 0u);
}

}  // namespace
}  // namespace kvt

namespace kvt {
namespace {

TEST(SessionConfigLoader, TheSampleConfigurationLoadsWithItsDefaults) {
  SessionConfig config;
  ASSERT_TRUE(SessionConfigLoader::loadConfig(KVT_SAMPLE_CONFIG, config));
  // Comparing with a second record that holds the defaults, not with literals, keeps this test
  // valid when a default changes.
  SessionConfig defaults;
  SessionConfigLoader::loadDefaultConfig(defaults);
  // Only the server addresses and the account differ from the defaults.
  EXPECT_EQ(config.queryServerPort, 30001);
  EXPECT_EQ(config.accountId, "880001");
  EXPECT_EQ(config.heartbeatInterval, defaults.heartbeatInterval);
  EXPECT_EQ(config.combinationTypes, "");
  EXPECT_EQ(config.maxAllowedLocalOrderId, defaults.maxAllowedLocalOrderId);
  EXPECT_EQ(config.registerSignalEnabled, defaults.registerSignalEnabled);
  EXPECT_EQ(config.winTcpInterval, defaults.winTcpInterval);
}

}  // namespace
}  // namespace kvt
