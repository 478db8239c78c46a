// The error lines of the margin models for an order event or trade of a product class they
// cannot price. Each model leads its lines with its tag.
#pragma once

#include "calc/common/order_event.h"

namespace kvt {

/// `tag` is "" for SHFE's single-side model, "[spmm] " or "[spmm-normal] " for its portfolio
/// models, and the single-side model's own tag on the other exchanges.
void logOrderMarginFailure(const char* tag, OrderEvent event, unsigned productClass);

/// The line for a trade of a class or direction the model cannot price.
void logTradeMarginFailure(const char* tag);

/// The line for yesterday's holding of a class the model cannot price.
void logYesterdayMarginFailure(const char* tag, unsigned productClass);

}  // namespace kvt
