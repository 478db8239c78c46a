// The login request of the trading system: the login field, the client-information field and
// the frame that carries them. Built by the trade session's login and by `getLoginPacket`.
#pragma once

#include <cstdint>
#include <string>

#include <kvt/kvt_requests.h>

#include "foundation/encrypted_system_info.h"
#include "wire/ftd_fields.h"
#include "wire/packet_codec.h"

namespace kvt {

/// The banner the login field carries beside the library version; like the version it travels
/// cut to the field's 40 characters.
inline constexpr const char* kLoginBanner = "Lnx64 Orvik-VovariDOZ-EZ v4.1.1360-c492dfca x64";

/// What the login field says of the client and the account.
struct LoginValues {
  std::string accountId;
  std::string password;  // sent only as its digest
  uint16_t sessionId = 0xFFFF;
  uint8_t combinedContractAuthorize = 0;
  std::string localIp;  // dotted IPv4; any other text is sent as 0
  uint16_t localPort = 0;
  uint8_t mac[6] = {};
  uint8_t orderGroupId = 0;
  uint32_t combinationTypeMask = 0;
};

/// The login field, with the checksum and invalid reason of a generated block.
FtdReqUserLogin makeLoginField(const LoginValues& values, const EncryptedSystemInfo& info);
/// The generated block with the application id and authorisation code written in.
FtdClientInfo makeClientInfoField(const EncryptedSystemInfo& info, const std::string& appId,
                                  const std::string& authCode);

/// Builds the login frame in `packet` (its buffer at least 2048 bytes): the login field, the
/// empty extra field, the client information and, when given, the report filter. Null when a
/// field does not fit.
const FtdOutput* buildLoginPacket(FtdPacket& packet, uint32_t seqNo, uint32_t requestId,
                                  const FtdReqUserLogin& login, const FtdClientInfo& clientInfo,
                                  const KVTReportFilter* filter);

/// A complete login request without the report filter, for a caller that sends it itself:
/// its length, or -1 (logged) when `size` is too small. The public key is the trading
/// system's PEM text; without one the block carries the encryption failure.
int getLoginPacket(const LoginValues& values, const std::string& appId, const std::string& authCode,
                   const std::string& publicKeyPem, uint8_t* out, uint32_t size);

}  // namespace kvt
