// The types of the combination-margin parameter of SHFE and INE: each names a margin model.
#pragma once

#include <cstdint>

namespace kvt {

enum ShfeCombMarginType : uint8_t {
  kShfeSpmmNormalType1 = 1,  // portfolio prices, exchange ratios, charged one by one
  kShfeSpmm = 3,             // portfolio margin with offsets
  kShfeSpmmNormalType4 = 4,  // portfolio prices, investor ratios, charged one by one
};

}  // namespace kvt
