// Typed code of an expression, and the designator record of a place that may be assigned.
#pragma once

#include "compiler/semantics/symbols.h"

namespace tarvic {

struct TExpression {
    Bytes Code;  // pushes the value
    TSymbol* DataType = nullptr;
};

// The object a member named alone belongs to, and the records that read and write its
// members: the current object with GetMember and SetMember, or, for a member of the with
// object that the name was found in, no code with GetVariable and SetVariable (the with
// record makes the object the scope of names).
struct TImplicitObject {
    Bytes Code;
    std::uint8_t Get;
    std::uint8_t Set;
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

// An argument that takes back the value its `var` parameter has after the call: Slot is the
// parameter's element in the array the routine returns.
struct TWriteBack {
    int Slot = 0;
    TInstance Target;
};

}  // namespace tarvic
