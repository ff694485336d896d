// Typed code of an expression, and the designator record of a place that may be assigned.
#pragma once

#include "compiler/semantics/symbols.h"

namespace tarvic {

struct TExpression {
    Bytes Code;  // pushes the value
    TSymbol* DataType = nullptr;
};

// Reading is ReadPrefix, GetSuffix; assigning V is AssignPrefix, V, SetSuffix.
struct TInstance {
    Bytes ReadPrefix;
    Bytes AssignPrefix;
    TSymbol* DataType = nullptr;
    Bytes GetSuffix;
    Bytes SetSuffix;
    bool Readable = false;
    bool Assignable = false;
    TSymbol* Symbol = nullptr;

    Bytes ReadCode() const { return ReadPrefix + GetSuffix; }
};

}  // namespace tarvic
