// Turns what a compile declared and noted into its symbol index.
#pragma once

#include <memory>

#include "compiler/compile.h"
#include "compiler/internal.h"

namespace tarvic {

class TCompileState;
class TIndexRecorder;

// Reads the compile's symbols, which must all still be there (also after a failure).
std::shared_ptr<const TSymbolIndex> BuildSymbolIndex(const TCompileState& state, TIndexRecorder& recorder);

}  // namespace tarvic
