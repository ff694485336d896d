// The declaration part of a program, unit or routine: the sections and the bodies they hold,
// dispatched on their keyword or on the name that continues a section.
#include "compiler/semantics/compiler.h"

namespace tarvic {

namespace {

// Kinds of names that a declaration may declare again when they come from outside.
bool IsRedeclarableKind(TTokenKind kind) {
    switch (kind) {
    case tk::Variable: case tk::Parameter: case tk::PropertySym: case tk::Routine:
    case tk::ProceduralType: case tk::ClassSym: case tk::Constant: return true;
    default: return false;
    }
}

}  // namespace

// Each section keyword is consumed once; the declarations after the first start with
// their name, which continues the section when it is new here.
void TCompiler::CompileDeclarations() {
    constexpr TTokenKind None = 255;
    TTokenKind section = None;
    TFound found{nullptr, None};
    for (;;) {
        TTokenKind kind = Classify({tk::Var, tk::Type, tk::Const, tk::Begin, tk::End,
                                    tk::Procedure, tk::Function, tk::Constructor});
        const bool name = kind == tk::Ident || IsSymbolKind(kind);
        // A keyword or any other token that is not a name ends a type section.
        if (!name && section == tk::Type && kind != tk::Type) CheckForwardClasses();
        if (name) {
            found = Lookup();
            kind = found.Kind;
            const bool here = found.Symbol && found.Symbol->DeclScope == &Scope;
            // A variable of this scope met in a var section is declared again, so that the
            // declaration reports the duplicate.
            if (kind == tk::Ident || (IsRedeclarableKind(kind) && !here) ||
                (kind == tk::Variable && section == tk::Var))
                kind = section;
        } else if (kind == tk::Var || kind == tk::Type || kind == tk::Const) {
            NextToken();
            section = kind;
            if (kind == tk::Type) continue;
        }
        switch (kind) {
        case tk::Var:
            CompileVarDeclaration(nullptr, false);
            Expect(tk::Semicolon);
            break;
        case tk::Type: CompileTypeDeclaration(); break;
        case tk::Const: CompileConstDeclaration(); break;
        case tk::Begin:
        case tk::End: return;
        case tk::Procedure:
        case tk::Function: {
            const bool isProcedure = kind == tk::Procedure;
            section = kind;
            NextToken();
            const TFound cls = Kind == tk::Ident || IsSymbolKind(Kind) ? Lookup() : TFound{nullptr, Kind};
            if (cls.Kind == tk::ClassSym) State.CodeGen.CompileMethodBody(*this, static_cast<TClassDef*>(cls.Symbol), isProcedure);
            else State.CodeGen.CompileRoutine(*this, isProcedure);
            break;
        }
        case tk::Constructor:
            section = kind;
            NextToken();
            State.CodeGen.CompileConstructorBody(*this);
            break;
        case tk::ClassSym: {
            auto* cls = static_cast<TClassDef*>(found.Symbol);
            if (section != tk::Type || !cls->IsForward || cls->DeclScope != &Scope)
                Error("C5630", "Duplicate class name");
            CompleteForwardClass(cls);
            Expect(tk::Semicolon);
            break;
        }
        default: Error("C5660", "Unexpected token.");
        }
    }
}

}  // namespace tarvic
