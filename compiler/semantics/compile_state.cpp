#include "compiler/semantics/compile_state.h"

#include "compiler/semantics/compiler.h"

namespace tarvic {

TCompileState::TCompileState(const TCompileOptions& options, TWarnings& warnings, bool obfuscate,
                             const TCodeGenerator& codeGen)
    : Options(options), Warnings(warnings), ObfuscateNames(obfuscate), CodeGen(codeGen) {}

TCompileState::~TCompileState() {
    CodeItems.clear();
    FirstCompiler.reset();
}

TCompiler* TCompileState::ChainCompiler(std::unique_ptr<TCompiler> compiler) {
    compiler->NextCompiler = std::move(FirstCompiler);
    FirstCompiler = std::move(compiler);
    return FirstCompiler.get();
}

TCodeItem* TCompileState::NewCodeItem(const void* owner, TCodeItem* link, TClassDef* ownerClass) {
    CodeItems.push_back(std::make_unique<TCodeItem>(owner, link, ownerClass));
    return CodeItems.back().get();
}

void TCompileState::AddWarning(std::string code, const TPosition& at, std::string message) {
    Warnings.push_back(TWarning{std::move(code), at.FileName, std::move(message), at.Line, at.Column});
}

void TCompileState::NoteFile(const std::string& name, std::optional<TFileIdentity> identity,
                             const TPosition& namedAt) {
    if (identity) Files.push_back(TCompileFile{*identity, name, namedAt});
}

void TCompileState::RefuseToReplace(const std::string& moviePath) const {
    // The entry itself, or the file it links to: either way the file would be lost.
    for (const auto& movie : {EntryIdentityOf(moviePath), IdentityOf(moviePath)}) {
        if (!movie) continue;
        for (const TCompileFile& f : Files)
            if (f.Identity == *movie)
                TSource::ErrorAt("C7050", "The movie " + moviePath + " would replace " + f.Name +
                                              ", a file of this compile", f.NamedAt);
    }
}

}  // namespace tarvic
