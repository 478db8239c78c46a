/*
 * Turns an exchange code into the objects that compute for that exchange, through four separate
 * switches: positions, money, position combinations and the sums of a margin model. SHFE and INE
 * share a case in each switch. The three calculator factories hand the model context to the
 * constructor, while an accumulator is chosen by code and mirror level and gets no context. The
 * caller owns what comes back and must expect null, which is the answer for a code without a case.
 * An exchange added to one switch stays null in the others until it gets a case there too.
 */
#include "calc/calculator_factory.h"

#include "calc/cffex/cffex_money_calculator.h"
#include "calc/cffex/cffex_position_calculator.h"
#include "calc/cffex/cffex_position_combinator.h"
#include "calc/cffex/rcams/rcams_accumulator.h"
#include "calc/czce/czce_money_calculator.h"
#include "calc/czce/czce_position_calculator.h"
#include "calc/czce/czce_position_combinator.h"
#include "calc/czce/czce_spbm_accumulator.h"
#include "calc/dce/dce_money_calculator.h"
#include "calc/dce/dce_position_calculator.h"
#include "calc/dce/dce_position_combinator.h"
#include "calc/dce/dce_rule_accumulator.h"
#include "calc/gfex/gfex_money_calculator.h"
#include "calc/gfex/gfex_position_calculator.h"
#include "calc/gfex/gfex_position_combinator.h"
#include "calc/shfe/shfe_money_calculator.h"
#include "calc/shfe/shfe_position_calculator.h"
#include "calc/shfe/shfe_position_combinator.h"
#include "calc/shfe/spmm_sums.h"
#include "model/exchange_code.h"

namespace kvt {

std::unique_ptr<KvtPositionCalculator> createPositionCalculator(uint8_t exchangeCode,
                                                                KvtModelContext* context) {
  switch (exchangeCode) {
    case kExchangeShfe:
    case kExchangeIne:
      return std::make_unique<KvtShfePositionCalculator>(context);
    case kExchangeDce:
      return std::make_unique<KvtDcePositionCalculator>(context);
    case kExchangeCffex:
      return std::make_unique<KvtCffexPositionCalculator>(context);
    case kExchangeCzce:
      return std::make_unique<KvtCzcePositionCalculator>(context);
    case kExchangeGfex:
      return std::make_unique<KvtGfexPositionCalculator>(context);
    default:
      return nullptr;
  }
}

std::unique_ptr<KvtMoneyCalculator> createMoneyCalculator(uint8_t exchangeCode,
                                                          KvtModelContext* context) {
  switch (exchangeCode) {
    case kExchangeShfe:
    case kExchangeIne:
      return std::make_unique<KvtShfeMoneyCalculator>(context);
    case kExchangeDce:
      return std::make_unique<KvtDceMoneyCalculator>(context);
    case kExchangeCffex:
      return std::make_unique<KvtCffexMoneyCalculator>(context);
    case kExchangeGfex:
      return std::make_unique<KvtGfexMoneyCalculator>(context);
    case kExchangeCzce:
      return std::make_unique<KvtCzceMoneyCalculator>(context);
    default:
      return nullptr;
  }
}

std::unique_ptr<KvtPositionCombinator> createPositionCombinator(uint8_t exchangeCode,
                                                                KvtModelContext* context) {
  // Gathered in one variable instead of returned from each case, so that the initialisation below
  // runs for every exchange from a single place.
  std::unique_ptr<KvtPositionCombinator> combinator;
  switch (exchangeCode) {
    case kExchangeShfe:
    case kExchangeIne:
      combinator = std::make_unique<KvtShfePositionCombinator>(context);
      break;
    case kExchangeDce:
      combinator = std::make_unique<KvtDcePositionCombinator>(context);
      break;
    case kExchangeCffex:
      combinator = std::make_unique<KvtCffexPositionCombinator>(context);
      break;
    case kExchangeCzce:
      combinator = std::make_unique<KvtCzcePositionCombinator>(context);
      break;
    case kExchangeGfex:
      combinator = std::make_unique<KvtGfexPositionCombinator>(context);
      break;
    default:
      // Leaves before the shared step below, which would otherwise call through a null pointer.
      return nullptr;
  }
  // Runs only after the concrete constructor has finished, so callers get a combinator that is
  // ready and need not call this themselves.
  combinator->initCombinator();
  return combinator;
}

std::unique_ptr<KvtAccumulator> createAccumulator(uint8_t kind, AccumulatorLevel level) {
  switch (kind) {
    case kExchangeShfe:
    case kExchangeIne:
      // The code goes along because both exchanges come here, and the level because the choice by
      // level is left to the called function.
      return createShfeSpmmSums(kind, level);
    case kExchangeCffex:
      // One block serves instruments, families and clusters alike.
      return std::make_unique<KvtRcamsAccumulator>();
    case kExchangeCzce:
      // SPBM keeps sums on instruments and families; its clusters keep none.
      if (level == AccumulatorLevel::Cluster) return nullptr;
      return std::make_unique<KvtCzceSpbmAccumulator>();
    case kExchangeDce:
      // The rule model keeps sums on instruments and families; its clusters keep none.
      if (level == AccumulatorLevel::Cluster) return nullptr;
      return std::make_unique<KvtDceRuleAccumulator>();
    // GFEX ends here as well: it has a position calculator, a money calculator and a combinator,
    // but no accumulator, so null does not prove the code unknown.
    default:
      return nullptr;
  }
}

}  // namespace kvt
