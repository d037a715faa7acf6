/*
 * Writes one log line per report, wrapped in a red colour tag. Level numbers are printed without
 * FormatLevelNumber's padding, so LevelStart(7) gives LevelStart_7, not LevelStart_0007.
 */
#include "services/logger_analytics.h"

#include "engine/log.h"

namespace services {

using engine::Log;

void LoggerAnalytics::CustomEvent(const std::string& id) { Log::Info("<color=red>Custom_" + id + "</color>"); }
void LoggerAnalytics::LevelStart(int32_t index) { Log::InfoF("<color=red>LevelStart_{}</color>", index); }
void LoggerAnalytics::LevelFinish(int32_t index) { Log::InfoF("<color=red>LevelFinish_{}</color>", index); }
void LoggerAnalytics::FailLevel(int32_t level) { Log::InfoF("<color=red>FailLevel_{}</color>", level); }
void LoggerAnalytics::Restart(int32_t level) { Log::InfoF("<color=red>Restart_{}</color>", level); }

}  // namespace services
