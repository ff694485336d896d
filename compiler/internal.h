// The compiler's own headers are for the compiler library and its tests, whose targets
// define TARVIC_COMPILER_INTERNALS (the tests by linking tarvic_compiler_internals). Every
// other part of the tree reaches the compiler through compile.h alone. Each header of the
// compiler includes this one, itself or through another of the compiler's headers.
#pragma once

#ifndef TARVIC_COMPILER_INTERNALS
#error "this header is the compiler's own: outside the compiler, include compiler/compile.h"
#endif
