// `var` parameters of values the player copies (numbers, strings, Booleans, enumerations, sets):
// the routine returns them with its result and the caller stores them back into its arguments.
#include <algorithm>
#include <functional>

#include "compiler/actions/action_codes.h"
#include "compiler/actions/push.h"
#include "compiler/codegen/code_emitter.h"

namespace tarvic {

namespace {

Bytes Op(std::uint8_t code) { return Bytes(1, static_cast<char>(code)); }

}  // namespace

// Objects, arrays and records are shared with the caller already; routine values keep their form.
bool TCodeEmitter::IsCopiedType(TSymbol* type) const {
    TSymbol* b = ResolveAlias(type);
    return b && !AsClass(b) && !AsArray(b) && !AsRecord(b) && !AsPrototype(b) && b != C.State.Types.Object;
}

std::vector<TParameter*> TCodeEmitter::WrittenBackParams(const TPrototype* prototype) const {
    std::vector<TParameter*> params;
    for (TParameter* p : prototype->ParamsInOrder())
        if (p->VarIndex > 0 && IsCopiedType(p->ParamType)) params.push_back(p);
    return params;
}

// Constructors return their object, and the player's routines know nothing of the array.
std::vector<TParameter*> TCodeEmitter::WrittenBackParams(const TMethod* routine) const {
    if (!routine || !routine->Prototype || routine->IsConstructor || routine->IsExternalRoutine ||
        (routine->OwnerClass && routine->OwnerClass->IsExternal))
        return {};
    return WrittenBackParams(routine->Prototype);
}

// What a closure of a procedural type with written-back parameters returns, as a method of
// that type would: the array [result, its var parameters...] built from the method's own
// array (kept in register `kept`) or, for a parameter the method does not pass back, from the
// closure's register. `registerOf` gives a parameter's closure register.
Bytes TCodeEmitter::ClosurePackCode(const TPrototype* type, const TMethod* method, int kept, bool sender,
                                    const std::function<int(const TParameter*)>& registerOf) {
    const std::vector<TParameter*> back = WrittenBackParams(type);
    const std::vector<TParameter*> params = type->ParamsInOrder();
    const std::vector<TParameter*> methodParams = method->Prototype->ParamsInOrder();
    const std::vector<TParameter*> methodBack = WrittenBackParams(method);
    const auto keptRegister = PushRegister(static_cast<std::uint8_t>(kept));
    auto element = [&](int slot) { return Joined({keptRegister, PushInteger(slot)}) + Op(act::GetMember); };
    Bytes code;
    for (auto it = back.rbegin(); it != back.rend(); ++it) {
        const auto at = static_cast<std::size_t>(std::find(params.begin(), params.end(), *it) - params.begin());
        const TParameter* own = methodParams[at + (sender ? 1 : 0)];
        const auto slot = std::find(methodBack.begin(), methodBack.end(), own);
        code += slot != methodBack.end() ? element(static_cast<int>(slot - methodBack.begin()) + 1)
                                         : PushRegister(static_cast<std::uint8_t>(registerOf(*it)));
    }
    code += methodBack.empty() ? keptRegister : element(0);
    code += PushInteger(static_cast<std::int32_t>(back.size() + 1));
    return Joined({code}) + Op(act::InitArray) + Op(act::Return);
}

// The routine ends by returning the array [result, first var parameter, second, ...].
Bytes TCodeEmitter::VarExitCode(TMethod* routine) {
    const std::vector<TParameter*> params = WrittenBackParams(routine);
    Bytes pushes;
    for (auto it = params.rbegin(); it != params.rend(); ++it)
        pushes += (*it)->Register ? PushRegister(static_cast<std::uint8_t>((*it)->Register))
                                  : C.State.Pool.GetVariableCode((*it)->MovieName);
    TVariable* result = routine->Prototype->ResultVar;
    pushes += result ? PushRegister(static_cast<std::uint8_t>(result->Register)) : PushUndefined();
    pushes += PushInteger(static_cast<std::int32_t>(params.size() + 1));
    return Joined({pushes}) + Op(act::InitArray) + Op(act::Return);
}

// A designator passed to a written-back parameter: its value now, and where the value goes back.
Bytes TCodeEmitter::VarArgument(TParameter* p, std::vector<TWriteBack>& writeBacks, int slot) {
    const bool named = C.Kind == tk::Ident || IsSymbolKind(C.Kind);
    const TTokenKind kind = named ? C.Lookup().Kind : TTokenKind{tk::Ident};
    if (kind != tk::Variable && kind != tk::Parameter && kind != tk::PropertySym) return CompileValueFor(p->ParamType);
    TInstance r;
    CompileInstance(r);
    if (C.Kind != tk::Comma && C.Kind != tk::RParen) C.Error("C1675", "Variable expected");
    CheckArgumentType(p->ParamType, r.DataType);
    if (auto* v = AsVariable(r.Symbol)) v->IsAssigned = true;
    Bytes value = r.ReadCode();
    if (r.Assignable) writeBacks.push_back(TWriteBack{slot, std::move(r)});
    return value;
}

// The checks that CompileValueFor makes of an expression, made of a designator's type.
void TCodeEmitter::CheckArgumentType(TSymbol* type, TSymbol* got) {
    TSymbol* b = ResolveAlias(type);
    TSymbol* g = ResolveAlias(got);
    const TBaseTypes& t = C.State.Types;
    if (b == t.String) {
        if (g != t.String && g != t.Char && g != t.Variant) C.Error("C2246", "String expected");
    } else if (b == t.Integer) {
        if (g != t.Integer) C.Error("C2513", "Integer expected");
    } else if (AsSetOf(b)) {
        if (g != b) C.Error("C3178", "Invalid type");
    } else if (b == t.Double) {
        if (!C.IsNumeric(g)) C.Error("C2270", "Integer or Double expected");
    } else if (b == t.Boolean) {
        if (g != t.Boolean) C.Error("C2359", "Boolean expected");
    } else if (g != b && !(C.IsNumeric(g) && C.IsNumeric(b)) && b != t.Variant) {
        C.Error("C2579", (b ? b->Name : std::string()) + " expected");
    }
}

// Where each argument goes back is worked out before the call (its prefix stays on the stack
// under the call), so the call cannot move it. The call leaves the routine's array, which is
// kept in a local of its own; the arguments take their elements back, the last one first, and
// element 0, the result, is what the call gives.
Bytes TCodeEmitter::WriteBackCode(const Bytes& call, const std::vector<TWriteBack>& writeBacks) {
    const std::string pack = "$v" + std::to_string(VarCallCounter++);
    const Bytes read = C.State.Pool.GetVariableCode(pack);
    Bytes prefixes;
    for (const TWriteBack& w : writeBacks) prefixes += w.Target.AssignPrefix;
    Bytes code = Joined({prefixes, C.PushString(pack), call}) + Op(act::DefineLocal);
    for (auto w = writeBacks.rbegin(); w != writeBacks.rend(); ++w)
        code += Joined({read, PushInteger(w->Slot), Op(act::GetMember), w->Target.SetSuffix});
    return code + Joined({read, PushInteger(0)}) + Op(act::GetMember);
}

}  // namespace tarvic
