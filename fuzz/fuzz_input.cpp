/*
 * Turns fuzzer bytes into a FrameInput and back, so that seeds are written in the very form the
 * fuzzers read. The first byte selects raw bytes or a frame, and the rest is read accordingly.
 * Numbers are handled byte by byte, low byte first, whatever the host's order.
 */
#include "fuzz_input.h"

#include <algorithm>

namespace kvt::fuzz {

namespace {

uint16_t read16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | p[1] << 8);
}

void put16(standin::Bytes& out, uint16_t value) {
  out.push_back(static_cast<uint8_t>(value));
  out.push_back(static_cast<uint8_t>(value >> 8));
}

}  // namespace

FrameInput FrameInput::parse(const uint8_t* data, size_t size) {
  FrameInput input;
  if (size == 0) return input;
  // The remainder gives every byte a kind: 6 becomes 2, a dialog frame.
  input.kind = static_cast<InputKind>(data[0] % kInputKinds);
  if (input.kind == InputKind::kRawBytes) {
    input.raw.assign(data + 1, data + size);
    return input;
  }
  size_t at = 1;
  for (int i = 0; i < 4 && at < size; ++i, ++at) input.tid |= uint32_t{data[at]} << (8 * i);
  // A tail shorter than a field's 4-byte head is dropped.
  while (at + 4 <= size) {
    standin::WireField field;
    field.id = read16(data + at);
    // A length of 500 with 3 bytes left takes 3.
    const size_t length = std::min<size_t>(read16(data + at + 2), size - at - 4);
    at += 4;
    field.data.assign(data + at, data + at + length);
    at += length;
    input.fields.push_back(std::move(field));
  }
  return input;
}

standin::Bytes FrameInput::encode() const {
  standin::Bytes out{static_cast<uint8_t>(kind)};
  if (kind == InputKind::kRawBytes) {
    out.insert(out.end(), raw.begin(), raw.end());
    return out;
  }
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(tid >> (8 * i)));
  for (const standin::WireField& field : fields) {
    put16(out, field.id);
    put16(out, static_cast<uint16_t>(field.data.size()));
    out.insert(out.end(), field.data.begin(), field.data.end());
  }
  return out;
}

}  // namespace kvt::fuzz
