#include "foundation/encrypted_system_info.h"

#include <gtest/gtest.h>
#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/log.h"
#include "support/process_log.h"
#include "support/rsa_test_keys.h"

namespace kvt {
namespace {

using KeyPtr = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;

/// A key pair made here, standing in for the trading system's.
struct KeyPair {
  KeyPtr key{nullptr, &EVP_PKEY_free};
  std::string publicPem;

  explicit KeyPair(KeyPtr made) : key(std::move(made)) {
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), &BIO_free);
    PEM_write_bio_PUBKEY(bio.get(), key.get());
    char* data = nullptr;
    const long length = BIO_get_mem_data(bio.get(), &data);
    publicPem.assign(data, static_cast<size_t>(length));
  }
  static KeyPair rsa(unsigned bits) { return KeyPair(KeyPtr(EVP_RSA_gen(bits), &EVP_PKEY_free)); }
  /// A public key only, made without a search for primes: it encrypts, nothing decrypts.
  static KeyPair rsaPublicOnly(unsigned bits) {
    return KeyPair(testing_support::rsaPublicKeyOfAnyModulus(bits));
  }
  static KeyPair ec() {
    return KeyPair(KeyPtr(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"), &EVP_PKEY_free));
  }

  std::string decrypt(const uint8_t* cipher, size_t length) const {
    std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> context(
        EVP_PKEY_CTX_new(key.get(), nullptr), &EVP_PKEY_CTX_free);
    EVP_PKEY_decrypt_init(context.get());
    EVP_PKEY_CTX_set_rsa_padding(context.get(), RSA_PKCS1_PADDING);
    std::vector<uint8_t> plain(512);
    size_t plainLength = plain.size();
    if (EVP_PKEY_decrypt(context.get(), plain.data(), &plainLength, cipher, length) <= 0) {
      return "<no decryption>";
    }
    return std::string(plain.begin(), plain.begin() + static_cast<long>(plainLength));
  }
};

const KeyPair& tradingSystemKey() {
  static const KeyPair* key = new KeyPair(KeyPair::rsa(2048));
  return *key;
}

ClientSystemInfo machineRecord() {
  ClientSystemInfo::Items items;
  items.collectionTime = "2024-01-02 09:30:01";
  items.osVersion = "6.1";
  items.hostName = "traderbox";
  items.diskSerial = "S3R1ALNUMB3R0001";
  items.biosSerial = "PF2ABCDEF";
  items.cpuSerial = "EA060900FFFBEBBF";
  items.adapters = {{"10.0.0.5", "0a1b2c3d4e5f"}, {"192.168.1.7", "001122334455"}};
  return ClientSystemInfo::fromItems(items);
}

const ClientInfoBlock& blockOf(const EncryptedSystemInfo& info) {
  return *reinterpret_cast<const ClientInfoBlock*>(info.getData());
}

uint32_t cipherWordSum(const ClientInfoBlock& block) {
  uint32_t sum = 0;
  for (size_t i = 0; i < sizeof(block.cipher); i += 4) {
    sum += block.cipher[i] | block.cipher[i + 1] << 8 | block.cipher[i + 2] << 16 |
           static_cast<uint32_t>(block.cipher[i + 3]) << 24;
  }
  return sum;
}

TEST(EncryptedSystemInfo, SuppliedRecordDecryptsToTheElevenItems) {
  EncryptedSystemInfo info(tradingSystemKey().publicPem);
  ASSERT_EQ(info.generateEncryptedSystemInfo(machineRecord()), 0);
  const ClientInfoBlock& block = blockOf(info);
  EXPECT_EQ(info.getDataSize(), 304u);
  EXPECT_EQ(block.version, '1');
  EXPECT_EQ(block.status, '0');
  EXPECT_EQ(std::string(block.appId, sizeof(block.appId)), std::string(29, '\0'));
  EXPECT_EQ(tradingSystemKey().decrypt(block.cipher, sizeof(block.cipher)),
            "2@2024-01-02 09:30:01@10.0.0.5@192.168.1.7@0a1b2c3d4e5f@001122334455@traderbox@"
            "6.1@S3R1ALNUMB3R0001@EA060900FFFBEBBF@PF2ABCDEF");
  EXPECT_EQ(info.getInvalidReason(), 0);
  EXPECT_NE(info.getChecksum(), 0u);
  EXPECT_EQ(cipherWordSum(block) + info.getChecksum(), 0u);
}

TEST(EncryptedSystemInfo, AnIncompleteRecordIsStillEncryptedButHasNoChecksum) {
  ClientSystemInfo::Items items;
  items.collectionTime = "2024-01-02 09:30:01";
  items.hostName = "box";
  items.adapterResult = -1;
  EncryptedSystemInfo info(tradingSystemKey().publicPem);
  ASSERT_EQ(info.generateEncryptedSystemInfo(ClientSystemInfo::fromItems(items)), 0);
  const ClientInfoBlock& block = blockOf(info);
  EXPECT_EQ(block.status, '3');
  EXPECT_EQ(info.getInvalidReason(), 4 | 8 | 16 | 32);
  EXPECT_EQ(info.getChecksum(), 0u);
  EXPECT_EQ(tradingSystemKey().decrypt(block.cipher, sizeof(block.cipher)),
            "2@2024-01-02 09:30:01@@@@@box@@@@");
}

TEST(EncryptedSystemInfo, ItemsKeepTheirWidthsAndLoseBlankPairs) {
  ClientSystemInfo record = machineRecord();
  const struct {
    const char* host;
    const char* item;
  } cases[] = {
      {"TRADERS-DESK-01", "TRADERS-D"},  // 15 characters give their first 9
      {"ab@cdefgh", "ab&atcdef"},        // "@" becomes "&at" within the width
      {"a  b", "ab"},
      {"a b", "a b"},
      {" desk ", "desk"},
      {"desk\n", "desk"},
      {"  ", ""},
  };
  for (const auto& c : cases) {
    record.setHostName(c.host);
    const std::string text = renderClientInfoText(record);
    EXPECT_NE(text.find("@001122334455@" + std::string(c.item) + "@6.1@"), std::string::npos)
        << c.host << " -> " << text;
  }
}

TEST(EncryptedSystemInfo, OneAdapterFillsBothAdapterItems) {
  ClientSystemInfo record = machineRecord();
  record.setAdapters({{"10.0.0.5", "0a1b2c3d4e5f"}});
  EXPECT_NE(renderClientInfoText(record).find("@10.0.0.5@10.0.0.5@0a1b2c3d4e5f@0a1b2c3d4e5f@"),
            std::string::npos);
  record.setAdapters({});
  EXPECT_NE(renderClientInfoText(record).find(":01@@@@@traderbox@"), std::string::npos);
}

/// Checks the block of a failed encryption: marked '4', no cipher, no checksum, bit 64.
void expectUnencrypted(const EncryptedSystemInfo& info, const std::string& name) {
  const ClientInfoBlock& block = blockOf(info);
  EXPECT_EQ(block.version, '1') << name;
  EXPECT_EQ(block.status, '4') << name;
  EXPECT_EQ(std::vector<uint8_t>(block.cipher, block.cipher + sizeof(block.cipher)),
            std::vector<uint8_t>(sizeof(block.cipher), 0))
      << name;
  EXPECT_EQ(info.getChecksum(), 0u) << name;
  EXPECT_EQ(info.getInvalidReason(), 64) << name;
  EXPECT_EQ(info.record().status(), kClientInfoEncryptionFailed) << name;
}

TEST(EncryptedSystemInfo, ATextThatHoldsNoRsaPublicKeyFailsTheEncryption) {
  setLogLevel("info");
  const struct {
    std::string name;
    std::string pem;
  } cases[] = {
      {"no PEM", "a key file that holds no key\n"},
      {"broken PEM", "-----BEGIN PUBLIC KEY-----\nnonsense\n-----END PUBLIC KEY-----\n"},
      {"EC", KeyPair::ec().publicPem},
  };
  size_t failures = 0;
  for (const auto& c : cases) {
    EncryptedSystemInfo info(c.pem);
    EXPECT_EQ(info.generateEncryptedSystemInfo(machineRecord()), -1) << c.name;
    expectUnencrypted(info, c.name);
    // OpenSSL's own reason follows the code.
    EXPECT_EQ(testing_support::logCount("get rsa failed, errcode: "), ++failures) << c.name;
    EXPECT_EQ(testing_support::logCount(", errmsg: error:"), failures) << c.name;
    // Nothing of the failure is left for the thread's next OpenSSL call to report as its own.
    EXPECT_EQ(ERR_peek_error(), 0u) << c.name;
  }
  EXPECT_EQ(testing_support::logCount("rsa encrypt failed."), failures);
}

TEST(EncryptedSystemInfo, NoKeyIsOneWarningAndNoErrorOfAKey) {
  setLogLevel("info");
  testing_support::LogWatch log;
  EncryptedSystemInfo info;
  EXPECT_EQ(info.generateEncryptedSystemInfo(machineRecord()), -1);
  expectUnencrypted(info, "no key");
  EXPECT_EQ(testing_support::levelledLines(log.text(), "rsa"),
            std::vector<std::string>{
                "warn: no rsa public key, the client information is sent unencrypted."});
}

TEST(EncryptedSystemInfo, AnRsaKeyOfAnySizeEncryptsWhatItCanTakeIntoTheBlock) {
  setLogLevel("info");
  const KeyPair small = KeyPair::rsa(1024);
  const KeyPair large = KeyPair::rsaPublicOnly(4096);
  ClientSystemInfo::Items items;
  items.collectionTime = "2024-01-02 09:30:01";
  items.hostName = "box";
  items.adapterResult = -1;
  const ClientSystemInfo shortRecord = ClientSystemInfo::fromItems(items);
  const std::string shortText = "2@2024-01-02 09:30:01@@@@@box@@@@";
  const std::string fullText =
      "2@2024-01-02 09:30:01@10.0.0.5@192.168.1.7@0a1b2c3d4e5f@001122334455@traderbox@"
      "6.1@S3R1ALNUMB3R0001@EA060900FFFBEBBF@PF2ABCDEF";
  const struct {
    const char* name;
    const KeyPair& key;
    const ClientSystemInfo record;
    const std::string& text;
    size_t cipherLength;  // 0: not encrypted
    const char* line;     // the error line when not encrypted
  } cases[] = {
      // A 1024-bit key takes at most 117 bytes, and gives a cipher of 128.
      {"RSA 1024, 33 bytes", small, shortRecord, shortText, 128, nullptr},
      {"RSA 1024, 139 bytes", small, machineRecord(), fullText, 0, "encrypt error, errcode: "},
      {"RSA 2048", tradingSystemKey(), machineRecord(), fullText, 256, nullptr},
      {"RSA 4096", large, machineRecord(), fullText, 0,
       "encrypt length too long, length: 512 > 256"},
  };
  for (const auto& c : cases) {
    testing_support::LogWatch log;
    EncryptedSystemInfo info(c.key.publicPem);
    const ClientInfoBlock& block = blockOf(info);
    if (c.cipherLength == 0) {
      EXPECT_EQ(info.generateEncryptedSystemInfo(c.record), -1) << c.name;
      expectUnencrypted(info, c.name);
      EXPECT_EQ(log.count(c.line), 1u) << c.name;
      EXPECT_EQ(log.count("rsa encrypt failed."), 1u) << c.name;
      continue;
    }
    ASSERT_EQ(info.generateEncryptedSystemInfo(c.record), 0) << c.name;
    EXPECT_EQ(block.status, c.record.incomplete() ? '3' : '0') << c.name;
    EXPECT_EQ(c.key.decrypt(block.cipher, c.cipherLength), c.text) << c.name;
    // A shorter cipher fills the start of the block; the rest stays zero.
    EXPECT_EQ(std::vector<uint8_t>(block.cipher + c.cipherLength, std::end(block.cipher)),
              std::vector<uint8_t>(sizeof(block.cipher) - c.cipherLength, 0))
        << c.name;
    EXPECT_EQ(log.count("error ["), 0u) << c.name;
  }
}

TEST(EncryptedSystemInfo, EncryptRefusesACipherLongerThanTheOutput) {
  setLogLevel("info");
  const std::string text = "2@x";
  std::vector<uint8_t> out(256, 0xEE);
  EXPECT_EQ(
      encrypt(reinterpret_cast<const uint8_t*>(text.data()), static_cast<uint32_t>(text.size()),
              out.data(), 255, tradingSystemKey().publicPem),
      -1);
  EXPECT_EQ(testing_support::logCount("encrypt length too long, length: 256 > 255"), 1u);
  EXPECT_EQ(out[0], 0xEE);

  EXPECT_EQ(
      encrypt(reinterpret_cast<const uint8_t*>(text.data()), static_cast<uint32_t>(text.size()),
              out.data(), 256, tradingSystemKey().publicPem),
      256);
  EXPECT_EQ(tradingSystemKey().decrypt(out.data(), out.size()), text);
}

TEST(EncryptedSystemInfo, TrimStringRemovesBlanksAndLineEndsAtBothEnds) {
  const struct {
    std::string in, out;
  } cases[] = {{" \t a b \r\n", "a b"}, {"\n\n", ""}, {"", ""}, {"x", "x"}};
  for (auto c : cases) {
    trimString(c.in);
    EXPECT_EQ(c.in, c.out);
  }
}

}  // namespace
}  // namespace kvt
