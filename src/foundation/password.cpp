#include "foundation/password.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <cstdio>

namespace kvt {

namespace {

constexpr std::string_view kPasswordSymbols = "~!@#$%^&*()[]_+.?";
constexpr size_t kShortestPassword = 6;
constexpr size_t kLongestPassword = 12;
constexpr int kClassesOfAStrongPassword = 3;

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}
bool isLower(char c) {
  return c >= 'a' && c <= 'z';
}
bool isUpper(char c) {
  return c >= 'A' && c <= 'Z';
}
bool isSymbol(char c) {
  return kPasswordSymbols.find(c) != std::string_view::npos;
}

}  // namespace

std::string md5Hex(std::string_view text) {
  if (text.empty()) return {};
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_Digest(text.data(), text.size(), digest, &length, EVP_md5(), nullptr) != 1) return {};
  char hex[2 * EVP_MAX_MD_SIZE + 1] = {};
  for (unsigned int i = 0; i < length; ++i) {
    std::snprintf(hex + 2 * i, sizeof(hex) - 2 * i, "%02x", digest[i]);
  }
  return hex;
}

void wipeSecret(void* data, size_t size) {
  OPENSSL_cleanse(data, size);
}

bool isWeakPassword(std::string_view password) {
  if (password.size() < kShortestPassword || password.size() > kLongestPassword) return true;
  bool digit = false, lower = false, upper = false, symbol = false;
  for (const char c : password) {
    digit |= isDigit(c);
    lower |= isLower(c);
    upper |= isUpper(c);
    symbol |= isSymbol(c);
  }
  return digit + lower + upper + symbol < kClassesOfAStrongPassword;
}

bool hasInvalidPasswordChar(std::string_view password) {
  for (const char c : password) {
    if (!isDigit(c) && !isLower(c) && !isUpper(c) && !isSymbol(c)) return true;
  }
  return false;
}

}  // namespace kvt
