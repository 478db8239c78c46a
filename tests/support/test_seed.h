#pragma once

// The seed of the tests that draw at random, taken from KVT_TEST_SEED. A test that draws afresh
// each run takes that seed, or a new one when the variable is unset; a test that walks a fixed
// set of seeds runs the named seed alone, or its whole set. The seed in use is printed, so that
// a failing run is replayed by setting the variable to it.

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

namespace kvt::testing_support {

/// This process's seed: KVT_TEST_SEED, else a fresh one; printed on the first call.
uint32_t testSeed();

/// The seeds to run: the one KVT_TEST_SEED names, else 1 to `count`.
std::vector<uint32_t> testSeeds(uint32_t count);

/// A record filled with random bytes.
template <class Record>
Record randomRecord(std::mt19937& random) {
  Record record;
  auto* bytes = reinterpret_cast<uint8_t*>(&record);
  for (size_t i = 0; i < sizeof record; ++i) bytes[i] = static_cast<uint8_t>(random());
  return record;
}

}  // namespace kvt::testing_support
