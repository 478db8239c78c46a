/*
 * Filter times become trading-day seconds at construction, and each record is then tested against
 * them and against the instrument, product and exchange. Criteria are combined with "and", and the
 * place tests compare record addresses, not names.
 */
#include "model/record_search.h"

#include "model/exchange.h"
#include "model/instrument.h"
#include "model/product.h"

namespace kvt {
namespace {

std::optional<int> boundOf(const char (&time)[9]) {
  if (time[0] == 0) return std::nullopt;
  return tradingDaySecond(time);
}

}  // namespace

bool statusMatches(const uint8_t (&statuses)[4], uint8_t status) {
  bool any = true;
  // Entries of 255 mean any only when all four are: {3, 255, 255, 255} accepts status 3 and
  // refuses 5.
  for (uint8_t wanted : statuses) {
    if (wanted != kAnyStatus) any = false;
    if (wanted == status) return true;
  }
  return any;
}

RecordSearch::RecordSearch(const char (&timeFrom)[9], const char (&timeTo)[9],
                           const KVTInstrument* instrument, const KVTProduct* product,
                           const KVTExchange* exchange)
    : from_(boundOf(timeFrom)),
      to_(boundOf(timeTo)),
      instrument_(instrument),
      product_(product),
      exchange_(exchange) {}

bool RecordSearch::timeMatches(const char (&time)[9]) const {
  if (!from_ && !to_) return true;
  if (time[0] == 0) return !from_;
  // Both bounds are inclusive and work across midnight: 21:00:00 is second 14400 and 09:30:00 is
  // 59400, so 02:00:00, second 32400, lies between them.
  const int second = tradingDaySecond(time);
  if (from_ && second < *from_) return false;
  if (to_ && second > *to_) return false;
  return true;
}

bool RecordSearch::placeMatches(const KVTInstrumentInternal* instrument) const {
  if (instrument_ == nullptr && product_ == nullptr && exchange_ == nullptr) return true;
  if (instrument == nullptr) return false;
  if (instrument_ != nullptr && instrument->publicPart() != instrument_) return false;
  if (product_ != nullptr &&
      (instrument->product == nullptr || instrument->product->publicPart() != product_)) {
    return false;
  }
  if (exchange_ != nullptr) {
    const KVTExchangeInternal* exchange = instrument->exchange();
    if (exchange == nullptr || exchange->publicPart() != exchange_) return false;
  }
  return true;
}

}  // namespace kvt
