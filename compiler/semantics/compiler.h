// One compiler reads one file: the program, a unit, or (without text) the System unit.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "compiler/semantics/compile_state.h"
#include "compiler/source/scanner.h"

namespace tarvic {

class TCompiler : public TParser {
public:
    TCompiler(std::unique_ptr<TSourceProvider> provider, TCompileState& state);
    ~TCompiler() override;

    void NextToken() override;
    // A provider for a unit's file from the environment's open files, or nothing.
    virtual std::unique_ptr<TSourceProvider> FindUnitSource(const std::string& fileName);

    // The program driver: reads the program and leaves the movie's file image in Output.
    void Compile(bool debug);
    // One run of the declaration dispatcher; returns at `begin` or `end`.
    void CompileDeclarations();
    std::string GeneratedName(char kind, const std::string& readable);
    // Writes Output to OutputName + ".swf".
    void WriteMovie() const;
    std::string MoviePath() const { return OutputName + ".swf"; }

    // Units.
    void AddUsedUnit(TCompiler& unit);
    void CompileInterface();
    void CompileImplementation();
    void CompileUsedImplementations();

    // Puts a symbol at the front of the current scope; the compiler owns it.
    TSymbol* Declare(std::unique_ptr<TSymbol> symbol);
    TPosition SymbolPosition() const;

    TCompileState& State;
    std::string OutputName;
    std::unique_ptr<TCompiler> NextCompiler;
    TUnit* UsedUnits = nullptr;
    Bytes Output;
    std::uint8_t StoreOp;
    std::uint8_t LoadOp;
    std::string NamePrefix;
    int NameCounter = 0;
    std::vector<std::string> Defines;
    std::string IfStack;
    std::string UnitName;
    std::string UpperName;
    TSymbol* InterfaceSymbols = nullptr;
    int UnitState = 0;
    TScope Scope;

protected:
    bool LastSymbolDeclaredHere() const override;

private:
    void CompileUnitCheck();
    void CompileProgramHeader();
    void CompileMainBody();
    void CompileStatement();
    Bytes KeptCode() const;
    void AssembleMovie(bool debug);

    std::vector<std::unique_ptr<TSymbol>> OwnedSymbols;
};

// The program opened in the environment: finds units in open tabs first.
class TIDECompiler final : public TCompiler {
public:
    using TCompiler::TCompiler;
    std::unique_ptr<TSourceProvider> FindUnitSource(const std::string& fileName) override;
};

// The built-in unit of the seven base types; it has no text.
class TSystemUnit final : public TCompiler {
public:
    explicit TSystemUnit(TCompileState& state);
};

// The reachability walk: marks the item and everything it reaches; warns about globals
// that kept code reads but nothing ever assigns.
void MarkUsed(TCompileState& state, TCodeItem* item);

}  // namespace tarvic
