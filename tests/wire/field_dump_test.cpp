#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "wire/ftd_field_dump.h"

namespace kvt {
namespace {

// Runs a printer into a temporary file and gives back what it wrote.
template <class Print>
std::string captured(Print print) {
  std::FILE* file = std::tmpfile();
  EXPECT_NE(file, nullptr);
  print(file);
  std::string text(static_cast<size_t>(std::ftell(file)), '\0');
  std::rewind(file);
  EXPECT_EQ(std::fread(text.data(), 1, text.size(), file), text.size());
  std::fclose(file);
  return text;
}

template <size_t N>
void put(char (&member)[N], const char* text) {
  std::memcpy(member, text, std::strlen(text));
}

TEST(FieldDump, PrePositionPrintsOneLinePerMember) {
  FtdPrePosition field{};
  put(field.investorID, "00012");
  put(field.instrumentID, "cu2603");
  field.hedgeFlag = '1';
  field.longYdPosition = 5;
  field.shortYdPosition = -2;
  EXPECT_EQ(captured([&](std::FILE* f) { printPrePositionField(&field, f); }),
            "  investorID=00012\n"
            "  instrumentID=cu2603\n"
            "  hedgeFlag=1\n"
            "  longYdPosition=5\n"
            "  shortYdPosition=-2\n");
}

TEST(FieldDump, AFullTextShowsAtMostItsWidthLessOne) {
  FtdPrePosition field{};
  std::memset(field.investorID, 'a', sizeof field.investorID);  // no terminator
  field.hedgeFlag = '3';
  const std::string text = captured([&](std::FILE* f) { printPrePositionField(&field, f); });
  EXPECT_EQ(text.substr(0, text.find('\n') + 1), "  investorID=" + std::string(19, 'a') + "\n");
}

TEST(FieldDump, PreSinglePositionPrintsUnsignedIndexesTradeTextAndItsDirectionLabel) {
  FtdPreSinglePosition field{};
  put(field.tradingDay, "20260114");
  field.exchangeID = 3;
  put(field.investorID, "8001");
  field.instrumentIndex = 4'000'000'000U;
  put(field.instrumentID, "m2605");
  field.hedgeFlag = '1';
  std::memcpy(field.tradeId.bytes, "778899", 6);
  field.direction = '0';
  field.volume = 12;
  field.lastSettlementPrice = 3012.5;
  EXPECT_EQ(captured([&](std::FILE* f) { printPreSinglePositionField(&field, f); }),
            "  tradingDay=20260114\n"
            "  exchangeID=3\n"
            "  investorID=8001\n"
            "  instrumentIndex=4000000000\n"
            "  instrumentID=m2605\n"
            "  hedgeFlag=1\n"
            "  tradeId=778899\n"
            "  diretion=0\n"
            "  volume=12\n"
            "  lastSettlementPrice=3012.500000\n");
}

TEST(FieldDump, PreCombPositionShowsAWholeThirtySixCharacterCombId) {
  FtdPreCombPosition field{};
  put(field.investorID, "8001");
  const std::string combId = "SPD m2605&m2609 long-short 0123456789";  // 37: cut to 36
  std::memcpy(field.combInstrumentID, combId.data(), sizeof field.combInstrumentID);
  field.combHedgeFlag = 1;
  field.combPosition = 4;
  EXPECT_EQ(captured([&](std::FILE* f) { printPreCombPositionField(&field, f); }),
            "  investorID=8001\n"
            "  combInstrumentID=" +
                combId.substr(0, 36) +
                "\n"
                "  combHedgeFlag=1\n"
                "  combPosition=4\n");
}

TEST(FieldDump, NullRecordsPrintNothing) {
  EXPECT_EQ(captured([](std::FILE* f) {
              printPrePositionField(nullptr, f);
              printPreSinglePositionField(nullptr, f);
              printPreCombPositionField(nullptr, f);
            }),
            "");
}

}  // namespace
}  // namespace kvt
