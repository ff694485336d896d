// Code generation for one compiler: the code of the statements, expressions, bodies and
// classes of its text. The emitter reads at the compiler's token and calls the front end's
// routines through it (the scanner, lookups and declarations, types, the routine frames);
// the front end reaches the emitter only through the compile's TCodeGenerator.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "compiler/actions/action_writer.h"
#include "compiler/semantics/compiler.h"

namespace tarvic {

class TCodeEmitter final : public TCodeEmitterBase {
public:
    explicit TCodeEmitter(TCompiler& c) : C(c) {}
    TCodeEmitter(const TCodeEmitter&) = delete;
    TCodeEmitter& operator=(const TCodeEmitter&) = delete;

    // Expressions.
    TExpression CompileExpression();
    TExpression CompileSimpleExpression();
    TExpression CompileTerm();
    TExpression CompileFactor();
    TExpression CompileBuiltin(TTokenKind keyword);
    void CompileSelectors(TExpression& e);

    // Designators and calls.
    TImplicitObject ImplicitObject();
    Bytes MethodObjectCode();
    void CompileInstance(TInstance& r);
    void VariableInstance(TVariable* v, TInstance& r, bool selectors = true);
    Bytes VariableReadCode(TVariable* v);
    void ParameterInstance(TParameter* p, TInstance& r);
    void CompileInstanceSelectors(TInstance& r);
    Bytes CallByName(TMethod* routine);
    Bytes CompileCall(TMethod* routine, const Bytes* object);
    Bytes CompileArguments(TPrototype* prototype, int& count, const TMethod* routine = nullptr,
                           std::vector<TWriteBack>* writeBacks = nullptr);
    // The arguments after a name that stays the one the code after them is for: their own
    // lookups leave the place where that name was found (C.Depth) as it was.
    Bytes CompileArgumentsAfterName(TPrototype* prototype, int& count);
    // An indexed property's arguments: in brackets (`Items[i]`), or in parentheses as a call's,
    // so that what follows them is not read as part of the last one; else from the current
    // token on.
    Bytes IndexArguments(TPrototype* prototype, int& count);
    bool IsCopiedType(TSymbol* type) const;
    std::vector<TParameter*> WrittenBackParams(const TMethod* routine) const;
    std::vector<TParameter*> WrittenBackParams(const TPrototype* prototype) const;
    Bytes ClosurePackCode(const TPrototype* type, const TMethod* method, int kept, bool sender,
                          const std::function<int(const TParameter*)>& registerOf);
    Bytes VarExitCode(TMethod* routine);
    Bytes VarArgument(TParameter* p, std::vector<TWriteBack>& writeBacks, int slot);
    void CheckArgumentType(TSymbol* type, TSymbol* got);
    Bytes WriteBackCode(const Bytes& call, const std::vector<TWriteBack>& writeBacks);
    Bytes DefaultArguments(const TPrototype* prototype, int& count);
    Bytes CompileArrayIndices(TArray*& type);
    Bytes ConstantCode(const TConstantValue& value);
    Bytes StoreVariableCode(TVariable* v, const Bytes& value);

    // Typed values.
    Bytes CompileValueFor(TSymbol* type);
    Bytes ExpectString();
    Bytes ExpectInteger(const char* code = "C2513");
    Bytes ExpectNumber();
    Bytes ExpectBoolean();
    Bytes ExpectSet(TSetOf* type);
    Bytes ExpectObject();
    Bytes ExpectRoutineValue();
    Bytes ArrayLiteral(TArray* type);
    Bytes CompileAssignedValue(TSymbol* type);
    std::int64_t SetLiteralMask(TSet* enumeration);

    // Statements, written into C.Frame->Writer.
    void CompileStatement();
    void CompileStatementCode();
    void CompileCompound();
    void CompileIf();
    void CompileWhile();
    void CompileRepeat();
    void CompileFor();
    void CompileCase();
    void CompileWith();
    void CompileWithMember();
    void CompileNamedStatement();
    void CompleteAssignmentOrCall(TInstance& r);
    void CompileIncDec(bool inc);
    void CompileIncludeExclude(bool include);
    void CompileTrace();
    void CompileSort();
    void CompileExit();
    void CompileSelfStatement();
    void WriteCall(const Bytes& call);

    // Routines and classes.
    void CompileRoutine(bool isProcedure);
    void CompileMethodBody(TClassDef* cls, bool isProcedure);
    void CompileConstructorBody();
    void CompileBodyStatements(TMethod* routine, const char* tooLongCode, bool inheritedAllowed);
    Bytes CompileInherited(TMethod* method, const Bytes& object);
    Bytes CompileLocalVariables(TMethod* routine);
    Bytes ResultInitCode(TMethod* routine);
    Bytes ExitCode(TMethod* routine);
    Bytes FunctionRecord(const std::string& name, TMethod* routine, int extraRegisters, const Bytes& body, const char* tooLongCode, const char* message);
    TMethod* GenerateConstructor(TClassDef* cls);
    void DefaultConstructor(TClassDef* cls);
    Bytes CompleteClassCode(TClassDef* cls);
    Bytes CompileConstructorCall(TMethod* constructor);
    void PropertyInstance(TProperty* p, TInstance& r, bool implicit);
    void PlayerPropertyInstance(TProperty* p, Bytes objectAndName, TInstance& r);
    void ClassInstance(TClassDef* cls, TInstance& r);
    Bytes PropertyRead(TProperty* p, const Bytes& object);
    Bytes CompileMethodReference(TPrototype* type);
    Bytes CompileClosure(TPrototype* type, TMethod* method, const Bytes* object);
    Bytes StoreThisCode(const Bytes& value);

    // With statements.
    Bytes WithObjectCode();
    void WithMemberTarget(TInstance& r, const std::string& member);

private:
    TExpression CompileNameFactor();
    TExpression CompileSetOrObjectLiteral();
    TExpression CompileTypecast(TSymbol* type);
    Bytes BooleanToInteger(const Bytes& code);
    Bytes VariantArguments(int& count);
    void WithBody();
    struct TCaseLabel {
        Bytes Low;
        Bytes High;  // empty for a value label
    };
    void CaseTests(TActionWriter& w, std::span<const TCaseLabel> labels, TActionWriter::TLabel branch,
                   TActionWriter::TLabel next);
    // A branch written since `from` that does not reach its label is refused at its site.
    void CheckReach(TActionWriter::TBranchId from, std::span<const TDeclPosition> sites);
    void CheckReach(TActionWriter::TBranchId from, const TDeclPosition& at) { CheckReach(from, {&at, 1}); }
    [[noreturn]] void RefuseTooFar(const TDeclPosition& at);
    void CompileRoutineStatement(TMethod* routine);

    TCompiler& C;  // the compiler whose text this is the code of
    // The numbers in the names of the variables the code makes, counted per compiler in
    // reading order: the movie's names depend on them.
    int VarCallCounter = 0;      // the array a call with var arguments gives back ($v)
    int WithCaptureCounter = 0;  // the variable that keeps a with's object ($w)
    int ClosureCounter = 0;      // the object a closure keeps ($); from 0 in each constructor body
};

}  // namespace tarvic
