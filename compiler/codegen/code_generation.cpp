#include "compiler/codegen/code_generation.h"

#include "compiler/semantics/compiler.h"

namespace tarvic {

namespace {

// Each entry is the compiler's own routine of code generation.
class TCodeGeneration final : public TCodeGenerator {
public:
    void CompileStatement(TCompiler& c) const override { c.CompileStatement(); }
    TExpression CompileExpression(TCompiler& c) const override { return c.CompileExpression(); }
    Bytes ExpectString(TCompiler& c) const override { return c.ExpectString(); }
    Bytes ExpectInteger(TCompiler& c, const char* code) const override { return c.ExpectInteger(code); }
    Bytes ExpectNumber(TCompiler& c) const override { return c.ExpectNumber(); }
    void CompileRoutine(TCompiler& c, bool isProcedure) const override { c.CompileRoutine(isProcedure); }
    void CompileMethodBody(TCompiler& c, TClassDef* cls, bool isProcedure) const override {
        c.CompileMethodBody(cls, isProcedure);
    }
    void CompileConstructorBody(TCompiler& c) const override { c.CompileConstructorBody(); }
    TMethod* GenerateConstructor(TCompiler& c, TClassDef* cls) const override { return c.GenerateConstructor(cls); }
    void DefaultConstructor(TCompiler& c, TClassDef* cls) const override { c.DefaultConstructor(cls); }
    Bytes CompleteClassCode(TCompiler& c, TClassDef* cls) const override { return c.CompleteClassCode(cls); }
    Bytes ImplicitObjectCode(TCompiler& c) const override { return c.ImplicitObjectCode(); }
    Bytes StoreVariableCode(TCompiler& c, TVariable* v, const Bytes& value) const override {
        return c.StoreVariableCode(v, value);
    }
};

}  // namespace

const TCodeGenerator& CodeGeneration() {
    static const TCodeGeneration generation;
    return generation;
}

}  // namespace tarvic
