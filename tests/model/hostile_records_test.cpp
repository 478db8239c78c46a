// Records as a broken or hostile trading system may send them: every operation that reads a
// wire record takes random bytes without reading or writing outside what it owns, and the
// reset afterwards leaves nothing behind (run under the address sanitizer).
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "model/record_text.h"
#include "model/seq_deposit.h"
#include "model_fixture.h"
#include "support/test_seed.h"

namespace kvt {
namespace {

using testing_support::randomRecord;

/// What a record member of N bytes must hold after a copy from `wire`: the wire text up to its
/// first zero, at most N - 1 characters, then zeros to the end.
template <size_t N, size_t M>
std::string expectedMember(const char (&wire)[M]) {
  std::string member(wire, M);
  member = member.substr(0, std::min(member.find('\0'), N - 1));
  member.resize(N, '\0');
  return member;
}

/// Copies random wire bytes, with zeros sprinkled in, over a member full of leftovers.
template <size_t N, size_t M>
void copyRandomTexts(std::mt19937& random) {
  for (int round = 0; round < 500; ++round) {
    char wire[M];
    for (char& c : wire) c = random() % 4 == 0 ? '\0' : static_cast<char>('!' + random() % 90);
    char member[N];
    std::memset(member, 'x', N);
    copyText(member, wire);
    ASSERT_EQ(std::string(member, N), expectedMember<N>(wire))
        << "member " << N << ", wire " << M << ": " << std::string(wire, M);
  }
}

TEST(HostileRecords, WireTextsStopAtTheirFirstZeroAndAtTheMember) {
  std::mt19937 random(testing_support::testSeed());
  copyRandomTexts<9, 9>(random);    // dates and times
  copyRandomTexts<9, 13>(random);   // a wider wire member
  copyRandomTexts<13, 9>(random);   // a wider record member
  copyRandomTexts<1, 9>(random);    // room for the terminator alone
  copyRandomTexts<31, 31>(random);  // instrument IDs
  copyRandomTexts<81, 41>(random);

  // A full wire member has no terminator of its own: the record's member still gets one.
  const char fullTime[9] = {'0', '9', ':', '3', '0', ':', '0', '0', '7'};
  char time[9];
  copyText(time, fullTime);
  EXPECT_EQ(std::string(time, 9), std::string("09:30:00\0", 9));
  // Bytes after the wire text's zero are not the text.
  const char shortTime[9] = {'1', '0', '\0', 'j', 'u', 'n', 'k', '!', '!'};
  copyText(time, shortTime);
  EXPECT_EQ(std::string(time, 9), std::string("10\0\0\0\0\0\0\0", 9));
}

TEST(HostileRecords, RandomBytesThroughEveryReaderThenAReset) {
  std::mt19937 random(testing_support::testSeed());
  model_test::Mirror mirror;
  mirror.context.positionCalc = mirror.context.moneyCalc = true;
  KvtSeqDepositContainer deposits;

  for (int round = 0; round < 200; ++round) {
    auto login = randomRecord<FtdRspUserLogin>(random);
    if (round % 4 == 0) login.exchangeDescriptor[0] = kExchangeShfe;
    mirror.exchanges.initExchanges(login);
    mirror.systemInfo.setFeatures(randomRecord<FtdSystemFeatures>(random));
    mirror.account.setInvestorFeatures(randomRecord<FtdInvestorFeatures>(random));
    mirror.account.syncFunds(randomRecord<FtdPreFund>(random));
    mirror.account.updateFunds(randomRecord<FtdTradingAccount>(random));
    if (KVTSeqDepositInternal* d = deposits.addSeqDeposit(randomRecord<FtdDeposit>(random))) {
      mirror.account.addSeqDeposit(*d);
    }
    for (uint64_t e = 0; e < mirror.exchanges.count(); ++e) {
      KVTExchangeInternal* exchange = mirror.exchanges.getByIndex(e);
      exchange->setFronts(randomRecord<FtdExchangeFrontList>(random));
      exchange->setFeatures(randomRecord<FtdExchangeFeatures>(random));
      for (int c = 0; c < exchange->channelCount(); ++c) {
        const char* ip = exchange->publicPart()->getChannelIP(c);
        if (ip != nullptr) {
          EXPECT_LT(std::strlen(ip), 17u);
        }
      }
    }
    KVTExchangeInternal* exchange = mirror.exchanges.getByIndex(0);
    auto field = randomRecord<FtdPreInstrument>(random);
    const std::string id(field.instrumentID,
                         strnlen(field.instrumentID, sizeof field.instrumentID));
    KVTInstrumentInternal* instrument =
        mirror.instrument(id, exchange, round % 2 ? "opt" : "fut",
                          round % 2 ? KVT_PRODUCT_CLASS_OPTIONS : KVT_PRODUCT_CLASS_FUTURES);
    instrument->setInstrument(field);
    instrument->setStatus(randomRecord<FtdInstrumentStatus>(random));
    if (round % 3 == 0) instrument->setUnderlyingInstrument(mirror.instruments.getByIndex(0));
    auto ratio = randomRecord<FtdInstrumentRatio>(random);
    if (round % 2) ratio.hedgeFlag = static_cast<char>('0' + round % 4);
    instrument->setRatios(ratio);
    auto param = randomRecord<FtdInstrumentCombMarginParam>(random);
    if (round % 2) param.byExchange.raw[0] = static_cast<uint8_t>('0' + round % 4);
    instrument->setCombMarginParam(param, &mirror.context);
    instrument->addPositionVolume(static_cast<uint8_t>(random()), static_cast<int32_t>(random()));
    instrument->addFrozenOpenVolume(static_cast<uint8_t>(random()), random());
    instrument->addFrozenCloseVolume(static_cast<uint8_t>(random()), random());
    for (int h = 0; h < 8; ++h) {
      const KVTInstrument* pub = instrument->publicPart();
      EXPECT_EQ(pub->getMarginRatio(static_cast<uint8_t>(h)) == nullptr, h > 3);
      EXPECT_EQ(pub->getPrePosition(static_cast<uint8_t>(h)), nullptr);
    }
  }
  mirror.reset();
  deposits.clear();
  EXPECT_TRUE(mirror.instruments.isEmpty());
  EXPECT_EQ(mirror.account.getCashInOutCount(), 0);
}

}  // namespace
}  // namespace kvt
