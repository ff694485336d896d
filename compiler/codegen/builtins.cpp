// The built-in functions of the expression level.
#include "compiler/actions/action_codes.h"
#include "compiler/actions/push.h"
#include "compiler/codegen/code_emitter.h"

namespace tarvic {

namespace {

Bytes Op(std::uint8_t code) { return Bytes(1, static_cast<char>(code)); }

}  // namespace

TExpression TCodeEmitter::CompileBuiltin(TTokenKind keyword) {
    const TBaseTypes& t = C.State.Types;
    C.NextToken();
    C.Expect(tk::LParen);
    auto integerArg = [&] {
        TExpression e = CompileExpression();
        if (ResolveAlias(e.DataType) != t.Integer) C.Error("C1482", "Integer expected");
        return e;
    };
    auto stringArg = [&] {
        TExpression e = CompileExpression();
        if (e.DataType != t.String && e.DataType != t.Char) C.Error("C1136", "String expected");
        return e;
    };
    // The conversions give the player's own text of the value, as a trace shows it.
    auto toString = [](Bytes code) { return std::move(code) + Op(act::ToString); };
    TExpression result;
    switch (keyword) {
    case tk::IntToStr:
        result = {toString(integerArg().Code), t.String};
        break;
    case tk::FloatToStr: {
        TExpression e = CompileExpression();
        if (ResolveAlias(e.DataType) != t.Double) C.Error("C1200", "Double expected");
        result = {toString(std::move(e.Code)), t.String};
        break;
    }
    case tk::BoolToStr: {
        TExpression e = CompileExpression();
        if (e.DataType != t.Boolean) C.Error("C1219", "Boolean expected");
        result = {toString(std::move(e.Code)), t.String};
        break;
    }
    case tk::Trunc: {
        TExpression e = CompileExpression();
        if (ResolveAlias(e.DataType) != t.Double) C.Error("C1209", "Double expected");
        result = {std::move(e.Code) + Op(act::ToInteger), t.Integer};
        break;
    }
    case tk::Pos: {
        TExpression sub = stringArg();
        C.Expect(tk::Comma);
        TExpression s = stringArg();
        result = {Joined({sub.Code, PushInteger(1), s.Code, C.PushString("indexOf")}) +
                      Op(act::CallMethod) + Op(act::Increment),
                  t.Integer};
        break;
    }
    case tk::Copy: {
        TExpression s = stringArg();
        C.Expect(tk::Comma);
        TExpression index = integerArg();
        C.Expect(tk::Comma);
        TExpression count = integerArg();
        result = {std::move(s.Code) + index.Code + count.Code + Op(act::MBStringExtract), s.DataType};
        break;
    }
    case tk::Length: {
        TExpression e = CompileExpression();
        if (e.DataType == t.String) result = {std::move(e.Code) + Op(act::MBStringLength), t.Integer};
        else if (AsArray(ResolveAlias(e.DataType))) result = {std::move(e.Code) + C.State.Pool.GetMemberCode("length"), t.Integer};
        else C.Error("C1285", "String or Array expected");
        break;
    }
    case tk::Ord: {
        TExpression e = CompileExpression();
        if (AsEnum(ResolveAlias(e.DataType))) result = {std::move(e.Code), t.Integer};
        else if (e.DataType == t.Boolean) result = {BooleanToInteger(e.Code), t.Integer};
        else if (e.DataType == t.Char) result = {std::move(e.Code) + Op(act::MBCharToAscii), t.Integer};
        else C.Error("C1709", "Char expected");
        break;
    }
    case tk::Chr:
        result = {integerArg().Code + Op(act::MBAsciiToChar), t.Char};
        break;
    case tk::Abs: {
        TExpression e = CompileExpression();
        if (!C.IsNumeric(e.DataType)) C.Error("C1264", "Number expected");
        // A number below zero is taken from zero.
        TActionWriter w;
        const TActionWriter::TLabel done = w.NewLabel();
        w.Append(e.Code);
        w.Op(act::PushDuplicate);
        w.Append(PushInteger(0));
        w.Op(act::Greater);
        w.If(done);
        w.Append(PushInteger(0));
        w.Op(act::StackSwap);
        w.Op(act::Subtract);
        w.Bind(done);
        result = {w.Take(), e.DataType};
        break;
    }
    default: {  // High, Low
        const bool high = keyword == tk::High;
        const TFound found = C.Kind == tk::Ident || IsSymbolKind(C.Kind) ? C.Lookup() : TFound{nullptr, C.Kind};
        const TTokenKind kind = found.Kind;
        if (kind == tk::BaseType || kind == tk::BaseTypeAlias || kind == tk::ProceduralType || kind == tk::ClassSym) {
            TSymbol* type = found.Symbol;
            TSet* enumeration = AsEnum(ResolveAlias(type));
            if (!enumeration) C.Error(high ? "C1716" : "C1734", "Unexpected type");
            C.NextToken();
            TConstant* bound = high ? enumeration->LastValue : enumeration->FirstValue;
            result = {PushInteger(static_cast<std::int32_t>(bound->Value.IntValue)), type};
            break;
        }
        TExpression e = CompileExpression();
        TArray* array = AsArray(ResolveAlias(e.DataType));
        if (!array) C.Error(high ? "C1296" : "C1357", "Array variable expected");
        if (!array->IsOpen) result = {PushInteger(high ? array->High : array->Low), t.Integer};
        else if (high) result = {std::move(e.Code) + C.State.Pool.GetMemberCode("length") + Op(act::Decrement), t.Integer};
        else result = {PushInteger(0), t.Integer};
    }
    }
    C.Expect(tk::RParen);
    return result;
}

}  // namespace tarvic
