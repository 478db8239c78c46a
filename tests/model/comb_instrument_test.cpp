// Comb instruments from their wire field, their legs, their comb positions and the
// containers that find them, with the accessors the user reads them by.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "model/comb_instrument_container.h"
#include "model/comb_product_containers.h"
#include "model/exchange.h"
#include "model/instrument.h"
#include "support/process_log.h"

namespace kvt {
namespace {

using testing_support::LogWatch;

// The record is zeroed first, so any field not set here reaches the code under test as 0. The ID
// is cut to its slot, while the priority is copied at its full length and must therefore fit its
// slot; a shorter text is followed by zero bytes.
FtdPreCombInstrument combField(const std::string& id, char hedgeFlag, const std::string& priority) {
  FtdPreCombInstrument field;
  std::memset(&field, 0, sizeof field);
  std::memcpy(field.combInstrumentID, id.data(),
              std::min(id.size(), sizeof field.combInstrumentID));
  field.combInstrumentIndex = 77;
  field.combHedgeFlag = hedgeFlag;
  field.combFlag = '1';
  field.combType = 'C';
  std::memcpy(field.combPriority.bytes, priority.data(), priority.size());
  field.leftDirection = '0';
  field.rightDirection = '1';
  field.combValue = 12.5;
  return field;
}

/// The slot's binary form: the marker, then the value as a little-endian 64-bit number.
void setBinaryPriority(FtdPreCombInstrument& field, uint64_t value) {
  const uint8_t marker[4] = {0x00, 0xA5, 0x01, 0x04};
  std::memcpy(field.combPriority.bytes, marker, sizeof marker);
  // The lowest byte goes first whatever the machine's own byte order. For 300, which is 0x012C,
  // byte 4 gets 0x2C, byte 5 gets 0x01 and bytes 6 to 11 get 0.
  for (int i = 0; i < 8; ++i)
    field.combPriority.bytes[4 + i] = static_cast<uint8_t>(value >> (8 * i));
}

TEST(CombInstrument, TakesTheFieldAsSent) {
  KvtCombInstrument comb;
  const std::string fullID(36, 'X');  // no room for a terminator
  comb.set(combField(fullID, '2', "300"));
  // The length is given because an ID that fills its 36 characters has no terminator to stop at.
  EXPECT_EQ(std::string(comb.combInstrumentID, 36), fullID);
  // EXPECT_EQ binds its arguments by reference, so the index is copied to a plain variable first.
  const uint32_t index = comb.combInstrumentIndex;
  EXPECT_EQ(index, 77u);
  EXPECT_EQ(comb.combType, 3);
  EXPECT_EQ(comb.flag, 1);
  EXPECT_EQ(comb.leftDirection, kLegBuy);
  EXPECT_EQ(comb.rightDirection, kLegSell);
  EXPECT_EQ(comb.fieldValue, 12.5);
  // The hedge flag '2' of the field chose the slot: the text "300" is stored as a number under
  // flag 2, and the comb position of flag 2 is published with it.
  EXPECT_EQ(comb.publicPart()->getCombPriority(2), 300u);
  const KVTCombPosition* position = comb.publicPart()->getCombPosition(2);
  ASSERT_NE(position, nullptr);
  EXPECT_EQ(position->combHedgeFlag, 2);
  EXPECT_EQ(position->getCombInstrument(), comb.publicPart());
  EXPECT_EQ(comb.publicPart()->getCombPosition(1), nullptr);  // not published

  // A second set on the same object must replace what the first left. The shorter ID has to end in
  // a terminator here, or the old X characters would follow it. An unknown comb flag becomes 255
  // and an unknown direction kLegOther; neither stops the rest of the field from being taken.
  auto field = combField("SP a&b", '0', "1");
  field.combFlag = 'x';
  field.leftDirection = '7';
  comb.set(field);
  EXPECT_EQ(comb.flag, 255);
  EXPECT_EQ(comb.leftDirection, kLegOther);
  EXPECT_STREQ(comb.combInstrumentID, "SP a&b");
}

// A digit stands for its own value, upper case counts from 'A' as 1 and lower case starts at 'a'
// as 10. The rows 'F' and 'b' lie just past the last letter accepted in each case, and a code
// outside these runs gives 255.
TEST(CombInstrument, CombTypeByItsWireCode) {
  const struct {
    char code;
    uint8_t type;
  } rows[] = {{'0', 0},   {'7', 7},  {'9', 9},   {'A', 1},   {'C', 3},   {'E', 5},
              {'F', 255}, {'a', 10}, {'b', 255}, {'#', 255}, {'\0', 255}};
  for (const auto& row : rows) {
    // The code is printed as a number because '\0' would not show as a character in a failure
    // message.
    EXPECT_EQ(combTypeOf(row.code), row.type) << "code " << int(row.code);
  }
}

// Each update carries another hedge flag and so fills another slot of the same instrument, leaving
// the slots filled before it alone.
TEST(CombInstrument, PriorityInEitherWireFormKeepsItsLow32Bits) {
  KvtCombInstrument comb;
  comb.set(combField("SP", '1', "300"));
  EXPECT_EQ(comb.combPriority[1], 300);
  auto binary = combField("SP", '3', "");
  setBinaryPriority(binary, 300);
  comb.update(binary);
  EXPECT_EQ(comb.combPriority[3], 300);
  // The value needs 33 bits. Dropping bit 32 leaves 300, the same result as the smaller number
  // above.
  setBinaryPriority(binary, (uint64_t{1} << 32) + 300);
  comb.update(binary);
  EXPECT_EQ(comb.combPriority[3], 300);
  comb.update(combField("SP", '4', "-5"));
  EXPECT_EQ(comb.combPriority[4], -5);
  // The slot is signed but the public getter returns it unsigned, so -5 reads as 4294967296 - 5.
  EXPECT_EQ(comb.publicPart()->getCombPriority(4), 4294967291u);
}

// The two characters lie on either side of the valid range. '9' gives 9, and '/', the character
// just before '0', gives -1, which wraps to 255 in eight bits; hence the numbers in the two log
// lines. Both update and set must refuse such a flag before they touch a slot.
TEST(CombInstrument, AHedgeFlagOutsideZeroToFourChangesNothing) {
  KvtCombInstrument comb;
  comb.set(combField("SP m&n", '2', "7"));
  const LogWatch watch;
  comb.update(combField("SP m&n", '9', "99"));
  comb.set(combField("SP m&n", '/', "98"));
  EXPECT_EQ(watch.count("comb-hedge-flag invalid: 9, comb-instrument-id=SP m&n"), 1u);
  EXPECT_EQ(watch.count("comb-hedge-flag invalid: 255, comb-instrument-id=SP m&n"), 1u);
  for (uint8_t h = 0; h < kCombHedgeFlagCount; ++h) {
    EXPECT_EQ(comb.combPriority[h], h == 2 ? 7 : 0);
    EXPECT_EQ(comb.combPositionOf(h) != nullptr, h == 2);
  }
  // The public getters take a flag straight from the user, so one past the last slot has to give
  // null or 0 and must not index the arrays.
  for (int h : {5, 9, 255}) {
    EXPECT_EQ(comb.publicPart()->getCombPosition(static_cast<uint8_t>(h)), nullptr);
    EXPECT_EQ(comb.publicPart()->getCombPriority(static_cast<uint8_t>(h)), 0u);
  }
}

// A flag sent again finds its comb position already published. The volume and margins are zeroed
// only while the position lists no detail, whereas the priority is taken in both cases.
TEST(CombInstrument, ARepeatedFlagResetsTheVolumesOnlyOfAnEmptyCombPosition) {
  KvtCombInstrument comb;
  comb.set(combField("SP", '2', "1"));
  KVTCombPositionInternal* position = comb.combPositionOf(2);
  position->combPosition = 5;
  position->legMargin = 100;
  position->combMargin = 40;
  comb.update(combField("SP", '2', "1"));
  // Pointers to the comb position are handed out to users, so a repeated flag must not replace the
  // object.
  ASSERT_EQ(comb.combPositionOf(2), position);  // the same object
  EXPECT_EQ(uint32_t{position->combPosition}, 0u);
  EXPECT_EQ(double{position->legMargin}, 0);
  EXPECT_EQ(double{position->combMargin}, 0);

  position->addCombPositionDetail(std::make_unique<KVTCombPositionDetailInternal>());
  position->combPosition = 5;
  comb.update(combField("SP", '2', "8"));
  EXPECT_EQ(uint32_t{position->combPosition}, 5u);  // its details still hold the volume
  EXPECT_EQ(comb.combPriority[2], 8);
}

TEST(CombInstrument, ListsItselfOnceWithEachLegAndValuesTheLegs) {
  KVTInstrumentInternal left;
  KVTInstrumentInternal right;
  left.strike = 3000;
  left.volumeMultiple = 10;
  left.marketData.preSettlementPrice = 120.5;
  right.strike = 3200;
  right.volumeMultiple = 20;
  right.marketData.preSettlementPrice = 80;
  KvtCombInstrument comb;
  comb.setLeftInstrument(&left);
  // The result is 0 here as well, so it does not tell whether values were computed; the unchanged
  // gap value does.
  EXPECT_EQ(comb.calcLegValues(), 0);  // one leg: nothing
  EXPECT_EQ(comb.strikeGapValue, 0);
  comb.setLeftInstrument(&left);
  // A null leg is ignored and does not unlink the one already set, as the getter shows further
  // down.
  comb.setLeftInstrument(nullptr);
  comb.setRightInstrument(&right);
  EXPECT_EQ(left.combInstrumentCount(), 1u);
  EXPECT_EQ(right.combInstrumentCount(), 1u);
  EXPECT_EQ(comb.publicPart()->getLeftInstrument(), left.publicPart());
  EXPECT_EQ(comb.publicPart()->getRightInstrument(), right.publicPart());

  ASSERT_EQ(comb.calcLegValues(), 0);
  // The gap is 3200 - 3000 = 200, worth 200 * 10 = 2000; the right leg's multiple would have made
  // it 4000. Each leg's own value is its pre-settlement price times its own multiple: 120.5 * 10 =
  // 1205 and 80 * 20 = 1600.
  EXPECT_EQ(comb.strikeGap, 200);
  EXPECT_EQ(comb.strikeGapValue, 2000);  // by the left leg's multiple
  EXPECT_EQ(comb.leftValue, 1205);
  EXPECT_EQ(comb.rightValue, 1600);
}

// The exchange is not stored in the instrument but looked up through product and group on each
// call. The test adds one link at a time, and a missing link gives null for the exchange and the
// combinator alike.
TEST(CombInstrument, ReachesItsExchangeThroughProductAndGroup) {
  KvtCombProductContainer products;
  KvtCombProductGroupContainer groups;
  KVTExchangeInternal exchange;
  exchange.setPositionCombinator(std::make_unique<KvtPositionCombinator>(nullptr));
  KvtCombInstrument comb;
  EXPECT_EQ(comb.publicPart()->getExchange(), nullptr);
  KvtCombProduct* product = products.create("SP");
  ASSERT_EQ(comb.setCombProduct(product), 0);
  EXPECT_EQ(comb.getPositionCombinator(), nullptr);  // no group
  KvtCombProductGroup* group = groups.create("DCE-SP");
  product->setCombProductGroup(group);
  EXPECT_EQ(comb.publicPart()->getExchange(), nullptr);  // no exchange
  group->setExchange(&exchange);
  EXPECT_EQ(comb.publicPart()->getExchange(), exchange.publicPart());
  EXPECT_EQ(comb.getPositionCombinator(), exchange.positionCombinator());
  // Cutting the first link is enough, although the product still has its group and the group its
  // exchange.
  ASSERT_EQ(comb.clearCombProduct(), 0);
  EXPECT_EQ(comb.getPositionCombinator(), nullptr);
}

TEST(CombContainers, FindByIDAndExchangeIndexUntilTheReset) {
  KvtCombInstrumentContainer combs;
  KvtCombInstrument* first = combs.create("SP a&b");
  KvtCombInstrument* second = combs.create("SP c&d");
  EXPECT_EQ(second->index, 1u);
  combs.addRefIndex(9, first);
  // A duplicate index is dropped without replacing the entry, so the instrument registered first
  // stays the one found.
  combs.addRefIndex(9, second);  // the first keeps the index
  combs.addRefIndex(10, nullptr);
  EXPECT_EQ(combs.findByRefIndex(9), first);
  EXPECT_EQ(combs.findByRefIndex(10), nullptr);
  EXPECT_EQ(combs.find(std::string("SP c&d")), second);
  EXPECT_EQ(combs.find(static_cast<const char*>(nullptr)), nullptr);
  EXPECT_TRUE(combs.contains("SP a&b"));
  // Two instruments hold the indexes 0 and 1, so 2 is the first one past the end.
  EXPECT_EQ(combs.getByIndex(2), nullptr);
  std::string walked;
  combs.forEach([&](KvtCombInstrument* c) { walked += std::to_string(c->index); });
  EXPECT_EQ(walked, "01");
  // An empty callback must be skipped, since calling an empty std::function would throw.
  combs.forEach(nullptr);

  combs.clear();
  // The map by exchange index has to be emptied along with the one by ID, or it would go on
  // returning an instrument of before the reset.
  EXPECT_EQ(combs.findByRefIndex(9), nullptr);
  EXPECT_EQ(combs.find(std::string("SP a&b")), nullptr);
  EXPECT_TRUE(combs.isEmpty());
}

TEST(CombContainers, ProductsNeedAnIDAndHoldEachMemberOnce) {
  KvtCombProductContainer products;
  KvtCombProductGroupContainer groups;
  EXPECT_EQ(products.create(""), nullptr);
  EXPECT_EQ(products.find(""), nullptr);
  KvtCombProduct* product = products.create("SPREAD-WITH-A-LONG-NAME");
  EXPECT_EQ(product->id(), "SPREAD-WITH-A-L");                   // 15 characters kept
  EXPECT_EQ(products.find("SPREAD-WITH-A-LONG-NAME"), product);  // found by the ID it came with
  // The index is 1, so the create refused for its empty ID used up none.
  EXPECT_EQ(products.create("IPS")->index, 1u);

  KvtCombInstrument a;
  KvtCombInstrument b;
  product->addCombInstrument(&a);
  product->addCombInstrument(&a);
  product->addCombInstrument(&b);
  product->addCombInstrument(nullptr);
  // Four calls leave two members: the second &a and the null are ignored.
  EXPECT_EQ(product->size(), 2u);
  product->removeCombInstrument(&a);
  EXPECT_FALSE(product->hasCombInstrument(&a));

  KvtCombProductGroup* group = groups.create("g");
  group->addCombProduct(product);
  group->addCombProduct(product);
  group->addCombProduct(nullptr);
  EXPECT_EQ(group->size(), 1u);
}

TEST(CombPosition, ListsItsDetailsAndKeepsTheRemovedOnesAlive) {
  KvtCombInstrument comb;
  comb.set(combField("SP", '1', "1"));
  KVTCombPositionInternal* position = comb.combPositionOf(1);
  const KVTCombPosition* pub = position->publicPart();
  EXPECT_EQ(pub->getCombPositionDetailCount(), 0);
  EXPECT_EQ(pub->getCombPositionDetail(0), nullptr);
  EXPECT_EQ(position->addCombPositionDetail(nullptr), nullptr);
  KVTCombPositionDetailInternal* a =
      position->addCombPositionDetail(std::make_unique<KVTCombPositionDetailInternal>());
  KVTCombPositionDetailInternal* b =
      position->addCombPositionDetail(std::make_unique<KVTCombPositionDetailInternal>());
  EXPECT_EQ(a->combPosition, position);
  // Adding a detail links it to its comb position and numbers it; two details added in a row get
  // consecutive serials.
  EXPECT_EQ(b->serial, a->serial + 1);
  b->combinedVolume = 4;
  EXPECT_EQ(pub->getCombPositionDetailCount(), 2);
  EXPECT_EQ(pub->getCombPositionDetail(1), b->publicPart());
  EXPECT_EQ(pub->getCombPositionDetail(2), nullptr);
  EXPECT_EQ(pub->getCombPositionDetail(-1), nullptr);

  const KVTCombPositionDetail* handedOut = pub->getCombPositionDetail(1);
  // Removal takes the detail off the list but does not free it, because a user may still hold the
  // public pointer taken above.
  position->removeCombPositionDetail(b);
  position->removeCombPositionDetail(b);  // absent: no change
  EXPECT_EQ(pub->getCombPositionDetailCount(), 1);
  EXPECT_EQ(pub->getCombPositionDetail(0), a->publicPart());
  // Still readable until the reset (the address sanitizer would see a freed detail).
  EXPECT_EQ(uint32_t{handedOut->combinedVolume}, 4u);
}

}  // namespace
}  // namespace kvt
