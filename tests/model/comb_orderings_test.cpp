// The further comb-detail orderings: the order each gives its details back in, front first
// and back first, and what each refuses or warns of.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "model/comb_detail_grouped_containers.h"
#include "model/comb_detail_list_containers.h"
#include "model/comb_fixture.h"
#include "support/process_log.h"

namespace kvt::model_test {
namespace {

using testing_support::LogWatch;
using Container = KvtCombPositionDetailContainer;
using Factory = std::function<std::unique_ptr<Container>()>;

// Sets the three sort options before the list is handed out, so they hold from the first push. The
// factory returns a fresh list on each call, which lets one case fill several.
template <class T>
Factory sortedList(bool sorted, uint32_t side, uint32_t type) {
  // The options are captured by value because the factory runs after this function has returned,
  // when references to its parameters would dangle.
  return [=] {
    auto list = std::make_unique<T>();
    list->setSorted(sorted);
    list->setSortSide(side);
    list->setSortType(type);
    return list;
  };
}

// The side names the leg whose trade ID decides the group of a detail, called the own leg in the
// cases below.
template <class T>
Factory grouped(uint32_t ownSide) {
  return [=] {
    auto container = std::make_unique<T>();
    container->setSortSide(ownSide);
    return container;
  };
}

// For classes tested with the settings they are constructed with.
template <class T>
Factory plain() {
  return [] { return std::make_unique<T>(); };
}

/// One detail pushed: its label, its left and right trade IDs (kYesterday for a yesterday
/// leg), and whether it goes in by pushFront.
struct Push {
  char label;
  int64_t left;
  int64_t right;
  bool atFront = false;
};

// The book's comb position owns each detail, while the containers only point at them. One detail
// may therefore sit in several containers at once, and draining or clearing a container frees
// none.
class CombOrderings : public ::testing::Test {
 protected:
  // The detail is not registered with its leg holdings, so it enters no position's ordering, just
  // the containers a test pushes it to.
  KVTCombPositionDetailInternal* pair(char label, int64_t left, int64_t right) {
    KVTCombPositionDetailInternal* detail = book.pair(combInstrument, left, right);
    labels[detail] = label;
    return detail;
  }

  /// The labels as the container gives them up, popping from the chosen end.
  std::string drain(Container& container, bool fromFront) {
    std::string order;
    // Read before the first pop, to be compared with the number of labels collected once the
    // container is empty.
    const uint64_t held = container.size();
    for (KVTCombPositionDetailInternal* d = fromFront ? container.front() : container.back();
         d != nullptr; d = fromFront ? container.front() : container.back()) {
      order += labels.at(d);
      // Without the break, a pop that fails would leave the same detail at the end and the loop
      // would never finish.
      if ((fromFront ? container.popFront() : container.popBack()) != kCombDetailOk) break;
    }
    EXPECT_EQ(order.size(), held);
    EXPECT_TRUE(container.empty());
    EXPECT_EQ(fromFront ? container.popFront() : container.popBack(), kCombDetailRefused);
    return order;
  }

  // Must stay declared before combInstrument, whose initializer calls it: members are initialized
  // in the order of their declaration.
  CombBook book;
  KvtCombInstrument* combInstrument = book.combInstrument(10);
  std::map<const KVTCombPositionDetailInternal*, char> labels;
};

constexpr int64_t Y = kYesterday;

// The same mix of days for the grouped classes: C and H both legs yesterday (H pushed at the
// front), A and G one leg yesterday, B, D, E, F today legs.
const std::vector<Push> kMixedDays = {{'D', 101, 130}, {'A', Y, 120},    {'B', 105, Y},
                                      {'E', 101, 125}, {'C', Y, Y},      {'F', 105, 110},
                                      {'G', 101, Y},   {'H', Y, Y, true}};

TEST_F(CombOrderings, EachOrderingGivesItsDetailsBackInItsOwnOrder) {
  // Both orders are written out because the back order is not always the front order reversed.
  struct Case {
    const char* name;
    Factory make;
    std::vector<Push> pushes;
    const char* frontOrder;
    const char* backOrder;
  };
  // A and B are an equal pair, D differs from them only on the right leg, and E is pushed at the
  // front. Sorted by pair this gives C(3,7), E(4,9), D(5,0), B, A. Sorted by the left leg alone, D
  // no longer goes before its equals and the end is A, B, D. E stays in front only where nothing
  // is sorted.
  const std::vector<Push> sortedMix = {
      {'A', 5, 1}, {'B', 5, 1}, {'C', 3, 7}, {'D', 5, 0}, {'E', 4, 9, true}};
  // The grouped rows with the left leg as own leg start with H, C, then A, whose own leg is
  // yesterday's. Tiered sorted goes on with G(101) and B(105), whose other leg is yesterday's,
  // then E(101,125), D(101,130), F(105,110). Its second variant still puts the 101 group before
  // the 105 one, but inside a group keeps arrival, so D precedes E. With the right leg as own, G
  // and B come before A, and the rest follow their right IDs 110, 125, 130.
  const Case cases[] = {
      {"list: arrival order",
       plain<KvtCombPositionDetailListContainer>(),
       {{'A', 7, 1}, {'B', 2, 2}, {'C', 9, 9, true}, {'D', 1, 1}},
       "CABD",
       "DBAC"},
      {"trade-ID sorted: by (left, right), an equal pair after the one held",
       plain<KvtCombPositionDetailTradeIDSortedContainer>(),
       {{'P', 5, 9}, {'Q', 3, 1}, {'R', 5, 2}, {'S', 5, 2}, {'T', 5, 2, true}, {'U', 4, 0, true}},
       "QURSTP",
       "PTSRUQ"},
      {"sorted list ascending: by pair, an equal pair before the equal ones",
       sortedList<KvtCombPositionDetailSortedListContainer>(true, kSortByLeftLeg, kSortAscending),
       sortedMix, "CEDBA", "ABDEC"},
      {"sorted list ascending on the right leg",
       sortedList<KvtCombPositionDetailSortedListContainer>(true, kSortByRightLeg, kSortAscending),
       {{'A', 1, 5}, {'B', 2, 5}, {'C', 9, 5}, {'D', 0, 5}},
       "DABC",
       "CBAD"},
      {"sorted list descending: equal sort legs in arrival order",
       sortedList<KvtCombPositionDetailSortedListContainer>(true, kSortByLeftLeg, kSortDescending),
       {{'A', 5, 1}, {'B', 5, 2}, {'C', 7, 0}, {'D', 6, 0}, {'E', 5, 9, true}},
       "CDEAB",
       "BAEDC"},
      {"sorted list unsorted: arrival order",
       sortedList<KvtCombPositionDetailSortedListContainer>(false, kSortByLeftLeg, kSortAscending),
       sortedMix, "EABCD", "DCBAE"},
      {"sorted list with no valid sort type: arrival order",
       sortedList<KvtCombPositionDetailSortedListContainer>(true, kSortByLeftLeg, 7), sortedMix,
       "EABCD", "DCBAE"},
      {"part sorted list ascending: by sort leg alone, equal ones in arrival order",
       sortedList<KvtCombPositionDetailPartSortedListContainer>(true, kSortByLeftLeg,
                                                                kSortAscending),
       sortedMix, "CEABD", "DBAEC"},
      {"tiered part sorted: today groups from the largest own trade ID down",
       grouped<KvtCombPositionDetailTieredPartSortedContainer>(kSortByLeftLeg), kMixedDays,
       "HCABFDEG", "FBGEDACH"},
      {"tiered sorted: other leg yesterday first, groups by pair",
       grouped<KvtCombPositionDetailTieredSortedContainer>(kSortByLeftLeg), kMixedDays, "HCAGBEDF",
       "FDEBGACH"},
      {"tiered sorted, own leg the right one",
       grouped<KvtCombPositionDetailTieredSortedContainer>(kSortByRightLeg), kMixedDays, "HCGBAFED",
       "DEFABGCH"},
      {"tiered sorted 2: grouped as tiered sorted, groups in arrival order",
       grouped<KvtCombPositionDetailTieredSortedContainer2>(kSortByLeftLeg), kMixedDays, "HCAGBDEF",
       "FEDBGACH"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case uses the same letters again for new details. Clearing the map makes a detail of an
    // earlier case fail at the lookup in drain.
    labels.clear();
    const std::unique_ptr<Container> fromFront = c.make();
    // Draining empties a container, so the second direction needs its own copy filled by the same
    // pushes.
    const std::unique_ptr<Container> fromBack = c.make();
    for (const Push& p : c.pushes) {
      KVTCombPositionDetailInternal* d = pair(p.label, p.left, p.right);
      for (Container* container : {fromFront.get(), fromBack.get()}) {
        ASSERT_EQ(p.atFront ? container->pushFront(d) : container->pushBack(d), kCombDetailOk);
        EXPECT_TRUE(container->contains(d));
      }
    }
    EXPECT_EQ(fromFront->size(), c.pushes.size());
    EXPECT_EQ(fromFront->name(), "comb-position-detail-container");
    EXPECT_EQ(drain(*fromFront, true), c.frontOrder);
    // The tiered part sorted row gives up its today group with the largest ID first from this end
    // too: F, B of 105, then G, E, D of 101, and last A, C, H. Only the details inside each group
    // are reversed. In the other rows the back order is the front order read backwards.
    EXPECT_EQ(drain(*fromBack, false), c.backOrder);
  }
}

TEST_F(CombOrderings, SingleListsStartEmptyAndRefuseWhatTheyCannotTake) {
  const Factory factories[] = {
      plain<KvtCombPositionDetailListContainer>(),
      plain<KvtCombPositionDetailTradeIDSortedContainer>(),
      sortedList<KvtCombPositionDetailSortedListContainer>(true, kSortByLeftLeg, kSortAscending),
      sortedList<KvtCombPositionDetailPartSortedListContainer>(true, kSortByLeftLeg,
                                                               kSortAscending),
  };
  KVTCombPositionDetailInternal* a = pair('A', 1, 2);
  // One detail serves every list in turn, as a list does not own what it holds.
  for (const Factory& make : factories) {
    const std::unique_ptr<Container> list = make();
    EXPECT_TRUE(list->empty());
    EXPECT_EQ(list->size(), 0u);
    EXPECT_EQ(list->front(), nullptr);
    EXPECT_EQ(list->back(), nullptr);
    // Right after construction and again after clear, a pop is refused and must not touch a
    // missing element.
    EXPECT_EQ(list->popFront(), kCombDetailRefused);
    EXPECT_EQ(list->popBack(), kCombDetailRefused);
    EXPECT_EQ(list->remove(a), kCombDetailRefused);  // no list yet
    EXPECT_EQ(list->pushBack(nullptr), kCombDetailRefused);
    EXPECT_EQ(list->pushFront(nullptr), kCombDetailRefused);
    EXPECT_EQ(list->remove(nullptr), kCombDetailRefused);
    EXPECT_FALSE(list->contains(nullptr));

    ASSERT_EQ(list->pushBack(a), kCombDetailOk);
    list->clear();  // the list is kept
    EXPECT_TRUE(list->empty());
    EXPECT_FALSE(list->contains(a));
    EXPECT_EQ(list->popFront(), kCombDetailRefused);
  }
}

TEST_F(CombOrderings, RemovingADetailNotHeldGivesEachListsOwnResult) {
  KVTCombPositionDetailInternal* held = pair('H', 4, 8);
  KVTCombPositionDetailInternal* stranger = pair('S', 31, 47);
  // The serial is part of the expected log line, "SP m2509&m2601-77", so it is fixed here and does
  // not depend on how many details were made before.
  stranger->serial = 77;
  struct Case {
    Factory make;
    int32_t result;
    const char* logged;  // null: nothing logged
  };
  // The plain list reports success and logs the pair, the trade-ID sorted one returns
  // kCombDetailNotPlaced with a log line, and the other two refuse. Callers cannot treat the
  // result alike across the classes.
  const Case cases[] = {
      {plain<KvtCombPositionDetailListContainer>(), kCombDetailOk,
       "[comb-position-detail-container][SP m2509&m2601-77] comb-detail not found: "
       "left-trade-id=31, right-trade-id=47"},
      {plain<KvtCombPositionDetailTradeIDSortedContainer>(), kCombDetailNotPlaced,
       "comb-position-detail not found."},
      {sortedList<KvtCombPositionDetailSortedListContainer>(true, kSortByLeftLeg, kSortAscending),
       kCombDetailRefused, nullptr},
      {sortedList<KvtCombPositionDetailPartSortedListContainer>(false, kSortByLeftLeg,
                                                                kSortAscending),
       kCombDetailRefused, nullptr},
  };
  for (const Case& c : cases) {
    const std::unique_ptr<Container> list = c.make();
    ASSERT_EQ(list->pushBack(held), kCombDetailOk);
    const LogWatch watch;
    EXPECT_EQ(list->remove(stranger), c.result);
    if (c.logged != nullptr) {
      EXPECT_EQ(watch.count(c.logged), 1u) << watch.text();
    }
    // Whatever the result was, the detail that is held must still be there and be removable.
    EXPECT_EQ(list->size(), 1u);
    EXPECT_EQ(list->remove(held), kCombDetailOk);
    EXPECT_TRUE(list->empty());
  }
}

TEST_F(CombOrderings, TradeIDSortedListWarnsOfAnEqualPairAndRefusesTheSameDetail) {
  KvtCombPositionDetailTradeIDSortedContainer list;
  KVTCombPositionDetailInternal* first = pair('F', 5, 2);
  ASSERT_EQ(list.pushBack(first), kCombDetailOk);
  const LogWatch watch;
  KVTCombPositionDetailInternal* second = pair('S', 5, 2);
  // An equal pair of trade IDs is only warned of, since it is another detail; it goes behind the
  // one held. What the list refuses is the same object a second time.
  ASSERT_EQ(list.pushBack(second), kCombDetailOk);
  EXPECT_EQ(watch.count("combDetail tradeID conflicted: leftTradeID: 5, rightTradeID=2"), 1u);
  EXPECT_EQ(list.front(), first);
  EXPECT_EQ(list.back(), second);

  // The walk meets the very detail first from its own end.
  EXPECT_EQ(list.pushBack(second), kCombDetailNotPlaced);
  // A push at the front walks from the front, where first is met at once, as second is when
  // walking from the back.
  EXPECT_EQ(list.pushFront(first), kCombDetailNotPlaced);
  EXPECT_EQ(list.add(second), kCombDetailOk);  // add reports success whatever the push gave
  EXPECT_EQ(list.size(), 2u);

  // A plain list holds a detail twice; a sorted one refuses it at its place.
  KvtCombPositionDetailListContainer plainList;
  ASSERT_EQ(plainList.add(first), kCombDetailOk);
  ASSERT_EQ(plainList.pushFront(first), kCombDetailOk);
  EXPECT_EQ(plainList.size(), 2u);
  KvtCombPositionDetailSortedListContainer sorted;
  sorted.setSorted(true);
  ASSERT_EQ(sorted.pushFront(first), kCombDetailOk);
  // The sorted list holds just this detail, so both directions reach it and neither may insert it
  // again.
  EXPECT_EQ(sorted.pushBack(first), kCombDetailNotPlaced);
  EXPECT_EQ(sorted.pushFront(first), kCombDetailNotPlaced);
  EXPECT_EQ(sorted.size(), 1u);
}

TEST_F(CombOrderings, GroupedClassesRefuseWhatTheyCannotGroup) {
  const Factory factories[] = {
      grouped<KvtCombPositionDetailTieredPartSortedContainer>(kSortByLeftLeg),
      grouped<KvtCombPositionDetailTieredSortedContainer>(kSortByLeftLeg),
      grouped<KvtCombPositionDetailTieredSortedContainer2>(kSortByLeftLeg),
  };
  // The left leg is the own leg here. Its ID 0 is neither kYesterday nor that of a today trade, so
  // no group can take the detail; the valid right ID does not help.
  KVTCombPositionDetailInternal* zero = pair('Z', 0, 120);
  KVTCombPositionDetailInternal* valid = pair('V', 101, 120);
  for (const Factory& make : factories) {
    const std::unique_ptr<Container> container = make();
    EXPECT_TRUE(container->empty());
    EXPECT_EQ(container->front(), nullptr);
    EXPECT_EQ(container->back(), nullptr);
    EXPECT_EQ(container->popFront(), kCombDetailRefused);
    EXPECT_EQ(container->popBack(), kCombDetailRefused);
    EXPECT_EQ(container->pushBack(nullptr), kCombDetailRefused);
    EXPECT_EQ(container->remove(nullptr), kCombDetailRefused);
    const LogWatch watch;
    EXPECT_EQ(container->pushBack(zero), kCombDetailNotPlaced);
    EXPECT_EQ(container->pushFront(zero), kCombDetailNotPlaced);
    EXPECT_EQ(container->remove(zero), kCombDetailNotPlaced);
    // The cast is unchecked, so a class added to the factories above must derive from
    // KvtCombPositionDetailSortedContainer.
    auto* sorted = static_cast<KvtCombPositionDetailSortedContainer*>(container.get());
    sorted->setSortSide(2);  // neither leg
    // The IDs are valid this time, but with no own leg there is none to group by. Unlike add of
    // the trade-ID sorted list, add passes the failed push on.
    EXPECT_EQ(container->add(valid), kCombDetailNotPlaced);
    // Two pushes and one removal of the zero detail, then the add: four in all. The null arguments
    // are refused without this line.
    EXPECT_EQ(watch.count("trade-id is invalid."), 4u);
    EXPECT_TRUE(container->empty());
  }
}

TEST_F(CombOrderings, GroupedRemovalKeepsFixedGroupsAndDropsEmptiedTradeIDGroups) {
  struct Case {
    Factory make;
    // The result of removing a today detail before any was pushed, which differs between the
    // classes.
    int32_t removeWithoutMap;
  };
  const Case cases[] = {
      {grouped<KvtCombPositionDetailTieredPartSortedContainer>(kSortByLeftLeg), kCombDetailOk},
      {grouped<KvtCombPositionDetailTieredSortedContainer>(kSortByLeftLeg), kCombDetailRefused},
      {grouped<KvtCombPositionDetailTieredSortedContainer2>(kSortByLeftLeg), kCombDetailRefused},
  };
  KVTCombPositionDetailInternal* yesterday = pair('Y', Y, Y);
  KVTCombPositionDetailInternal* today = pair('T', 101, 130);
  // Shares the own trade ID 101 with the today detail, so it leads to an existing group that does
  // not hold it.
  KVTCombPositionDetailInternal* stranger = pair('S', 101, 131);
  for (const Case& c : cases) {
    const std::unique_ptr<Container> container = c.make();
    // Has to run before the first today push, which makes the map; from then on the result is the
    // same for all three classes.
    EXPECT_EQ(container->remove(today), c.removeWithoutMap);  // no today map yet
    EXPECT_EQ(container->remove(yesterday), kCombDetailOk);   // no group yet

    ASSERT_EQ(container->pushBack(yesterday), kCombDetailOk);
    ASSERT_EQ(container->pushBack(today), kCombDetailOk);
    EXPECT_EQ(container->size(), 2u);
    EXPECT_TRUE(container->contains(yesterday));
    EXPECT_TRUE(container->contains(today));
    EXPECT_FALSE(container->contains(stranger));
    // Success here does not mean that something was removed, so the size is checked as well.
    EXPECT_EQ(container->remove(stranger), kCombDetailOk);  // its group, not in it
    EXPECT_EQ(container->size(), 2u);

    ASSERT_EQ(container->remove(yesterday), kCombDetailOk);
    ASSERT_EQ(container->remove(today), kCombDetailOk);
    EXPECT_TRUE(container->empty());
    const LogWatch watch;
    // The group of 101 was dropped with its last detail, which the log line shows. The map itself
    // remains, so the classes that refused at the start now report success.
    EXPECT_EQ(container->remove(today), kCombDetailOk);  // its group went with it
    EXPECT_EQ(watch.count("not found trade-id: 101"), 1u);

    ASSERT_EQ(container->pushFront(today), kCombDetailOk);
    ASSERT_EQ(container->pushFront(yesterday), kCombDetailOk);
    container->clear();
    EXPECT_TRUE(container->empty());
    EXPECT_FALSE(container->contains(today));
    EXPECT_EQ(container->front(), nullptr);
    EXPECT_EQ(container->popBack(), kCombDetailRefused);
    // A cleared container has to take details again, building the group for 101 anew.
    ASSERT_EQ(container->pushBack(today), kCombDetailOk);
    EXPECT_EQ(container->back(), today);
  }
}

}  // namespace
}  // namespace kvt::model_test
