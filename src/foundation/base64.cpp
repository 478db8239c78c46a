#include "foundation/base64.h"

#include <openssl/evp.h>

#include <cstddef>
#include <cstring>

namespace kvt {

namespace {

constexpr size_t kGroupChars = 4;
constexpr size_t kGroupBytes = 3;
constexpr char kPad = '=';
// Groups handed to the decoder at once: its length argument is an int.
constexpr size_t kChunkChars = size_t{1} << 30;

bool inAlphabet(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
         c == '/';
}

/// The number of "=" that end the text, or -1 when the text is not whole groups of the
/// alphabet padded at most in the last two places.
int paddingOf(const char* text, size_t size) {
  if (size % kGroupChars != 0) return -1;
  int padding = 0;
  if (text[size - 1] == kPad) padding = text[size - 2] == kPad ? 2 : 1;
  for (size_t i = 0; i < size - padding; ++i) {
    if (!inAlphabet(text[i])) return -1;
  }
  return padding;
}

bool decodeGroups(const char* text, size_t size, uint8_t* output) {
  while (size > 0) {
    const size_t chunk = size < kChunkChars ? size : kChunkChars;
    if (EVP_DecodeBlock(output, reinterpret_cast<const unsigned char*>(text),
                        static_cast<int>(chunk)) < 0) {
      return false;
    }
    text += chunk;
    output += chunk / kGroupChars * kGroupBytes;
    size -= chunk;
  }
  return true;
}

}  // namespace

int32_t base64Encode(const uint8_t* input, int32_t length, char* output) {
  if (input == nullptr || output == nullptr || length < 1) return -1;
  EVP_EncodeBlock(reinterpret_cast<unsigned char*>(output), input, length);
  return 0;
}

int32_t base64Decode(const char* input, uint8_t* output) {
  if (input == nullptr || output == nullptr) return -1;
  const size_t size = std::strlen(input);
  if (size == 0) return 0;
  const int padding = paddingOf(input, size);
  if (padding < 0) return -1;
  if (padding == 0) return decodeGroups(input, size, output) ? 0 : -1;
  // The decoder writes three bytes for the padded group too; the caller's room ends before.
  const size_t whole = size - kGroupChars;
  uint8_t last[kGroupBytes];
  if (!decodeGroups(input + whole, kGroupChars, last)) return -1;
  if (!decodeGroups(input, whole, output)) return -1;
  std::memcpy(output + whole / kGroupChars * kGroupBytes, last, kGroupBytes - padding);
  return 0;
}

}  // namespace kvt
