// Constant declarations, the compile-time evaluator and typed array constants.
#include <cmath>

#include "compiler/actions/action_codes.h"
#include "compiler/actions/push.h"
#include "compiler/semantics/compiler.h"
#include "compiler/source/numbers.h"

namespace tarvic {

namespace {

using V = TConstantValue;

V IntegerValue(std::int64_t i) {
    V v;
    v.ValueKind = V::Integer;
    v.IntValue = i;
    return v;
}

V RealValue(long double r) {
    V v;
    v.ValueKind = V::Real;
    v.RealValue = r;
    return v;
}

// 64-bit arithmetic of the evaluator wraps around instead of overflowing.
std::int64_t Wrap(std::uint64_t u) { return static_cast<std::int64_t>(u); }

}  // namespace

class TConstEvaluator {
public:
    explicit TConstEvaluator(TCompiler& c) : C(c) {}

    V Expression() {
        const TNestingGuard guard(C);
        V left = Term();
        for (;;) {
            if (C.Kind == tk::Plus) {
                const TPosition at = C.TokenPosition();
                C.NextToken();
                left = Add(left, Term(), at);
            } else if (C.Kind == tk::Minus) {
                C.NextToken();
                left = Subtract(left, Term());
            } else {
                return left;
            }
        }
    }

private:
    V Term() {
        V left = Factor();
        for (;;) {
            if (C.Kind == tk::Star) {
                C.NextToken();
                left = Multiply(left, Factor());
            } else if (C.Kind == tk::Slash) {
                C.NextToken();
                left = Divide(left, Factor());
            } else if (C.IsKeywordToken(tk::Div) && C.Kind == tk::Ident) {
                C.NextToken();
                left = IntegerDivide(left, Factor());
            } else if (C.IsKeywordToken(tk::Shl) && C.Kind == tk::Ident) {
                C.NextToken();
                left = ShiftLeft(left, Factor());
            } else {
                return left;
            }
        }
    }

    V Factor() {
        const TNestingGuard guard(C);
        switch (C.Kind) {
        case tk::String: {
            V v;
            v.ValueKind = V::String;
            v.TextValue = C.Value;
            C.NextToken();
            return v;
        }
        case tk::Integer: {
            V v = IntegerValue(C.ParseInteger(C.Value));
            C.NextToken();
            return v;
        }
        case tk::Real: {
            V v = RealValue(LongRealLiteralValue(C.Value));
            C.NextToken();
            return v;
        }
        case tk::Plus: {
            C.NextToken();
            V v = Expression();
            if (!v.IsNumber()) C.Error("P0734", "Not a number");
            return v;
        }
        case tk::Minus: {
            C.NextToken();
            V v = Factor();
            if (v.ValueKind == V::Integer) v.IntValue = Wrap(0 - static_cast<std::uint64_t>(v.IntValue));
            else if (v.ValueKind == V::Real) v.RealValue = -v.RealValue;
            else C.Error("P0729", "Integer expected");
            return v;
        }
        case tk::LParen: {
            C.NextToken();
            V v = Expression();
            C.Expect(tk::RParen);
            return v;
        }
        default: break;
        }
        if (C.Kind == tk::Ident || IsSymbolKind(C.Kind)) return NamedFactor();
        C.Error("P0814", "Unexpected symbol");
    }

    V NamedFactor() {
        if (C.Kind == tk::Ident) {
            switch (C.Classify({tk::Nil, tk::True, tk::False, tk::Floor, tk::Sqrt})) {
            case tk::Nil: {
                C.NextToken();
                V v;
                v.ValueKind = V::Nil;
                return v;
            }
            case tk::True:
            case tk::False: {
                V v;
                v.ValueKind = V::Boolean;
                v.IntValue = C.Kind == tk::True ? 1 : 0;
                C.NextToken();
                return v;
            }
            case tk::Floor: return Floor();
            case tk::Sqrt: return Sqrt();
            default: break;
            }
        }
        const TFound found = C.Lookup();
        if (found.Kind != tk::Constant) C.Error("P0739", "Unexpected symbol");
        auto* constant = static_cast<TConstant*>(found.Symbol);
        C.Reference(constant);
        V v = constant->Value;
        if (v.ValueKind == V::VariableBacked && !v.BackingType) v.BackingType = constant->ConstType;
        C.NextToken();
        return v;
    }

    // A real beyond the 64-bit integers, or not a number at all, has no integer below it: it
    // is refused at the `floor`.
    V Floor() {
        const TPosition at = C.TokenPosition();
        C.NextToken();
        C.Expect(tk::LParen);
        V v = Expression();
        C.Expect(tk::RParen);
        if (v.ValueKind == V::Real) {
            const auto below = std::floor(v.RealValue);
            if (!(below >= -0x1p63L && below < 0x1p63L)) TSource::ErrorAt("C7003", "Floor beyond the integer range", at);
            return IntegerValue(static_cast<std::int64_t>(below));
        }
        if (v.ValueKind != V::Integer) C.Error("P0795", "Float expected");
        return v;
    }

    V Sqrt() {
        C.NextToken();
        C.Expect(tk::LParen);
        V v = Expression();
        C.Expect(tk::RParen);
        if (!v.IsNumber()) C.Error("P0823", "Number expected");
        return RealValue(std::sqrt(v.AsReal()));
    }

    // at: the `+`, where a string too long for any movie is refused before it is built.
    V Add(const V& l, const V& r, const TPosition& at) {
        if (l.ValueKind == V::String) {
            if (r.ValueKind != V::String) C.Error("P0877", "Not a string");
            if (l.TextValue.size() + r.TextValue.size() > MaxInlineString)
                TSource::ErrorAt("C7001", "String too long", at);
            V v = l;
            v.TextValue += r.TextValue;
            return v;
        }
        if (!l.IsNumber()) C.Error("P0840", "Not a number nor a string");
        if (!r.IsNumber()) C.Error("P0860", "Not a number");
        if (l.ValueKind == V::Integer && r.ValueKind == V::Integer)
            return IntegerValue(Wrap(static_cast<std::uint64_t>(l.IntValue) + static_cast<std::uint64_t>(r.IntValue)));
        return RealValue(l.AsReal() + r.AsReal());
    }

    V Subtract(const V& l, const V& r) {
        if (!l.IsNumber()) C.Error("P0840", "Not a number");
        if (l.ValueKind == V::Real) C.Error("P0829", "Add error");
        if (r.ValueKind != V::Integer) C.Error("P0825", "Integer expected");
        return IntegerValue(Wrap(static_cast<std::uint64_t>(l.IntValue) - static_cast<std::uint64_t>(r.IntValue)));
    }

    V Multiply(const V& l, const V& r) {
        if (!l.IsNumber() || !r.IsNumber()) C.Error("P0840", "Not a number");
        if (l.ValueKind == V::Integer && r.ValueKind == V::Integer)
            return IntegerValue(Wrap(static_cast<std::uint64_t>(l.IntValue) * static_cast<std::uint64_t>(r.IntValue)));
        return RealValue(l.AsReal() * r.AsReal());
    }

    V Divide(const V& l, const V& r) {
        if (!l.IsNumber()) C.Error("P0840", "Not a number");
        if (!r.IsNumber()) C.Error("P0843", "Not a number");
        if (r.AsReal() == 0) C.Error("P0849", "Div by 0");
        return RealValue(l.AsReal() / r.AsReal());
    }

    V IntegerDivide(const V& l, const V& r) {
        if (l.ValueKind != V::Integer) C.Error("P0971", "Not an Integer");
        if (r.ValueKind != V::Integer) C.Error("P0975", "Not an Integer");
        if (r.IntValue == 0) C.Error("P0977", "Div by 0");
        if (r.IntValue == -1) return IntegerValue(Wrap(0 - static_cast<std::uint64_t>(l.IntValue)));
        return IntegerValue(l.IntValue / r.IntValue);
    }

    V ShiftLeft(const V& l, const V& r) {
        if (l.ValueKind != V::Integer) C.Error("P0971", "Not an Integer");
        if (r.ValueKind != V::Integer) C.Error("P0975", "Not an Integer");
        return IntegerValue(Wrap(static_cast<std::uint64_t>(l.IntValue) << (r.IntValue & 63)));
    }

    TCompiler& C;
};

TConstantValue TCompiler::ConstExpression() { return TConstEvaluator(*this).Expression(); }

std::int32_t TCompiler::ConstInteger() {
    const TConstantValue v = ConstExpression();
    if (v.ValueKind != TConstantValue::Integer) Error("P0701", "Integer expected");
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(v.IntValue)));
}

namespace {

TSymbol* TypeOfValue(const TConstantValue& v, const TBaseTypes& types) {
    switch (v.ValueKind) {
    case V::Nil: return types.Object;
    case V::Boolean: return types.Boolean;
    case V::Integer: return types.Integer;
    case V::Real: return types.Double;
    case V::String: return types.String;
    case V::VariableBacked: return v.BackingType;
    default: return nullptr;
    }
}

}  // namespace

void TCompiler::CompileConstDeclaration() {
    auto constant = std::make_unique<TConstant>(tk::Constant, Frame->CurrentScope, SymbolPosition());
    constant->Spelling = RawText;
    constant->MovieName = GeneratedName('c', NamePrefix + RawText);
    constant->Name = ExpectIdent();
    if (Accept(tk::Colon)) constant->ConstType = ReadType();
    Expect(tk::Equal);
    if (constant->ConstType) {
        TSymbol* type = ResolveAlias(constant->ConstType);
        constant->ConstType = type;
        if (TArray* array = AsArray(type)) {
            constant->CodeItem = State.NewCodeItem(this, nullptr);
            const TCodeItemGuard item(*this, constant->CodeItem);
            Bytes code = PushString(constant->MovieName);
            code += CompileArrayItems(array);
            constant->CodeItem->Code = code + static_cast<char>(act::SetVariable);
            constant->Value.ValueKind = V::VariableBacked;
            constant->Value.ValueCode = PushString(constant->MovieName) + static_cast<char>(act::GetVariable);
            constant->Value.BackingType = array;
        }
    } else {
        constant->Value = ConstExpression();
        constant->ConstType = TypeOfValue(constant->Value, State.Types);
        if (!constant->ConstType) Error("C2241", "Unknown constant type");
    }
    Expect(tk::Semicolon);
    Declare(std::move(constant));
}

Bytes TCompiler::CompileArrayItems(TArray* type) {
    const TNestingGuard guard(*this);
    Expect(tk::LParen);
    Bytes items;
    int count = 0;
    while (!Accept(tk::RParen)) {
        TSymbol* element = ResolveAlias(type->ElementType);
        Bytes item;
        if (TArray* nested = AsArray(element)) item = CompileArrayItems(nested);
        else if (element == State.Types.Integer) item = State.CodeGen.ExpectInteger(*this, "C2513");
        else if (element == State.Types.Double) item = State.CodeGen.ExpectNumber(*this);
        else if (element == State.Types.String) item = State.CodeGen.ExpectString(*this);
        else Error("C2559", "Const of type " + (element ? element->Name : std::string()));
        items.insert(0, item);
        ++count;
        if (Kind != tk::RParen) Expect(tk::Comma);
    }
    if (type->IsOpen) {
        type->IsOpen = false;
        type->Low = 0;
        type->High = count - 1;
    } else {
        const std::int64_t wanted = std::int64_t{type->High} - type->Low + 1;
        if (count < wanted) Error("C2535", "Not enough items");
        if (count > wanted) Error("C2536", "Too many items");
    }
    return Joined({items, PushInteger(count)}) + static_cast<char>(act::InitArray);
}

}  // namespace tarvic
