#include "foundation/platform/cpu.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <x86intrin.h>
#else
#include <chrono>
#endif

namespace kvt::platform {

#if defined(__x86_64__) || defined(__i386__)

bool hasInvariantCycleCounter() {
  constexpr unsigned kPowerManagementLeaf = 0x80000007;
  constexpr unsigned kInvariantCounterBit = 1u << 8;
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (__get_cpuid(kPowerManagementLeaf, &eax, &ebx, &ecx, &edx) == 0) return false;
  return (edx & kInvariantCounterBit) != 0;
}

uint64_t readCycleCounter() {
  unsigned core = 0;
  return __rdtscp(&core);
}

#elif defined(__aarch64__)

// The generic timer's virtual count runs at a fixed rate on every core.
bool hasInvariantCycleCounter() {
  return true;
}

uint64_t readCycleCounter() {
  uint64_t count = 0;
  asm volatile("isb; mrs %0, cntvct_el0" : "=r"(count));
  return count;
}

#else

// Elsewhere the monotonic clock in nanoseconds stands in for the counter.
bool hasInvariantCycleCounter() {
  return true;
}

uint64_t readCycleCounter() {
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                   std::chrono::steady_clock::now().time_since_epoch())
                                   .count());
}

#endif

}  // namespace kvt::platform
