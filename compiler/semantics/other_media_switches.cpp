// The VIDEO, SHAPE, LINK and EXPORT switches.
#include "compiler/semantics/compiler.h"

namespace tarvic {

void TCompiler::MediaSwitch(const std::string& name) { Error("C0956", "Unknown switch " + name); }

}  // namespace tarvic
