// How user classes reach the movie: constructor functions, prototype chains and methods,
// or methods attached to each new object for classes whose objects the player creates.
#include <algorithm>

#include "compiler/actions/action_codes.h"
#include "compiler/actions/push.h"
#include "compiler/codegen/code_emitter.h"

namespace tarvic {

namespace {

Bytes Op(std::uint8_t code) { return Bytes(1, static_cast<char>(code)); }

TMethod* NearestConstructor(const TClassDef* cls) {
    for (const TClassDef* c = cls; c; c = c->ParentClass)
        if (c->Constructor) return c->Constructor;
    return nullptr;
}

// A parent's copies may already sit above register 3 (a generated parent two levels down),
// so the frame ends at the highest copy rather than at 3 + their number.
int HighestRegister(const TPrototype* p) {
    int highest = 3;
    for (const TParameter* q = p->FirstParam; q; q = q->NextParam) highest = std::max(highest, q->Register);
    return highest;
}

}  // namespace

TMethod* TCodeEmitter::GenerateConstructor(TClassDef* cls) {
    TMethod* parent = NearestConstructor(cls->ParentClass);
    if (!parent && C.HasExternalAncestor(cls)) C.Error("C3415", "TObject constructor " + cls->Spelling);
    auto method = std::make_unique<TMethod>(tk::Routine, &cls->Members, C.SymbolPosition());
    TMethod* ctor = method.get();
    ctor->IsConstructor = true;
    ctor->HasBody = true;
    ctor->OwnerClass = cls;
    ctor->OwnedPrototype = std::make_unique<TPrototype>(tk::ProceduralType, &cls->Members, C.SymbolPosition());
    ctor->Prototype = ctor->OwnedPrototype.get();
    ctor->Prototype->ResultType = cls;
    ctor->Prototype->NextRegister = 3;
    ctor->Members.Parent = &cls->Members;
    Bytes call;
    if (!parent) {
        ctor->Name = "CREATE";
        ctor->Spelling = cls->Spelling + "_Create";
        ctor->MovieName = C.GeneratedName('C', ctor->Spelling);
    } else {
        cls->CodeItem->References.push_back(parent);
        ctor->Name = parent->Name;
        ctor->Spelling = cls->Spelling + "_" + parent->Spelling;
        ctor->MovieName = C.GeneratedName('C', C.NamePrefix + ctor->Spelling);
        TPrototype* p = ctor->Prototype;
        auto copy = [&](const TParameter* from, int reg) {
            auto q = std::make_unique<TParameter>(tk::Parameter, &ctor->Members, from->Position);
            q->Name = from->Name;
            q->Spelling = from->Spelling;
            q->MovieName = from->MovieName;
            q->IsConst = from->IsConst;
            q->VarIndex = from->VarIndex;
            q->ParamType = from->ParamType;
            q->DefaultCode = from->DefaultCode;
            q->Group = ++p->GroupCount;
            q->Register = reg;
            return q;
        };
        const std::vector<TParameter*> params = parent->Prototype->ParamsInOrder();
        for (const TParameter* from : params) {
            auto q = copy(from, from->Register + 1);
            q->NextParam = p->FirstParam;
            p->FirstParam = q.get();
            p->Params.push_back(std::move(q));
        }
        p->ParamCount = parent->Prototype->ParamCount;
        Bytes pushes;
        for (TParameter* q = p->FirstParam; q; q = q->NextParam) pushes += PushRegister(static_cast<std::uint8_t>(q->Register));
        const int n = parent->Prototype->ParamCount;
        TClassDef* parentClass = parent->OwnerClass;
        if (!parent->AliasName.empty()) {
            auto receiver = copy(parent->AliasReceiver, 4);
            TParameter* last = p->FirstParam;
            while (last && last->NextParam) last = last->NextParam;
            if (last) last->NextParam = receiver.get();
            else p->FirstParam = receiver.get();
            call = Joined({pushes, PushInteger(n - 1), PushRegister(4), C.State.Pool.CallMethodCode(parent->AliasName)});
            call = StoreThisCode(call);
            p->Params.push_back(std::move(receiver));
        } else if (parentClass && parentClass->IsUserClass && C.IsFactoryClass(parentClass)) {
            call = StoreThisCode(Joined({pushes, PushInteger(n), C.State.Pool.CallFunctionCode(parent->MovieName)}));
        } else if (parentClass && parentClass->IsUserClass && !C.HasExternalAncestor(parentClass)) {
            // The pool takes "call", then the parent's name, then what the object needs.
            const Bytes callMethod = C.State.Pool.CallMethodCode("call");
            const Bytes constructor = C.State.Pool.GetVariableCode(parent->MovieName);
            call = Joined({pushes, ImplicitObject().Code, PushInteger(n + 1), constructor, callMethod}) + Op(act::Pop);
        } else {
            // super(...): new has made this object; the parent constructs it in place
            call = Joined({pushes, PushInteger(n), PushRegister(2), PushUndefined()}) + Op(act::CallMethod) + Op(act::Pop);
        }
        p->NextRegister = HighestRegister(p);
    }
    ctor->Body = call + cls->InitCode;
    if (!parent || C.IsFactoryClass(cls)) ctor->Body += ImplicitObject().Code + Op(act::Return);
    ctor->MemberName = ctor->MovieName;
    cls->Constructor = ctor;
    cls->AddMember(std::move(method));
    if (C.IsFactoryClass(cls))
        cls->CodeItem->Code = FunctionRecord(ctor->MovieName, ctor, 1, ctor->Body, "C7019", "Constructor too long");
    return ctor;
}

void TCodeEmitter::DefaultConstructor(TClassDef* cls) {
    auto method = std::make_unique<TMethod>(tk::Routine, &cls->Members, C.SymbolPosition());
    TMethod* ctor = method.get();
    ctor->IsConstructor = true;
    ctor->IsImplicit = true;
    ctor->HasBody = true;
    ctor->OwnerClass = cls;
    ctor->Name = "CREATE";
    ctor->Spelling = cls->Spelling + "_Create";
    ctor->MovieName = ctor->MemberName = C.GeneratedName('C', ctor->Spelling);
    ctor->OwnedPrototype = std::make_unique<TPrototype>(tk::ProceduralType, &cls->Members, C.SymbolPosition());
    ctor->Prototype = ctor->OwnedPrototype.get();
    ctor->Prototype->ResultType = cls;
    ctor->Prototype->NextRegister = 3;
    ctor->Members.Parent = &cls->Members;
    cls->Constructor = ctor;
    cls->AddMember(std::move(method));
}

Bytes TCodeEmitter::CompleteClassCode(TClassDef* cls) {
    TMethod* ctor = cls->Constructor;
    if (!ctor || C.IsFactoryClass(cls)) return cls->CodeItem->Code;
    Bytes code = FunctionRecord(ctor->MovieName, ctor, 1, ctor->Body, "C7019", "Constructor too long") +
                 C.State.Pool.GetVariableCode(ctor->MovieName) + StoreRegister(1);
    if (TClassDef* parent = cls->ParentClass) {
        // A user parent without a constructor of its own extends the nearest one up its chain.
        TMethod* parentCtor = parent->IsUserClass ? NearestConstructor(parent) : nullptr;
        const std::string name = parent->IsUserClass ? (parentCtor ? parentCtor->MovieName : parent->MovieName)
                                                     : parent->MovieName;
        code += Joined({PushRegister(1), C.PushString(name)}) + Op(act::GetVariable) + Op(act::Extends);
    }
    if (!cls->PrototypeCode.empty()) {
        code += Joined({PushRegister(1), C.PushString("prototype")}) + Op(act::GetMember) + StoreRegister(2);
        for (TMethod* m = cls->Methods; m; m = m->NextMethod) {
            if (m->IsAbstract) continue;
            code += Joined({PushRegister(2), C.PushString(m->MemberName)}) +
                    FunctionRecord("", m, 1, m->Body, "C5681", "Function too long") + Op(act::SetMember);
        }
    }
    return code;
}

}  // namespace tarvic
