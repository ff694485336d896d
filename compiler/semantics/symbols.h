// Symbols, scopes and code items: what declarations create and lookups find.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "compiler/source/reader.h"
#include "compiler/source/tokens.h"

namespace tarvic {

class TSymbol;
class TCompiler;

struct TScope {
    TSymbol* First = nullptr;  // the most recent declaration
    TScope* Parent = nullptr;
    int WithCount = 0;  // 1 for the scope a with statement opens
};

// One unit of generated code; the reachability walk keeps or drops it whole.
class TCodeItem {
public:
    TCodeItem(const void* owner, TCodeItem* link) : Owner(owner), Link(link) {}

    const void* Owner;  // the compiler or class that created it
    Bytes Code;
    bool Marked = false;
    bool Forced = false;  // a unit's initialisation code, kept whatever reaches it
    std::vector<TSymbol*> References;  // every symbol the code uses, once per use
    TCodeItem* Link;
};

class TSymbol {
public:
    TSymbol(TTokenKind kind, TScope* declScope, TPosition position)
        : DeclScope(declScope), SymKind(kind), Position(std::move(position)) {}
    virtual ~TSymbol() = default;
    TSymbol(const TSymbol&) = delete;
    TSymbol& operator=(const TSymbol&) = delete;

    TScope* DeclScope;
    std::string Name;      // upper case, the lookup key
    std::string Spelling;  // as written
    std::string MovieName;
    TTokenKind SymKind;
    TSymbol* Next = nullptr;
    TCodeItem* CodeItem = nullptr;
    TPosition Position;  // just after the name in its declaration
};

class TBaseType final : public TSymbol {
public:
    using TSymbol::TSymbol;
};

class TVariable : public TSymbol {
public:
    using TSymbol::TSymbol;
    TSymbol* VarType = nullptr;
    TSymbol* Owner = nullptr;  // routine, record or class; nil for a global variable
    int Register = 0;
    bool IsExternal = false;
    bool IsAssigned = false;
};

class TUnit final : public TSymbol {
public:
    using TSymbol::TSymbol;
    TCompiler* UnitCompiler = nullptr;
    TUnit* NextUsed = nullptr;
};

// Walks a symbol list through Next comparing upper-case names.
TSymbol* FindIn(TSymbol* first, const std::string& name);

}  // namespace tarvic
