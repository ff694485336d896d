#include "compiler/semantics/compiler.h"

#include "compiler/movie/movie_file.h"
#include "compiler/source/numbers.h"

namespace tarvic {

TCompiler::TCompiler(std::unique_ptr<TSourceProvider> provider, TCompileState& state)
    : TParser(std::move(provider)), State(state),
      MediaSwitches(*this, state.Movie, state.SourceFolder, state.Options.CodePage,
                    [&state](const std::string& path, const TFileIdentity& identity, const TPosition& at) {
                        state.NoteFile(path, identity, at);
                    }) {
    Reader.CodePage = state.Options.CodePage;
    Settings = &state.Movie.Settings;
    Switches = &MediaSwitches;
    Scope.Indexable = true;
    MainFrame.CurrentScope = &Scope;
}

// Unit chains can be thousands long: release them one by one, not by recursion.
TCompiler::~TCompiler() {
    while (NextCompiler) NextCompiler = std::move(NextCompiler->NextCompiler);
}

std::unique_ptr<TSourceProvider> TCompiler::FindUnitSource(const std::string&) { return nullptr; }

std::unique_ptr<TSourceProvider> TIDECompiler::FindUnitSource(const std::string& fileName) {
    if (!State.Options.OpenFiles) return nullptr;
    for (const std::string& candidate :
         {fileName, State.SourceFolder + fileName, State.Options.UnitsFolder + fileName}) {
        if (auto provider = State.Options.OpenFiles(candidate)) return provider;
    }
    return nullptr;
}

bool TCompiler::TokenSymbolDeclaredHere() const {
    return TokenSymbol && TokenSymbol->DeclScope == Frame->CurrentScope;
}

std::string TCompiler::GeneratedName(char kind, const std::string& readable) {
    if (!State.ObfuscateNames) return readable;
    return NamePrefix + kind + std::to_string(++NameCounter);
}

TDeclPosition TCompiler::SymbolPosition() const {
    return TDeclPosition{&FileName(), Reader.TokenLine, Reader.TokenColumn + static_cast<int>(RawText.size())};
}

TDeclPosition TCompiler::TokenMark() const { return TDeclPosition{&FileName(), Reader.TokenLine, Reader.TokenColumn}; }

TSymbol* TCompiler::Declare(std::unique_ptr<TSymbol> symbol) {
    TScope& scope = *Frame->CurrentScope;
    scope.Push(symbol.get());
    OwnedSymbols.push_back(std::move(symbol));
    return scope.First;
}

void TNestingGuard::Refuse() {
    --C.Nesting;
    C.Error("C7040", "Nesting too deep: more than " + std::to_string(MaxNesting) + " levels");
}

void TCompiler::WriteMovie(const std::string& path) const { WriteMovieFile(path, Output); }

TSystemUnit::TSystemUnit(TCompileState& state) : TCompiler(nullptr, state) {
    UpperName = "SYSTEM";
    TSymbol** slots[] = {&State.Types.Char, &State.Types.String, &State.Types.Integer,
                         &State.Types.Double, &State.Types.Boolean, &State.Types.Object,
                         &State.Types.Variant};
    const char* spellings[] = {"Char", "string", "Integer", "Double", "Boolean", "TObject", "Variant"};
    for (std::size_t i = 0; i < std::size(spellings); ++i) {
        auto type = std::make_unique<TBaseType>(tk::BaseType, &Scope, TDeclPosition{});
        type->Spelling = spellings[i];
        for (const char* c = spellings[i]; *c; ++c)
            type->Name += AsciiUpper(*c);
        *slots[i] = Declare(std::move(type));
    }
    InterfaceSymbols = Scope.First;
    UnitState = TUnitState::Compiled;
}

}  // namespace tarvic
