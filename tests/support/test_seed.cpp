#include "support/test_seed.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace kvt::testing_support {
namespace {

constexpr const char* kVariable = "KVT_TEST_SEED";

/// The seed KVT_TEST_SEED names, if it is set; a value that is not a 32-bit number fails the
/// test rather than run another seed than the one asked for.
std::optional<uint32_t> namedSeed() {
  const char* text = std::getenv(kVariable);
  if (text == nullptr || *text == '\0') return std::nullopt;
  char* end = nullptr;
  errno = 0;
  const unsigned long long value = std::strtoull(text, &end, 10);
  if (*end != '\0' || errno != 0 || value > UINT32_MAX || text[0] == '-') {
    ADD_FAILURE() << kVariable << "=" << text << " is not a seed (0 to " << UINT32_MAX << ")";
    return std::nullopt;
  }
  return static_cast<uint32_t>(value);
}

}  // namespace

uint32_t testSeed() {
  static const uint32_t seed = [] {
    const std::optional<uint32_t> named = namedSeed();
    const uint32_t chosen = named ? *named : std::random_device{}();
    // Flushed at once: a crash under a sanitizer must still leave the seed behind.
    std::printf("%s=%u%s\n", kVariable, chosen, named ? "" : " (fresh; set it to replay this run)");
    std::fflush(stdout);
    return chosen;
  }();
  return seed;
}

std::vector<uint32_t> testSeeds(uint32_t count) {
  if (const std::optional<uint32_t> named = namedSeed()) {
    std::printf("%s=%u: that seed alone\n", kVariable, *named);
    std::fflush(stdout);
    return {*named};
  }
  std::vector<uint32_t> seeds;
  for (uint32_t seed = 1; seed <= count; ++seed) seeds.push_back(seed);
  return seeds;
}

}  // namespace kvt::testing_support
