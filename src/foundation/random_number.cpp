/*
 * Each draw seeds a new Mersenne Twister with a single random_device value, takes one number
 * through a distribution and discards the generator, so every call pays for full seeding.
 */
#include "foundation/random_number.h"

#include <random>

namespace kvt {

namespace {

std::mt19937 freshGenerator() {
  std::random_device device;
  return std::mt19937(device());
}

}  // namespace

uint32_t randomInt(uint32_t low, uint32_t high) {
  std::mt19937 generator = freshGenerator();
  return std::uniform_int_distribution<uint32_t>(low, high)(generator);
}

double randomDouble(double low, double high) {
  std::mt19937 generator = freshGenerator();
  return std::uniform_real_distribution<double>(low, high)(generator);
}

}  // namespace kvt
