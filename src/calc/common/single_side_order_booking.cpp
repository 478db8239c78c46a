/*
 * Checks that an instrument has the product and position links the shared bookings write to,
 * logging a missing instrument and missing links as separate errors.
 */
#include "calc/common/single_side_order_booking.h"

#include "calc/common/larger_side_booking.h"
#include "foundation/log.h"

namespace kvt {

bool linkedForSingleSideMargin(const KVTInstrumentInternal* instrument) {
  if (instrument == nullptr) {
    KVT_LOG_ERROR("order instrument invalid.");
    return false;
  }
  if (hasLargerSideLinks(*instrument)) return true;
  KVT_LOG_ERROR("margin not booked, instrument %s has no product or position.",
                instrument->instrumentID);
  return false;
}

}  // namespace kvt
