#pragma once
// Registers the services' component types, so scene data can name them.

namespace services {

void RegisterServicesTypes();

}  // namespace services
