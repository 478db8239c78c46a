// The trading system's side of the login: a copy of the login answer and the feature flags
// that choose topics, API features and the combination-margin models.
#pragma once

#include <cstdint>

#include "model/data_container.h"
#include "wire/ftd_fields.h"

namespace kvt {

class KvtSystemInfo : public KvtDataContainer {
 public:
  using KvtDataContainer::KvtDataContainer;

  void setLoginResponse(const FtdRspUserLogin& login) { login_ = login; }
  /// The system features of the login answer; 0.
  int32_t setFeatures(const FtdSystemFeatures& features);
  /// The combination-margin type 1 to 4 when one was announced, else 0.
  uint8_t getCombMarginType() const { return combMarginEnabled ? combMarginType : 0; }
  void clear();

  const FtdRspUserLogin& loginResponse() const { return login_; }

  uint8_t marketMakerEnabled = 0;
  uint8_t declarationEnabled = 0;
  uint8_t errorMessageEnabled = 0;
  uint8_t combMarginEnabled = 0;  // the type is 1 to 4
  uint8_t combMarginType = 0;
  uint8_t positionCombEnabled = 0;
  uint8_t cancelMassOrderEnabled = 0;
  uint8_t quoteReplaceEnabled = 0;
  uint8_t cancelChannelEnabled = 0;
  uint8_t tcpMdEnabled = 0;

 private:
  FtdRspUserLogin login_{};
};

}  // namespace kvt
