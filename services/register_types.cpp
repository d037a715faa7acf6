/*
 * Registers the service components by hand-kept list; ad and analytics providers are not
 * components and have no entry.
 */
#include "services/register_types.h"

#include "engine/registry.h"
#include "services/ads_system.h"
#include "services/analytics_handler.h"
#include "services/money_system.h"

namespace services {

void RegisterServicesTypes() {
  engine::Registry::Of<AnalyticsHandler>();
  engine::Registry::Of<AdsSystem>();
  engine::Registry::Of<MoneySystem>();
}

}  // namespace services
