// Login, logout and password change of the trade session.
#include <charconv>
#include <cstring>

#include "foundation/client_system_info.h"
#include "foundation/encrypted_system_info.h"
#include "foundation/log.h"
#include "mirror/kvt_spi_adapter.h"
#include "protocol/kvt_trade_session_imp.h"
#include "protocol/login_request.h"
#include "protocol/packet_fields.h"
#include "session/session_result.h"

namespace kvt {

namespace {

/// The value of "combinedContractAuthorize": 0 when empty, nothing when it is no number.
std::optional<uint8_t> contractAuthorization(const std::string& text) {
  if (text.empty()) return 0;
  long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return static_cast<uint8_t>(value);
}

/// A received packet's fields of one id, the later replacing the earlier.
struct LoginAnswer {
  std::optional<FtdRspInfo> info;
  const FtdField* login = nullptr;
  const FtdField* filter = nullptr;
  const FtdField* investor = nullptr;
  const FtdField* features = nullptr;
};

LoginAnswer scanLoginAnswer(const FtdPacket& packet) {
  LoginAnswer answer;
  answer.info = lastRspInfo(packet);
  answer.login = lastField(packet, static_cast<uint16_t>(FieldId::RspUserLogin));
  answer.filter = lastField(packet, static_cast<uint16_t>(FieldId::ReportFilter));
  answer.investor = lastField(packet, static_cast<uint16_t>(FieldId::InvestorFeatures));
  answer.features = lastField(packet, static_cast<uint16_t>(FieldId::SystemFeatures));
  // A short extension reads as absent: its values would be guesses.
  if (answer.investor != nullptr && answer.investor->fieldLen < sizeof(FtdInvestorFeatures)) {
    answer.investor = nullptr;
  }
  if (answer.features != nullptr && answer.features->fieldLen < sizeof(FtdSystemFeatures)) {
    answer.features = nullptr;
  }
  if (answer.filter != nullptr &&
      answer.filter->fieldLen <= offsetof(FtdReportFilter, orderGroupEnabled)) {
    answer.filter = nullptr;
  }
  return answer;
}

}  // namespace

int KvtTradeSessionImp::doLogin(const std::string& accountId, const std::string& password,
                                int requestId) {
  if (storage_->facts().hasLoggedIn() && !storage_->facts().getAccountId().empty() &&
      !storage_->facts().isSameAccountId(accountId)) {
    KVT_LOG_ERROR("forbid to change account id.");
    return kErrAccountChanged;
  }
  storage_->facts().setAccountId(accountId);
  SharedSessionConfig& config = *getConfig();
  auto* spi = static_cast<KVTSpiAdapter*>(config.getBinaryValue(kSpiPointerName).pointer);
  storage_->setSpi(spi);
  if (spi == nullptr) {
    KVT_LOG_ERROR("session config data error.");
    return kErrSpiMissing;
  }
  config.set(&SessionConfig::accountId, accountId);
  config.set(&SessionConfig::accountPassword, password);
  const SessionConfig values = config.snapshot();

  uint32_t mask = 0;
  if (SessionConfig::parseCombinationTypes(values.combinationTypes, mask) != 0) {
    KVT_LOG_ERROR("config value invalid: COMBINATION_TYPES=%s", values.combinationTypes.c_str());
    return kErrCombinationTypes;
  }
  KVT_LOG_INFO("combination-types=0x%x", mask);

  const std::string authorization = config.getValue(kCombinedContractAuthorize);
  KVT_LOG_INFO("loginField.combinedContractAuthorize=%s", authorization.c_str());
  const std::optional<uint8_t> authorize = contractAuthorization(authorization);
  if (!authorize) {
    KVT_LOG_ERROR("config value invalid: %s=%s", kCombinedContractAuthorize, authorization.c_str());
    return kErrInvalidArgument;
  }

  LoginValues login;
  login.accountId = accountId;
  login.password = password;
  login.sessionId = static_cast<uint16_t>(values.sessionId);
  login.combinedContractAuthorize = *authorize;
  login.localIp = values.tradeLocalIp;
  login.localPort = values.tradeLocalPort;
  login.orderGroupId = static_cast<uint8_t>(values.orderGroupId);
  login.combinationTypeMask = mask;
  const int mac = getMacAddressFromIp(values.tradeLocalIp, login.mac, sizeof(login.mac));
  if (mac != 0) {
    KVT_LOG_ERROR("mac address get failed: %d", mac);
    std::memset(login.mac, 0, sizeof(login.mac));
  }

  EncryptedSystemInfo info(readPublicKeyFile(values.rsaPublicKeyFile));
  info.generateEncryptedSystemInfo();
  const FtdClientInfo clientInfo = makeClientInfoField(info, values.appId, values.authCode);
  KVT_LOG_INFO("clientInfoChecksum=0x%x, clientInfoInvalidReason=0x%x", info.getChecksum(),
               unsigned{info.getInvalidReason()});
  const FtdReqUserLogin loginField = makeLoginField(login, info);

  KVTReportFilter filter;
  getReportFilter(&filter);
  FtdPacket packet;
  if (packet.init(kRequestCapacity) != 0) return kErrInvalidArgument;
  const FtdOutput* frame = buildLoginPacket(
      packet, nextDialogSeqNo(), static_cast<uint32_t>(requestId), loginField, clientInfo, &filter);
  const int result = sendFrame(frame);
  KVT_LOG_INFO("send login request, data size: %ld, account: %s",
               static_cast<long>(result == 0 ? frame->length : result), accountId.c_str());
  return result;
}

void KvtTradeSessionImp::onResponseLogin(const FtdPacket& packet) {
  // Only the login waits for this answer. Taken at any other time it would tell the user of a
  // login nobody asked for, subscribe the day's data once more and, while logging out, end the
  // logout before the trading system has answered it.
  if (!inState(TradeSessionState::LoggingIn)) {
    KVT_LOG_WARN("login response ignored on state %s.", sessionStateName(state()));
    return;
  }
  const LoginAnswer answer = scanLoginAnswer(packet);
  if (!answer.info || answer.login == nullptr) {
    KVT_LOG_ERROR("login response field missing.");
    activeCloseAsync(kCloseLoginAnswerIncomplete);
    return;
  }
  const int32_t error = answer.info->ErrorID;
  if (error != 0) {
    KVT_LOG_INFO("recv login response error: %d.", error);
    onRequestError();
    callUser([error](KVTSpiAdapter& spi) { spi.onLogin(error, 0); });
    return;
  }
  const auto login = readField<FtdRspUserLogin>(*answer.login);
  const std::string version(text(login.systemVersion));
  if (!limitVersion_.isCompatible(version, answer.login->fieldLen)) {
    KVT_LOG_INFO("recv login response error: %d, system version: %s, limit system version: %s",
                 kErrSystemVersion, version.c_str(), limitVersion_.text().c_str());
    onRequestOk();
    logout(kIncompatibleLogoutRequestId);
    callUser([](KVTSpiAdapter& spi) { spi.onLogin(kErrSystemVersion, 0); });
    return;
  }
  KVT_LOG_INFO("recv login response, system version: %s", version.c_str());

  getConfig()->set(&SessionConfig::sessionId, static_cast<int32_t>(login.sessionID));
  const uint32_t runtimeId = login.runtimeID;
  if (storage_->facts().isServerRebooted(runtimeId)) {
    KVT_LOG_INFO("server is reboot, runtime-id=%u, new-id=%u", storage_->facts().getRuntimeId(),
                 runtimeId);
    callUser([](KVTSpiAdapter& spi) { spi.onServerReboot(); });
    storage_->facts().clear();
  }
  storage_->facts().setRuntimeId(runtimeId);
  storage_->facts().setFirstLogin(false);
  storage_->facts().setTradingDay(std::string(text(login.TradingDay)));

  storage_->setLoginResponse(login);
  if (answer.features != nullptr) {
    storage_->setSystemFeatures(readField<FtdSystemFeatures>(*answer.features));
  }
  storage_->initExchanges(login);
  storage_->setAccountLoginInfo(login);

  // Only a first guess: the subscription's answer and the push that ends its stage announce
  // the trade flow's number again.
  storage_->setExpectedSeqNo(kTopicPrivate, static_cast<uint32_t>(login.UserFlowSize));
  for (TrackedData replayed : {TrackedData::FrontList, TrackedData::Funds, TrackedData::Status}) {
    storage_->setReceivedSeqNo(replayed, 0);
  }

  if (answer.filter != nullptr) applyReportFilterOfLogin(*answer.filter);
  if (answer.investor != nullptr) {
    const auto features = readField<FtdInvestorFeatures>(*answer.investor);
    storage_->setInvestorFeatures(features);
    getConfig()->set(&SessionConfig::maxAllowedLocalOrderId,
                     static_cast<uint32_t>(features.maxAllowedLocalOrderID));
  }

  onRequestOk();
  frames_.resetZipStream();
  subscribeStaticData();
  const int exchanges =
      std::min<int>(login.ExchangeNum, static_cast<int>(FtdRspUserLogin::kMaxExchanges));
  callUser([exchanges](KVTSpiAdapter& spi) { spi.onLogin(0, exchanges); });
}

void KvtTradeSessionImp::applyReportFilterOfLogin(const FtdField& field) {
  const auto sent = readField<FtdReportFilter>(field);
  KVTReportFilter shown;
  {
    const std::lock_guard lock(filterMutex_);
    std::memcpy(&reportFilter_, &sent, offsetof(KVTReportFilter, orderGroupEnabled));
    reportFilter_.instrumentFilter[sizeof(reportFilter_.instrumentFilter) - 1] = '\0';
    reportFilter_.orderGroupEnabled = sent.orderGroupEnabled != 0 ? 1 : 0;
    shown = reportFilter_;
  }
  KVT_LOG_INFO("report filter: product-filter=0x%x, instrument-filter=%s, order-group-enabled=%s",
               unsigned{shown.productFilter}, shown.instrumentFilter,
               shown.orderGroupEnabled != 0 ? "true" : "false");
}

int KvtTradeSessionImp::doLogout(int requestId) {
  FtdReqUserLogout logout{};
  const std::string account = getConfig()->get(&SessionConfig::accountId);
  padText(logout.AccountID, account);
  FtdPacket packet;
  if (packet.init(kRequestCapacity) != 0) return kErrInvalidArgument;
  packet.beginPacket(kSeriesDialog, kTidReqUserLogout, nextDialogSeqNo(),
                     static_cast<uint32_t>(requestId));
  packet.addField({static_cast<uint16_t>(FieldId::ReqUserLogout), sizeof(logout),
                   reinterpret_cast<const uint8_t*>(&logout)});
  const FtdOutput* frame = packet.finishPacket();
  const int result = sendFrame(frame);
  KVT_LOG_INFO("send logout request, data size: %ld, account: %s",
               static_cast<long>(result == 0 ? frame->length : result), account.c_str());
  return result;
}

void KvtTradeSessionImp::onResponseLogout(const FtdPacket& packet) {
  const std::optional<FtdRspInfo> info = lastRspInfo(packet);
  if (!info || lastField(packet, static_cast<uint16_t>(FieldId::RspUserLogout)) == nullptr) {
    KVT_LOG_ERROR("logout response field missing.");
    activeCloseAsync(kCloseLogoutAnswerIncomplete);
    return;
  }
  const int32_t error = info->ErrorID;
  // An answer that finds no logout under way moves nothing.
  if (inState(TradeSessionState::LoggingOut)) {
    if (error != 0) {
      onRequestError();
    } else {
      onRequestOk();
    }
  }
  callUser([error](KVTSpiAdapter& spi) { spi.onLogout(error); });
  stopMarketData();
}

int KvtTradeSessionImp::doChangePassword(int, const void* data, int length, int flags) {
  if (data == nullptr || length < static_cast<int>(sizeof(FtdUserPasswordUpdate))) {
    return kErrInvalidArgument;
  }
  FtdUserPasswordUpdate update;
  std::memcpy(&update, data, sizeof(update));
  copyText(update.AccountID, getConfig()->get(&SessionConfig::accountId));
  FtdPacket packet;
  if (packet.init(kRequestCapacity) != 0) return kErrInvalidArgument;
  packet.beginPacket(kSeriesDialog, kTidReqUserPasswordUpdate, nextDialogSeqNo(),
                     static_cast<uint32_t>(flags));
  packet.addField({static_cast<uint16_t>(FieldId::UserPasswordUpdate), sizeof(update),
                   reinterpret_cast<const uint8_t*>(&update)});
  const int result = sendFrame(packet.finishPacket());
  // The digests leave only in the frame.
  std::memset(&update, 0, sizeof(update));
  return result;
}

void KvtTradeSessionImp::onResponseUpdatePassword(const FtdPacket& packet) {
  const std::optional<FtdRspInfo> info = lastRspInfo(packet);
  if (!info || lastField(packet, static_cast<uint16_t>(FieldId::UserPasswordUpdate)) == nullptr) {
    KVT_LOG_ERROR("update password response field missing.");
    callUser([](KVTSpiAdapter& spi) { spi.onChangePassword(-1); });
    return;
  }
  const int32_t error = info->ErrorID;
  if (error != 0) {
    const std::string message(text(info->ErrorMsg));
    KVT_LOG_INFO("update password failed, error code: %d, mesage: %s", error, message.c_str());
  }
  callUser([error](KVTSpiAdapter& spi) { spi.onChangePassword(error); });
}

}  // namespace kvt
