#include "compiler/codegen/code_generation.h"

#include "compiler/codegen/code_emitter.h"

namespace tarvic {

namespace {

// The emitter of the compiler, made at code generation's first call for it.
TCodeEmitter& EmitterOf(TCompiler& c) {
    if (!c.Emitter) c.Emitter = std::make_unique<TCodeEmitter>(c);
    return static_cast<TCodeEmitter&>(*c.Emitter);
}

// Each entry has the compiler's emitter do it.
class TCodeGeneration final : public TCodeGenerator {
public:
    void CompileStatement(TCompiler& c) const override { EmitterOf(c).CompileStatement(); }
    TExpression CompileExpression(TCompiler& c) const override { return EmitterOf(c).CompileExpression(); }
    Bytes ExpectString(TCompiler& c) const override { return EmitterOf(c).ExpectString(); }
    Bytes ExpectInteger(TCompiler& c, const char* code) const override {
        return EmitterOf(c).ExpectInteger(code);
    }
    Bytes ExpectNumber(TCompiler& c) const override { return EmitterOf(c).ExpectNumber(); }
    void CompileRoutine(TCompiler& c, bool isProcedure) const override {
        EmitterOf(c).CompileRoutine(isProcedure);
    }
    void CompileMethodBody(TCompiler& c, TClassDef* cls, bool isProcedure) const override {
        EmitterOf(c).CompileMethodBody(cls, isProcedure);
    }
    void CompileConstructorBody(TCompiler& c) const override { EmitterOf(c).CompileConstructorBody(); }
    TMethod* GenerateConstructor(TCompiler& c, TClassDef* cls) const override {
        return EmitterOf(c).GenerateConstructor(cls);
    }
    void DefaultConstructor(TCompiler& c, TClassDef* cls) const override {
        EmitterOf(c).DefaultConstructor(cls);
    }
    Bytes CompleteClassCode(TCompiler& c, TClassDef* cls) const override {
        return EmitterOf(c).CompleteClassCode(cls);
    }
    TImplicitObject ImplicitObject(TCompiler& c) const override { return EmitterOf(c).ImplicitObject(); }
    Bytes StoreVariableCode(TCompiler& c, TVariable* v, const Bytes& value) const override {
        return EmitterOf(c).StoreVariableCode(v, value);
    }
};

}  // namespace

const TCodeGenerator& CodeGeneration() {
    static const TCodeGeneration generation;
    return generation;
}

}  // namespace tarvic
