#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/client_system_info.h"

namespace kvt {

/// The client-information block of the login, copied unchanged into its login field. The
/// login writes the app ID and auth code; the rest is filled here.
struct ClientInfoBlock {
  char version;  // always '1'
  char status;   // '0' all items collected, '3' items missing, '4' encryption failed
  char appId[29];
  char authCode[17];
  uint8_t cipher[256];  // RSA cipher text of the client-information text; zero when it failed
};
static_assert(sizeof(ClientInfoBlock) == 304);
static_assert(offsetof(ClientInfoBlock, appId) == 2 && offsetof(ClientInfoBlock, authCode) == 31 &&
              offsetof(ClientInfoBlock, cipher) == 48);

/// The client machine's description as the trading system receives it at login: eleven
/// "@"-separated items of fixed maximum widths, encrypted with the trading system's RSA public
/// key (PKCS #1 v1.5), with a checksum of the cipher and the missing-item flags.
class EncryptedSystemInfo {
 public:
  /// `publicKeyPem` is the trading system's public key, a PEM "PUBLIC KEY" block.
  explicit EncryptedSystemInfo(std::string publicKeyPem = {});

  /// Describes this machine and encrypts the description: 0, or -1 when the encryption failed
  /// or there is no key (the block then says '4', carries no cipher, and the checksum is 0).
  /// A key of any size encrypts whose cipher fits the block's 256 bytes: a 1024-bit key's
  /// 128 bytes fill its start and leave the rest zero, a 4096-bit key's 512 do not fit.
  int generateEncryptedSystemInfo();
  /// The same for a description gathered elsewhere.
  int generateEncryptedSystemInfo(const ClientSystemInfo& record);

  const uint8_t* getData() const { return reinterpret_cast<const uint8_t*>(&block_); }
  static constexpr uint32_t getDataSize() { return sizeof(ClientInfoBlock); }
  /// 0 for an incomplete description; otherwise the value that makes the sum of the cipher's
  /// 64 little-endian words and itself 0 modulo 2^32.
  uint32_t getChecksum() const;
  /// The low byte of the missing-item bits.
  uint8_t getInvalidReason() const { return static_cast<uint8_t>(record_.missingItems()); }
  void loadPublicKey(std::string publicKeyPem) { publicKey_ = std::move(publicKeyPem); }

  const ClientSystemInfo& record() const { return record_; }

 private:
  static constexpr size_t kTextCapacity = 1024;

  void markEncryptionFailed();

  ClientSystemInfo record_;
  ClientInfoBlock block_{};
  std::array<char, kTextCapacity> text_{};
  std::string publicKey_;
};

/// The client-information text of a description: the eleven items in order, each cut to its
/// width, blank pairs dropped, "@" written as "&at", and trimmed.
std::string renderClientInfoText(const ClientSystemInfo& record);

/// Encrypts the bytes with the RSA public key of the PEM text, PKCS #1 v1.5 padding: the
/// cipher length, or -1 (logged) when the text holds no RSA public key, the encryption fails
/// or the cipher exceeds the capacity.
int encrypt(const uint8_t* text, uint32_t length, uint8_t* out, int32_t capacity,
            std::string_view publicKeyPem);

/// The most bytes a key file may hold: the PEM text of the largest RSA public key OpenSSL takes
/// (16384 bits) is under 3 KiB with CRLF line ends, which leaves room for comments beside it.
inline constexpr size_t kPublicKeyFileLimit = 16 * 1024;

/// The PEM text of the key file at `path`, read without blocking; empty when the path is empty
/// or the file cannot be opened, is not a regular file, is empty or is longer than a key (each
/// logged with the path, never with the file's bytes). Without a key the client information
/// goes out unencrypted.
std::string readPublicKeyFile(const std::string& path);

/// Removes leading and trailing blanks, tabs, carriage returns and line feeds.
void trimString(std::string& text);

}  // namespace kvt
