#include <gtest/gtest.h>

#include <cstring>

#include "model/udp_frame_settings.h"
#include "model_fixture.h"
#include "support/process_log.h"

namespace kvt {
namespace {

using model_test::Mirror;
using model_test::setText;
using testing_support::logCount;

FtdPreInstrument instrumentRecord(const char* id, uint32_t refIndex) {
  FtdPreInstrument field{};
  field.instrumentIndex = refIndex;
  setText(field.instrumentID, id);
  field.productClass = '1';
  field.volumeMultiple = 10;
  field.priceTick = 0.5;
  field.optionsType = '0';
  field.preSettlementPrice = 70000;
  field.secondPrice = 1;
  field.upperLimitPrice = 75000;
  field.lowerLimitPrice = 65000;
  setText(field.expireDate, "20250615");
  return field;
}

TEST(Instruments, AnInstrumentIsBornWithItsTwoPositions) {
  Mirror mirror;
  KVTInstrumentInternal* instrument = mirror.instruments.create("cu2506");
  EXPECT_EQ(mirror.positions.count(), 2u);
  EXPECT_EQ(mirror.positions.find("cu2506", 1), instrument->longPosition);
  EXPECT_EQ(mirror.positions.find("cu2506", 2), instrument->shortPosition);
  EXPECT_EQ(KvtPositionContainer::keyOf("m2501", 2), "m25012");
  EXPECT_EQ(instrument->publicPart()->getLongPosition()->direction, KVT_POSITION_DIRECTION_LONG);
  EXPECT_EQ(instrument->publicPart()->getShortPosition()->getInstrument(),
            instrument->publicPart());
  EXPECT_EQ(instrument->publicPart()->getExchange(), nullptr);
  EXPECT_EQ(mirror.instruments.find("cu2506"), instrument);
  EXPECT_EQ(mirror.instruments.find(static_cast<const char*>(nullptr)), nullptr);
  mirror.instruments.addRefIndex(42, instrument);
  mirror.instruments.addRefIndex(42, nullptr);
  EXPECT_EQ(mirror.instruments.findByRefIndex(42), instrument);
  EXPECT_EQ(mirror.instruments.getByIndex(1), nullptr);
}

TEST(Instruments, TheInstrumentRecordFillsTermsPricesAndMessages) {
  Mirror mirror;
  KVTInstrumentInternal* instrument = mirror.instruments.create("cu2506");
  instrument->setInstrument(instrumentRecord("cu2506", 0x01020304));
  EXPECT_EQ(+instrument->instrumentIndex, 0x01020304u);
  EXPECT_EQ(+instrument->optionsType, KVT_OPTIONS_TYPE_NONE);
  EXPECT_STREQ(instrument->expireDate, "20250615");
  EXPECT_DOUBLE_EQ(instrument->optionPositionPrice, 70000);
  EXPECT_DOUBLE_EQ(instrument->publicPart()->getMarketData()->upperLimitPrice, 75000);
  EXPECT_EQ(instrument->publicPart()->getMarketData()->getInstrument(), instrument->publicPart());
  EXPECT_EQ(instrument->declarationFeeEnabled, 1);

  // Without a raw-frame card the messages are bare and start at slot byte 4.
  const MessageTemplate& insert = instrument->orderInsertTemplate();
  const uint8_t* slot = reinterpret_cast<const uint8_t*>(&insert);
  EXPECT_EQ(slot[0], 'e');
  EXPECT_EQ(slot[1], 0);
  EXPECT_EQ(slot[4], 'e');
  EXPECT_EQ(std::memcmp(slot + 30, "cu2506\0\0\0\0\0\0\0\0\0\0", 16), 0);
  EXPECT_EQ(slot[4 + 48], 0x04);
  const uint8_t* quote = instrument->quoteInsertTemplate().message();
  EXPECT_EQ(quote[0], 'o');
  EXPECT_EQ(quote[18], 0x04);
  EXPECT_EQ(quote[23], '1');
  EXPECT_EQ(quote[35], '1');
  EXPECT_EQ(instrument->quoteInsertExTemplate().message()[0], '{');
}

TEST(Instruments, CodesOfTheRecordsMapToTheirValues) {
  struct Case {
    char code;
    uint8_t status;
  };
  KVTInstrumentInternal instrument;
  for (const Case& c : {Case{'a', 10}, Case{'9', 9}, Case{'0', 0}, Case{'b', 255}}) {
    FtdInstrumentStatus status{};
    status.InstrumentStatus = c.code;
    status.EnterReason = '5';
    instrument.setStatus(status);
    EXPECT_EQ(+instrument.instrumentStatus, c.status) << c.code;
    EXPECT_EQ(+instrument.enterReason, 0);
  }
  for (const auto& [code, type] : {std::pair{'1', 1}, {'2', 2}, {'3', 0}, {'\0', 0}}) {
    FtdPreInstrument field = instrumentRecord("x", 1);
    field.optionsType = code;
    instrument.setInstrument(field);
    EXPECT_EQ(+instrument.optionsType, type) << code;
  }
}

TEST(Instruments, OptionsNeverTakeSingleSideMargin) {
  KVTInstrumentInternal instrument;
  FtdPreInstrument field = instrumentRecord("cu2506C70000", 1);
  field.allowDelivPersonOpen = '1';
  field.optionsType = '1';
  instrument.setInstrument(field);
  EXPECT_EQ(+instrument.singleSideMargin, 0);
  EXPECT_EQ(logCount("options margin is not allowed to calculate with singleSideMargin."), 1u);
  field.optionsType = '0';
  instrument.setInstrument(field);
  EXPECT_EQ(+instrument.singleSideMargin, 1);
}

TEST(Instruments, EveryLoginWritesTheNewTokenIntoThePreparedMessages) {
  Mirror mirror;
  KVTExchangeInternal* exchange = mirror.login({kExchangeShfe}, 100);
  KVTInstrumentInternal* instrument = mirror.instrument("cu2506", exchange);
  auto* head = instrument->orderInsertTemplate().as<FastHead>();
  EXPECT_EQ(+head->clientIndex, 7);
  EXPECT_EQ(+head->token, 100u);
  mirror.login({kExchangeShfe}, 900);
  mirror.instruments.refreshExchangeIdentity();
  for (MessageTemplate& slot : instrument->templates) {
    EXPECT_EQ(+slot.as<FastHead>()->token, 900u);
  }
}

TEST(Instruments, VolumesRollUpToProductGroupAndExchange) {
  Mirror mirror;
  KVTExchangeInternal* exchange = mirror.login({kExchangeShfe});
  KVTInstrumentInternal* put =
      mirror.instrument("cu2506P70000", exchange, "cu_o", KVT_PRODUCT_CLASS_OPTIONS);
  put->optionsType = KVT_OPTIONS_TYPE_PUT;
  put->addPositionVolume(kLongSide, 5);
  put->addPositionVolume(kLongSide, -2);
  put->addFrozenOpenVolume(kShortSide, 4);
  put->addFrozenCloseVolume(kLongSide, 1);
  put->addFrozenExecVolume(kShortSide, 2);  // the side is ignored
  put->addPositionVolume(9, 100);           // no such side: nothing

  EXPECT_EQ(+put->longPosition->position, 3);
  EXPECT_EQ(+put->shortPosition->frozenOpenVolume, 4u);
  EXPECT_EQ(+put->longPosition->frozenCloseVolume, 3u);
  EXPECT_EQ(+put->shortPosition->frozenCloseVolume, 0u);
  EXPECT_TRUE(put->hasLongPosition());
  EXPECT_FALSE(put->hasShortPosition());
  EXPECT_EQ(put->totals.putLong, 3u);
  EXPECT_EQ(put->totals.putShortFrozenOpen, 4u);
  KVTProductInternal* product = put->product;
  for (TotalsNode* level :
       {static_cast<TotalsNode*>(put), static_cast<TotalsNode*>(product),
        static_cast<TotalsNode*>(product->group), static_cast<TotalsNode*>(exchange)}) {
    EXPECT_EQ(level->totals.longPosition, 3u);
    EXPECT_EQ(level->totals.frozenOpen, 4u);
    EXPECT_EQ(level->totals.shortFrozenOpen, 4u);
    EXPECT_EQ(level->totals.frozenClose, 1u);
    EXPECT_EQ(level->totals.execFrozen, 2u);
  }
  EXPECT_EQ(product->totals.putLong, 0u);  // options parts stay on the instrument
  rollUp(put, &Totals::chargedMargin, 12.5);
  EXPECT_DOUBLE_EQ(exchange->totals.chargedMargin, 12.5);
}

TEST(Instruments, ARawFrameCardPutsHeadersBeforeTheMessages) {
  UdpFrameSettings settings;
  settings.cardKind = kCardKindRawA;
  settings.localAddress = 0x0A000001;
  settings.destinationAddress = 0x0A000002;
  settings.remotePort = 30001;
  Mirror mirror;
  mirror.context.udp = &settings;
  KVTInstrumentInternal* instrument = mirror.instruments.create("cu2506");
  const MessageTemplate& insert = instrument->orderInsertTemplate();
  EXPECT_EQ(insert.hasHeaders, 1);
  EXPECT_EQ(insert.headerLength, 42);
  EXPECT_EQ(insert.message()[0], 'e');
  const uint8_t* ip = insert.frame + 14;
  EXPECT_EQ(insert.frame[12], 0x08);
  EXPECT_EQ(ip[0], 0x45);
  EXPECT_EQ(ip[2] << 8 | ip[3], 92);  // 20 + 8 + 64
  // A header whose checksum is right sums to 0xFFFF.
  uint32_t sum = 0;
  for (int i = 0; i < 20; i += 2) sum += ip[i] << 8 | ip[i + 1];
  while (sum >> 16) sum = (sum & 0xFFFF) + (sum >> 16);
  EXPECT_EQ(sum, 0xFFFFu);
  const uint8_t* udp = ip + 20;
  EXPECT_EQ(udp[0] << 8 | udp[1], 60020);
  EXPECT_EQ(udp[2] << 8 | udp[3], 30001);
  EXPECT_EQ(instrument->quoteInsertExTemplate().frame[14 + 20 + 5], 104);  // UDP length
}

}  // namespace
}  // namespace kvt
