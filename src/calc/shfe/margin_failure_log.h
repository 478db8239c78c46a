// The error lines of the SHFE margin models for an order event or trade of a product class
// they cannot price. The portfolio models lead each line with their tag.
#pragma once

#include "calc/common/order_event.h"

namespace kvt {

/// `tag` is "" for the single-side model, "[spmm] " or "[spmm-normal] " for the others.
void logOrderMarginFailure(const char* tag, OrderEvent event, unsigned productClass);

/// The line for yesterday's holding of a class the model cannot price.
void logYesterdayMarginFailure(const char* tag, unsigned productClass);

}  // namespace kvt
