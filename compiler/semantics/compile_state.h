// The compile-wide state: created by the compile entry, shared by every compiler of one
// compile, gone when the compile ends.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "compiler/actions/constant_pool.h"
#include "compiler/compile.h"
#include "compiler/movie/movie.h"
#include "compiler/semantics/symbols.h"
#include "compiler/source/file_reading.h"

namespace tarvic {

class TCompiler;
class TSystemUnit;
class TIndexRecorder;
class TCodeGenerator;

// A file the compile read: the program, a unit or a media file.
struct TCompileFile {
    TFileIdentity Identity;
    std::string Name;
    TPosition NamedAt;  // where the compile met its name
};

struct TBaseTypes {
    TSymbol* Char = nullptr;
    TSymbol* String = nullptr;
    TSymbol* Integer = nullptr;
    TSymbol* Double = nullptr;
    TSymbol* Boolean = nullptr;
    TSymbol* Object = nullptr;
    TSymbol* Variant = nullptr;
};

// How many unit interfaces may be read one inside another before the compile is refused.
inline constexpr int MaxUnitDepth = 2000;

class TCompileState {
public:
    TCompileState(const TCompileOptions& options, TWarnings& warnings, bool obfuscate, const TCodeGenerator& codeGen);
    ~TCompileState();
    TCompileState(const TCompileState&) = delete;
    TCompileState& operator=(const TCompileState&) = delete;

    // Puts a compiler at the head of the compile-wide chain, which owns it.
    TCompiler* ChainCompiler(std::unique_ptr<TCompiler> compiler);
    TCodeItem* NewCodeItem(const void* owner, TCodeItem* link, TClassDef* ownerClass = nullptr);
    void AddWarning(std::string code, const TPosition& at, std::string message);

    // Remembers a file the compile read (nothing when it is not on disk).
    void NoteFile(const std::string& name, std::optional<TFileIdentity> identity, const TPosition& namedAt);
    // Refuses a movie path that would replace one of the files the compile read.
    void RefuseToReplace(const std::string& moviePath) const;

    const TCompileOptions& Options;
    TWarnings& Warnings;
    const bool ObfuscateNames;
    const TCodeGenerator& CodeGen;  // the layer above the front end, given by the driver
    std::string SourceFolder;  // with a trailing '/'
    std::string ProgramName;   // as the program's header writes it
    // Every string value the code of the compile pushes as a literal or a constant: what the
    // movie may name at run time, such as the files it loads.
    std::set<std::string> StringConstants;

    TCompiler* MainCompiler = nullptr;
    int UnitCounter = 0;
    int UnitDepth = 0;  // units whose interface is being read, one inside another
    TBaseTypes Types;
    TIndexRecorder* Recorder = nullptr;  // set when the caller asked for the symbol index

    // Declared in reverse order of release: code items go first, the System unit last.
    std::unique_ptr<TSystemUnit> SystemUnit;
    std::vector<std::unique_ptr<TSymbol>> AnonymousTypes;
    TMovie Movie;
    ConstantPool Pool;
    std::unique_ptr<TCompiler> FirstCompiler;
    std::vector<std::unique_ptr<TCodeItem>> CodeItems;
    std::vector<TCompileFile> Files;
};

}  // namespace tarvic
