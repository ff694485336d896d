// Values compiled for a known type: arguments, assigned values, literals, loop bounds.
#include "compiler/actions/action_codes.h"
#include "compiler/actions/push.h"
#include "compiler/semantics/compiler.h"

namespace tarvic {

namespace {

Bytes Op(std::uint8_t code) { return Bytes(1, static_cast<char>(code)); }

}  // namespace

Bytes TCompiler::CompileValueFor(TSymbol* type) {
    TSymbol* b = ResolveAlias(type);
    const TBaseTypes& t = State.Types;
    if (TArray* array = AsArray(b); array && Kind == tk::LBracket) return ArrayLiteral(array);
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
    const bool baseTypesMatch = x && y && (x == y || (IsNumeric(x) && IsNumeric(y)));
    if (got == b || (AsArray(got) && AsArray(b)) || baseTypesMatch || b == t.Variant) return std::move(e.Code);
    Error("C2579", (b ? b->Name : std::string()) + " expected");
}

Bytes TCompiler::ExpectString() {
    if (IsKeywordToken(tk::Nil) && Kind == tk::Ident) {
        NextToken();
        return PushNull();
    }
    TExpression e = CompileExpression();
    if (e.DataType != State.Types.String && e.DataType != State.Types.Char && e.DataType != State.Types.Variant)
        Error("C2246", "String expected");
    return std::move(e.Code);
}

Bytes TCompiler::ExpectInteger(const char* code) {
    TExpression e = CompileExpression();
    if (ResolveAlias(e.DataType) != State.Types.Integer) Error(code, "Integer expected");
    return std::move(e.Code);
}

Bytes TCompiler::ExpectNumber() {
    TExpression e = CompileExpression();
    if (!IsNumeric(e.DataType)) Error("C2270", "Integer or Double expected");
    return std::move(e.Code);
}

Bytes TCompiler::ExpectBoolean() {
    TExpression e = CompileExpression();
    if (e.DataType != State.Types.Boolean) Error("C2359", "Boolean expected");
    return std::move(e.Code);
}

Bytes TCompiler::ExpectSet(TSetOf* type) {
    if (Accept(tk::LBracket))
        return PushInteger(static_cast<std::int32_t>(static_cast<std::uint32_t>(SetLiteralMask(type->BaseEnum))));
    TExpression e = CompileExpression();
    if (ResolveAlias(e.DataType) != type) Error("C3178", "Invalid type");
    return std::move(e.Code);
}

Bytes TCompiler::ExpectObject() {
    if (Kind == tk::Ident && IsKeywordToken(tk::Nil)) {
        NextToken();
        return PushNull();
    }
    if (Kind == tk::Ident && IsKeywordToken(tk::Self)) {
        if (!Frame->Class) Error("C2736", "Self outside a class method");
        NextToken();
        return PushRegister(1);
    }
    if (Kind == tk::LBracket) return CompileSetOrObjectLiteral().Code;
    TInstance r;
    CompileInstance(r);
    while (Accept(tk::Dot)) {
        TClassDef* cls = AsClass(ResolveAlias(r.DataType));
        if (!cls) Error("C2476", "Class expected");
        TSymbol* member = RequireMember(cls);
        auto* field = AsVariable(member);
        if (!field) Error("C2484", std::string("Unexpected ") + SymbolClassName(member));
        r.ReadPrefix = r.ReadCode() + PushString(field->MovieName);
        r.GetSuffix = Op(act::GetMember);
        r.DataType = field->VarType;
    }
    return r.ReadCode();
}

Bytes TCompiler::ExpectRoutineValue() {
    const TFound found = Lookup();
    if (found.Kind != tk::Routine) Error("C2492", "Method expected");
    auto* routine = static_cast<TMethod*>(found.Symbol);
    Reference(routine);
    const Bytes member = State.Pool.GetMemberCode(routine->MovieName);  // the pool takes the name first
    const Bytes code = Joined({ImplicitObjectCode(), member});
    NextToken();
    return code;
}

Bytes TCompiler::ArrayLiteral(TArray* type) {
    Expect(tk::LBracket);
    std::vector<Bytes> elements;
    int count = 0;
    while (!Accept(tk::RBracket)) {
        elements.push_back(CompileValueFor(type->ElementType));
        ++count;
        if (Kind != tk::RBracket) Expect(tk::Comma);
    }
    if (!type->IsOpen) {
        const std::int64_t wanted = std::int64_t{type->High} - type->Low + 1;
        if (count < wanted) Error("C2513", "Not enough items");
        if (count > wanted) Error("C2514", "Too many items");
    }
    TActionWriter w;
    for (auto it = elements.rbegin(); it != elements.rend(); ++it) w.Join(*it);
    w.Join(PushInteger(count));
    w.Op(act::InitArray);
    return w.Take();
}

Bytes TCompiler::CompileAssignedValue(TSymbol* type) {
    TSymbol* resolved = ResolveAlias(type);
    if (AsClass(resolved)) {
        const TFound found = Kind == tk::Ident || IsSymbolKind(Kind) ? Lookup() : TFound{nullptr, Kind};
        if (found.Kind == tk::ClassSym) {
            auto* cls = static_cast<TClassDef*>(found.Symbol);
            NextToken();
            TInstance r;
            ClassInstance(cls, r);
            return Joined({r.ReadPrefix, r.GetSuffix});
        }
        TExpression e = CompileExpression();
        if (e.DataType != type && e.DataType != resolved && e.DataType != State.Types.Object)
            Error("C2738", "Type mismatch");
        return std::move(e.Code);
    }
    if (TPrototype* prototype = AsPrototype(resolved)) return CompileMethodReference(prototype);
    return CompileValueFor(type);
}

}  // namespace tarvic
