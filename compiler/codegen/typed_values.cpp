// Values compiled for a known type: arguments, assigned values, literals, loop bounds.
#include "compiler/actions/action_codes.h"
#include "compiler/actions/push.h"
#include "compiler/codegen/code_emitter.h"

namespace tarvic {

namespace {

Bytes Op(std::uint8_t code) { return Bytes(1, static_cast<char>(code)); }

}  // namespace

Bytes TCodeEmitter::CompileValueFor(TSymbol* type) {
    TSymbol* b = ResolveAlias(type);
    const TBaseTypes& t = C.State.Types;
    if (TArray* array = AsArray(b); array && C.Kind == tk::LBracket) return ArrayLiteral(array);
    if (b == t.String) return ExpectString();
    if (b == t.Integer) return ExpectInteger();
    if (TSetOf* set = AsSetOf(b)) return ExpectSet(set);
    if (b == t.Double) return ExpectNumber();
    if (b == t.Boolean) return ExpectBoolean();
    if (AsPrototype(b)) return ExpectRoutineValue();
    if (AsClass(b) || b == t.Object) return ExpectObject();
    TExpression e = CompileExpression();
    TSymbol* got = ResolveAlias(e.DataType);
    auto baseStep = [](TSymbol* s) {
        if (auto* alias = AsAlias(s)) s = alias->Target;
        return s && s->SymKind == tk::BaseType ? s : nullptr;
    };
    TSymbol* x = baseStep(e.DataType);
    TSymbol* y = baseStep(type);
    const bool baseTypesMatch = x && y && (x == y || (C.IsNumeric(x) && C.IsNumeric(y)));
    if (got == b || (AsArray(got) && AsArray(b)) || baseTypesMatch || b == t.Variant) return std::move(e.Code);
    C.Error("C2579", (b ? b->Name : std::string()) + " expected");
}

Bytes TCodeEmitter::ExpectString() {
    if (C.IsKeywordToken(tk::Nil) && C.Kind == tk::Ident) {
        C.NextToken();
        return PushNull();
    }
    TExpression e = CompileExpression();
    if (e.DataType != C.State.Types.String && e.DataType != C.State.Types.Char && e.DataType != C.State.Types.Variant)
        C.Error("C2246", "String expected");
    return std::move(e.Code);
}

Bytes TCodeEmitter::ExpectInteger(const char* code) {
    TExpression e = CompileExpression();
    if (ResolveAlias(e.DataType) != C.State.Types.Integer) C.Error(code, "Integer expected");
    return std::move(e.Code);
}

Bytes TCodeEmitter::ExpectNumber() {
    TExpression e = CompileExpression();
    if (!C.IsNumeric(e.DataType)) C.Error("C2270", "Integer or Double expected");
    return std::move(e.Code);
}

Bytes TCodeEmitter::ExpectBoolean() {
    TExpression e = CompileExpression();
    if (e.DataType != C.State.Types.Boolean) C.Error("C2359", "Boolean expected");
    return std::move(e.Code);
}

Bytes TCodeEmitter::ExpectSet(TSetOf* type) {
    if (C.Accept(tk::LBracket))
        return PushInteger(static_cast<std::int32_t>(static_cast<std::uint32_t>(SetLiteralMask(type->BaseEnum))));
    TExpression e = CompileExpression();
    if (ResolveAlias(e.DataType) != type) C.Error("C3178", "Invalid type");
    return std::move(e.Code);
}

Bytes TCodeEmitter::ExpectObject() {
    if (C.Kind == tk::Ident && C.IsKeywordToken(tk::Nil)) {
        C.NextToken();
        return PushNull();
    }
    if (C.Kind == tk::Ident && C.IsKeywordToken(tk::Self)) {
        if (!C.Frame->Class) C.Error("C2736", "Self outside a class method");
        C.NextToken();
        return PushRegister(1);
    }
    if (C.Kind == tk::LBracket) return CompileSetOrObjectLiteral().Code;
    TInstance r;
    CompileInstance(r);
    while (C.Accept(tk::Dot)) {
        TClassDef* cls = AsClass(ResolveAlias(r.DataType));
        if (!cls) C.Error("C2476", "Class expected");
        TSymbol* member = C.RequireMember(cls);
        auto* field = AsVariable(member);
        if (!field) C.Error("C2484", std::string("Unexpected ") + SymbolClassName(member));
        r.ReadPrefix = r.ReadCode() + C.PushString(field->MovieName);
        r.GetSuffix = Op(act::GetMember);
        r.DataType = field->VarType;
    }
    return r.ReadCode();
}

Bytes TCodeEmitter::ExpectRoutineValue() {
    const TFound found = C.Lookup();
    if (found.Kind != tk::Routine) C.Error("C2492", "Method expected");
    auto* routine = static_cast<TMethod*>(found.Symbol);
    C.Reference(routine);
    const Bytes member = C.State.Pool.GetMemberCode(routine->MovieName);  // the pool takes the name first
    const Bytes code = Joined({ImplicitObject().Code, member});
    C.NextToken();
    return code;
}

Bytes TCodeEmitter::ArrayLiteral(TArray* type) {
    C.Expect(tk::LBracket);
    std::vector<Bytes> elements;
    int count = 0;
    while (!C.Accept(tk::RBracket)) {
        elements.push_back(CompileValueFor(type->ElementType));
        ++count;
        if (C.Kind != tk::RBracket) C.Expect(tk::Comma);
    }
    if (!type->IsOpen) {
        const std::int64_t wanted = std::int64_t{type->High} - type->Low + 1;
        if (count < wanted) C.Error("C2513", "Not enough items");
        if (count > wanted) C.Error("C2514", "Too many items");
    }
    TActionWriter w;
    for (auto it = elements.rbegin(); it != elements.rend(); ++it) w.Join(*it);
    w.Join(PushInteger(count));
    w.Op(act::InitArray);
    return w.Take();
}

Bytes TCodeEmitter::CompileAssignedValue(TSymbol* type) {
    TSymbol* resolved = ResolveAlias(type);
    if (AsClass(resolved)) {
        const TFound found = C.Kind == tk::Ident || IsSymbolKind(C.Kind) ? C.Lookup() : TFound{nullptr, C.Kind};
        if (found.Kind == tk::ClassSym) {
            auto* cls = static_cast<TClassDef*>(found.Symbol);
            C.NextToken();
            TInstance r;
            ClassInstance(cls, r);
            return Joined({r.ReadPrefix, r.GetSuffix});
        }
        TExpression e = CompileExpression();
        if (e.DataType != type && e.DataType != resolved && e.DataType != C.State.Types.Object)
            C.Error("C2738", "Type mismatch");
        return std::move(e.Code);
    }
    if (TPrototype* prototype = AsPrototype(resolved)) return CompileMethodReference(prototype);
    return CompileValueFor(type);
}

}  // namespace tarvic
