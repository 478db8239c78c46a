#include "protocol/login_request.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "foundation/log.h"
#include "foundation/password.h"
#include "foundation/platform/ipv4.h"
#include "wire/packet_read.h"
#include "wire/version.h"

namespace kvt {

namespace {

constexpr uint16_t kLoginPacketCapacity = 2048;

/// a.b.c.d as a * 2^24 + b * 2^16 + c * 2^8 + d; 0 for any other text.
uint32_t addressNumber(const std::string& ip) {
  const auto address = platform::parseIpv4(ip);
  if (!address) return 0;
  const auto* bytes = reinterpret_cast<const uint8_t*>(&*address);  // network order
  return uint32_t{bytes[0]} << 24 | uint32_t{bytes[1]} << 16 | uint32_t{bytes[2]} << 8 |
         uint32_t{bytes[3]};
}

template <class Record>
FtdField fieldOf(const Record& record) {
  return {static_cast<uint16_t>(Record::kId), static_cast<uint16_t>(sizeof(Record)),
          reinterpret_cast<const uint8_t*>(&record)};
}

}  // namespace

FtdReqUserLogin makeLoginField(const LoginValues& values, const EncryptedSystemInfo& info) {
  FtdReqUserLogin login{};
  login.sessionID = values.sessionId;
  copyText(login.accountID, values.accountId);
  const std::string digest = md5Hex(values.password);
  if (!digest.empty()) {
    std::memcpy(login.passwordDigest, digest.data(),
                std::min(digest.size(), sizeof(login.passwordDigest)));
  }
  copyText(login.libraryVersion, kVersionBanner);
  copyText(login.banner, kLoginBanner);
  login.combinedContractAuthorize = values.combinedContractAuthorize;
  const uint32_t address = addressNumber(values.localIp);
  login.localIPv4 = address;
  login.taggedPort = values.localPort | FtdReqUserLogin::kPortTag;
  std::memcpy(login.macAddress, values.mac, sizeof(login.macAddress));
  login.localIPv4Copy = address;
  login.localPort = values.localPort;
  std::memcpy(login.macAddressCopy, values.mac, sizeof(login.macAddressCopy));
  std::memcpy(login.constantBytes, FtdReqUserLogin::kConstantBytes, sizeof(login.constantBytes));
  login.clientInfoChecksum = info.getChecksum();
  login.clientInfoInvalidReason = info.getInvalidReason();
  login.orderGroupID = values.orderGroupId;
  login.combinationTypeMask = values.combinationTypeMask;
  return login;
}

FtdClientInfo makeClientInfoField(const EncryptedSystemInfo& info, const std::string& appId,
                                  const std::string& authCode) {
  static_assert(sizeof(FtdClientInfo) == EncryptedSystemInfo::getDataSize());
  FtdClientInfo block;
  std::memcpy(&block, info.getData(), sizeof(block));
  padText(block.appID, appId);
  padText(block.authCode, authCode);
  return block;
}

const FtdOutput* buildLoginPacket(FtdPacket& packet, uint32_t seqNo, uint32_t requestId,
                                  const FtdReqUserLogin& login, const FtdClientInfo& clientInfo,
                                  const KVTReportFilter* filter) {
  const KvtLoginExtraField extra{};
  FtdReportFilter filterField{};
  if (filter != nullptr) {
    static_assert(sizeof(KVTReportFilter) == offsetof(FtdReportFilter, orderGroupEnabled));
    std::memcpy(&filterField, filter, sizeof(KVTReportFilter));
  }
  if (packet.beginPacket(kSeriesDialog, kTidReqUserLogin, seqNo, requestId) != 1) return nullptr;
  if (packet.addField(fieldOf(login)) != 1 || packet.addField(fieldOf(extra)) != 1 ||
      packet.addField(fieldOf(clientInfo)) != 1) {
    return nullptr;
  }
  if (filter != nullptr && packet.addField(fieldOf(filterField)) != 1) return nullptr;
  return packet.finishPacket();
}

int getLoginPacket(const LoginValues& values, const std::string& appId, const std::string& authCode,
                   const std::string& publicKeyPem, uint8_t* out, uint32_t size) {
  EncryptedSystemInfo info(publicKeyPem);
  info.generateEncryptedSystemInfo();
  const FtdReqUserLogin login = makeLoginField(values, info);
  const FtdClientInfo clientInfo = makeClientInfoField(info, appId, authCode);
  FtdPacket packet;
  if (packet.init(kLoginPacketCapacity) != 0) return -1;
  const FtdOutput* frame = buildLoginPacket(packet, 0, 0, login, clientInfo, nullptr);
  if (frame == nullptr) return -1;
  if (out == nullptr || size < frame->length) {
    KVT_LOG_ERROR("login packet buffer size too small, expect size: %u", unsigned{frame->length});
    return -1;
  }
  std::memcpy(out, frame->data, frame->length);
  return frame->length;
}

}  // namespace kvt
