// The FONT switch: a system font's glyphs embedded as a DefineFont3 character.
#include "compiler/semantics/compiler.h"

namespace tarvic {

void TCompiler::FontSwitch() { Error("C0956", "Unknown switch FONT"); }

}  // namespace tarvic
