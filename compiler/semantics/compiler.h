// One compiler reads one file: the program, a unit, or (without text) the System unit.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "compiler/actions/action_writer.h"
#include "compiler/semantics/code_generator.h"
#include "compiler/semantics/expression.h"
#include "compiler/semantics/compile_state.h"
#include "compiler/source/scanner.h"
#include "compiler/switches/media_switches.h"

namespace tarvic {

// How far a unit's text has been compiled: a unit used back while its implementation is
// being compiled sees its interface and is not compiled again.
enum class TUnitState : std::uint8_t { Unread, Interface, Implementation, Compiled };

// What a name lookup found: the symbol and its kind, or no symbol and the token's own kind.
struct TFound {
    TSymbol* Symbol = nullptr;
    TTokenKind Kind;
};

// One routine body being compiled, linked to the body around it (the program's or a unit's
// own frame at the bottom). A new frame starts with the enclosing one's routine, class and
// exit sequence, which each body replaces where its text reaches that point, and outside
// every with, case and assignment.
struct TRoutineFrame {
    TRoutineFrame* Enclosing = nullptr;
    TMethod* Routine = nullptr;
    TClassDef* Class = nullptr;
    Bytes ExitSequence;  // what `exit` runs; empty where `exit` is refused
    // Where names are declared and looked up from: the body's scope, or a class's, a record's
    // or a with's inside it; the file's own scope in the frame at the bottom.
    TScope* CurrentScope = nullptr;
    // The item that the code and the references being read go into: the body's own; in the
    // frame at the bottom, the head of the movie's main code, which the program's text and
    // the text of the units it uses continue in the order they are read.
    TCodeItem* CodeItem = nullptr;
    // The declared type of the assignment whose right-hand side is being read, else null: a
    // method named there becomes a closure of that type.
    TSymbol* TargetType = nullptr;
    // The statements around the one being read; a body starts outside every with and case.
    int WithDepth = 0;
    // One entry a with designator, innermost last: the variable that keeps its object once a
    // member of it is written (empty while none is).
    std::vector<std::string> WithCaptures;
    int CaseDepth = 0;  // case statements whose selector is on the stack around the current statement
    TInstance* WithInstance = nullptr;
    TScope* WithVariantScope = nullptr;  // the empty scope of the innermost with over a Variant
    // The body's code, written statement by statement as the body is read.
    TActionWriter Writer;
};

// The front end of one file: it reads the declarations, and hands the bodies, statements and
// expressions they hold to code generation (State.CodeGen), the layer above it.
class TCompiler : public TParser {
public:
    TCompiler(std::unique_ptr<TSourceProvider> provider, TCompileState& state);
    ~TCompiler() override;

    // A provider for a unit's file from the environment's open files, or nothing.
    virtual std::unique_ptr<TSourceProvider> FindUnitSource(const std::string& fileName);

    // The program driver: reads the program and leaves the movie's file image in Output.
    void Compile(bool debug);
    // One run of the declaration dispatcher; returns at `begin` or `end`.
    void CompileDeclarations();
    std::string GeneratedName(char kind, const std::string& readable);
    // Writes Output to path; MoviePath is where a movie goes unless the caller says otherwise.
    void WriteMovie(const std::string& path) const;
    std::string MoviePath() const { return OutputName + ".swf"; }
    // Set when the file was a unit and has been checked: the place just after its end.
    std::optional<TPosition> CheckedAt;

    // Units. A unit's text continues the movie's main code from mainCode, the user's item
    // when it is read, and gives back the item the user goes on with.
    void AddUsedUnit(TCompiler& unit);
    void CompileInterface();
    TCodeItem* CompileImplementation(TCodeItem* mainCode);
    void CompileUsedImplementations();
    void CompileUses();
    void UseUnit(const std::string& name, const std::string& fileName);
    TCodeItem* CompileUnit(const std::string& expected, TCodeItem* mainCode);

    // Puts a symbol at the front of the current scope; the compiler owns it.
    TSymbol* Declare(std::unique_ptr<TSymbol> symbol);
    TDeclPosition SymbolPosition() const;  // as AfterToken gives it
    TDeclPosition TokenMark() const;       // as TokenPosition gives it

    TCompileState& State;
    std::string OutputName;
    std::unique_ptr<TCompiler> NextCompiler;
    TUnit* UsedUnits = nullptr;
    Bytes Output;
    std::string NamePrefix;
    int NameCounter = 0;
    std::string UnitName;
    std::string UpperName;
    TSymbol* InterfaceSymbols = nullptr;
    TUnitState UnitState = TUnitState::Unread;
    TScope Scope;

    // The switches of media and exports, which the scanner hands on.
    TMediaSwitches MediaSwitches;
    std::unique_ptr<TCodeEmitterBase> Emitter;  // code generation's part of this compiler

    // Names and scopes.
    // Also marks the current token with what it names, for the checks that read it later.
    TFound Lookup(TScope* start = nullptr);
    TSymbol* TokenSymbol = nullptr;  // what the current token names, once a lookup marked it
    TSymbol* FindMember(TSymbol* first, bool consume);
    TSymbol* FindMember(const TScope& members, bool consume);
    TSymbol* RequireMember(TClassDef* cls);
    // The member named by the current token in the nearest ancestor that has one.
    TSymbol* FindInherited(TClassDef* cls, TClassDef** owner = nullptr);
    void Reference(TSymbol* symbol);  // records a use in the current code item
    Bytes PushString(const Bytes& s) { return State.Pool.PushString(s); }

    // Declarations.
    void CompileConstDeclaration();
    TConstantValue ConstExpression();
    std::int32_t ConstInteger();
    Bytes CompileArrayItems(TArray* type);
    Bytes CompileVarDeclaration(TSymbol* owner, bool local);
    void CompileTypeDeclaration();
    TSymbol* ReadType();
    Bytes ArrayInitCode(TArray* type);
    Bytes InitialValueCode(TSymbol* type);
    TPrototype* CompileProceduralType(const std::string& name, bool isProcedure);

    // Types.
    bool IsNumeric(TSymbol* type) const;
    bool IsClassLike(TSymbol* type) const;
    std::int64_t FullMask(TSet* enumeration) const;

    // Routines and classes.
    TMethod* CompileRoutineHeader(TClassDef* owner, bool isProcedure, bool isConstructor);
    void CompileSignature(TMethod* m, TClassDef* owner, bool isProcedure);
    TParameter* CompileParameterGroup(TPrototype* prototype, TScope* scope, bool externalMethod);
    // Parameter groups separated by `;` up to and with the closing token, the opening one read.
    void CompileParameterGroups(TPrototype* prototype, TScope* scope, bool externalMethod, TTokenKind close);
    void CompleteEarlierHeader(TMethod* routine);
    void CompileInterfaceRoutine(bool isProcedure);
    void CompileExternalRoutine(TMethod* routine);
    void CompileMethodAlias(TMethod* constructor);
    void CompileAlternateName(TMethod* method);
    void CheckParameterRepeat(TMethod* routine);
    void CheckResultRepeat(TMethod* routine);
    void CompileTypeDeclarationClass(const std::string& spelling, const std::string& name, bool external);
    void CompileExternalClass(const std::string& spelling, const std::string& name);
    void CompileUserClass(const std::string& spelling, const std::string& name);
    void CompileExternalBody(TClassDef* cls);
    void CompileUserBody(TClassDef* cls);
    void CompileExternalProperty(TClassDef* cls, bool isClassProperty);
    TProperty* CompileUserProperty(TClassDef* cls);
    void CompleteForwardClass(TClassDef* cls);
    TClassDef* ReadClassType();
    // Makes parent the class's parent; a parent that descends from the class is refused at.
    void SetParentClass(TClassDef* cls, TClassDef* parent, const TPosition& at);
    void CheckForwardClasses();
    void CheckMethodBodies();
    void ApplyVirtualRules(TClassDef* cls, TMethod* method);
    // The readable member name of a method or field of cls named as the current token: the
    // name, or one of its own when an ancestor has a member of that name, since a member is
    // bound by the declared type of its object. Event handlers keep their names.
    std::string OwnMemberName(TClassDef* cls);
    bool HasExternalAncestor(const TClassDef* cls) const;
    bool IsFactoryClass(const TClassDef* cls) const;

    // Reading state.
    int Nesting = 0;  // expressions, statements and types being read one inside another
    TRoutineFrame MainFrame;
    TRoutineFrame* Frame = &MainFrame;

protected:
    bool TokenSymbolDeclaredHere() const override;

private:
    // Reads a part of this compiler's text: a TokenError met below the scanner is raised at
    // the token being read.
    template <typename F>
    void RaisingAtToken(F&& read) {
        try {
            read();
        } catch (const TokenError& e) {
            Error(e.Code, e.what());
        }
    }
    void FirstToken();
    void CompileUnitCheck();
    void CompileProgramHeader();
    void CompileMainBody();
    void CompileMainStatements();
    Bytes KeptCode();
    void AssembleMovie(bool debug);
    TSymbol* NewAnonymous(std::unique_ptr<TSymbol> type);
    Bytes RecordFieldGroup(TRecord* record);
    TSymbol* ReadEnumeration();

    std::vector<std::unique_ptr<TSymbol>> OwnedSymbols;
};

// How deeply expressions, statements and types may nest: the compiler reads them by
// recursion, so a deeper text is refused instead of exhausting the stack.
inline constexpr int MaxNesting = 400;

class TNestingGuard {
public:
    explicit TNestingGuard(TCompiler& c) : C(c) {
        if (++C.Nesting > MaxNesting) Refuse();
    }
    ~TNestingGuard() { --C.Nesting; }
    TNestingGuard(const TNestingGuard&) = delete;
    TNestingGuard& operator=(const TNestingGuard&) = delete;

private:
    [[noreturn]] void Refuse();  // out of line: every level passes the guard, hardly any fails
    TCompiler& C;
};

// Gives a place of the compile's state (the current scope or compiler, the expected type)
// a value while a part of the text is read, and puts the value before it back when that
// part ends, read or refused.
template <typename T>
class TPutBack {
public:
    TPutBack(T& place, T value) : Place(place), Before(place) { place = value; }
    ~TPutBack() { Place = Before; }
    TPutBack(const TPutBack&) = delete;
    TPutBack& operator=(const TPutBack&) = delete;

private:
    T& Place;
    const T Before;
};

// Reads a declaration whose code is an item of its own (a class, a global variable, a typed
// array constant): the item is the frame's while the declaration is read, and the code after
// it goes into a new item that continues the one before (or, when the declaration is refused,
// the one before is the frame's again).
class TCodeItemGuard {
public:
    TCodeItemGuard(TCompiler& c, TCodeItem* item);
    ~TCodeItemGuard();
    TCodeItemGuard(const TCodeItemGuard&) = delete;
    TCodeItemGuard& operator=(const TCodeItemGuard&) = delete;

private:
    TCompiler& C;
    TCodeItem* const Before;
    const int Unwinding;  // exceptions in flight when opened
};

// Opens a routine body's frame over the current one, in the body's scope and code item;
// closing it goes back to the enclosing frame, whose code goes on in a new item.
class TRoutineFrameGuard {
public:
    TRoutineFrameGuard(TCompiler& c, TScope* scope, TCodeItem* item);
    ~TRoutineFrameGuard();
    TRoutineFrameGuard(const TRoutineFrameGuard&) = delete;
    TRoutineFrameGuard& operator=(const TRoutineFrameGuard&) = delete;

private:
    TCompiler& C;
    TRoutineFrame Frame;
    int Unwinding;  // exceptions in flight when opened: a body that fails starts no new item
    int Body = -1;  // the body's entry among the index's notes, when they are taken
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

// A name among the interface symbols of a unit.
TSymbol* FindInInterface(const TCompiler& unit, const TName& name);

// The reachability walk: marks the item and everything it reaches; warns about globals
// that kept code reads but nothing ever assigns.
void MarkUsed(TCompileState& state, TCodeItem* item);

}  // namespace tarvic
