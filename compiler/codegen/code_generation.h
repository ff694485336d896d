// Code generation as the front end calls it, which the compile driver hands to each compile.
#pragma once

#include "compiler/semantics/code_generator.h"

namespace tarvic {

const TCodeGenerator& CodeGeneration();

}  // namespace tarvic
