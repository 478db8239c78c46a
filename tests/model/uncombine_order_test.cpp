// The order in which a position gives up its comb details, read through the position as the
// combinators read it.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "model/comb_detail_priority_queue.h"
#include "model/comb_fixture.h"
#include "support/process_log.h"

namespace kvt::model_test {
namespace {

class UncombineOrder : public ::testing::Test {
 protected:
  KVTCombPositionDetailInternal* pair(char label, KvtCombInstrument* combInstrument, int64_t leftID,
                                      int64_t rightID) {
    KVTCombPositionDetailInternal* detail = book.pair(combInstrument, leftID, rightID);
    labels[detail] = label;
    book.registerPair(detail);
    return detail;
  }

  /// The worked example: A (own yesterday, other 120), B (own 105, other yesterday),
  /// C (both yesterday), D (own 101, other 130), E (own 101, other 125), registered in
  /// that order.
  void registerWorkedExample(KvtCombInstrument* combInstrument) {
    pair('A', combInstrument, kYesterday, 120);
    pair('B', combInstrument, 105, kYesterday);
    pair('C', combInstrument, kYesterday, kYesterday);
    pair('D', combInstrument, 101, 130);
    pair('E', combInstrument, 101, 125);
  }

  /// Takes the first comb detail of `position` and unregisters it from both legs, until
  /// none is left.
  std::string splitAll(KVTPositionInternal& position) {
    std::string order;
    while (KVTCombPositionDetailInternal* first = position.getFirstCombPositionDetail()) {
      order += labels.at(first);
      book.unregisterPair(first);
      if (order.size() > labels.size()) break;
    }
    return order;
  }

  KvtModelContext context;  // the storage's own ordering
  CombBook book{&context};
  std::map<const KVTCombPositionDetailInternal*, char> labels;
};

TEST_F(UncombineOrder, EachLegPositionOrdersByTheLegItHolds) {
  registerWorkedExample(book.combInstrument(10));
  EXPECT_EQ(splitAll(book.longPosition), "CAEDB");
  // Splitting took each detail off both positions.
  EXPECT_EQ(book.shortPosition.getFirstCombPositionDetail(), nullptr);
}

TEST_F(UncombineOrder, TheRightLegSideOfTheWorkedExample) {
  registerWorkedExample(book.combInstrument(10));
  EXPECT_EQ(splitAll(book.shortPosition), "CBAED");
}

TEST_F(UncombineOrder, AHigherCombPriorityIsSplitFirst) {
  KvtCombInstrument* lower = book.combInstrument(10);
  KvtCombInstrument* higher = book.combInstrument(20);
  registerWorkedExample(lower);
  pair('F', higher, 200, 201);
  EXPECT_EQ(splitAll(book.longPosition), "FCAEDB");
}

TEST_F(UncombineOrder, ThePairCombinedTwiceComesOutInRegistrationOrder) {
  KvtCombInstrument* combInstrument = book.combInstrument(10);
  KVTPositionDetailInternal* left = book.holding(book.longPosition, 101, true);
  KVTPositionDetailInternal* right = book.holding(book.shortPosition, 130, true);
  for (char label : {'X', 'Y', 'Z'}) {
    KVTCombPositionDetailInternal* detail = book.pairOf(combInstrument, left, right);
    labels[detail] = label;
    book.registerPair(detail);
  }
  EXPECT_EQ(splitAll(book.shortPosition), "XYZ");
}

TEST_F(UncombineOrder, DetailsStayWithThePriorityTheyCameUnder) {
  KvtCombInstrument* changing = book.combInstrument(10);
  KvtCombInstrument* middle = book.combInstrument(20);
  pair('D', changing, 101, 130);
  changing->combPriority[1] = 30;
  pair('N', changing, 102, 131);
  pair('M', middle, 103, 132);
  EXPECT_EQ(splitAll(book.longPosition), "NMD");
}

TEST_F(UncombineOrder, ADetailThatCannotBeOrderedHidesNoOtherPriority) {
  KvtCombInstrument* higher = book.combInstrument(50);
  KvtCombInstrument* lower = book.combInstrument(10);
  EXPECT_EQ(book.longPosition.getFirstCombPositionDetail(), nullptr);
  const testing_support::LogWatch watch;
  pair('Z', higher, 0, 120);  // the long position's own trade ID 0
  pair('L', lower, 101, 130);
  EXPECT_EQ(watch.count("trade-id is invalid."), 1u);
  EXPECT_EQ(labels.at(book.longPosition.getFirstCombPositionDetail()), 'L');
  // On the short side the same detail is ordered by its right leg.
  EXPECT_EQ(labels.at(book.shortPosition.getFirstCombPositionDetail()), 'Z');
}

TEST_F(UncombineOrder, ACopyOfTheQueueIsIndependent) {
  auto live = std::make_unique<KvtCombPositionDetailPriorityQueue>();
  KvtCombInstrument* lower = book.combInstrument(10);
  KvtCombInstrument* higher = book.combInstrument(20);
  KVTCombPositionDetailInternal* a = book.pair(lower, 101, 130);
  KVTCombPositionDetailInternal* b = book.pair(higher, 102, 131);
  live->add(a, true);
  live->add(b, true);
  KvtCombPositionDetailPriorityQueue snapshot;
  snapshot.assign(*live);
  std::unique_ptr<KvtCombDetailQueue> clone = live->clone();

  live->remove(b);
  EXPECT_EQ(live->front(), a);
  EXPECT_EQ(live->entryCount(), 1u);
  EXPECT_EQ(clone->front(), b);
  live.reset();

  EXPECT_EQ(snapshot.front(), b);
  snapshot.popFront();
  EXPECT_EQ(snapshot.front(), a);  // popping crosses into the next priority
  snapshot.popFront();
  EXPECT_EQ(snapshot.front(), nullptr);
  EXPECT_EQ(snapshot.entryCount(), 0u);
  clone->remove(b);
  EXPECT_EQ(clone->front(), a);
}

TEST_F(UncombineOrder, TheFrozenVolumeWalkReservesAcrossPriorities) {
  KvtCombInstrument* lower = book.combInstrument(10);
  KvtCombInstrument* higher = book.combInstrument(20);
  KVTCombPositionDetailInternal* low = pair('L', lower, 101, 130);
  KVTCombPositionDetailInternal* high = pair('H', higher, 102, 131);
  low->combinedVolume = 2;
  high->combinedVolume = 3;
  book.longPosition.resetUncombinedFrozenVolume();
  book.longPosition.addUncombinedFrozenVolume(4);
  EXPECT_EQ(high->uncombinedFrozenVolume, 3u);
  EXPECT_EQ(low->uncombinedFrozenVolume, 1u);
  // The live order is untouched by the walk.
  EXPECT_EQ(book.longPosition.getFirstCombPositionDetail(), high);
}

}  // namespace
}  // namespace kvt::model_test
