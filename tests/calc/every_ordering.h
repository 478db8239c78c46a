#pragma once

// Every ordering of what happens to a day's orders: each order of 5 lots is reported, 2 of its
// lots trade at the order price, the rest is canceled and canceled again, and those four events
// may come in any of their 24 orders.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "model/order.h"

namespace kvt::calc_test {

enum OrderingEvent { kReportEvent, kTradeEvent, kCancelEvent, kCancelAgainEvent };
using Ordering = std::vector<OrderingEvent>;

/// Runs `play` once per ordering, the ordering named in failures ("RTCC", report first, and so
/// on); returns how many ran.
inline int forEveryOrdering(const std::function<void(const Ordering&)>& play) {
  Ordering events = {kReportEvent, kTradeEvent, kCancelEvent, kCancelAgainEvent};
  int orderings = 0;
  do {
    std::string name;
    for (OrderingEvent e : events) name += "RTCC"[e];
    SCOPED_TRACE(name);
    play(events);
    ++orderings;
  } while (std::next_permutation(events.begin(), events.end()));
  return orderings;
}

/// Plays the events on every order in turn: a report says 2 lots traded once the trade came.
template <class Day>
void playOrdering(Day& day, const std::vector<KvtOrderHandle*>& orders, const Ordering& events) {
  bool traded = false;
  for (OrderingEvent e : events) {
    for (KvtOrderHandle* order : orders) {
      if (e == kReportEvent) day.report(order, traded ? 2 : 0);
      if (e == kTradeEvent) day.trade(order, 2, order->record()->price);
      if (e == kCancelEvent || e == kCancelAgainEvent) day.cancel(order, 2);
    }
    traded = traded || e == kTradeEvent;
  }
}

}  // namespace kvt::calc_test

namespace kvt::calc_test {

/// Where one order's trade may come among its reports, which keep their order: two reports
/// ('R'), then two cancels ('C'), the trade ('T') anywhere.
inline const std::vector<std::string> kTradeAnywhere = {"TRRCC", "RTRCC", "RRTCC", "RRCTC",
                                                        "RRCCT"};

/// Plays one order's events in `ordering`: a trade that comes before any report waits for the
/// first one, as the executor parks it.
inline void playWithParkedTrade(const std::string& ordering, const std::function<void()>& report,
                                const std::function<void()>& cancel,
                                const std::function<void()>& trade) {
  bool reported = false;
  bool parked = false;
  for (char event : ordering) {
    if (event == 'T') {
      if (reported) {
        trade();
      } else {
        parked = true;
      }
      continue;
    }
    if (event == 'R') report();
    if (event == 'C') cancel();
    reported = true;
    if (parked) {
      trade();
      parked = false;
    }
  }
}

}  // namespace kvt::calc_test
