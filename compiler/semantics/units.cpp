// Units: the uses clause, finding and compiling each unit once, interface and
// implementation sections, and the list of used units.
#include <algorithm>
#include <filesystem>

#include "compiler/semantics/compiler.h"

namespace tarvic {

void TCompiler::AddUsedUnit(TCompiler& unit) {
    auto symbol = std::make_unique<TUnit>(tk::UnitSym, Frame->CurrentScope, SymbolPosition());
    symbol->Name = unit.UpperName;
    symbol->Spelling = unit.UnitName.empty() ? unit.UpperName : unit.UnitName;
    symbol->UnitCompiler = &unit;
    symbol->NextUsed = UsedUnits;
    UsedUnits = static_cast<TUnit*>(Declare(std::move(symbol)));
}

void TCompiler::CompileUses() {
    for (;;) {
        if (Kind != tk::Ident && !IsSymbolKind(Kind)) Error("P0685", "Ident expected");
        const std::string name = Value;
        std::string file = RawText + ".pas";
        NextToken();
        if (State.MainCompiler == this && Accept(tk::In)) {
            if (Kind != tk::String) Error("P0702", "Unexpected token drop");
            file = Value;
            std::replace(file.begin(), file.end(), '\\', '/');  // Windows-style folders
            NextToken();
        }
        UseUnit(name, file);
        if (!Accept(tk::Comma)) break;
    }
    Expect(tk::Semicolon);
}

namespace {

bool IsFile(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

}  // namespace

void TCompiler::UseUnit(const std::string& name, const std::string& fileName) {
    for (TUnit* u = UsedUnits; u; u = u->NextUsed)
        if (u->Name == name) Error("C4168", "What happens here?");
    TCompiler* unit = nullptr;
    for (TCompiler* c = State.FirstCompiler.get(); c; c = c->NextCompiler.get()) {
        if (c->UpperName != name) continue;
        if (c == State.MainCompiler) Error("C4177", "Can't use main program");
        unit = c;
        break;
    }
    if (!unit) {
        std::unique_ptr<TCompiler> created;
        if (auto provider = FindUnitSource(fileName)) {
            created = std::make_unique<TIDECompiler>(std::move(provider), State);
        } else {
            std::string path;
            if (IsFile(State.SourceFolder + fileName)) path = State.SourceFolder + fileName;
            else if (!State.Options.UnitsFolder.empty() && IsFile(State.Options.UnitsFolder + fileName))
                path = State.Options.UnitsFolder + fileName;
            else Error("C4194", "Unit not found " + fileName + ". File and unit names are case sensitive!");
            created = std::make_unique<TCompiler>(std::make_unique<TFileProvider>(path), State);
        }
        State.NoteFile(created->FileName(), IdentityOf(created->FileName()), TokenPosition());
        unit = State.ChainCompiler(std::move(created));
        if (++State.UnitDepth > MaxUnitDepth) Error("C7020", "Units nested too deeply");
        Frame->CodeItem = unit->CompileUnit(name, Frame->CodeItem);
        --State.UnitDepth;
    }
    AddUsedUnit(*unit);
}

// The unit's interface.
TCodeItem* TCompiler::CompileUnit(const std::string& expected, TCodeItem* mainCode) {
    MainFrame.CodeItem = mainCode;
    RaisingAtToken([&] {
        NextToken();
        Expect(tk::Unit);
        UnitName = RawText;
        ExpectText(expected);
        UpperName = expected;
        Expect(tk::Semicolon);
        CompileInterface();
    });
    return MainFrame.CodeItem;
}

void TCompiler::CompileInterface() {
    ++State.UnitCounter;
    NamePrefix = State.ObfuscateNames ? "$" + std::to_string(State.UnitCounter) : "pas_" + UnitName + "_";
    if (UnitState != TUnitState::Unread) Error("C3868", "Invalid unit state");
    Expect(tk::Interface);
    UnitState = TUnitState::Interface;
    AddUsedUnit(*State.SystemUnit);
    if (Accept(tk::Uses)) CompileUses();
    constexpr TTokenKind None = 255;
    TTokenKind section = None;
    TFound found{nullptr, None};
    while (!IsKeywordToken(tk::Implementation)) {
        TTokenKind kind = Classify({tk::Var, tk::Type, tk::Const, tk::Procedure, tk::Function});
        if (IsKeyword(kind) && section == tk::Type) CheckForwardClasses();
        if (kind == tk::Ident || IsSymbolKind(kind)) {
            found = Lookup();
            kind = found.Kind;
            const bool outside = found.Symbol && found.Symbol->DeclScope != &Scope;
            if (kind == tk::Ident || (kind == tk::Constant && outside) ||
                (kind == tk::Variable && section == tk::Var))
                kind = section;
        } else if (kind == tk::Var || kind == tk::Type || kind == tk::Const) {
            NextToken();
            section = kind;
        }
        switch (kind) {
        case tk::Var:
            CompileVarDeclaration(nullptr, false);
            Expect(tk::Semicolon);
            break;
        case tk::Type: CompileTypeDeclaration(); break;
        case tk::Const: CompileConstDeclaration(); break;
        case tk::Procedure:
        case tk::Function: {
            const bool isProcedure = kind == tk::Procedure;
            NextToken();
            CompileInterfaceRoutine(isProcedure);
            break;
        }
        case tk::ClassSym: {
            auto* cls = static_cast<TClassDef*>(found.Symbol);
            if (section != tk::Type || !cls->IsForward || cls->DeclScope != &Scope)
                Error("C3746", "Unexpected class type");
            CompleteForwardClass(cls);
            Expect(tk::Semicolon);
            break;
        }
        default: Error("C4594", "Unexpected token " + RawText);
        }
    }
    if (section == tk::Type) CheckForwardClasses();
    InterfaceSymbols = Scope.First;
}

TCodeItem* TCompiler::CompileImplementation(TCodeItem* mainCode) {
    // A unit whose implementation is being compiled is used back by a unit it uses: that
    // unit sees its interface, and the implementation goes on where it stands.
    if (UnitState == TUnitState::Compiled || UnitState == TUnitState::Implementation) return mainCode;
    MainFrame.CodeItem = mainCode;
    RaisingAtToken([&] {
        if (UnitState != TUnitState::Interface) Error("C3930", "Missing interface");
        Expect(tk::Implementation);
        UnitState = TUnitState::Implementation;
        if (Accept(tk::Uses)) CompileUses();
        CompileUsedImplementations();
        CompileDeclarations();
        if (!Accept(tk::End)) {
            NextToken();  // begin: the initialisation section
            MainFrame.CodeItem->Forced = true;
            CompileMainStatements();
            NextToken();
        }
        if (Value != "." || Kind != tk::Dot) Error("C6278", ". expected");
        CheckMethodBodies();
        if (!IfStack.empty()) Error("C6281", "Missing ENDIF");
        UnitState = TUnitState::Compiled;
    });
    return MainFrame.CodeItem;
}

void TCompiler::CompileUsedImplementations() {
    for (TUnit* unit = UsedUnits; unit; unit = unit->NextUsed)
        Frame->CodeItem = unit->UnitCompiler->CompileImplementation(Frame->CodeItem);
}

}  // namespace tarvic
