// What the front end has code generation do. The front end reads the declarations and
// hands each body, statement, expression and generated routine they hold to the generator
// the compile was given: code generation is the layer above it, which it does not link to.
#pragma once

#include "compiler/semantics/expression.h"

namespace tarvic {

class TCompiler;

// Code generation's own part of one compiler, which it makes at its first call for the
// compiler and keeps there (the compiler holds it and does not look inside).
class TCodeEmitterBase {
public:
    virtual ~TCodeEmitterBase() = default;
};

class TCodeGenerator {
public:
    virtual ~TCodeGenerator() = default;

    // Statements and expressions at the compiler's current token; a statement is written
    // into the writer of the compiler's current frame.
    virtual void CompileStatement(TCompiler& c) const = 0;
    virtual TExpression CompileExpression(TCompiler& c) const = 0;
    // A value that must be a string, an Integer (else refused with code) or a number.
    virtual Bytes ExpectString(TCompiler& c) const = 0;
    virtual Bytes ExpectInteger(TCompiler& c, const char* code) const = 0;
    virtual Bytes ExpectNumber(TCompiler& c) const = 0;

    // The bodies of routines, methods and constructors, after their headers.
    virtual void CompileRoutine(TCompiler& c, bool isProcedure) const = 0;
    virtual void CompileMethodBody(TCompiler& c, TClassDef* cls, bool isProcedure) const = 0;
    virtual void CompileConstructorBody(TCompiler& c) const = 0;

    // A class's generated constructors and its finished code.
    virtual TMethod* GenerateConstructor(TCompiler& c, TClassDef* cls) const = 0;
    virtual void DefaultConstructor(TCompiler& c, TClassDef* cls) const = 0;
    virtual Bytes CompleteClassCode(TCompiler& c, TClassDef* cls) const = 0;

    // The object a member of the current class is read from, and a variable's store.
    virtual TImplicitObject ImplicitObject(TCompiler& c) const = 0;
    virtual Bytes StoreVariableCode(TCompiler& c, TVariable* v, const Bytes& value) const = 0;
};

}  // namespace tarvic
