#pragma once
// A static look at a loaded scene before it starts (the app's check command): what injection and
// the bus would leave unconnected.
#include <string>
#include <vector>

#include "engine/scene.h"

namespace framework {

// Warning texts, one a line: every In field of a component of the scene (inactive objects
// included, as they are injected when first activated) that no injectable of the scene would
// fill, and every Sub handler whose record type no class of the scene declares that it fires
// (ClassBuilder::Fires), unless the record has a sender elsewhere in the program and another
// handler of the same component is reached: a reusable component may follow only part of a flow. A scene with injected components but no container is reported once.
std::vector<std::string> CheckInjection(engine::Scene& scene);

}  // namespace framework
