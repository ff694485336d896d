// The symbol index a check compile gives when asked: the declarations of the program, its
// units and the player's classes, the scopes of routine bodies as ranges of text, and the
// references the compile resolved. It holds plain data and outlives the compile; the
// environment reads it for completion, parameter hints and going to a definition.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace tarvic {

enum class TDeclKind : std::uint8_t {
    Unit,
    Constant,
    Type,        // aliases, arrays, sets, enumerations, procedural types
    Record,
    Class,
    Variable,    // globals and locals
    Field,       // of a record or a class
    Parameter,
    Routine,     // a procedure or function outside classes
    Method,
    Constructor,
    Property,
};

// The word the environment shows beside a name ("procedure", "var", "property", ...).
const char* DeclKindWord(TDeclKind kind);

// A declaration named relative to the part that holds it: Part indexes the part's Links
// (0 is the part itself), Index its Decls. Part -1 names nothing.
struct TDeclLink {
    int Part = -1;
    int Index = -1;
    bool IsSet() const { return Part >= 0; }
};

struct TIndexDecl {
    TDeclKind Kind = TDeclKind::Variable;
    std::string Name;       // as written
    std::string Type;       // as a user reads it: "Integer", "array of string", "MovieClip"
    std::string Signature;  // routines, methods, procedural types and indexed properties
    std::vector<std::string> Params;  // each parameter as the signature shows it, defaults too
    int Line = 0;    // of the name's first character, from 1; 0 for a generated declaration
    int Column = 0;
    int Parent = -1;        // the class, record or routine it belongs to, in the same part
    int End = 0;            // past the last declaration it holds: they follow it in Decls
    TDeclLink TypeDecl;     // the class or record of its type (a function's result type)
    TDeclLink Ancestor;     // classes: the parent class
    bool Interface = true;  // units: declared in the interface section
};

// The text of a routine body: its names are visible from Start to End.
struct TIndexScope {
    int StartLine = 0, StartColumn = 0, EndLine = 0, EndColumn = 0;
    int Owner = -1;  // the routine or method, in the same part
};

struct TIndexReference {
    int Line = 0, Column = 0, Length = 0;  // the use: first character and length
    TDeclLink Target;
};

// What one source file declares; the parts of the shipped units are kept between compiles.
struct TIndexPart {
    std::string FileName;
    std::string Name;        // program or unit name as written
    bool IsUnit = false;
    std::vector<std::string> Links;    // FileNames of the parts TDeclLinks name; [0] is this one
    std::vector<std::string> Uses;     // FileNames of the units it uses, in its uses order
    std::vector<TIndexDecl> Decls;     // in the order the compile met them
    std::vector<TIndexScope> Scopes;   // in the order the bodies began
    std::vector<TIndexReference> References;  // sorted by place
    std::unordered_map<std::uint64_t, int> Places;  // the compiler's keys of the declarations
};

// A declaration as the index's users hold it.
struct TDeclRef {
    const TIndexPart* Part = nullptr;
    int Index = -1;
    bool IsSet() const { return Part != nullptr; }
    const TIndexDecl& operator*() const { return Part->Decls[static_cast<std::size_t>(Index)]; }
    const TIndexDecl* operator->() const { return &**this; }
    bool operator==(const TDeclRef&) const = default;
};

class TSymbolIndex {
public:
    std::vector<std::shared_ptr<const TIndexPart>> Parts;  // the compiled file first

    const TIndexPart* PartOf(const std::string& fileName) const;
    TDeclRef Resolve(const TIndexPart& from, TDeclLink link) const;
    TDeclRef TypeOf(TDeclRef decl) const { return decl.IsSet() ? Resolve(*decl.Part, decl->TypeDecl) : TDeclRef{}; }
    TDeclRef AncestorOf(TDeclRef cls) const { return cls.IsSet() ? Resolve(*cls.Part, cls->Ancestor) : TDeclRef{}; }

    // The declaration a name at that place (line and column from 1) stands for: the
    // reference there, or the declaration written there.
    TDeclRef DeclarationAt(const std::string& fileName, int line, int column) const;
    // The members of a class (its ancestors' too, nearest first, hidden ones left out) or
    // of a record.
    std::vector<TDeclRef> MembersOf(TDeclRef type) const;
    // The names visible at a place of a file: the routine bodies around it (their
    // parameters and locals, a method's class members), the file's own declarations and
    // the interfaces of the units it uses, the innermost first, hidden ones left out.
    std::vector<TDeclRef> VisibleAt(const std::string& fileName, int line, int column) const;
    // A declaration by name (any letter case) among the top-level names of a part.
    TDeclRef FindTopLevel(const TIndexPart& part, const std::string& name) const;

    // A part ready for lookups by file name.
    void AddPart(std::shared_ptr<const TIndexPart> part);

private:
    std::unordered_map<std::string, const TIndexPart*> ByFile;
};

}  // namespace tarvic
