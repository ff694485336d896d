// Designators and calls: names followed by selectors, for reading and for assigning.
#include <algorithm>

#include "compiler/actions/action_codes.h"
#include "compiler/actions/concat.h"
#include "compiler/actions/push.h"
#include "compiler/codegen/code_emitter.h"

namespace tarvic {

namespace {

Bytes Op(std::uint8_t code) { return Bytes(1, static_cast<char>(code)); }

}  // namespace

// Depth is where the last lookup found the name.
TImplicitObject TCodeEmitter::ImplicitObject() {
    if (C.Depth < C.Frame->WithDepth) return {{}, act::GetVariable, act::SetVariable};
    return {PushRegister(1), act::GetMember, act::SetMember};
}

// The object a method named alone is called on: the current object, or the object of the
// with whose scope the name was found in, so that the method runs as that object's own
// (its inherited calls then reach the ancestors of that object's class).
Bytes TCodeEmitter::MethodObjectCode() {
    Bytes object = ImplicitObject().Code;
    return object.empty() ? WithObjectCode() : object;
}

Bytes TCodeEmitter::ConstantCode(const TConstantValue& value) {
    switch (value.ValueKind) {
    case TConstantValue::Integer:
    case TConstantValue::Enumeration:
        return PushInteger(static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(value.IntValue))));
    case TConstantValue::Real: return PushDouble(static_cast<double>(value.RealValue));
    case TConstantValue::String:
        C.State.StringConstants.insert(value.TextValue);
        return C.PushString(value.TextValue);
    case TConstantValue::Boolean: return PushBoolean(value.IntValue != 0);
    case TConstantValue::Nil: return PushNull();
    case TConstantValue::VariableBacked: return value.ValueCode;
    default: return PushUndefined();
    }
}

Bytes TCodeEmitter::StoreVariableCode(TVariable* v, const Bytes& value) {
    if (v->Register) return Joined({value}) + StoreRegister(static_cast<std::uint8_t>(v->Register)) + Op(act::Pop);
    return Joined({C.PushString(v->MovieName), value, Op(act::SetVariable)});
}

void TCodeEmitter::VariableInstance(TVariable* v, TInstance& r, bool selectors) {
    TSymbol* owner = v->Owner;
    if (!owner) {
        r.ReadPrefix = r.AssignPrefix = C.PushString(v->MovieName);
        r.GetSuffix = Op(act::GetVariable);
        r.SetSuffix = Op(act::SetVariable);
    } else if (AsClass(owner) || AsRecord(owner)) {
        const Bytes name = C.PushString(v->MovieName);  // the pool takes the name first
        const TImplicitObject object = ImplicitObject();
        r.ReadPrefix = r.AssignPrefix = Joined({object.Code, name});
        r.GetSuffix = Op(object.Get);
        r.SetSuffix = Op(object.Set);
        WithMemberTarget(r, v->MovieName);
    } else if (AsRoutine(owner) && v->Register) {
        r.ReadPrefix.clear();
        r.AssignPrefix.clear();
        r.GetSuffix = PushRegister(static_cast<std::uint8_t>(v->Register));
        r.SetSuffix = StoreRegister(static_cast<std::uint8_t>(v->Register));
        r.SetSuffix += static_cast<char>(act::Pop);
    } else if (AsRoutine(owner)) {
        r.ReadPrefix = r.AssignPrefix = C.PushString(v->MovieName);
        r.GetSuffix = Op(act::GetVariable);
        r.SetSuffix = Op(act::DefineLocal);
    } else {
        C.Error("C2308", std::string("Variable instance for ") + SymbolClassName(owner));
    }
    r.Readable = r.Assignable = true;
    r.Symbol = v;
    r.DataType = v->VarType;
    if (selectors) CompileInstanceSelectors(r);
}

// What VariableInstance gives as ReadCode() without selectors, made without the instance.
Bytes TCodeEmitter::VariableReadCode(TVariable* v) {
    TSymbol* owner = v->Owner;
    if (!owner) return C.State.Pool.GetVariableCode(v->MovieName);
    if (AsClass(owner) || AsRecord(owner)) {
        const Bytes name = C.PushString(v->MovieName);  // the pool takes the name first
        const TImplicitObject object = ImplicitObject();
        Bytes code = Joined({object.Code, name});
        code += static_cast<char>(object.Get);
        return code;
    }
    if (AsRoutine(owner) && v->Register) return PushRegister(static_cast<std::uint8_t>(v->Register));
    if (AsRoutine(owner)) return C.State.Pool.GetVariableCode(v->MovieName);
    C.Error("C2308", std::string("Variable instance for ") + SymbolClassName(owner));
}

void TCodeEmitter::ParameterInstance(TParameter* p, TInstance& r) {
    if (p->Register) {
        r.GetSuffix = PushRegister(static_cast<std::uint8_t>(p->Register));
        r.SetSuffix = StoreRegister(static_cast<std::uint8_t>(p->Register)) + Op(act::Pop);
    } else {
        r.ReadPrefix = r.AssignPrefix = C.PushString(p->MovieName);
        r.GetSuffix = Op(act::GetVariable);
        r.SetSuffix = Op(act::DefineLocal);
    }
    r.Readable = true;
    r.Assignable = !p->IsConst;
    r.Symbol = p;
    r.DataType = p->ParamType;
    CompileInstanceSelectors(r);
}

void TCodeEmitter::CompileInstance(TInstance& r) {
    const TFound found = C.Lookup();
    switch (found.Kind) {
    case tk::Variable: {
        auto* v = static_cast<TVariable*>(found.Symbol);
        C.NextToken();
        C.Reference(v);
        VariableInstance(v, r);
        return;
    }
    case tk::Parameter: {
        auto* p = static_cast<TParameter*>(found.Symbol);
        C.NextToken();
        C.Reference(p);
        ParameterInstance(p, r);
        return;
    }
    case tk::Routine: {
        auto* routine = static_cast<TMethod*>(found.Symbol);
        C.NextToken();
        r.ReadPrefix = r.AssignPrefix = CallByName(routine);
        r.Symbol = routine;
        return;
    }
    case tk::PropertySym: {
        auto* p = static_cast<TProperty*>(found.Symbol);
        C.NextToken();
        PropertyInstance(p, r, true);
        return;
    }
    case tk::ClassSym: {
        auto* cls = static_cast<TClassDef*>(found.Symbol);
        C.NextToken();
        if (C.Accept(tk::LParen)) {
            CompileInstance(r);
            if (!C.IsClassLike(r.DataType)) C.Error("C2396", "class expected");
            C.Expect(tk::RParen);
            r.DataType = cls;
            return;
        }
        TInstance inner;
        ClassInstance(cls, inner);
        r.ReadPrefix = r.AssignPrefix = inner.ReadCode();
        r.DataType = cls;
        return;
    }
    default: C.Error("C2404", "Unknown instance " + C.RawText);
    }
}

// Arguments of a call on a Variant member: whole expressions, the last pushed first.
Bytes TCodeEmitter::VariantArguments(int& count) {
    C.Expect(tk::LParen);
    Bytes args;
    count = 0;
    while (!C.Accept(tk::RParen)) {
        PrependCode(args, CompileExpression().Code);
        ++count;
        if (C.Kind != tk::RParen) C.Expect(tk::Comma);
    }
    return args;
}

Bytes TCodeEmitter::CompileArrayIndices(TArray*& type) {
    Bytes code;
    for (;;) {
        TExpression index = CompileExpression();
        if (ResolveAlias(index.DataType) != C.State.Types.Integer) C.Error("C2513", "Integer expected");
        if (!type->IsOpen && type->Low != 0) index.Code = SubtractCode(std::move(index.Code), PushInteger(type->Low));
        code += index.Code;
        TArray* next = AsArray(ResolveAlias(type->ElementType));
        if (!next || C.Kind != tk::Comma) return code;
        C.NextToken();
        code += Op(act::GetMember);
        type = next;
    }
}

void TCodeEmitter::CompileSelectors(TExpression& e) {
    for (;;) {
        TSymbol* type = ResolveAlias(e.DataType);
        if (C.Accept(tk::Dot)) {
            if (AsArray(type)) {
                if (!C.IsKeywordToken(tk::Length)) C.Error("C1116", "Field expected");
                C.NextToken();
                e.Code += C.State.Pool.GetMemberCode("length");
                e.DataType = C.State.Types.Integer;
            } else if (TRecord* record = AsRecord(type)) {
                auto* field = static_cast<TVariable*>(C.FindMember(record->Members, true));
                if (!field) C.Error("C1116", "Field expected");
                e.Code += C.State.Pool.GetMemberCode(field->MovieName);
                e.DataType = ResolveAlias(field->VarType);
            } else if (e.DataType == C.State.Types.Variant && (C.Kind == tk::Ident || IsSymbolKind(C.Kind))) {
                const std::string name = C.RawText;
                C.NextToken();
                if (C.Kind == tk::LParen) {
                    int count = 0;
                    const Bytes args = VariantArguments(count);
                    e.Code = Joined({args, PushInteger(count), e.Code}) + C.State.Pool.CallMethodCode(name);
                } else {
                    e.Code += C.State.Pool.GetMemberCode(name);
                }
            } else if (TClassDef* cls = AsClass(type)) {
                TSymbol* member = C.RequireMember(cls);
                if (auto* field = AsVariable(member)) {
                    C.Reference(field);
                    e.Code += C.State.Pool.GetMemberCode(field->MovieName);
                    e.DataType = ResolveAlias(field->VarType);
                } else if (auto* p = AsProperty(member)) {
                    // Index arguments in brackets, or in parentheses as a call's.
                    if (p->IndexParams && C.Accept(tk::LBracket)) {
                        e.Code = PropertyRead(p, e.Code);
                        C.Expect(tk::RBracket);
                    } else if (p->IndexParams && AsRoutine(p->Reader) && C.Accept(tk::LParen)) {
                        e.Code = PropertyRead(p, e.Code);
                        C.Expect(tk::RParen);
                    } else {
                        e.Code = PropertyRead(p, e.Code);
                    }
                    e.DataType = p->PropType;
                } else if (auto* m = AsRoutine(member)) {
                    e.Code = CompileCall(m, &e.Code);
                    e.DataType = m->Prototype->ResultType;
                } else {
                    C.Error("C1087", std::string("Unexpected variable suffix ") + SymbolClassName(member));
                }
            } else {
                C.Error("C1357", "Class expected");
            }
        } else if (C.Kind == tk::LBracket && AsClass(type) && AsClass(type)->DefaultProperty) {
            C.NextToken();
            TProperty* p = AsClass(type)->DefaultProperty;
            if (!p->Reader && !p->IndexParams) e.Code += CompileExpression().Code + Op(act::GetMember);
            else e.Code = PropertyRead(p, e.Code);
            e.DataType = p->PropType;
            C.Expect(tk::RBracket);
        } else if (C.Accept(tk::LBracket)) {
            if (e.DataType == C.State.Types.String) {
                TExpression index = CompileExpression();
                if (ResolveAlias(index.DataType) != C.State.Types.Integer) C.Error("C1482", "Integer expected");
                e.Code = Joined({index.Code, Op(act::Decrement), PushInteger(1), e.Code}) +
                         C.State.Pool.CallMethodCode("charAt");
                e.DataType = C.State.Types.Char;
            } else if (TArray* array = AsArray(type)) {
                e.Code += CompileArrayIndices(array) + Op(act::GetMember);
                e.DataType = ResolveAlias(array->ElementType);
            } else if (e.DataType == C.State.Types.Variant || AsClass(type)) {
                e.Code += CompileExpression().Code + Op(act::GetMember);
                e.DataType = C.State.Types.Variant;
            } else {
                C.Error("C1110", "Array expected");
            }
            C.Expect(tk::RBracket);
        } else {
            return;
        }
    }
}

void TCodeEmitter::CompileInstanceSelectors(TInstance& r) {
    while (C.Kind == tk::Dot || C.Kind == tk::LBracket) {
        if (!r.Readable) C.Error("C2878", "can't read this");
        const Bytes current = r.ReadCode();
        TSymbol* type = ResolveAlias(r.DataType);
        if (C.Kind == tk::LBracket && AsClass(type) && AsClass(type)->DefaultProperty) {
            TProperty* p = AsClass(type)->DefaultProperty;
            if (p->Reader || p->Writer || p->IndexParams) {
                PropertyInstance(p, r, false);
                continue;
            }
            // The player's own indexed objects: the index names the element.
            C.NextToken();
            PlayerPropertyInstance(p, current + CompileExpression().Code, r);
            C.Expect(tk::RBracket);
            continue;
        }
        if (C.Accept(tk::LBracket)) {
            if (r.DataType == C.State.Types.String) {
                TExpression index = CompileExpression();
                if (ResolveAlias(index.DataType) != C.State.Types.Integer) C.Error("C1482", "Integer expected");
                r.AssignPrefix = r.AssignPrefix + current + PushInteger(1) + index.Code +
                                 Op(act::Decrement) + Op(act::MBStringExtract);
                r.SetSuffix = Op(act::Add2) + current + index.Code + Op(act::Increment) + current +
                              Op(act::MBStringLength) + Op(act::MBStringExtract) + Op(act::Add2) + r.SetSuffix;
                r.DataType = C.State.Types.Char;
            } else if (TArray* array = AsArray(type)) {
                r.ReadPrefix = current + CompileArrayIndices(array);
                r.AssignPrefix = r.ReadPrefix;
                r.GetSuffix = Op(act::GetMember);
                r.SetSuffix = Op(act::SetMember);
                r.DataType = array->ElementType;
                r.Assignable = true;
            } else if (r.DataType == C.State.Types.Variant || AsClass(type)) {
                r.ReadPrefix = r.AssignPrefix = current + CompileExpression().Code;
                r.GetSuffix = Op(act::GetMember);
                r.SetSuffix = Op(act::SetMember);
                r.DataType = C.State.Types.Variant;
                r.Assignable = true;
            } else {
                C.Error("C4220", "Array expected");
            }
            C.Expect(tk::RBracket);
            continue;
        }
        C.NextToken();  // .
        if (AsArray(type)) {
            if (!C.IsKeywordToken(tk::Length)) C.Error("C2885", "Unknow field");
            C.NextToken();
            r.ReadPrefix = r.AssignPrefix = current + C.PushString("length");
            r.GetSuffix = Op(act::GetMember);
            r.SetSuffix = Op(act::SetMember);
            r.DataType = C.State.Types.Integer;
        } else if (TRecord* record = AsRecord(type)) {
            auto* field = static_cast<TVariable*>(C.FindMember(record->Members, true));
            if (!field) C.Error("C2885", "Unknow field");
            r.ReadPrefix = r.AssignPrefix = current + C.PushString(field->MovieName);
            r.GetSuffix = Op(act::GetMember);
            r.SetSuffix = Op(act::SetMember);
            r.DataType = field->VarType;
            r.Assignable = true;
            r.Symbol = field;
        } else if (r.DataType == C.State.Types.Variant && (C.Kind == tk::Ident || IsSymbolKind(C.Kind))) {
            const std::string name = C.RawText;
            C.NextToken();
            if (C.Kind == tk::LParen) {
                int count = 0;
                const Bytes args = VariantArguments(count);
                r.ReadPrefix = args + PushInteger(count) + current + C.State.Pool.CallMethodCode(name);
                r.AssignPrefix.clear();
                r.GetSuffix.clear();
                r.SetSuffix.clear();
                r.Assignable = false;
            } else {
                r.ReadPrefix = r.AssignPrefix = current + C.PushString(name);
                r.GetSuffix = Op(act::GetMember);
                r.SetSuffix = Op(act::SetMember);
                r.Assignable = true;
            }
            r.Symbol = nullptr;
            r.DataType = C.State.Types.Variant;
        } else if (TClassDef* cls = AsClass(type)) {
            TSymbol* member = C.RequireMember(cls);
            if (auto* field = AsVariable(member)) {
                C.Reference(field);
                r.ReadPrefix = r.AssignPrefix = current + C.PushString(field->MovieName);
                r.GetSuffix = Op(act::GetMember);
                r.SetSuffix = Op(act::SetMember);
                r.DataType = field->VarType;
                r.Assignable = true;
                r.Symbol = field;
            } else if (auto* p = AsProperty(member)) {
                PropertyInstance(p, r, false);
                return;
            } else if (auto* m = AsRoutine(member)) {
                if (AsPrototype(ResolveAlias(C.Frame->TargetType))) {
                    r.ReadPrefix = CompileClosure(AsPrototype(ResolveAlias(C.Frame->TargetType)), m, &current);
                    r.GetSuffix = Op(act::GetMember);
                    r.SetSuffix = Op(act::SetMember);
                    r.DataType = m;
                } else if (C.Kind == tk::Assign) {
                    if (!m->IsVirtual) C.Error("C3413", "Not a virtual method");
                    r.ReadPrefix = r.AssignPrefix = current + C.PushString(m->MemberName);
                    r.GetSuffix = Op(act::GetMember);
                    r.SetSuffix = Op(act::SetMember);
                    r.DataType = m->Prototype;
                    r.Assignable = true;
                } else {
                    r.ReadPrefix = r.AssignPrefix = CompileCall(m, &current);
                    r.GetSuffix.clear();
                    r.SetSuffix.clear();
                    r.DataType = m->Prototype->ResultType;
                    r.Assignable = false;
                }
            } else {
                C.Error("C2946", std::string("Unexpected variable suffix ") + SymbolClassName(member));
            }
        } else {
            C.Error("C2911", "Class expected");
        }
    }
}

Bytes TCodeEmitter::CallByName(TMethod* routine) {
    TPrototype* prototype = routine->Prototype;
    if (!routine->MemberName.empty() && routine->MemberName[0] == '/' && prototype && prototype->ParamCount == 0) {
        C.Reference(routine);
        if (C.Accept(tk::LParen)) C.Expect(tk::RParen);
        return C.State.Pool.GetVariableCode(routine->MemberName);
    }
    if (routine->ExternalPath.empty() || routine->ExternalByte >= 0) {
        if (routine->OwnerClass) {
            const Bytes object = MethodObjectCode();
            return CompileCall(routine, &object);
        }
        return CompileCall(routine, nullptr);
    }
    const Bytes object = C.State.Pool.GetVariableCode(routine->ExternalPath);
    return CompileCall(routine, &object);
}

Bytes TCodeEmitter::CompileCall(TMethod* routine, const Bytes* object) {
    C.Reference(routine);
    Bytes args;
    int count = 0;
    std::vector<TWriteBack> writeBacks;
    if (C.Accept(tk::LParen)) {
        if (routine->Prototype) args = CompileArguments(routine->Prototype, count, routine, &writeBacks);
        C.Expect(tk::RParen);
    } else if (routine->Prototype) {
        args = DefaultArguments(routine->Prototype, count);
    }
    if (!object && routine->ExternalByte >= 0)  // an action takes its operands from the stack as they are: no argument count
        return Joined({args}) + Op(static_cast<std::uint8_t>(routine->ExternalByte));
    const Bytes call = object ? Joined({args, PushInteger(count), *object, C.State.Pool.CallMethodCode(routine->MemberName)})
                              : Joined({args, PushInteger(count), C.State.Pool.CallFunctionCode(routine->MemberName)});
    return WrittenBackParams(routine).empty() ? call : WriteBackCode(call, writeBacks);
}

// A call without an argument list passes every default, as "()" does; when some parameter
// has no default nothing is passed.
Bytes TCodeEmitter::DefaultArguments(const TPrototype* prototype, int& count) {
    Bytes args;
    count = 0;
    for (TParameter* p : prototype->ParamsInOrder())
        if (p->DefaultCode.empty()) {
            count = 0;
            return {};
        }
    for (TParameter* p : prototype->ParamsInOrder()) {
        if (p->DefaultCode == Bytes(1, '\0')) continue;
        PrependCode(args, Bytes(p->DefaultCode));
        ++count;
    }
    return args;
}

Bytes TCodeEmitter::CompileArgumentsAfterName(TPrototype* prototype, int& count) {
    const TPutBack found(C.Depth, C.Depth);
    return CompileArguments(prototype, count);
}

Bytes TCodeEmitter::IndexArguments(TPrototype* prototype, int& count) {
    const bool bracket = C.Accept(tk::LBracket);
    const bool parenthesis = !bracket && C.Accept(tk::LParen);
    Bytes args = CompileArgumentsAfterName(prototype, count);
    if (bracket) C.Expect(tk::RBracket);
    if (parenthesis) C.Expect(tk::RParen);
    return args;
}

Bytes TCodeEmitter::CompileArguments(TPrototype* prototype, int& count, const TMethod* routine,
                                     std::vector<TWriteBack>* writeBacks) {
    Bytes args;
    count = 0;
    bool first = true;
    const std::vector<TParameter*> back = writeBacks ? WrittenBackParams(routine) : std::vector<TParameter*>{};
    // The parent of an object that a constructor of a factory class makes: nil means _root.
    const bool factoryParent = routine && routine->IsConstructor && routine->OwnerClass &&
                               routine->OwnerClass->IsUserClass && C.IsFactoryClass(routine->OwnerClass);
    for (TParameter* p : prototype->ParamsInOrder()) {
        const bool isFirst = first;
        if (!first && C.Kind != tk::RParen) C.Expect(tk::Comma);
        first = false;
        Bytes arg;
        if (C.Kind == tk::RParen && !p->DefaultCode.empty()) {
            if (p->DefaultCode == Bytes(1, '\0')) continue;
            arg = p->DefaultCode;
        } else if (factoryParent && isFirst && C.Kind == tk::Ident && C.IsKeywordToken(tk::Nil) &&
                   AsClass(ResolveAlias(p->ParamType))) {
            C.NextToken();
            arg = C.State.Pool.GetVariableCode("_root");
        } else if (const auto at = std::find(back.begin(), back.end(), p); at != back.end()) {
            arg = VarArgument(p, *writeBacks, static_cast<int>(at - back.begin()) + 1);
        } else {
            arg = CompileValueFor(p->ParamType);
        }
        PrependCode(args, std::move(arg));
        ++count;
    }
    return args;
}

}  // namespace tarvic
