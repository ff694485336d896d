// The expression compiler: four precedence levels, each operator with its type rules.
#include <cfloat>
#include <cmath>

#include "compiler/actions/action_codes.h"
#include "compiler/actions/push.h"
#include "compiler/codegen/code_emitter.h"
#include "compiler/semantics/index_recorder.h"
#include "compiler/source/numbers.h"

namespace tarvic {

namespace {

Bytes Op(std::uint8_t code) { return Bytes(1, static_cast<char>(code)); }

// The operators of the current token at the three levels: a symbol kind, or a keyword
// spelled as a name; tk::Ident when the token is none of the level's operators.
TTokenKind SpelledKeyword(const TCompiler& c) {
    if (c.Kind == tk::Ident || IsSymbolKind(c.Kind)) return c.Word;
    return tk::Ident;
}

TTokenKind RelationalOperator(const TCompiler& c) {
    switch (c.Kind) {
    case tk::Equal:
    case tk::NotEqual:
    case tk::Less:
    case tk::Greater:
    case tk::LessEqual:
    case tk::GreaterEqual: return c.Kind;
    default: break;
    }
    if (SpelledKeyword(c) == tk::In) return tk::In;
    return tk::Ident;
}

TTokenKind AddingOperator(const TCompiler& c) {
    if (c.Kind == tk::Plus || c.Kind == tk::Minus) return c.Kind;
    const TTokenKind word = SpelledKeyword(c);
    if (word == tk::Or || word == tk::Xor) return word;
    return tk::Ident;
}

TTokenKind MultiplyingOperator(const TCompiler& c) {
    if (c.Kind == tk::Star || c.Kind == tk::Slash) return c.Kind;
    switch (const TTokenKind word = SpelledKeyword(c)) {
    case tk::Div:
    case tk::Mod:
    case tk::And:
    case tk::Shl:
    case tk::Shri:
    case tk::Shr: return word;
    default: return tk::Ident;
    }
}

// Appends the right operand's code and then the operator's actions to the left operand's.
void Combine(Bytes& left, const Bytes& right, std::initializer_list<std::uint8_t> ops) {
    left.reserve(left.size() + right.size() + ops.size());
    left += right;
    for (std::uint8_t op : ops) left += static_cast<char>(op);
}

}  // namespace

TExpression TCodeEmitter::CompileExpression() {
    const TNestingGuard guard(C);
    TExpression left = CompileSimpleExpression();
    for (;;) {
        const TTokenKind op = RelationalOperator(C);
        if (op == tk::Ident) return left;
        C.NextToken();
        TExpression right = CompileSimpleExpression();
        TSymbol* const boolean = C.State.Types.Boolean;
        const bool numbers = C.IsNumeric(left.DataType) && C.IsNumeric(right.DataType);
        const bool sameSymbol = left.DataType == right.DataType;
        // Equality and its negation take the same operands: aliases resolved, and a Char
        // compared with a string as a string.
        auto comparable = [&] {
            TSymbol* l = ResolveAlias(left.DataType);
            TSymbol* r = ResolveAlias(right.DataType);
            if (l == C.State.Types.Char && r == C.State.Types.String) l = r;
            if (r == C.State.Types.Char && l == C.State.Types.String) r = l;
            return l == r || (C.IsClassLike(l) && C.IsClassLike(r)) || numbers;
        };
        TSetOf* const leftSet = AsSetOf(ResolveAlias(left.DataType));
        TSetOf* const rightSet = AsSetOf(ResolveAlias(right.DataType));
        const bool sets = leftSet && rightSet && leftSet->BaseEnum == rightSet->BaseEnum;
        switch (op) {
        case tk::Equal:
            if (!comparable()) C.Error("C0769", "Type mismatch");
            Combine(left.Code, right.Code, {act::Equals2});
            break;
        case tk::NotEqual:
            if (!comparable()) C.Error("C0625", "Type mismatch");
            Combine(left.Code, right.Code, {act::Equals2, act::Not});
            break;
        case tk::Less:
            if (!(sameSymbol || numbers)) C.Error("C0595", "Type mismatch");
            Combine(left.Code, right.Code, {act::Less2});
            break;
        case tk::Greater:
            if (!(sameSymbol || numbers)) C.Error("C0571", "Type mismatch");
            Combine(left.Code, right.Code, {act::Greater});
            break;
        case tk::LessEqual:
            if (sets) {
                // Inclusion: no member of the left outside the right.
                left.Code = Joined({left.Code, right.Code, PushInteger(-1)}) + Op(act::BitXor) + Op(act::BitAnd) + Op(act::Not);
                break;
            }
            if (!(sameSymbol || numbers)) C.Error("C0607", "Type mismatch");
            Combine(left.Code, right.Code, {act::Greater, act::Not});
            break;
        case tk::GreaterEqual:
            if (sets) {
                // Inclusion: no member of the right outside the left.
                left.Code = Joined({left.Code, PushInteger(-1)}) + Op(act::BitXor) + right.Code + Op(act::BitAnd) + Op(act::Not);
                break;
            }
            if (!(sameSymbol || numbers)) C.Error("C0583", "Type mismatch");
            Combine(left.Code, right.Code, {act::Less2, act::Not});
            break;
        default: {  // in
            TSet* element = AsEnum(ResolveAlias(left.DataType));
            TSetOf* set = AsSetOf(ResolveAlias(right.DataType));
            if (!element || !set || set->BaseEnum != element) C.Error("C835", "unexpected type");
            left.Code = Joined({PushInteger(0), right.Code, PushInteger(1), left.Code}) +
                        Op(act::BitLShift) + Op(act::BitAnd) + Op(act::Equals2) + Op(act::Not);
        }
        }
        left.DataType = boolean;
    }
}

TExpression TCodeEmitter::CompileSimpleExpression() {
    TExpression left = CompileTerm();
    for (;;) {
        const TTokenKind op = AddingOperator(C);
        if (op == tk::Ident) return left;
        C.NextToken();
        TExpression right = CompileTerm();
        TSymbol* const integer = C.State.Types.Integer;
        TSymbol* const boolean = C.State.Types.Boolean;
        TSymbol* const variant = C.State.Types.Variant;
        switch (op) {
        case tk::Plus: {
            if (left.DataType == variant) {
                if (right.DataType == variant) {
                    Combine(left.Code, right.Code, {act::Add2});
                    continue;
                }
                left.DataType = right.DataType;
            }
            if (left.DataType == C.State.Types.String || left.DataType == C.State.Types.Char) {
                if (right.DataType != C.State.Types.String && right.DataType != C.State.Types.Char && right.DataType != variant)
                    C.Error("C0409", "String expected");
                Combine(left.Code, right.Code, {act::StringAdd});
                left.DataType = C.State.Types.String;
            } else if (C.IsNumeric(left.DataType) && C.IsNumeric(right.DataType)) {
                Combine(left.Code, right.Code, {act::Add2});
                if (right.DataType == C.State.Types.Double) left.DataType = C.State.Types.Double;
            } else {
                TSetOf* set = AsSetOf(ResolveAlias(left.DataType));
                if (!set) C.Error("C0418", "Integer or Double expected");
                TSetOf* other = AsSetOf(ResolveAlias(right.DataType));
                if (!other || other->BaseEnum != set->BaseEnum) C.Error("C0591", "Unexpected type");
                Combine(left.Code, right.Code, {act::BitOr});
            }
            break;
        }
        case tk::Minus: {
            if (C.IsNumeric(left.DataType) && C.IsNumeric(right.DataType)) {
                left.Code = SubtractCode(std::move(left.Code), right.Code);
                if (right.DataType == C.State.Types.Double) left.DataType = C.State.Types.Double;
            } else {
                TSetOf* set = AsSetOf(ResolveAlias(left.DataType));
                if (!set) C.Error("C0429", "Integer or Double expected");
                TSetOf* other = AsSetOf(ResolveAlias(right.DataType));
                if (!other || other->BaseEnum != set->BaseEnum) C.Error("C0591", "Unexpected type");
                const auto mask = static_cast<std::int32_t>(static_cast<std::uint32_t>(C.FullMask(set->BaseEnum)));
                left.Code += SubtractCode(PushInteger(mask), right.Code) + Op(act::BitAnd);
            }
            break;
        }
        case tk::Or: {
            if (left.DataType == variant) left.DataType = right.DataType;
            if (left.DataType == integer && right.DataType == integer) Combine(left.Code, right.Code, {act::BitOr});
            else if (left.DataType == boolean && right.DataType == boolean) Combine(left.Code, right.Code, {act::Or});
            else C.Error("C0443", "Integer or Boolean expected");
            break;
        }
        default: {  // xor
            TSymbol* l = ResolveAlias(left.DataType);
            TSymbol* r = ResolveAlias(right.DataType);
            if (l == integer && r == integer) Combine(left.Code, right.Code, {act::BitXor});
            else if (l == boolean && r == boolean) Combine(left.Code, right.Code, {act::Equals2, act::Not});
            else C.Error("C0457", "Integer or Boolean expected");
        }
        }
    }
}

TExpression TCodeEmitter::CompileTerm() {
    TExpression left = CompileFactor();
    for (;;) {
        const TTokenKind op = MultiplyingOperator(C);
        if (op == tk::Ident) return left;
        C.NextToken();
        TExpression right = CompileFactor();
        TSymbol* const integer = C.State.Types.Integer;
        const bool integers = ResolveAlias(left.DataType) == integer && ResolveAlias(right.DataType) == integer;
        const bool exactIntegers = left.DataType == integer && right.DataType == integer;
        switch (op) {
        case tk::Star: {
            if (TSetOf* set = AsSetOf(ResolveAlias(left.DataType))) {
                TSetOf* other = AsSetOf(ResolveAlias(right.DataType));
                if (!other || other->BaseEnum != set->BaseEnum) C.Error("C0591", "Unexpected type");
                Combine(left.Code, right.Code, {act::BitAnd});
                break;
            }
            if (!C.IsNumeric(left.DataType)) C.Error("C0489", "Integer or Double expected");
            if (!C.IsNumeric(right.DataType)) C.Error("C0491", "Integer or Double expected");
            Combine(left.Code, right.Code, {act::Multiply});
            if (ResolveAlias(right.DataType) == C.State.Types.Double) left.DataType = C.State.Types.Double;
            break;
        }
        case tk::Slash: {
            if (!C.IsNumeric(left.DataType)) C.Error("C0514", "Integer or Double expected");
            if (!C.IsNumeric(right.DataType)) C.Error("C0516", "Integer or Double expected");
            const auto l = IsNumberPush(left.Code);
            const auto r = IsNumberPush(right.Code);
            if (l && r) {
                const long double q = static_cast<long double>(*l) / static_cast<long double>(*r);
                if (*r == 0 || !std::isfinite(q) || std::fabs(q) > static_cast<long double>(DBL_MAX))
                    C.Error("C1534", "Div by 0");
                left.Code = PushDouble(static_cast<double>(q));
            } else {
                Combine(left.Code, right.Code, {act::Divide});
            }
            left.DataType = C.State.Types.Double;
            break;
        }
        case tk::Div:
            if (!integers) C.Error("C0500", "Integer expected");
            Combine(left.Code, right.Code, {act::Divide, act::ToInteger});
            break;
        case tk::Mod:
            if (!exactIntegers) C.Error("C0506", "Integer expected");
            Combine(left.Code, right.Code, {act::Modulo});
            break;
        case tk::And:
            if (exactIntegers) Combine(left.Code, right.Code, {act::BitAnd});
            else if (left.DataType == C.State.Types.Boolean && right.DataType == C.State.Types.Boolean)
                Combine(left.Code, right.Code, {act::And});
            else C.Error("C0483", "Integer or Boolean expected");
            break;
        case tk::Shl:
            if (!integers) C.Error("C0525", "Integer expected");
            Combine(left.Code, right.Code, {act::BitLShift});
            break;
        case tk::Shri:
            if (!exactIntegers) C.Error("C0534", "Integer expected");
            Combine(left.Code, right.Code, {act::BitRShift});
            break;
        default:  // shr
            if (!integers) C.Error("C0543", "Integer expected");
            Combine(left.Code, right.Code, {act::BitURShift});
        }
    }
}

TExpression TCodeEmitter::CompileFactor() {
    const TNestingGuard guard(C);
    switch (C.Kind) {
    case tk::Integer: {
        TExpression e{PushInteger(C.ParseInteger(C.Value)), C.State.Types.Integer};
        C.NextToken();
        return e;
    }
    case tk::Real: {
        TExpression e{PushDouble(RealLiteralValue(C.Value)), C.State.Types.Double};
        C.NextToken();
        return e;
    }
    case tk::String: {
        C.State.StringConstants.insert(C.Value);
        TExpression e{C.PushString(C.Value), C.Value.size() == 1 ? C.State.Types.Char : C.State.Types.String};
        C.NextToken();
        return e;
    }
    case tk::LParen: {
        C.NextToken();
        TExpression e = CompileExpression();
        C.Expect(tk::RParen);
        return e;
    }
    case tk::Minus: {
        C.NextToken();
        TExpression e = CompileFactor();
        if (!C.IsNumeric(e.DataType)) C.Error("C0637", "Integer or Double expected");
        if (auto v = IsIntegerPush(e.Code))
            e.Code = PushInteger(static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(*v)));
        else
            e.Code = SubtractCode(PushInteger(0), e.Code);
        return e;
    }
    case tk::Plus: {
        C.NextToken();
        TExpression e = CompileExpression();
        if (!C.IsNumeric(e.DataType)) C.Error("C1173", "Integer or Double expected");
        return e;
    }
    case tk::LBracket: return CompileSetOrObjectLiteral();
    default: break;
    }
    if (C.Kind != tk::Ident && !IsSymbolKind(C.Kind)) C.Error("C1378", "Unknow symbol : " + C.RawText);
    const TTokenKind keyword =
        C.Classify({tk::Nil, tk::True, tk::False, tk::Inherited, tk::Self, tk::Not, tk::IntToStr,
                    tk::FloatToStr, tk::Trunc, tk::Pos, tk::Copy, tk::Length, tk::Ord, tk::Chr,
                    tk::BoolToStr, tk::High, tk::Low, tk::Abs});
    switch (keyword) {
    case tk::Nil: C.NextToken(); return {PushNull(), C.State.Types.Object};
    case tk::True:
    case tk::False: {
        TExpression e{PushBoolean(keyword == tk::True), C.State.Types.Boolean};
        C.NextToken();
        return e;
    }
    case tk::Not: {
        C.NextToken();
        TExpression e = CompileExpression();
        if (e.DataType == C.State.Types.Integer) e.Code = Joined({e.Code, PushInteger(-1)}) + Op(act::BitXor);
        else if (e.DataType == C.State.Types.Boolean) e.Code += Op(act::Not);
        else C.Error("C0469", "Integer or Boolean expected");
        return e;
    }
    case tk::Self: {
        if (!C.Frame->Class) C.Error("C1622", "Self outside a class method");
        C.NextToken();
        TExpression e{PushRegister(1), C.Frame->Class};
        CompileSelectors(e);
        return e;
    }
    case tk::Inherited: {
        if (!C.Frame->Class) C.Error("C1632", "inherited outside a class method");
        C.NextToken();
        auto* method = AsRoutine(C.FindInherited(C.Frame->Class));
        C.NextToken();
        if (!method) C.Error("C1621", "unexpected inherited symbol");
        const Bytes object = C.IsFactoryClass(C.Frame->Class) ? ImplicitObject().Code : PushRegister(2);
        return {CompileCall(method, &object), method->Prototype->ResultType};
    }
    case tk::Ident: return CompileNameFactor();
    default:
        if (IsSymbolKind(keyword)) return CompileNameFactor();
        return CompileBuiltin(keyword);
    }
}

// A name at the factor level: what it designates decides the code.
TExpression TCodeEmitter::CompileNameFactor() {
    std::string unitWritten;  // the unit's name of a qualified name
    auto [symbol, kind] = C.Lookup();
    if (kind == tk::UnitSym) {
        auto* unit = static_cast<TUnit*>(symbol);
        unitWritten = C.RawText;
        C.NextToken();
        C.Expect(tk::Dot);
        if (C.Kind != tk::Ident && !IsSymbolKind(C.Kind)) C.Error("C1378", "Unknow symbol : " + C.RawText);
        TSymbol* found = FindInInterface(*unit->UnitCompiler, C.Value);
        if (!found) C.Error("C1375", "Unknow symbol " + C.RawText);
        if (C.State.Recorder) C.State.Recorder->Use(C.TokenMark(), static_cast<int>(C.RawText.size()), *found);
        C.TokenSymbol = symbol = found;
        kind = C.Kind = found->SymKind;
        C.Depth = 0;
    }
    // Until a case reads on, the current token is the name as written.
    const std::string& written = unitWritten.empty() ? C.RawText : unitWritten;
    TExpression e;
    switch (kind) {
    case tk::Ident: C.Error("C1375", "Unknow symbol " + written);
    case tk::Variable: {
        auto* v = static_cast<TVariable*>(symbol);
        C.NextToken();
        C.Reference(v);
        e = {VariableReadCode(v), ResolveAlias(v->VarType)};
        break;
    }
    case tk::Parameter: {
        auto* p = static_cast<TParameter*>(symbol);
        C.NextToken();
        C.Reference(p);
        e = {PushRegister(static_cast<std::uint8_t>(p->Register)), p->ParamType};
        break;
    }
    case tk::Constant: {
        auto* c = static_cast<TConstant*>(symbol);
        C.NextToken();
        C.Reference(c);
        e = {ConstantCode(c->Value), c->ConstType};
        break;
    }
    case tk::Routine: {
        auto* routine = static_cast<TMethod*>(symbol);
        C.NextToken();
        return {CallByName(routine), routine->Prototype ? routine->Prototype->ResultType : nullptr};
    }
    case tk::BaseType:
    case tk::BaseTypeAlias:
        C.NextToken();
        return CompileTypecast(symbol);
    case tk::PropertySym: {
        auto* p = static_cast<TProperty*>(symbol);
        C.NextToken();
        C.Reference(p);
        const TImplicitObject implicitObject = ImplicitObject();
        const Bytes& object = implicitObject.Code;
        if (TVariable* field = AsVariable(p->Reader)) {
            C.TokenSymbol = field;
            C.Reference(field);
            e = {Joined({object, C.PushString(field->MovieName)}) + Op(implicitObject.Get), ResolveAlias(field->VarType)};
        } else if (TMethod* getter = AsRoutine(p->Reader)) {
            C.Reference(getter);
            int count = 0;
            const Bytes args = p->IndexParams ? IndexArguments(getter->Prototype, count)
                                              : CompileArgumentsAfterName(getter->Prototype, count);
            // Inside a with the reader is called on the with object, as every method named alone is.
            const Bytes call = (object.empty() ? WithObjectCode() : object) + C.State.Pool.CallMethodCode(getter->MemberName);
            e = {Joined({args, PushInteger(count), call}), p->PropType};
        } else if (p->Reader) {
            C.Error("C1603", "Unknow getter");
        } else {
            e = {Joined({object, C.PushString(p->MovieName)}) + Op(implicitObject.Get), p->PropType};
        }
        break;
    }
    case tk::ClassSym: {
        auto* cls = static_cast<TClassDef*>(symbol);
        C.NextToken();
        if (C.Accept(tk::LParen)) {
            TExpression inner = CompileExpression();
            if (!C.IsClassLike(inner.DataType)) C.Error("C1422", "Object expected");
            C.Expect(tk::RParen);
            e = {std::move(inner.Code), cls};
        } else {
            TInstance r;
            ClassInstance(cls, r);
            e = {r.ReadCode(), r.DataType};
            return e;
        }
        break;
    }
    default: C.Error("C1378", "Unknow symbol : " + written);
    }
    CompileSelectors(e);
    return e;
}

TExpression TCodeEmitter::CompileTypecast(TSymbol* type) {
    C.Expect(tk::LParen);
    TExpression e = CompileExpression();
    C.Expect(tk::RParen);
    if (type == C.State.Types.Integer && e.DataType == C.State.Types.Boolean)
        e.Code = BooleanToInteger(e.Code);
    e.DataType = type;
    return e;
}

// True gives 1, false 0.
Bytes TCodeEmitter::BooleanToInteger(const Bytes& code) {
    TActionWriter w;
    const TActionWriter::TLabel isFalse = w.NewLabel();
    const TActionWriter::TLabel done = w.NewLabel();
    w.Append(code);
    w.Op(act::Not);
    w.If(isFalse);
    w.Append(PushInteger(1));
    w.Jump(done);
    w.Bind(isFalse);
    w.Append(PushInteger(0));
    w.Bind(done);
    return w.Take();
}

std::int64_t TCodeEmitter::SetLiteralMask(TSet* enumeration) {
    auto valueOf = [&]() -> std::int64_t {
        for (TSymbol* s = enumeration->LastValue; s; s = s->Next) {
            if (s->Name == C.Value) {
                C.NextToken();
                return static_cast<TConstant*>(s)->Value.IntValue;
            }
            if (s == enumeration->FirstValue) break;
        }
        C.Error("C3705", "unknow value");
    };
    std::uint32_t mask = 0;
    while (!C.Accept(tk::RBracket)) {
        const std::int64_t low = valueOf();
        std::int64_t high = low;
        if (C.Accept(tk::DotDot)) {
            high = valueOf();
            if (high < low) C.Error("C3721", "Invalid range");
        }
        // A range holds the enumeration's constants from low to high, not the gaps between given values.
        for (TSymbol* c = enumeration->LastValue; c; c = c->Next) {
            const std::int64_t v = static_cast<TConstant*>(c)->Value.IntValue;
            if (v >= low && v <= high) mask |= 1u << (v % 32);
            if (c == enumeration->FirstValue) break;
        }
        if (C.Kind != tk::RBracket) C.Expect(tk::Comma);
    }
    return mask;
}

TExpression TCodeEmitter::CompileSetOrObjectLiteral() {
    C.NextToken();  // [
    if (const TFound found = C.Kind == tk::Ident ? C.Lookup(&C.Scope) : TFound{nullptr, C.Kind}; found.Kind == tk::Constant) {
        auto* c = static_cast<TConstant*>(found.Symbol);
        if (TSet* enumeration = AsEnum(ResolveAlias(c->ConstType))) {
            const auto mask = static_cast<std::int32_t>(static_cast<std::uint32_t>(SetLiteralMask(enumeration)));
            return {PushInteger(mask), enumeration->SetType.get()};
        }
    }
    Bytes entries;
    int count = 0;
    while (!C.Accept(tk::RBracket)) {
        if (C.Kind != tk::Ident) C.Error("P0702", "Unexpected token drop");
        const std::string name = C.RawText;
        C.NextToken();
        C.Expect(tk::Colon);
        entries += C.PushString(name) + ConstantCode(C.ConstExpression());
        ++count;
        if (C.Kind != tk::RBracket) C.Expect(tk::Semicolon);
    }
    return {Joined({entries, PushInteger(count)}) + Op(act::InitObject), C.State.Types.Object};
}

}  // namespace tarvic
