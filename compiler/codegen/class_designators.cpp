// Designators that involve classes: properties, class members, constructor calls.
#include "compiler/actions/action_codes.h"
#include "compiler/actions/push.h"
#include "compiler/codegen/code_emitter.h"

namespace tarvic {

namespace {

Bytes Op(std::uint8_t code) { return Bytes(1, static_cast<char>(code)); }

}  // namespace

// A property read on the object code: through a field, a getter method, or by its name.
Bytes TCodeEmitter::PropertyRead(TProperty* p, const Bytes& object) {
    C.Reference(p);
    if (!p->Reader) return object + C.State.Pool.GetMemberCode(p->MovieName);
    if (TVariable* field = AsVariable(p->Reader)) {
        C.Reference(field);
        return object + C.State.Pool.GetMemberCode(field->MovieName);
    }
    if (TMethod* getter = AsRoutine(p->Reader)) {
        C.Reference(getter);
        int count = 0;
        const Bytes args = getter->Prototype ? CompileArguments(getter->Prototype, count) : Bytes();
        return Joined({args, PushInteger(count), object, C.State.Pool.CallMethodCode(getter->MemberName)});
    }
    C.Error("C1215", "Unknow getter");
}

void TCodeEmitter::PropertyInstance(TProperty* p, TInstance& r, bool implicit) {
    C.Reference(p);
    Bytes object;
    std::uint8_t getter = act::GetMember;
    std::uint8_t setter = act::SetMember;
    if (implicit) {
        TImplicitObject implicitObject = ImplicitObject();
        object = std::move(implicitObject.Code);
        getter = implicitObject.Get;
        setter = implicitObject.Set;
    } else {
        object = r.ReadCode();
    }
    Bytes args;
    int count = 0;
    if ((p->Reader || p->Writer) && p->IndexParams) {
        args = IndexArguments(p->IndexParams.get(), count);
    }
    r.ReadPrefix = r.AssignPrefix = Joined({object, C.PushString(p->MovieName)});
    r.GetSuffix = Op(getter);
    r.SetSuffix = Op(setter);
    // Inside a with the accessors are called on the with object, as every method named alone is.
    Bytes withObject;
    auto callObject = [&]() -> const Bytes& {
        if (!object.empty()) return object;
        if (withObject.empty()) withObject = WithObjectCode();
        return withObject;
    };
    if (implicit && !p->Writer) WithMemberTarget(r, p->MovieName);
    if (TVariable* field = AsVariable(p->Reader)) {
        C.Reference(field);
        r.ReadPrefix = Joined({object, C.PushString(field->MovieName)});
    } else if (TMethod* m = AsRoutine(p->Reader)) {
        C.Reference(m);
        r.ReadPrefix.clear();
        r.GetSuffix = Joined({args, PushInteger(count), callObject(), C.State.Pool.CallMethodCode(m->MemberName)});
    } else if (p->Reader) {
        C.Error("C2905", "todo");
    }
    if (TVariable* field = AsVariable(p->Writer)) {
        C.Reference(field);
        r.AssignPrefix = Joined({object, C.PushString(field->MovieName)});
        r.SetSuffix = Op(setter);
        if (implicit) WithMemberTarget(r, field->MovieName);
    } else if (TMethod* m = AsRoutine(p->Writer)) {
        C.Reference(m);
        r.AssignPrefix.clear();
        r.SetSuffix = Joined({args, PushInteger(count + 1), callObject(), C.State.Pool.CallMethodCode(m->MemberName)});
        r.SetSuffix += static_cast<char>(act::Pop);
    } else if (p->Writer) {
        C.Error("C2905", "todo");
    }
    r.DataType = p->PropType;
    r.Readable = !p->IsWriteOnly;
    r.Assignable = !p->IsReadOnly;
    r.Symbol = p;
    CompileInstanceSelectors(r);
}

// A property the player keeps as a member: objectAndName pushes its object and its name.
void TCodeEmitter::PlayerPropertyInstance(TProperty* p, Bytes objectAndName, TInstance& r) {
    r.AssignPrefix = objectAndName;
    r.ReadPrefix = std::move(objectAndName);
    r.GetSuffix = Op(act::GetMember);
    r.SetSuffix = Op(act::SetMember);
    r.DataType = p->PropType;
    r.Readable = !p->IsWriteOnly;
    r.Assignable = !p->IsReadOnly;
    r.Symbol = p;
}

void TCodeEmitter::ClassInstance(TClassDef* cls, TInstance& r) {
    C.Reference(cls);
    if (C.Accept(tk::LParen)) {
        TInstance inner;
        CompileInstance(inner);
        if (!C.IsClassLike(inner.DataType)) C.Error("C3210", "Object expected");
        C.Expect(tk::RParen);
        r = inner;
        r.DataType = cls;
    } else if (C.Accept(tk::Dot)) {
        TSymbol* member = C.RequireMember(cls);
        if (TMethod* m = AsRoutine(member); m && m->IsConstructor) {
            r.ReadPrefix = r.AssignPrefix = CompileConstructorCall(m);
            r.DataType = cls;
        } else if (m) {
            if (!m->IsClassMethod) C.Error("C3228", "class method expected");
            const Bytes object = C.State.Pool.GetVariableCode(cls->MovieName);
            r.ReadPrefix = r.AssignPrefix = CompileCall(m, &object);
            r.DataType = m->Prototype->ResultType;
        } else if (TProperty* p = AsProperty(member)) {
            if (!p->IsClassProperty) C.Error("C3239", "class property expected");
            C.Reference(p);
            PlayerPropertyInstance(p, C.State.Pool.GetVariableCode(cls->MovieName) + C.PushString(p->MovieName), r);
        } else {
            C.Error("C3241", "what ?");
        }
    } else {
        r.ReadPrefix = r.AssignPrefix = C.PushString(cls->MovieName);
        r.GetSuffix = Op(act::GetVariable);
        r.Readable = true;
        r.DataType = cls;
    }
    CompileInstanceSelectors(r);
}

Bytes TCodeEmitter::CompileConstructorCall(TMethod* k) {
    TClassDef* cls = k->OwnerClass;
    C.Reference(k);
    int count = 0;
    Bytes args;
    auto optionalArguments = [&] {
        if (C.Accept(tk::LParen)) {
            args = CompileArguments(k->Prototype, count, k);
            C.Expect(tk::RParen);
            return true;
        }
        args = DefaultArguments(k->Prototype, count);
        return false;
    };
    if (cls->IsUserClass && C.IsFactoryClass(cls)) {
        optionalArguments();
        return Joined({args, PushInteger(count), C.State.Pool.CallFunctionCode(k->MovieName)});
    }
    if (!k->AliasName.empty()) {
        C.Expect(tk::LParen);
        Bytes parent;
        if (C.Kind == tk::Ident && C.IsKeywordToken(tk::Nil)) {
            C.NextToken();
            parent = C.State.Pool.GetVariableCode("_root");
        } else if (C.Kind == tk::Ident && C.IsKeywordToken(tk::Self)) {
            if (!C.Frame->Class) C.Error("C2905", "Self outside a class method");
            C.NextToken();
            parent = PushRegister(1);
        } else {
            parent = ExpectObject();
        }
        if (C.Accept(tk::Comma)) args = CompileArguments(k->Prototype, count);
        else if (k->Prototype->FirstParam) C.Error("C2667", "Parameter expected");
        C.Expect(tk::RParen);
        return Joined({args, PushInteger(count), parent, C.State.Pool.CallMethodCode(k->AliasName)});
    }
    if (!optionalArguments()) {
        const std::vector<TParameter*> params = k->Prototype->ParamsInOrder();
        if (!params.empty() && params.front()->DefaultCode.empty()) C.Error("C2679", "Parameter expected");
    }
    const std::string& name = cls->IsExternal ? cls->MovieName : k->MovieName;
    // The player finds a class in a package as a member of the package object.
    // The pool takes the class's name before its package's.
    if (const auto dot = name.rfind('.'); cls->IsExternal && dot != std::string::npos) {
        const Bytes member = C.PushString(name.substr(dot + 1));
        Bytes code = Joined({args, PushInteger(count), C.State.Pool.GetVariableCode(name.substr(0, dot)), member});
        code += static_cast<char>(act::NewMethod);
        return code;
    }
    return Joined({args, PushInteger(count), C.State.Pool.NewObjectCode(name)});
}

}  // namespace tarvic
