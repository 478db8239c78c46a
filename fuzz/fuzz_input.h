// The fuzzers' input forms. A trade-link input is either raw bytes for the link, or one frame
// built from the input: its flow, message and fields, so that mutations reach past the frame
// layer into the session, the mirror and the calculators.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "support/standin_wire.h"

namespace kvt::fuzz {

enum class InputKind : uint8_t {
  kRawBytes = 0,
  kPrivateFrame = 1,
  kDialogFrame = 2,
  kPublicFrame = 3
};
inline constexpr uint8_t kInputKinds = 4;

/// Reads an input: byte 0 its kind; for frames, bytes 1-4 the message (little-endian), then
/// fields as a 2-byte id, a 2-byte length and that many bytes (cut at the input's end).
struct FrameInput {
  InputKind kind = InputKind::kRawBytes;
  uint32_t tid = 0;
  std::vector<standin::WireField> fields;
  standin::Bytes raw;

  static FrameInput parse(const uint8_t* data, size_t size);
  /// The input that `parse` reads back as this frame.
  standin::Bytes encode() const;
};

}  // namespace kvt::fuzz
