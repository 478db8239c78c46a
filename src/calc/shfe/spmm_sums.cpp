#include "calc/shfe/spmm_sums.h"

namespace kvt {

std::unique_ptr<KvtAccumulator> createShfeSpmmSums(uint8_t kind, AccumulatorLevel level) {
  switch (level) {
    case AccumulatorLevel::Instrument:
      return std::make_unique<KvtShfeSpmmInstrumentSums>(kind);
    case AccumulatorLevel::Family:
      return std::make_unique<KvtShfeSpmmFamilySums>(kind);
    case AccumulatorLevel::Cluster:
      return std::make_unique<KvtShfeSpmmClusterSums>(kind);
  }
  return nullptr;
}

}  // namespace kvt
