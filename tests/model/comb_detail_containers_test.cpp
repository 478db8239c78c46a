// The comb-detail containers on their own: what each keeps, in which order it gives it back,
// and what it refuses.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "foundation/log.h"
#include "model/comb_detail_array_container.h"
#include "model/comb_detail_sorted_list.h"
#include "model/comb_detail_tiered_container.h"
#include "model/comb_fixture.h"
#include "support/process_log.h"

namespace kvt::model_test {
namespace {

using testing_support::LogWatch;

class CombDetailContainers : public ::testing::Test {
 protected:
  /// A labelled pair; legs as (trade ID, today) with kYesterday for yesterday's.
  KVTCombPositionDetailInternal* pair(char label, int64_t leftID, int64_t rightID) {
    // The book makes the pair, and the label is filed under its address, so the order tests can
    // compare short strings instead of pointers.
    KVTCombPositionDetailInternal* detail = book.pair(combInstrument, leftID, rightID);
    labels[detail] = label;
    return detail;
  }

  /// The labels front first, by popping a copy.
  template <class Container>
  std::string frontOrder(Container copy) {
    // The container comes in by value, so popping leaves the caller's one intact, provided its
    // copy does not share storage. A detail without a label makes at() throw, which fails the
    // test.
    std::string order;
    for (KVTCombPositionDetailInternal* d = copy.front(); d != nullptr; d = copy.front()) {
      order += labels.at(d);
      // A refused pop would leave the same detail in front and the loop would never end.
      if (copy.popFront() != kCombDetailOk) break;
    }
    return order;
  }
  template <class Container>
  std::string backOrder(Container copy) {
    std::string order;
    for (KVTCombPositionDetailInternal* d = copy.back(); d != nullptr; d = copy.back()) {
      order += labels.at(d);
      if (copy.popBack() != kCombDetailOk) break;
    }
    return order;
  }

  // book has to be declared before combInstrument, whose initialiser calls it; members are
  // initialised in order of declaration.
  CombBook book;
  KvtCombInstrument* combInstrument = book.combInstrument(10);
  std::map<const KVTCombPositionDetailInternal*, char> labels;
};

// Storage appears with the first real push. Until then reads answer null or 0 and removals are
// refused, and neither the null push nor pushFront, which this container does not support, changes
// that.
TEST_F(CombDetailContainers, ArrayContainerStartsWithoutStorageAndRefusesWhatItCannotDo) {
  KvtCombPositionDetailArrayContainer array;
  KVTCombPositionDetailInternal* a = pair('A', kYesterday, kYesterday);
  EXPECT_TRUE(array.empty());
  EXPECT_EQ(array.size(), 0u);
  EXPECT_EQ(array.front(), nullptr);
  EXPECT_EQ(array.back(), nullptr);
  EXPECT_EQ(array.popBack(), kCombDetailRefused);
  EXPECT_EQ(array.popFront(), kCombDetailRefused);
  EXPECT_EQ(array.remove(a), kCombDetailRefused);  // no array yet
  EXPECT_EQ(array.pushBack(nullptr), kCombDetailRefused);
  EXPECT_EQ(array.remove(a), kCombDetailRefused);  // a null push made none
  EXPECT_EQ(array.pushFront(a), kCombDetailRefused);
  EXPECT_TRUE(array.empty());
  int visits = 0;
  array.forEach([&](KVTCombPositionDetailInternal*) { ++visits; });
  EXPECT_EQ(visits, 0);
  EXPECT_EQ(array.name(), "comb-position-detail-container");
}

// From A, B, A, C the removal takes the first A, leaving B, A, C. The second A must still be
// found, so contains() stays true.
TEST_F(CombDetailContainers, ArrayContainerKeepsRegistrationOrderDuplicatesIncluded) {
  KvtCombPositionDetailArrayContainer array;
  KVTCombPositionDetailInternal* a = pair('A', 1, 2);
  KVTCombPositionDetailInternal* b = pair('B', 3, 4);
  KVTCombPositionDetailInternal* c = pair('C', 5, 6);
  for (auto* d : {a, b, a, c}) ASSERT_EQ(array.add(d), kCombDetailOk);
  ASSERT_EQ(array.remove(a), kCombDetailOk);  // the first A only
  EXPECT_TRUE(array.contains(a));
  std::string walked;
  array.forEach([&](KVTCombPositionDetailInternal* d) { walked += labels.at(d); });
  EXPECT_EQ(walked, "BAC");
  EXPECT_EQ(frontOrder(array), "BAC");
  EXPECT_EQ(backOrder(array), "CAB");

  array.clear();
  EXPECT_TRUE(array.empty());
  // The same call was refused before any array existed; the answer depends on the storage, not on
  // whether the detail was held.
  EXPECT_EQ(array.remove(a), kCombDetailOk);  // the array is kept: a detail not held is 0
  ASSERT_EQ(array.pushBack(c), kCombDetailOk);
  EXPECT_EQ(array.front(), c);
}

// The group of one own-leg trade ID orders by the other leg, here the right one.
struct SortedListCase {
  const char* name;
  uint32_t sortType;
  const char* pushes;  // label, then 'b' (pushBack) or 'f' (pushFront), per detail
  const char* frontOrder;
};

// The left leg is 101 throughout, so only the right one decides. P and Q share 120 to show what
// happens on a tie: pushBack places a detail after its equals, pushFront before them.
TEST_F(CombDetailContainers, SortedListOrdersYesterdayLegsFirstThenByTradeID) {
  // Right legs: Y yesterday, P 120, Q 120, R 125, S 130.
  std::map<char, KVTCombPositionDetailInternal*> details = {{'Y', pair('Y', 101, kYesterday)},
                                                            {'P', pair('P', 101, 120)},
                                                            {'Q', pair('Q', 101, 120)},
                                                            {'R', pair('R', 101, 125)},
                                                            {'S', pair('S', 101, 130)}};
  // In the second row Q arrives before P and stays ahead of it. In the third, Q is pushed at the
  // front after P and goes ahead as well. Descending order turns the trade IDs round, but Y still
  // leads: 130, 125, then the two 120s.
  const SortedListCase cases[] = {
      {"ascending, in trade-ID order", kSortAscending, "YbPbQbRbSb", "YPQRS"},
      {"ascending, out of order", kSortAscending, "SbRbQbYbPb", "YQPRS"},
      {"ascending, pushed at the front", kSortAscending, "PfSfQfYfRf", "YQPRS"},
      {"descending, equal IDs in arrival order", kSortDescending, "PbRbSbQbYb", "YSRPQ"},
      {"descending, pushed at the front", kSortDescending, "PfSfQf", "SQP"},
  };
  for (const SortedListCase& c : cases) {
    SCOPED_TRACE(c.name);
    KvtCombPositionDetailSortedListContainerEx list;
    list.setSorted(true);
    list.setSortSide(kSortByRightLeg);
    list.setSortType(c.sortType);
    // Each step reads two characters, the label and the push direction. The details are shared by
    // the rows, which works because a list refers to them without owning them.
    for (const char* p = c.pushes; *p != 0; p += 2) {
      KVTCombPositionDetailInternal* d = details.at(p[0]);
      ASSERT_EQ(p[1] == 'b' ? list.pushBack(d) : list.pushFront(d), kCombDetailOk);
    }
    EXPECT_EQ(frontOrder(list), c.frontOrder);
  }
}

// No sort settings are made, so the list starts out unsorted: T, then Y behind it, then F in front
// gives FTY. Yesterday's leg gets no precedence here.
TEST_F(CombDetailContainers, UnsortedListKeepsPushOrderWhateverTheDays) {
  KvtCombPositionDetailSortedListContainerEx list;
  KVTCombPositionDetailInternal* today = pair('T', 101, 130);
  KVTCombPositionDetailInternal* yesterday = pair('Y', 101, kYesterday);
  KVTCombPositionDetailInternal* first = pair('F', 101, 120);
  ASSERT_EQ(list.pushBack(today), kCombDetailOk);
  ASSERT_EQ(list.pushBack(yesterday), kCombDetailOk);
  ASSERT_EQ(list.pushFront(first), kCombDetailOk);
  EXPECT_EQ(frontOrder(list), "FTY");
  EXPECT_EQ(backOrder(list), "YTF");
}

// Two codes are told apart: refused for a null, for a detail that is not held or when there are no
// lists yet, and not placed for a detail that is already there or lacks the leg to sort by.
TEST_F(CombDetailContainers, SortedListRefusesWhatItCannotPlace) {
  KvtCombPositionDetailSortedListContainerEx list;
  KVTCombPositionDetailInternal* a = pair('A', 101, 120);
  EXPECT_EQ(list.remove(a), kCombDetailRefused);  // no lists yet
  list.setSorted(true);
  list.setSortSide(kSortByRightLeg);
  ASSERT_EQ(list.pushBack(a), kCombDetailOk);
  EXPECT_EQ(list.pushBack(a), kCombDetailNotPlaced);
  EXPECT_EQ(list.pushFront(a), kCombDetailNotPlaced);
  EXPECT_EQ(list.size(), 1u);
  EXPECT_EQ(list.pushBack(nullptr), kCombDetailRefused);
  EXPECT_EQ(list.remove(nullptr), kCombDetailRefused);
  EXPECT_EQ(list.remove(pair('B', 101, 121)), kCombDetailRefused);  // not held

  KVTCombPositionDetailInternal* legless = pair('L', 101, 122);
  legless->rightDetail = nullptr;
  // The right leg supplies the sort key, so without it there is no position to choose.
  EXPECT_EQ(list.pushBack(legless), kCombDetailNotPlaced);

  list.setSortSide(7);  // no leg to sort by: nothing is stored
  // An answer of ok does not prove that the detail was stored; the size stays at 1.
  EXPECT_EQ(list.pushBack(pair('C', 101, 123)), kCombDetailOk);
  EXPECT_EQ(list.size(), 1u);
  // A detail stored under the earlier side can still be removed after the side has changed.
  ASSERT_EQ(list.remove(a), kCombDetailOk);
  EXPECT_TRUE(list.empty());
}

// The worked example of a long position holding the left legs: A (own yesterday, other 120),
// B (own 105, other yesterday), C (both yesterday), D (own 101, other 130), E (own 101,
// other 125).
class TieredOrdering : public CombDetailContainers {
 protected:
  // An ASSERT in a helper returns from the helper only, so the caller goes on after a failure; its
  // own size check then shows the shortfall.
  void addWorkedExample(KvtCombPositionDetailTieredSortedContainer3& tiered) {
    for (auto* d : {pair('A', kYesterday, 120), pair('B', 105, kYesterday),
                    pair('C', kYesterday, kYesterday), pair('D', 101, 130), pair('E', 101, 125)}) {
      ASSERT_EQ(tiered.pushBack(d), kCombDetailOk);
    }
  }
  // Sorting, direction and own side are set before the first push, because the side decides under
  // which leg's trade ID a detail is grouped.
  static void configure(KvtCombPositionDetailTieredSortedContainer3& tiered, uint32_t ownSide) {
    tiered.setSorted(true);
    tiered.setSortType(kSortAscending);
    tiered.setSortSide(ownSide);
  }
};

// By the left leg, C and A are yesterday's and C leads as its other leg is yesterday's too; then
// group 101 gives E (125) before D (130), and 105 gives B. By the right leg, C and B come first,
// then A (120), E (125), D (130). The back order is the exact reverse.
TEST_F(TieredOrdering, OrdersByOwnLegDayAndTradeIDThenByOtherLeg) {
  struct Case {
    uint32_t ownSide;
    const char* frontOrder;
    const char* backOrder;
  };
  const Case cases[] = {{kSortByLeftLeg, "CAEDB", "BDEAC"}, {kSortByRightLeg, "CBAED", "DEABC"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ownSide);
    // Labels from the previous side are dropped, so a detail of that round turning up here would
    // make at() throw.
    labels.clear();
    KvtCombPositionDetailTieredSortedContainer3 tiered;
    configure(tiered, c.ownSide);
    addWorkedExample(tiered);
    EXPECT_EQ(tiered.size(), 5u);
    EXPECT_EQ(frontOrder(tiered), c.frontOrder);
    EXPECT_EQ(backOrder(tiered), c.backOrder);
  }
}

// Trade ID 0 cannot name a group, so push and remove alike answer not placed and log a warning.
// The other leg's 120 does not help, as only the own leg is the key.
TEST_F(TieredOrdering, RefusesAnOwnLegTradeIDOfZeroWithAWarning) {
  KvtCombPositionDetailTieredSortedContainer3 tiered;
  configure(tiered, kSortByLeftLeg);
  KVTCombPositionDetailInternal* zero = pair('Z', 0, 120);
  const LogWatch watch;
  // The log form is a global setting, so the old value is put back once the three calls are done.
  const bool longForm = getLogLongForm();
  setLogLongForm(true);
  EXPECT_EQ(tiered.pushBack(zero), kCombDetailNotPlaced);
  EXPECT_EQ(tiered.pushFront(zero), kCombDetailNotPlaced);
  EXPECT_EQ(tiered.remove(zero), kCombDetailNotPlaced);
  setLogLongForm(longForm);
  EXPECT_EQ(watch.count("trade-id is invalid."), 3u);
  // The long form names the refusing operation.
  for (const char* operation : {" pushBack:line ", " pushFront:line ", " remove:line "}) {
    EXPECT_EQ(watch.count(operation), 1u) << operation << "\n" << watch.text();
  }
  EXPECT_TRUE(tiered.empty());
  EXPECT_EQ(tiered.front(), nullptr);

  tiered.setSortSide(2);  // neither leg
  EXPECT_EQ(tiered.pushBack(pair('V', 101, 120)), kCombDetailNotPlaced);
  EXPECT_EQ(tiered.pushBack(nullptr), kCombDetailRefused);
  EXPECT_TRUE(tiered.empty());
}

// Removing answers refused only while there is no map. Afterwards a miss is ok, whether the group
// exists (101 with 131) or not (999); the missing group alone is logged.
TEST_F(TieredOrdering, RemovingWhatIsNotHeldLeavesTheCount) {
  KvtCombPositionDetailTieredSortedContainer3 tiered;
  configure(tiered, kSortByLeftLeg);
  KVTCombPositionDetailInternal* held = pair('H', 101, 130);
  EXPECT_EQ(tiered.remove(held), kCombDetailRefused);  // no today map yet
  ASSERT_EQ(tiered.pushBack(held), kCombDetailOk);
  const LogWatch watch;
  EXPECT_EQ(tiered.remove(pair('S', 101, 131)), kCombDetailOk);  // its group, not in it
  EXPECT_EQ(tiered.remove(pair('N', 999, 130)), kCombDetailOk);  // no group of 999
  EXPECT_EQ(watch.count("not found trade-id: 999"), 1u);
  EXPECT_EQ(tiered.size(), 1u);

  // The last detail of a group takes the group with it.
  ASSERT_EQ(tiered.remove(held), kCombDetailOk);
  EXPECT_TRUE(tiered.empty());
  // Group 101 went with its last detail, so this second removal misses the group itself and logs
  // 101.
  EXPECT_EQ(tiered.remove(held), kCombDetailOk);
  EXPECT_EQ(watch.count("not found trade-id: 101"), 1u);
}

// The original is emptied first and the copy must still give CAEDB. Then the copy is destroyed and
// the original must still accept F, so neither may depend on the other's groups.
TEST_F(TieredOrdering, ACopySharesNothingButTheDetails) {
  KvtCombPositionDetailTieredSortedContainer3 tiered;
  configure(tiered, kSortByLeftLeg);
  addWorkedExample(tiered);
  auto copy = std::make_unique<KvtCombPositionDetailTieredSortedContainer3>(tiered);
  // The loop ends when popFront on the empty container answers something other than ok.
  while (tiered.popFront() == kCombDetailOk) {
  }
  EXPECT_TRUE(tiered.empty());
  EXPECT_EQ(frontOrder(*copy), "CAEDB");
  copy.reset();
  ASSERT_EQ(tiered.pushBack(pair('F', 99, 98)), kCombDetailOk);
  EXPECT_EQ(frontOrder(tiered), "F");
}

}  // namespace
}  // namespace kvt::model_test
