// Units: their interface and implementation sections and the list of used units.
#include "compiler/semantics/compiler.h"

namespace tarvic {

void TCompiler::AddUsedUnit(TCompiler& unit) {
    auto symbol = std::make_unique<TUnit>(tk::UnitSym, State.CurrentScope, SymbolPosition());
    symbol->Name = unit.UpperName;
    symbol->Spelling = unit.UnitName.empty() ? unit.UpperName : unit.UnitName;
    symbol->UnitCompiler = &unit;
    symbol->NextUsed = UsedUnits;
    UsedUnits = static_cast<TUnit*>(Declare(std::move(symbol)));
}

void TCompiler::CompileInterface() {
    NamePrefix = State.ObfuscateNames ? "$" + std::to_string(++State.UnitCounter)
                                      : (++State.UnitCounter, "pas_" + UnitName + "_");
    TScope* const outer = State.CurrentScope;
    State.CurrentScope = &Scope;
    if (UnitState != 0) Error("C3868", "Invalid unit state");
    Expect(tk::Interface);
    UnitState = 1;
    AddUsedUnit(*State.SystemUnit);
    while (!IsKeywordToken(tk::Implementation))
        Error("C4594", "Unexpected token " + RawText);
    InterfaceSymbols = Scope.First;
    State.CurrentScope = outer;
}

void TCompiler::CompileImplementation() {
    if (UnitState == 3) return;
    if (UnitState != 1) Error("C3930", "Missing interface");
    TCompiler* const user = State.CurrentCompiler;
    State.CurrentCompiler = this;
    Expect(tk::Implementation);
    UnitState = 2;
    TScope* const outer = State.CurrentScope;
    State.CurrentScope = &Scope;
    CompileUsedImplementations();
    for (;;) {
        CompileDeclarations();
        if (Accept(tk::End)) break;
        Error("C7012", "Statement expected");
    }
    if (Value != ".") Error("C6278", ". expected");
    if (!IfStack.empty()) Error("C6281", "Missing ENDIF");
    UnitState = 3;
    State.CurrentScope = outer;
    State.CurrentCompiler = user;
}

void TCompiler::CompileUsedImplementations() {
    for (TUnit* unit = UsedUnits; unit; unit = unit->NextUsed) unit->UnitCompiler->CompileImplementation();
    State.CurrentCompiler = this;
}

}  // namespace tarvic
