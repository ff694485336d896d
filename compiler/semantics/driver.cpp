// The program driver: from `program Name;` or `unit Name;` to the final `end.`.
#include <cassert>

#include "compiler/actions/concat.h"
#include "compiler/semantics/compiler.h"

namespace tarvic {

void TCompiler::Compile(bool debug) {
    RaisingAtToken([&] {
        FirstToken();
        if (IsKeywordToken(tk::Unit)) return CompileUnitCheck();
        CompileProgramHeader();
        AddUsedUnit(*State.SystemUnit);
        if (Accept(tk::Uses)) CompileUses();
        CompileUsedImplementations();
        while (!IsKeywordToken(tk::Begin)) {
            CompileDeclarations();
            if (IsKeywordToken(tk::End)) Error("C7010", "BEGIN expected");
        }
        CheckMethodBodies();
        NextToken();
        CompileMainBody();
        if (!IfStack.empty()) Error("C6367", "Missing ENDIF");
        MarkUsed(State, MainFrame.CodeItem);
        for (const auto& item : State.CodeItems)
            if (item->Forced) MarkUsed(State, item.get());
        Output = KeptCode();
        AssembleMovie(debug);
    });
}

// An editor text without a single token (blanks, control characters) ends where it began.
void TCompiler::FirstToken() {
    try {
        NextToken();
    } catch (const EndOfFile&) {
        ErrorAt("S0158", "Unexpected end of file", TPosition{FileName(), 1, 1});
    }
}

// A unit opened on its own is only checked; success leaves the place after its end.
void TCompiler::CompileUnitCheck() {
    NextToken();
    UnitName = RawText;
    UpperName = ExpectIdent();
    Expect(tk::Semicolon);
    MainFrame.CodeItem = State.NewCodeItem(this, nullptr);
    CompileInterface();
    MainFrame.CodeItem = CompileImplementation(MainFrame.CodeItem);
    CheckedAt = TokenPosition();
}

void TCompiler::CompileProgramHeader() {
    Expect(tk::Program);
    OutputName = FileName();
    if (const auto dot = OutputName.find_last_of('.');
        dot != std::string::npos && OutputName.find('/', dot) == std::string::npos)
        OutputName.erase(dot);
    NamePrefix = State.ObfuscateNames ? "$_" : "tvr_" + RawText + "_";
    State.ProgramName = RawText;
    UpperName = ExpectIdent();
    State.MainCompiler = this;
    Expect(tk::Semicolon);
    MainFrame.CodeItem = State.NewCodeItem(this, nullptr);
}

// The statements of the program's or a unit's main code, up to `end`: written into the
// bottom frame's writer one after another, and taken once into that frame's code item (a
// statement opens no item of its own).
void TCompiler::CompileMainStatements() {
    TCodeItem* const item = MainFrame.CodeItem;
    while (!IsKeywordToken(tk::End)) {
        State.CodeGen.CompileStatement(*this);
        if (!IsKeywordToken(tk::End)) Expect(tk::Semicolon);
    }
    assert(MainFrame.CodeItem == item && Frame == &MainFrame);
    AppendCode(item->Code, MainFrame.Writer.Take());
}

void TCompiler::CompileMainBody() {
    CompileMainStatements();
    Expect(tk::End);
    if (Value != ".") Error("C6364", ". expected");
}

}  // namespace tarvic
