#pragma once

#include <cstdint>

namespace kvt {

/// Bits of an order's calculation flags: each says one calculator or counter has applied the
/// order, so that a repeated event books nothing twice.
enum OrderCalcFlag : uint16_t {
  kCalcPositionFrozen = 0x0001,
  kCalcPositionUnfrozen = 0x0002,
  kCalcMarginFrozen = 0x0004,
  kCalcMarginUnfrozen = 0x0008,
  kCalcCommissionFrozen = 0x0010,
  kCalcCommissionUnfrozen = 0x0020,
  kCalcDeclarationInsert = 0x0040,
  kCalcDeclarationCancel = 0x0080,
  kCalcDeclarationTrade = 0x0100,
  kCalcPremiumFrozen = 0x0200,
  kCalcPremiumUnfrozen = 0x0400,
};
/// The bits a released record clears; the bits above have no use.
inline constexpr uint16_t kCalcFlagsInUse = 0x07FF;

}  // namespace kvt
