#pragma once

#include <cstdint>

namespace kvt {

/// Writes the standard base64 text of `length` bytes ("=" padding, no line breaks) and a NUL
/// to `output`, which holds 4 * ceil(length / 3) + 1 bytes. Returns 0, or -1 for a null
/// pointer or a length below 1.
int32_t base64Encode(const uint8_t* input, int32_t length, char* output);

/// Writes the bytes of the NUL-terminated base64 text `input` to `output`: three per group of
/// four characters, less one per "=". Returns 0 (an empty text writes nothing), or -1 for a
/// null pointer or a text that is not whole groups of the alphabet with padding only at its
/// end; nothing is written then.
int32_t base64Decode(const char* input, uint8_t* output);

}  // namespace kvt
