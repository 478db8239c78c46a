#include "foundation/encrypted_system_info.h"

#include <openssl/bio.h>
#include <openssl/decoder.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <vector>

#include "foundation/log.h"
#include "foundation/platform/small_file.h"

namespace kvt {

namespace {

/// Each item of the text and the most characters it may take.
enum ItemWidth : size_t {
  kOsKindWidth = 1,
  kTimeWidth = 19,
  kIpWidth = 39,
  kMacWidth = 12,
  kHostNameWidth = 9,
  kOsVersionWidth = 5,
  kDiskSerialWidth = 16,
  kCpuIdWidth = 16,
  kBiosSerialWidth = 10,
};

/// Adds one item: within its width, a blank pair is dropped and "@" (the separator) becomes
/// "&at"; the result is trimmed and cut to the width again.
void appendItem(std::string& text, std::string_view item, size_t width, bool last) {
  const std::string_view field = item.substr(0, std::min(width, item.find('\0')));
  std::string result;
  for (size_t i = 0; i < field.size(); ++i) {
    if (field[i] == ' ' && i + 1 < field.size() && field[i + 1] == ' ') {
      ++i;
    } else if (field[i] == '@') {
      result += "&at";
    } else {
      result += field[i];
    }
  }
  if (!result.empty()) {
    result.erase(0, result.find_first_not_of(' '));
    result.erase(result.find_last_not_of(' ') + 1);
    result.erase(result.find_last_not_of('\n') + 1);
  }
  text.append(result, 0, width);
  if (!last) text += '@';
}

struct OpenSslError {
  unsigned long code;
  char text[256];
};

OpenSslError lastOpenSslError() {
  OpenSslError error{ERR_get_error(), {}};
  ERR_error_string_n(error.code, error.text, sizeof(error.text));
  ERR_clear_error();  // the rest of the queue belongs to this failure too
  return error;
}

using Bio = std::unique_ptr<BIO, decltype(&BIO_free)>;
using Key = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using KeyDecoder = std::unique_ptr<OSSL_DECODER_CTX, decltype(&OSSL_DECODER_CTX_free)>;
using KeyContext = std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)>;

}  // namespace

EncryptedSystemInfo::EncryptedSystemInfo(std::string publicKeyPem)
    : publicKey_(std::move(publicKeyPem)) {}

int EncryptedSystemInfo::generateEncryptedSystemInfo() {
  return generateEncryptedSystemInfo(ClientSystemInfo::collect());
}

int EncryptedSystemInfo::generateEncryptedSystemInfo(const ClientSystemInfo& record) {
  record_ = record;
  block_ = {};
  block_.version = '1';
  block_.status = record_.incomplete() ? static_cast<char>('0' + record_.status()) : '0';

  const std::string text = renderClientInfoText(record_);
  text_.fill('\0');
  std::memcpy(text_.data(), text.data(), std::min(text.size(), text_.size() - 1));

  // Without a key there is nothing to encrypt with: one line says so, not an error of a key.
  if (publicKey_.empty()) {
    KVT_LOG_WARN("no rsa public key, the client information is sent unencrypted.");
    markEncryptionFailed();
    return -1;
  }
  const int length = encrypt(reinterpret_cast<const uint8_t*>(text_.data()),
                             static_cast<uint32_t>(std::strlen(text_.data())), block_.cipher,
                             sizeof(block_.cipher), publicKey_);
  if (length >= 0) return 0;
  KVT_LOG_ERROR("rsa encrypt failed.");
  markEncryptionFailed();
  return -1;
}

void EncryptedSystemInfo::markEncryptionFailed() {
  record_.markEncryptionFailed();
  block_.status = '0' + kClientInfoEncryptionFailed;
}

uint32_t EncryptedSystemInfo::getChecksum() const {
  if (record_.incomplete()) return 0;
  uint32_t sum = 0;
  for (size_t i = 0; i < sizeof(block_.cipher); i += 4) {
    sum += static_cast<uint32_t>(block_.cipher[i]) |
           static_cast<uint32_t>(block_.cipher[i + 1]) << 8 |
           static_cast<uint32_t>(block_.cipher[i + 2]) << 16 |
           static_cast<uint32_t>(block_.cipher[i + 3]) << 24;
  }
  return 0u - sum;
}

std::string renderClientInfoText(const ClientSystemInfo& record) {
  const size_t adapters = record.adapterCount();
  const auto adapterItem = [&](size_t index, bool ip) -> std::string {
    if (adapters == 0) return {};
    const size_t listed = index < adapters ? index : 0;  // one adapter stands for both
    return ip ? record.adapterIp(listed) : record.adapterMac(listed);
  };
  const struct {
    std::string text;
    size_t width;
  } items[] = {
      {record.osKind(), kOsKindWidth},         {record.collectionTime(), kTimeWidth},
      {adapterItem(0, true), kIpWidth},        {adapterItem(1, true), kIpWidth},
      {adapterItem(0, false), kMacWidth},      {adapterItem(1, false), kMacWidth},
      {record.hostName(), kHostNameWidth},     {record.osVersion(), kOsVersionWidth},
      {record.diskSerial(), kDiskSerialWidth}, {record.cpuSerial(), kCpuIdWidth},
      {record.biosSerial(), kBiosSerialWidth},
  };
  std::string text;
  for (size_t i = 0; i < std::size(items); ++i) {
    appendItem(text, items[i].text, items[i].width, i + 1 == std::size(items));
  }
  return text;
}

int encrypt(const uint8_t* text, uint32_t length, uint8_t* out, int32_t capacity,
            std::string_view publicKeyPem) {
  ERR_clear_error();
  Bio bio(publicKeyPem.size() <= INT_MAX
              ? BIO_new_mem_buf(publicKeyPem.data(), static_cast<int>(publicKeyPem.size()))
              : nullptr,
          &BIO_free);
  if (!bio) {
    const OpenSslError error = lastOpenSslError();
    KVT_LOG_ERROR("get bio failed, errcode: %d, errmsg: %s", static_cast<int>(error.code),
                  error.text);
    return -1;
  }
  // Only an RSA key reads; its size is the trading system's choice, and a cipher longer than
  // the block is refused below. The key itself never reaches the log.
  EVP_PKEY* decoded = nullptr;
  KeyDecoder decoder(OSSL_DECODER_CTX_new_for_pkey(&decoded, "PEM", "SubjectPublicKeyInfo", "RSA",
                                                   EVP_PKEY_PUBLIC_KEY, nullptr, nullptr),
                     &OSSL_DECODER_CTX_free);
  const bool read = decoder && OSSL_DECODER_from_bio(decoder.get(), bio.get()) == 1;
  Key key(decoded, &EVP_PKEY_free);
  if (!read || !key) {
    const OpenSslError error = lastOpenSslError();
    KVT_LOG_ERROR("get rsa failed, errcode: %d, errmsg: %s", static_cast<int>(error.code),
                  error.text);
    return -1;
  }
  KeyContext context(EVP_PKEY_CTX_new(key.get(), nullptr), &EVP_PKEY_CTX_free);
  std::vector<uint8_t> scratch(static_cast<size_t>(EVP_PKEY_get_size(key.get())) + 1, 0);
  size_t cipherLength = scratch.size();
  if (!context || EVP_PKEY_encrypt_init(context.get()) <= 0 ||
      EVP_PKEY_CTX_set_rsa_padding(context.get(), RSA_PKCS1_PADDING) <= 0 ||
      EVP_PKEY_encrypt(context.get(), scratch.data(), &cipherLength, text, length) <= 0) {
    const OpenSslError error = lastOpenSslError();
    KVT_LOG_ERROR("encrypt error, errcode: %d, errmsg: %s", static_cast<int>(error.code),
                  error.text);
    return -1;
  }
  const int cipher = static_cast<int>(cipherLength);
  if (cipher > capacity) {
    KVT_LOG_ERROR("encrypt length too long, length: %d > %d", cipher, capacity);
    return -1;
  }
  std::memcpy(out, scratch.data(), cipherLength);
  return cipher;
}

std::string readPublicKeyFile(const std::string& path) {
  if (path.empty()) return {};
  const platform::SmallFile file = platform::readSmallFile(path, kPublicKeyFileLimit);
  switch (file.status) {
    case platform::SmallFileStatus::Read:
      if (!file.bytes.empty()) return file.bytes;
      KVT_LOG_ERROR("rsa public key file is empty: %s", path.c_str());
      break;
    case platform::SmallFileStatus::CannotOpen:
      KVT_LOG_ERROR("rsa public key file cannot be opened: %s, errno=%d, errmsg=%s", path.c_str(),
                    file.error, std::strerror(file.error));
      break;
    case platform::SmallFileStatus::NotRegular:
      KVT_LOG_ERROR("rsa public key file is not a regular file: %s", path.c_str());
      break;
    case platform::SmallFileStatus::TooLong:
      KVT_LOG_ERROR("rsa public key file is too long: %s, more than %zu bytes", path.c_str(),
                    kPublicKeyFileLimit);
      break;
  }
  return {};
}

void trimString(std::string& text) {
  constexpr const char* kBlanks = " \t\r\n";
  text.erase(text.find_last_not_of(kBlanks) + 1);
  text.erase(0, text.find_first_not_of(kBlanks));
}

}  // namespace kvt
