// What the seller of options must hold: per lot a base prepared from the ratios plus the
// option's value at a price the price type chooses. Frozen margin of sell-open orders and
// position margin of short positions use the same formula with their own price memory.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>

#include <kvt/kvt_records.h>

#include "model/margin_features.h"

namespace kvt {

/// An amount and the price the instrument remembers for its next valuation.
struct SellerMargin {
  double amount;
  double price;
};

/// The market price of the re-pricing type: the larger of last and pre-settlement price. A
/// last price that is not a finite number is passed over, so that it never reaches the funds.
constexpr double repricingPriceOf(double lastPrice, double preSettlementPrice) {
  const bool known = lastPrice > -std::numeric_limits<double>::infinity() &&
                     lastPrice < std::numeric_limits<double>::infinity();
  return known ? std::max(lastPrice, preSettlementPrice) : preSettlementPrice;
}

/// Re-pricing type: the lots held after this event move from the remembered price to the
/// market price, and the event's `lots` (negative to release) are booked at the remembered
/// price.
constexpr SellerMargin repricedSellerMargin(double heldLots, double rememberedPrice,
                                            double marketPrice, double multiple, double basePerLot,
                                            double lots) {
  return {heldLots * (marketPrice - rememberedPrice) * multiple +
              (rememberedPrice * multiple + basePerLot) * lots,
          marketPrice};
}

/// Fixed types: `lots` valued at `price` (pre-settlement, or the order price).
constexpr SellerMargin sellerMarginAt(double price, double multiple, double basePerLot,
                                      double lots) {
  return {(multiple * price + basePerLot) * lots, price};
}

/// What one valuation needs to know.
struct SellerMarginInput {
  uint8_t priceType;          // an OptionsMarginPriceType
  double lastPrice;           // of the market data
  double preSettlementPrice;  // of the market data
  double heldLots;            // open-frozen or short volume, this event already applied
  double rememberedPrice;     // the instrument's price memory
  double multiple;
  double basePerLot;
  std::optional<double> ownPrice;  // the order-price type's price, when there is one
};

/// The seller margin of `lots` (negative to release): re-priced at the market, at the own
/// price for the order-price type when one is known, else at the pre-settlement price.
constexpr SellerMargin sellerMarginOf(const SellerMarginInput& in, double lots) {
  if (in.priceType == kMaxOfLastAndPreSettlement) {
    return repricedSellerMargin(in.heldLots, in.rememberedPrice,
                                repricingPriceOf(in.lastPrice, in.preSettlementPrice), in.multiple,
                                in.basePerLot, lots);
  }
  if (in.priceType == kOrderPrice && in.ownPrice.has_value()) {
    return sellerMarginAt(*in.ownPrice, in.multiple, in.basePerLot, lots);
  }
  return sellerMarginAt(in.preSettlementPrice, in.multiple, in.basePerLot, lots);
}

/// The order-price type's price of a closing trade: its closed shares weighted by the price
/// of the order that opened each detail, or the pre-settlement price for a yesterday detail
/// or an opening trade without its order. A share without a detail adds nothing. None for a
/// trade volume below 1, which has no margin to release. `shares` is any range of entries
/// with `detail` (a public position detail, may be null) and `volume`.
template <class Shares>
std::optional<double> closedOrderPriceOf(const Shares& shares, uint32_t tradeVolume,
                                         double preSettlementPrice) {
  if (tradeVolume < 1) return std::nullopt;
  double weighted = 0;
  for (const auto& share : shares) {
    if (share.detail == nullptr) continue;
    const KVTTrade* opening = share.detail->trade;
    const KVTOrder* order = opening == nullptr ? nullptr : opening->order;
    weighted += double(share.volume) * (order == nullptr ? preSettlementPrice : order->price);
  }
  return weighted / double(tradeVolume);
}

/// Exercise orders freeze a fixed amount per lot.
constexpr double exerciseFrozenMarginOf(double lots, double exerciseMarginPerLot) {
  return lots * exerciseMarginPerLot;
}

}  // namespace kvt
