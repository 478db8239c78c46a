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
/// cut to N - 1 characters.
template <size_t N, size_t M>
void copyText(char (&member)[N], const char (&wire)[M]) {
  copyText(member, boundedText(wire));
}

/// Copies all N bytes of a wire member unterminated, as identifiers that may fill their
/// member are kept (the account ID).
template <size_t N, size_t M>
void copyBytes(char (&member)[N], const char (&wire)[M]) {
  static_assert(N <= M);
  std::memcpy(member, wire, N);
}

}  // namespace kvt
