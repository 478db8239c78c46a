/*
 * Turns a margin model's pricing failure into one error line per call, keeping no state and
 * returning nothing to the caller.
 */
#include "calc/common/margin_failure_log.h"

#include "foundation/log.h"

namespace kvt {

// The tag is printed directly before the text, so it brings its own trailing space: "[spmm] " with
// a freeze of class 9 starts "[spmm] freeze margin".
void logOrderMarginFailure(const char* tag, OrderEvent event, unsigned productClass) {
  switch (event) {
    case OrderEvent::kFreeze:
      KVT_LOG_ERROR(
          "%sfreeze margin by order failed, order content error: product class unknown: %u", tag,
          productClass);
      return;
    case OrderEvent::kRelease:
      KVT_LOG_ERROR(
          "%sunfreeze margin by order failed, order content error: product class unknown: %u", tag,
          productClass);
      return;
    case OrderEvent::kReleaseRemain:
      KVT_LOG_ERROR(
          "%sunfreeze remaining frozen margin by order failed, order instrument product class "
          "invalid: %u",
          tag, productClass);
      return;
    // The wording says "by order" for a trade's release too; the absence of "remaining" tells it
    // from the case above.
    case OrderEvent::kReleaseTrade:
      KVT_LOG_ERROR(
          "%sunfreeze frozen margin by order failed, order instrument product class invalid: %u.",
          tag, productClass);
      return;
  }
}

// No class is printed, so only the tag tells one call's line from another's.
void logTradeMarginFailure(const char* tag) {
  KVT_LOG_ERROR("%supdate margin by order failed, order content error: product class unknown.",
                tag);
}

// A class of 0 is also what `productClassOf` gives for an instrument without a product.
void logYesterdayMarginFailure(const char* tag, unsigned productClass) {
  KVT_LOG_ERROR("%sinstrument product class not supported: %u", tag, productClass);
}

}  // namespace kvt
