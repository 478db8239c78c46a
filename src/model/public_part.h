// The way from a public record handed to the user back to the internal record around it.
#pragma once

namespace kvt {

/// The internal record whose public base `part` is. Internal records derive from their
/// packed public record and are allocated with their own alignment, so the cast is exact;
/// the compiler cannot know that a packed pointer came from such a record.
template <class Internal, class Public>
const Internal* internalOf(const Public* part) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Waddress-of-packed-member"
  return static_cast<const Internal*>(part);
#pragma GCC diagnostic pop
}

template <class Internal, class Public>
Internal* internalOf(Public* part) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Waddress-of-packed-member"
  return static_cast<Internal*>(part);
#pragma GCC diagnostic pop
}

}  // namespace kvt
