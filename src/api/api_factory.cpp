// The factory of API objects.
#include <kvt/kvt_api.h>

#include <atomic>
#include <memory>

#include "api/api_object.h"
#include "api/fast/fast_api.h"
#include "api/minimal/minimal_api.h"
#include "foundation/crash_handler.h"
#include "foundation/log.h"
#include "session/session_config.h"

namespace {

/// The run mode whose events keep no orders in the mirror.
constexpr uint32_t kRunModeMinimal = 1;

std::unique_ptr<kvt::KVTMMDaveriRer> makeApiObject(uint32_t runMode) {
  if (runMode == kRunModeMinimal) return std::make_unique<kvt::KVTMMDaveriRerMinimal>();
  return std::make_unique<kvt::KVTMMDaveriRerFast>();
}

}  // namespace

extern "C" KVT_EXPORT KVTApi* makeKVTApi(const char* configPath) {
  kvt::SessionConfig config;
  if (configPath != nullptr) {
    if (!kvt::SessionConfigLoader::loadConfig(configPath, config)) return nullptr;
  } else {
    kvt::SessionConfigLoader::loadDefaultConfig(config);
  }
  if (config.registerSignalEnabled) {
    static std::atomic<bool> installed{false};
    if (!installed.exchange(true)) kvt::installCrashHandler();
  }
  std::unique_ptr<kvt::KVTMMDaveriRer> api = makeApiObject(config.runMode);
  api->applyConfig(config);
  KVT_LOG_INFO("create new trader api: %s", getKVTVersion());
  return api.release();
}
