// Texts of the records: identifiers and wire texts copied into fixed members, never past
// either end.
#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

#include "wire/packet_read.h"

namespace kvt {

/// The text of a fixed member: up to its first zero byte, or the whole member when it is
/// full.
template <size_t N>
std::string_view boundedText(const char (&member)[N]) {
  return text(member);
}

/// Copies a wire text member into a record member: the text up to its first zero byte,
/// cut to N - 1 characters, the rest zero. Dates, times and other short members are copied
/// byte by byte in one pass, which every report does several times over; longer ones are
/// measured first.
template <size_t N, size_t M>
void copyText(char (&member)[N], const char (&wire)[M]) {
  static_assert(N > 0);
  constexpr size_t kShortText = 16;
  if constexpr (N <= kShortText) {
    constexpr size_t kCopied = N - 1 < M ? N - 1 : M;
    bool ended = false;
    for (size_t i = 0; i < kCopied; ++i) {
      ended = ended || wire[i] == '\0';
      member[i] = ended ? '\0' : wire[i];
    }
    for (size_t i = kCopied; i < N; ++i) member[i] = '\0';
  } else {
    copyText(member, boundedText(wire));
  }
}

/// Copies all N bytes of a wire member unterminated, as identifiers that may fill their
/// member are kept (the account ID).
template <size_t N, size_t M>
void copyBytes(char (&member)[N], const char (&wire)[M]) {
  static_assert(N <= M);
  std::memcpy(member, wire, N);
}

}  // namespace kvt
