// Every fast-path kind, built the way a sender builds it, against bytes worked out by hand from
// the message layouts. Little-endian throughout; trailing zeros of a message are implied.

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "wire/fast_message_fill.h"

namespace kvt {
namespace {

using Bytes = std::vector<uint8_t>;

template <class Message>
Bytes bytesOf(const Message& message) {
  Bytes bytes(sizeof message);
  memcpy(bytes.data(), &message, sizeof message);
  return bytes;
}

Bytes fromHex(const char* hex, size_t size) {
  Bytes bytes;
  std::string digits;
  for (const char* p = hex; *p != '\0'; ++p) {
    if (std::isxdigit(static_cast<unsigned char>(*p))) digits += *p;
  }
  for (size_t i = 0; i + 1 < digits.size(); i += 2) {
    bytes.push_back(static_cast<uint8_t>(std::stoul(digits.substr(i, 2), nullptr, 16)));
  }
  EXPECT_EQ(digits.size() % 2, 0u);
  EXPECT_LE(bytes.size(), size);
  bytes.resize(size, 0);
  return bytes;
}

std::string toHex(const Bytes& bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string text;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (i > 0) text += i % 16 == 0 ? '\n' : ' ';
    text += kDigits[bytes[i] >> 4];
    text += kDigits[bytes[i] & 0xF];
  }
  return text;
}

// The exchange connection every case goes to.
constexpr uint8_t kClientIndex = 7;
constexpr uint32_t kToken = 0x04030201;

template <class Message>
Message templateFor(uint32_t seqNo, uint32_t requestID) {
  Message message;
  memset(&message, 0xEE, sizeof message);  // a reset clears whatever was there
  resetTemplate(message);
  stampExchange(message.head, kClientIndex, kToken);
  stampSequence(message.head, seqNo, requestID);
  return message;
}

KvtOrderInsertMessage sellCloseTodayFak() {
  auto message = templateFor<KvtOrderInsertMessage>(5, 0x00010002);
  stampInstrument(message, "cu2603", 0x11223344);
  fillOrderInsert(message, {.localOrderNo = 42,
                            .limitPrice = 2.5,
                            .volume = 0x00010003,
                            .minVolume = 0,
                            .direction = 2,
                            .offsetFlag = 3,
                            .orderType = 1,
                            .channel = channelBytes(kChannelFixedThenAuto, 3),
                            .userRef = -2});
  return message;
}

QuoteInsertValues twoSidedQuote(uint8_t orderType) {
  return {.localOrderNo = 11,
          .orderType = orderType,
          .bidOffsetFlag = 0,
          .bidPrice = 100.0,
          .bidVolume = 0x00010002,
          .askOffsetFlag = 3,
          .askPrice = 2.5,
          .askVolume = 1,
          .channel = channelBytes(kChannelFixed, 1),
          .userRef = 7,
          .replaceType = 9,
          .replaceOrderId = 99};
}

struct Golden {
  const char* name;
  Bytes (*build)();
  size_t size;
  const char* hex;
};

const Golden kGolden[] = {
    {"fresh insert template", [] { return bytesOf(templateFor<KvtOrderInsertMessage>(0, 0)); }, 64,
     "65 07 01020304 00000000 00000000 00000000 0000000000000000"
     "00000000000000000000000000000000 0000 00 0100"},
    {"insert: sell close-today fak on a fixed-then-auto seat",
     [] { return bytesOf(sellCloseTodayFak()); }, 64,
     "65 07 01020304 05000000 02000100"
     "2a000000"                          // local order number 42
     "0000000000000440"                  // 2.5
     "63753236303300000000000000000000"  // "cu2603"
     "0300"                              // low 16 bits of 0x00010003
     "18"                                // sell, close-today, fak: 24
     "0000"                              // minimum volume
     "0d"                                // channel 3 + 10
     "44332211"                          // instrument index
     "feffffff"                          // user reference -2
     "01"},                              // fixed-then-auto
    {"insert: long instrument id is cut to 16 characters without terminator",
     [] {
       auto message = templateFor<KvtOrderInsertMessage>(1, 1);
       stampInstrument(message, "abcdefghijklmnopqrst", 1);
       fillOrderInsert(message, {.localOrderNo = 1,
                                 .limitPrice = 0,
                                 .volume = 1,
                                 .minVolume = 0x00020005,
                                 .direction = 2,
                                 .offsetFlag = 3,
                                 .orderType = 1,
                                 .channel = channelBytes(kChannelAny, 9),
                                 .userRef = 0});
       return bytesOf(message);
     },
     64,
     "65 07 01020304 01000000 01000000 01000000 0000000000000000"
     "6162636465666768696a6b6c6d6e6f70"  // "abcdefghijklmnop"
     "0100 19 0500 00 01000000"},        // fak with a minimum volume: 25
    {"order cancel by system number on a fixed seat",
     [] {
       auto message = templateFor<KvtOrderActionMessage>(1, 0x00010002);
       fillOrderAction(message, {.localActionNo = 0xF0000001,
                                 .systemOrderNo = 123,
                                 .localOrderNo = 0,
                                 .channel = channelBytes(kChannelFixed, 2)});
       return bytesOf(message);
     },
     64,
     "67 07 01020304 01000000 02000100"
     "010000f0"  // action base + 1
     "7b000000"  // system order number 123
     "30"        // delete
     "00000000"  // by system number: no local number
     "0c"        // channel 2 + 10
     "00000000"  // user reference
     "00"},
    {"quote cancel by local number",
     [] {
       auto message = templateFor<KvtQuoteActionMessage>(2, 0x00010003);
       fillQuoteAction(message, {.localActionNo = 0xF0000002,
                                 .systemOrderNo = 0,
                                 .localOrderNo = 5,
                                 .channel = channelBytes(kChannelAny, 0)});
       return bytesOf(message);
     },
     64, "71 07 01020304 02000000 03000100 020000f0 00000000 30 05000000 00 00000000 00"},
    {"exec order: by order type 32, a sell",
     [] {
       auto message = templateFor<KvtExecOrderInsertMessage>(6, 0x00010004);
       stampInstrument(message, "m2605-C-3000", 0x0102);
       fillExecOrderInsert(message, {.localOrderNo = 9,
                                     .volume = 10,
                                     .minProfit = 0.5,
                                     .orderFlag = 3,
                                     .orderType = 32,
                                     .direction = 2,
                                     .offsetFlag = 1,
                                     .hedgeFlag = 1,
                                     .channel = channelBytes(kChannelFixedThenAuto, 0),
                                     .userRef = 0x01020304});
       return bytesOf(message);
     },
     64,
     "6b 07 01020304 06000000 04000100"
     "09000000"
     "6d323630352d432d3330303000000000"  // "m2605-C-3000"
     "02010000"                          // instrument index 0x0102
     "0a00"                              // volume 10
     "000000000000e03f"                  // 0.5
     "04"                                // exec flag of type 32
     "31 31"                             // offset '1', hedge '1'
     "02"                                // close flag of a sell
     "0a"                                // channel 0 + 10
     "04030201"                          // user reference
     "01"},
    {"exec order cancel by system number",
     [] {
       auto message = templateFor<KvtExecOrderActionMessage>(3, 0x00010005);
       stampInstrument(message, "m2605-C-3000", 0x0102);
       fillExecOrderAction(message, {.localActionNo = 0xF0000003,
                                     .systemOrderNo = 12345678,
                                     .localOrderNo = 0,
                                     .execFlag = 2});
       return bytesOf(message);
     },
     64,
     "6d 07 01020304 03000000 05000100"
     "030000f0"
     "4e61bc00"                          // 12345678
     "6d323630352d432d3330303000000000"  // "m2605-C-3000"
     "02010000"
     "02"          // exec flag
     "30"          // delete
     "00000000"    // no local number
     "00"          //
     "00000000"},  // user reference
    {"quote of the fifth order type",
     [] {
       auto message = templateFor<KvtQuoteInsertMessage>(7, 0x00010006);
       message.instrumentIndex = 0x0A0B0C0D;
       fillQuoteInsert(message, twoSidedQuote(4));
       return bytesOf(message);
     },
     64,
     "6f 07 01020304 07000000 06000100"
     "0b000000"          // local quote number 11
     "0d0c0b0a"          // instrument index
     "30 31 0200"        // bid: open, hedge '1', low 16 bits of 0x00010002
     "0000000000005940"  // 100.0
     "33 31 0100"        // ask: close-today, hedge '1', 1
     "0000000000000440"  // 2.5
     "0000000000000000"  //
     "0b"                // channel 1 + 10
     "07000000"          // user reference
     "00"                // fixed seat only
     "03"},              // fifth order type
    {"long quote carries the replacement",
     [] {
       auto message = templateFor<KvtQuoteInsertExMessage>(7, 0x00010006);
       message.instrumentIndex = 0x0A0B0C0D;
       fillQuoteInsert(message, twoSidedQuote(0));
       return bytesOf(message);
     },
     96,
     "7b 07 01020304 07000000 06000100 0b000000 0d0c0b0a"
     "30 31 0200 0000000000005940 33 31 0100 0000000000000440 0000000000000000"
     "0b 07000000 00 00"
     "09"          // replace type
     "63000000"},  // replaced order 99
    {"quote demand",
     [] {
       auto message = templateFor<KvtQuoteDemandMessage>(8, 0x00010007);
       stampInstrument(message, "IO2606-C-4000", 5);
       fillQuoteDemand(
           message,
           {.localOrderNo = 7, .channel = channelBytes(kChannelFixedThenAuto, 5), .userRef = -1});
       return bytesOf(message);
     },
     64,
     "73 07 01020304 08000000 07000100"
     "07000000"
     "494f323630362d432d34303030000000"  // "IO2606-C-4000"
     "05000000"
     "0f"        // channel 5 + 10
     "ffffffff"  // user reference -1
     "01"},
    {"cancel by filter",
     [] {
       auto message = templateFor<KvtBatchOrderActionMessage>(4, 0x00010008);
       fillBatchOrderAction(message, 0xF0000004, 0xFFFF, "cu");
       return bytesOf(message);
     },
     64, "75 07 01020304 04000000 08000100 040000f0 31 ffff 6375"},
    {"mass order cancel by system numbers",
     [] {
       auto message = templateFor<KvtMassOrderActionMessage>(9, 0x00010009);
       const uint32_t ids[] = {0x11, 0x2233};
       EXPECT_TRUE(fillMassAction(message, 0xF0000005, kMassBySystemId, ids, 2));
       return bytesOf(message);
     },
     1280,
     "77 07 01020304 09000000 09000100"
     "01 0200 050000f0"                                // system numbers, two, action
     "0000000000000000000000000000000000000000000000"  // 21..43
     "0000000000000000000000000000000000000000"        // 44..63
     "11000000 33220000"},
    {"mass quote cancel by local numbers",
     [] {
       auto message = templateFor<KvtMassQuoteActionMessage>(10, 0x0001000A);
       const uint32_t ids[] = {3};
       EXPECT_TRUE(fillMassAction(message, 0xF0000006, kMassByLocalId, ids, 1));
       return bytesOf(message);
     },
     1280,
     "79 07 01020304 0a000000 0a000100 00 0100 060000f0"
     "0000000000000000000000000000000000000000000000"
     "0000000000000000000000000000000000000000"
     "03000000"},
    {"position combination",
     [] {
       auto message = templateFor<KvtCombPositionInsertMessage>(10, 0x0001000A);
       fillCombPositionInsert(message,
                              {.localOrderNo = 3,
                               .instrumentIndex = 0x0201,
                               .combHedgeFlag = 1,
                               .combAction = 0,
                               .volume = 0x00030004,
                               .exchangeFront = channelBytes(kChannelFixed, 2).exchangeFront,
                               .userRef = 0x7FFFFFFF});
       return bytesOf(message);
     },
     64, "69 07 01020304 0a000000 0a000100 03000000 01020000 31 30 0400 0c 00 ffffff7f"},
    {"warm-up order for the user, from a used insert template",
     [] { return bytesOf(makeWarmOrder(sellCloseTodayFak())); }, 64,
     "65 07 01020304"
     "00000000 ffffffff"                 // sequence 0, warm-up request id
     "00000000"                          // no local number
     "0000000000000440"                  // the template's price stays
     "63753236303300000000000000000000"  // and its instrument
     "0000 01 0000 00"                   // nothing, code 1, no minimum, any seat
     "44332211 feffffff 01"},
    {"warm-up beat 41 from a used insert template",
     [] { return bytesOf(makeWarmBeat(sellCloseTodayFak(), 40)); }, 64,
     "65 07 01020304"
     "05000000 ffffffff"  // the template's sequence stays
     "2a000000 0000000000000440 63753236303300000000000000000000"
     "0000 09 0000 00"  // volume 0, code 40 % 32 + 1, seat 0
     "44332211 feffffff 01"},
    {"insert from a laid-out image",
     [] {
       KvtOrderInsertImage image{};
       image.clientIndex = 7;
       image.token = 0xBEEF;
       image.seqNo = 1;
       image.requestID = 2;
       image.localOrderNo = 3;
       image.limitPrice = 2.5;
       memcpy(image.instrumentID, "ag2606", 6);
       image.volumeTotalOriginal = 4;
       image.insertType = 1;
       image.minVolume = 1;
       image.exchangeFront = 11;
       KvtOrderInsertMessage message;
       memset(&message, 0xEE, sizeof message);
       buildOrderInsert(image, message);
       return bytesOf(message);
     },
     64,
     "65 07 efbe0000 01000000 02000000 03000000 0000000000000440"
     "61673236303600000000000000000000 0400 01 0100 0b"},
    {"cancel from a laid-out image",
     [] {
       const KvtOrderActionImage image{0, 7, 0xBEEF, 1, 2, 3, 4, '0'};
       KvtOrderActionMessage message;
       memset(&message, 0xEE, sizeof message);
       buildOrderAction(image, message);
       return bytesOf(message);
     },
     64, "67 07 efbe0000 01000000 02000000 03000000 04000000 30"},
};

TEST(FastGolden, EveryKindHasTheBytesOfItsLayout) {
  for (const Golden& golden : kGolden) {
    const Bytes actual = golden.build();
    const Bytes expected = fromHex(golden.hex, golden.size);
    EXPECT_EQ(actual, expected) << golden.name << "\nactual:\n"
                                << toHex(actual) << "\nexpected:\n"
                                << toHex(expected);
  }
}

}  // namespace
}  // namespace kvt
