#include "platform/sdk/install.h"

#include "engine/device.h"
#include "engine/engine.h"
#include "platform/sdk/sdk_stand_ins.h"

namespace platform::sdk {

std::shared_ptr<SdkEventLog> InstallSdkStandIns(engine::Engine& engine, const std::filesystem::path& dataDir) {
  // An empty folder must stay an empty path; joined with the file name, it would point into the
  // working directory.
  auto log = std::make_shared<SdkEventLog>(dataDir.empty() ? std::filesystem::path{} : dataDir / SdkEventLog::kFileName);
  engine::OutsideSdks& sdks = *engine.GetDevices().sdks;
  sdks.publisher = std::make_shared<PublisherSdkStandIn>(log);
  sdks.gameAnalytics = std::make_shared<GameAnalyticsSdkStandIn>(log);
  sdks.social = std::make_shared<SocialSdkStandIn>(log);
  sdks.attribution = std::make_shared<AttributionSdkStandIn>(log);
  return log;
}

}  // namespace platform::sdk
