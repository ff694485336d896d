// Method references: a method bound to its object, as a function value for event
// properties and procedural targets.
#include <algorithm>

#include "compiler/actions/action_codes.h"
#include "compiler/actions/push.h"
#include "compiler/codegen/code_emitter.h"
#include "compiler/movie/swf_encoding.h"

namespace tarvic {

namespace {

Bytes Op(std::uint8_t code) { return Bytes(1, static_cast<char>(code)); }

}  // namespace

Bytes TCodeEmitter::CompileMethodReference(TPrototype* type) {
    if (C.Kind != tk::Ident && !IsSymbolKind(C.Kind)) C.Error("C4282", "Method expected");
    if (C.Kind == tk::Ident && C.IsKeywordToken(tk::Self) && C.Frame->Class) {
        // Self.Method binds the current object, as the bare method name does.
        C.NextToken();
        C.Expect(tk::Dot);
        TMethod* m = AsRoutine(C.RequireMember(C.Frame->Class));
        if (!m) C.Error("C4131", "Method expected");
        C.Reference(m);
        return CompileClosure(type, m, nullptr);
    }
    const std::string written = C.RawText;
    const TFound found = C.Lookup();
    switch (found.Kind) {
    case tk::Variable: {
        auto* v = static_cast<TVariable*>(found.Symbol);
        C.NextToken();
        C.Reference(v);
        TInstance r;
        VariableInstance(v, r);
        if (!AsRoutine(r.DataType)) C.Error("C4131", "Method expected");
        return Joined({r.ReadPrefix});
    }
    case tk::Routine: {
        auto* m = static_cast<TMethod*>(found.Symbol);
        if (!m->OwnerClass) C.Error("C4140", "Object method expected");
        C.NextToken();
        C.Reference(m);
        return CompileClosure(type, m, nullptr);
    }
    default: C.Error("C4279", "Unexpected ident " + written);
    }
}

Bytes TCodeEmitter::CompileClosure(TPrototype* type, TMethod* method, const Bytes* object) {
    C.Reference(method);
    const int p = type->ParamCount;
    const int m = method->Prototype->ParamCount;
    const bool sender = m != p;
    if (sender) {
        if (m != p + 1) C.Error("C3328", "Incompatibles types");
        TParameter* first = method->Prototype->ParamsInOrder().front();
        if (first->Name != "SENDER") C.Error("C3330", "Sender expected");
        TSymbol* t = first->ParamType;
        if (!C.IsClassLike(t) && !AsClass(ResolveAlias(t))) C.Error("C3330", "Sender have to be an object");
    }
    const std::string capture = "$" + std::to_string(ClosureCounter);
    const Bytes captureCode = C.PushString(capture) + (object ? *object : PushRegister(1)) + Op(act::DefineLocal);
    const Bytes read = C.State.Pool.GetVariableCode(capture);
    ++ClosureCounter;

    const std::vector<TParameter*> params = type->ParamsInOrder();
    // The closure's own frame: parameters from register 1, or from 2 when register 1 holds
    // the object that fired the event. Counted by position, whatever the target's numbering.
    auto closureRegister = [&](const TParameter* q) {
        const auto at = static_cast<int>(std::find(params.begin(), params.end(), q) - params.begin());
        return sender ? at + 2 : at + 1;
    };
    Bytes pushes;
    for (auto it = params.rbegin(); it != params.rend(); ++it)
        pushes += PushRegister(static_cast<std::uint8_t>(closureRegister(*it)));
    if (sender) pushes += PushRegister(1);
    Bytes body = Joined({pushes, PushInteger(m), read, C.PushString(method->MemberName)}) + Op(act::CallMethod);
    // A type with var parameters gets them back as its methods give them: the method's answer
    // is kept in the register after the parameters and the closure returns the type's array.
    const bool passesBack = !WrittenBackParams(type).empty();
    const int kept = p + (sender ? 2 : 1);
    if (passesBack) body += StoreRegister(static_cast<std::uint8_t>(kept)) + Op(act::Pop) +
                            ClosurePackCode(type, method, kept, sender, closureRegister);
    else body += Op(act::Pop);
    if (body.size() > 65535) C.Error("C3082", "Function too long");

    Bytes payload(1, '\0');
    payload += SwfWord(p);
    payload += static_cast<char>(kept + (passesBack ? 1 : 0));
    payload += SwfWord(sender ? act::FlagsPreloadThisSuper : act::FlagsSuppressAll);
    for (const TParameter* q : params) {
        payload += static_cast<char>(closureRegister(q));
        payload += q->MovieName + '\0';
    }
    payload += SwfWord(static_cast<std::int64_t>(body.size()));
    return captureCode + ActionRecord(act::DefineFunction2, payload) + body;
}

}  // namespace tarvic
