// Login, logout and password change of the trade session against the stand-in.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>

#include "foundation/encrypted_system_info.h"
#include "protocol/login_request.h"
#include "protocol/trade_session_fixture.h"
#include "support/process_log.h"
#include "support/rsa_test_keys.h"

namespace kvt::testing_support {
namespace {

using standin::ClientPacket;
using standin::OutFrame;
using standin::Reply;
using standin::TradingDay;
using standin::TradingSystemStandIn;
using standin::WireField;
namespace tid = standin::tid;

void putU16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
  std::memcpy(&b[at], &v, 2);
}
void putU32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  std::memcpy(&b[at], &v, 4);
}
void putText(std::vector<uint8_t>& b, size_t at, const char* text) {
  std::memcpy(&b[at], text, std::strlen(text));
}

/// The first login of the day's account, written out byte by byte from the field layouts:
/// 26 header bytes, then the login field (4 + 224), the extra field (4 + 20), the client
/// information (4 + 304) and the report filter (4 + 352).
std::vector<uint8_t> handWrittenLogin() {
  std::vector<uint8_t> b(942, 0);
  b[0] = 2;                 // FTDC
  putU16(b, 2, 942 - 4);    // message length
  b[4] = 1;                 // compression type
  b[6] = 4;                 // compression version
  b[7] = 'L';               // chain
  putU16(b, 8, 1);          // dialog series
  putU32(b, 10, 0x1001);    // login
  putU32(b, 14, 1);         // the session's first request
  putU16(b, 18, 4);         // fields
  putU16(b, 20, 942 - 26);  // field bytes
  putU32(b, 22, 1);         // request id
  putU16(b, 26, 0x000a);
  putU16(b, 28, 224);
  const size_t login = 30;
  putU16(b, login + 7, 0xFFFF);  // no session id yet
  putText(b, login + 9, "880001");
  putText(b, login + 43, "7c7e2b53a3b5887a4641d42d8868b6db");  // md5 of "Trade1234"
  putText(b, login + 84, "Lnx64 Orvik-Trade VovariDOZ-EZ v4.1.1360");
  putText(b, login + 125, "Lnx64 Orvik-VovariDOZ-EZ v4.1.1360-c492d");
  putU32(b, login + 167, 0x7F000001);  // 127.0.0.1, the link's own address
  putU32(b, login + 171, 0x80010000);  // port 0, tagged
  putU32(b, login + 183, 0x7F000001);
  const uint8_t constant[] = {0x10, 0x00, 0x40, 0x01, 0x01};
  std::memcpy(&b[login + 196], constant, sizeof(constant));
  putU16(b, 254, 0x5000);
  putU16(b, 256, 20);
  putU16(b, 278, 0x5002);
  putU16(b, 280, 304);
  const size_t info = 282;
  b[info] = '1';
  b[info + 1] = '4';  // no key file: the encryption failed
  putText(b, info + 2, kAppId);
  putText(b, info + 31, kAuthCode);
  putU16(b, 586, 0xa020);
  putU16(b, 588, 352);
  b[590] = 0xFF;  // every product
  b[591] = 0xFF;
  return b;
}

/// Blanks what depends on the machine and the key: MAC addresses, checksum, invalid reason,
/// cipher text.
void blankMachineBytes(std::vector<uint8_t>& b) {
  const size_t login = 30;
  for (size_t at : {login + 175, login + 189}) std::memset(&b[at], 0, 6);
  std::memset(&b[login + 201], 0, 5);
  std::memset(&b[282 + 48], 0, 256);
}

class TradeSessionLogin : public TradeSessionAgainstStandIn {};

TEST_F(TradeSessionLogin, LoginRequestIsTheHandWrittenFrameAndNoSecretReachesTheLog) {
  loggedInAndReady();
  const auto logins = standIn.requestsOf(tid::kLogin);
  ASSERT_EQ(logins.size(), 1u);
  std::vector<uint8_t> sent = logins[0].raw;
  ASSERT_EQ(sent.size(), 942u);
  blankMachineBytes(sent);
  std::vector<uint8_t> expected = handWrittenLogin();
  EXPECT_EQ(sent, expected);

  const std::string log = processLogText();
  EXPECT_NE(log.find("send login request, data size: 942, account: 880001"), std::string::npos);
  for (const std::string& secret :
       {std::string("Trade1234"), std::string("7c7e2b53a3b5887a4641d42d8868b6db"),
        std::string(kAppId), std::string(kAuthCode)}) {
    EXPECT_EQ(log.find(secret), std::string::npos) << secret;
  }
}

TEST_F(TradeSessionLogin, GetLoginPacketBuildsTheSameLoginWithoutTheFilter) {
  LoginValues values;
  values.accountId = "880001";
  values.password = "Trade1234";
  values.localIp = "127.0.0.1";
  uint8_t out[942] = {};
  EXPECT_EQ(getLoginPacket(values, kAppId, kAuthCode, "", out, 585), -1);
  const int length = getLoginPacket(values, kAppId, kAuthCode, "", out, sizeof(out));
  ASSERT_EQ(length, 942 - 356);
  std::vector<uint8_t> built(out, out + length);
  blankMachineBytes(built);
  std::vector<uint8_t> expected = handWrittenLogin();
  expected.resize(586);
  putU16(expected, 2, 586 - 4);
  putU32(expected, 14, 0);
  putU16(expected, 18, 3);
  putU16(expected, 20, 586 - 26);
  putU32(expected, 22, 0);
  EXPECT_EQ(built, expected);
}

/// The PEM text of a fresh RSA public key of `bits` bits.
std::string rsaPublicKeyPem(unsigned bits) {
  const testing_support::PkeyPtr key(EVP_RSA_gen(bits), &EVP_PKEY_free);
  return testing_support::publicPemOf(key.get());
}

void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

TEST_F(TradeSessionLogin, TheKeyFileNeverHoldsTheLoginAndEachWayItFailsHasItsOwnLines) {
  ASSERT_EQ(mkfifo("key.fifo", 0600), 0);
  std::filesystem::create_directory("key.dir");
  writeFile("key.empty", "");
  writeFile("key.text", "the broker's key goes here\n");
  writeFile("key.long", std::string(kPublicKeyFileLimit + 1, 'A'));
  const std::string key = rsaPublicKeyPem(2048);
  const std::string largeKey =
      testing_support::publicPemOf(testing_support::rsaPublicKeyOfAnyModulus(4096).get());
  std::string crlf;
  for (char c : key) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  writeFile("key.lf", key);
  writeFile("key.crlf", crlf);
  writeFile("key.4096", largeKey);
  const std::string noKey = "warn: no rsa public key, the client information is sent unencrypted.";
  const std::string failed = "error: rsa encrypt failed.";
  const struct {
    const char* path;
    bool encrypted;                  // the client-information block
    std::vector<std::string> lines;  // every warning and error line of the key, in order
  } cases[] = {
      {"", false, {noKey}},
      {"key.missing",
       false,
       {"error: rsa public key file cannot be opened: key.missing, errno=2, errmsg=No such file "
        "or directory",
        noKey}},
      {"key.empty", false, {"error: rsa public key file is empty: key.empty", noKey}},
      {"key.fifo", false, {"error: rsa public key file is not a regular file: key.fifo", noKey}},
      {"/dev/zero", false, {"error: rsa public key file is not a regular file: /dev/zero", noKey}},
      {"key.dir", false, {"error: rsa public key file is not a regular file: key.dir", noKey}},
      {"key.long",
       false,
       {"error: rsa public key file is too long: key.long, more than 16384 bytes", noKey}},
      // OpenSSL's own reason follows the code.
      {"key.text", false, {"error: get rsa failed, errcode: ", failed}},
      {"key.lf", true, {}},
      {"key.crlf", true, {}},
      {"key.4096", false, {"error: encrypt length too long, length: 512 > 256", failed}},
  };
  size_t logins = 0;
  for (const auto& c : cases) {
    testing_support::LogWatch log;
    SessionConfig values = config();
    values.rsaPublicKeyFile = c.path;
    open(values);
    // A login takes milliseconds: the bound only tells a return from a hang.
    auto login =
        std::async(std::launch::async, [&] { return session->login("880001", "Trade1234", 1); });
    const bool returned = login.wait_for(kAwaitLimit) == std::future_status::ready;
    EXPECT_TRUE(returned) << c.path;
    if (!returned && std::string(c.path) == "key.fifo") {
      // Frees a reader that waits for a writer, so that the test ends.
      const int writer = ::open("key.fifo", O_WRONLY | O_NONBLOCK);
      if (writer >= 0) ::close(writer);
    }
    EXPECT_EQ(login.get(), 0) << c.path;
    ASSERT_TRUE(user.await("ready", ++logins)) << c.path;
    const auto sent = standIn.requestsOf(tid::kLogin);
    ASSERT_EQ(sent.size(), logins);
    const auto block = sent.back().read<FtdClientInfo>();
    ASSERT_TRUE(block.has_value()) << c.path;
    EXPECT_EQ(block->status != '4', c.encrypted) << c.path;
    std::vector<std::string> lines;
    for (const std::string& line : testing_support::levelledLines(log.text(), "")) {
      const bool ofTheKey =
          line.find("rsa") != std::string::npos || line.find("encrypt") != std::string::npos;
      if (ofTheKey && line.rfind("info: ", 0) != 0) lines.push_back(line);
    }
    ASSERT_EQ(lines.size(), c.lines.size()) << c.path;
    for (size_t i = 0; i < lines.size(); ++i) {
      EXPECT_EQ(lines[i].rfind(c.lines[i], 0), 0u) << c.path << ": " << lines[i];
    }
    session.reset();
  }
  // Not a line of any key's body reaches the log.
  const std::string log = processLogText();
  for (const std::string* pem : {&largeKey, &key}) {
    const std::string body = pem->substr(pem->find('\n') + 1, 64);
    EXPECT_EQ(log.find(body), std::string::npos);
  }
}

TEST_F(TradeSessionLogin, ARefusedLoginFallsBackToOpenedAndTellsTheCode) {
  open();
  ASSERT_EQ(session->login("880001", "wrong", 1), 0);
  ASSERT_TRUE(user.await("login 2012 0"));
  EXPECT_TRUE(eventually([&] { return session->state() == TradeSessionState::Openned; }));
  EXPECT_TRUE(standIn.requestsOf(tid::kSubscribe).empty());
}

TEST_F(TradeSessionLogin, LoginIsRefusedLocallyForAnotherAccountAMissingCallbackOrBadSettings) {
  SessionConfig noSpi = config();
  auto owned = std::make_unique<RecordingStorage>();
  KvtTradeSessionImp bare(std::move(owned));
  ASSERT_EQ(bare.init(noSpi), 0);
  ASSERT_EQ(bare.open(), 0);
  EXPECT_EQ(bare.login("880001", "Trade1234", 1), -20001);

  for (const auto& [key, value, code] : {std::tuple{"COMBINATION_TYPES", "0,x", -11009},
                                         std::tuple{kCombinedContractAuthorize, "yes", -10001}}) {
    SessionConfig bad = config();
    bad.setValue(key, value);
    open(bad);
    EXPECT_EQ(session->login("880001", "Trade1234", 1), code) << key;
    EXPECT_EQ(session->state(), TradeSessionState::Openned);
    session.reset();
  }
  EXPECT_TRUE(standIn.requestsOf(tid::kLogin).empty());

  loggedInAndReady();
  session->activeClose(kCloseApiStop);
  ASSERT_EQ(session->open(), 0);
  EXPECT_EQ(session->login("880002", "Trade1234", 2), -20015);
  EXPECT_EQ(standIn.requestsOf(tid::kLogin).size(), 1u);
}

TEST_F(TradeSessionLogin, TheCombinationSettingsTravelInTheLoginField) {
  SessionConfig values = config();
  values.combinationTypes = "0,3,10";
  values.setCombinationEnabled(true);
  values.orderGroupId = 0x1FE;
  open(values);
  ASSERT_EQ(session->login("880001", "Trade1234", 1), 0);
  ASSERT_TRUE(user.await("login 0 2"));
  const auto login = standIn.requestsOf(tid::kLogin).at(0).read<FtdReqUserLogin>();
  ASSERT_TRUE(login.has_value());
  EXPECT_EQ(uint32_t{login->combinationTypeMask}, 0x409u);
  EXPECT_EQ(login->combinedContractAuthorize, 1);
  EXPECT_EQ(login->orderGroupID, 0xFE);
}

class IncompatibleTradingSystem : public TradeSessionAgainstStandIn {
 protected:
  static TradingDay oldDay() {
    TradingDay day = TradingDay::sample();
    day.systemVersion = "4.1.1500.1";
    return day;
  }
  IncompatibleTradingSystem() : TradeSessionAgainstStandIn(oldDay()) {}
};

TEST_F(IncompatibleTradingSystem, LogsInThenOutAndReports2039) {
  open();
  ASSERT_EQ(session->login("880001", "Trade1234", 1), 0);
  ASSERT_TRUE(user.await("login 2039 0"));
  ASSERT_TRUE(standIn.await([&] { return !standIn.requestsOf(tid::kLogout).empty(); }));
  EXPECT_EQ(uint32_t{standIn.requestsOf(tid::kLogout).at(0).header.requestID}, 8989u);
  ASSERT_TRUE(user.await("logout 0"));
  EXPECT_TRUE(eventually([&] { return session->state() == TradeSessionState::Openned; }));
  EXPECT_TRUE(standIn.requestsOf(tid::kSubscribe).empty());
}

TEST_F(TradeSessionLogin, AnIncompleteLoginAnswerClosesTheSessionWith1010) {
  standIn.scriptRequest(tid::kLogin, [](TradingSystemStandIn& s, const ClientPacket& p, Reply& r) {
    s.answerByDefault(p, r);
    r.find(tid::kLoginAnswer)->remove(FieldId::RspUserLogin);
  });
  open();
  session->setSpi(&owner, false);
  ASSERT_EQ(session->login("880001", "Trade1234", 1), 0);
  EXPECT_TRUE(owner.await("close 1010"));
}

// Extensions of the login answer that come short read as absent, since their values would be
// guesses; an exchange count above the two the answer holds is taken as two.
TEST_F(TradeSessionLogin, ShortExtensionsOfTheLoginAnswerAreAbsentAndTheExchangeCountIsCapped) {
  standIn.scriptRequest(tid::kLogin, [](TradingSystemStandIn& s, const ClientPacket& p, Reply& r) {
    s.answerByDefault(p, r);
    OutFrame* answer = r.find(tid::kLoginAnswer);
    answer->find(FieldId::InvestorFeatures)->data.pop_back();
    answer->find(FieldId::SystemFeatures)->data.pop_back();
    answer->find(FieldId::ReportFilter)->data.resize(offsetof(FtdReportFilter, orderGroupEnabled));
    WireField* login = answer->find(FieldId::RspUserLogin);
    auto record = login->as<FtdRspUserLogin>();
    record.ExchangeNum = 9;
    login->set(record);
  });
  const LogWatch watch;
  open();
  ASSERT_EQ(session->login("880001", "Trade1234", 1), 0);
  EXPECT_TRUE(user.await("login 0 2"));
  EXPECT_FALSE(storage->investorFeatures().has_value());
  EXPECT_FALSE(storage->systemFeatures().errorMessageEnabled);  // the day has them on
  EXPECT_EQ(watch.count("report filter: "), 0u);
}

TEST_F(TradeSessionLogin, AnIncompleteLogoutAnswerClosesTheSessionWith1011) {
  standIn.scriptRequest(tid::kLogout, [](TradingSystemStandIn& s, const ClientPacket& p, Reply& r) {
    s.answerByDefault(p, r);
    r.find(tid::kLogoutAnswer)->remove(FieldId::RspUserLogout);
  });
  loggedInAndReady();
  session->setSpi(&owner, false);
  ASSERT_EQ(session->logout(3), 0);
  EXPECT_TRUE(owner.await("close 1011"));
  EXPECT_EQ(user.count("logout 0"), 0u);  // the answer is not taken
}

TEST_F(TradeSessionLogin, ANewRuntimeIdTellsTheRebootBeforeTheMirrorIsCleared) {
  loggedInAndReady();
  const int clearsBefore = storage->clears();
  int clearsAtReboot = -1;
  user.onReboot = [&] { clearsAtReboot = storage->clears(); };
  standIn.restart({.runtimeID = 2, .tradingDay = {}});
  ASSERT_TRUE(eventually([&] { return session->state() == TradeSessionState::Closed; }));
  ASSERT_EQ(session->open(), 0);
  ASSERT_EQ(session->login("880001", "Trade1234", 2), 0);
  ASSERT_TRUE(user.await("ready", 2));
  EXPECT_EQ(user.count("reboot"), 1u);
  EXPECT_EQ(clearsAtReboot, clearsBefore);
  EXPECT_EQ(storage->clears(), clearsBefore + 1);
  EXPECT_EQ(storage->getRuntimeId(), 2u);
}

/// How many login results the user was told of.
size_t loginCalls(const UserCalls& user) {
  const auto calls = user.calls();
  return static_cast<size_t>(std::count_if(
      calls.begin(), calls.end(), [](const std::string& c) { return c.rfind("login ", 0) == 0; }));
}

// Taken at any other time, a login answer would tell the user of a login nobody asked for,
// subscribe the day's data once more, and in LOGGINGOUT end the logout before its answer.
TEST_F(TradeSessionLogin, ALoginAnswerOutsideTheLoginIsDroppedAndChangesNothing) {
  std::mutex mutex;
  std::map<uint32_t, OutFrame> answers;  // the day's answers, by tid, to be sent again
  const auto keep = [&](uint32_t request, uint32_t answer) {
    standIn.scriptRequest(request,
                          [&, answer](TradingSystemStandIn& s, const ClientPacket& p, Reply& r) {
                            s.answerByDefault(p, r);
                            const std::lock_guard lock(mutex);
                            answers[answer] = *r.find(answer);
                          });
  };
  keep(tid::kLogin, tid::kLoginAnswer);
  keep(tid::kPasswordChange, tid::kPasswordAnswer);
  loggedInAndReady();
  FtdUserPasswordUpdate update{};
  ASSERT_EQ(session->operate(kOpChangePassword, &update, sizeof(update), 77), 0);
  ASSERT_TRUE(user.await("password 2012"));
  const auto kept = [&](uint32_t answer) {
    const std::lock_guard lock(mutex);
    return answers.at(answer);
  };
  const OutFrame login = kept(tid::kLoginAnswer);
  const OutFrame password = kept(tid::kPasswordAnswer);
  const size_t subscriptions = standIn.requestsOf(tid::kSubscribe).size();
  size_t passwordAnswers = 1;
  const auto expectDropped = [&](const char* state) {
    // The password answer behind it is handled only once the login answer has been.
    standIn.send(password);
    ASSERT_TRUE(user.await("password 2012", ++passwordAnswers)) << state;
    EXPECT_EQ(logCount(std::string("login response ignored on state ") + state + "."), 1u);
    EXPECT_EQ(loginCalls(user), 1u) << state;
    EXPECT_EQ(standIn.requestsOf(tid::kSubscribe).size(), subscriptions) << state;
  };

  standIn.send(login);
  expectDropped("DATAREADY");
  EXPECT_EQ(session->state(), TradeSessionState::DataReady);

  standIn.scriptRequest(tid::kLogout,
                        [&](TradingSystemStandIn& s, const ClientPacket& p, Reply& r) {
                          s.answerByDefault(p, r);
                          r.frames.insert(r.frames.begin(), login);
                        });
  ASSERT_EQ(session->logout(3), 0);
  ASSERT_TRUE(user.await("logout 0"));
  expectDropped("LOGGINGOUT");
  EXPECT_EQ(session->state(), TradeSessionState::Openned);
  EXPECT_EQ(logCount("action onRequestOk is unsupported"), 0u);

  standIn.send(login);
  expectDropped("OPENNED");
  EXPECT_EQ(session->state(), TradeSessionState::Openned);
}

TEST_F(TradeSessionLogin, LogoutAndPasswordChangeAreAnswered) {
  loggedInAndReady();
  FtdUserPasswordUpdate update{};
  ASSERT_EQ(session->operate(kOpChangePassword, &update, sizeof(update), 77), 0);
  ASSERT_TRUE(standIn.await([&] { return !standIn.requestsOf(tid::kPasswordChange).empty(); }));
  const auto change = standIn.requestsOf(tid::kPasswordChange).at(0);
  EXPECT_EQ(uint32_t{change.header.requestID}, 77u);
  EXPECT_EQ(std::string(change.read<FtdUserPasswordUpdate>()->AccountID), "880001");
  ASSERT_TRUE(user.await("password 2012"));  // the stand-in checks the old digest

  standIn.scriptRequest(tid::kPasswordChange,
                        [](TradingSystemStandIn& s, const ClientPacket& p, Reply& r) {
                          s.answerByDefault(p, r);
                          r.find(tid::kPasswordAnswer)->remove(FieldId::RspInfo);
                        });
  ASSERT_EQ(session->operate(kOpChangePassword, &update, sizeof(update), 78), 0);
  ASSERT_TRUE(user.await("password -1"));

  ASSERT_EQ(session->logout(3), 0);
  ASSERT_TRUE(user.await("logout 0"));
  EXPECT_TRUE(eventually([&] { return session->state() == TradeSessionState::Openned; }));
  const auto logout = standIn.requestsOf(tid::kLogout).at(0).read<FtdReqUserLogout>();
  EXPECT_EQ(std::string(logout->AccountID), "880001");
}

}  // namespace
}  // namespace kvt::testing_support
