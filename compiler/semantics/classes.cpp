// Class declarations: external classes of the player and user classes with their members.
#include "compiler/actions/action_codes.h"
#include "compiler/actions/push.h"
#include "compiler/semantics/compiler.h"

namespace tarvic {

namespace {

Bytes Op(std::uint8_t code) { return Bytes(1, static_cast<char>(code)); }

std::unique_ptr<TClassDef> NewClass(TCompiler& c, const std::string& spelling, const std::string& name) {
    auto cls = std::make_unique<TClassDef>(tk::ClassSym, c.Frame->CurrentScope, c.SymbolPosition());
    cls->Name = name;
    cls->Spelling = spelling;
    return cls;
}

// The class's self reference sits at the oldest end of its member scope.
void AddSelfReference(TClassDef* cls) {
    auto ref = std::make_unique<TReference>(tk::ClassRef, &cls->Members, TDeclPosition{});
    ref->RefClass = cls;
    cls->SelfRef = cls->AddMember(std::move(ref));
}

}  // namespace

bool TCompiler::HasExternalAncestor(const TClassDef* cls) const {
    for (const TClassDef* c = cls; c; c = c->ParentClass)
        if (c->IsExternal) return true;
    return false;
}

bool TCompiler::IsFactoryClass(const TClassDef* cls) const {
    for (const TClassDef* c = cls; c; c = c->ParentClass)
        if (c->IsExternal && c->Constructor && !c->Constructor->AliasName.empty()) return true;
    return false;
}

void TCompiler::CompileTypeDeclarationClass(const std::string& spelling, const std::string& name, bool external) {
    if (external) CompileExternalClass(spelling, name);
    else CompileUserClass(spelling, name);
}

void TCompiler::CompileExternalClass(const std::string& spelling, const std::string& name) {
    Expect(tk::Class);
    auto cls = NewClass(*this, spelling, name);
    cls->IsExternal = true;
    cls->MovieName = spelling;
    auto* c = static_cast<TClassDef*>(Declare(std::move(cls)));
    if (Kind == tk::Semicolon) {
        c->IsForward = true;
        return;
    }
    CompileExternalBody(c);
}

void TCompiler::CompileExternalBody(TClassDef* cls) {
    if (Accept(tk::LParen)) {
        const TPosition parentAt = TokenPosition();
        const TFound found = Lookup(&Scope);
        TClassDef* parent = found.Kind == tk::ClassSym ? static_cast<TClassDef*>(found.Symbol) : nullptr;
        cls->Spelling = RawText;
        NextToken();
        if (Accept(tk::Comma)) {
            if (!parent) Error("C2285", "Parent class expected");
            SetParentClass(cls, parent, parentAt);
            cls->Spelling = RawText;
            NextToken();
        }
        while (Accept(tk::Dot)) {
            cls->Spelling += "." + RawText;
            NextToken();
        }
        cls->MovieName = cls->Spelling;
        Expect(tk::RParen);
    }
    cls->Members.Parent = Frame->CurrentScope;
    const TPutBack scope(Frame->CurrentScope, &cls->Members);
    AddSelfReference(cls);
    while (!Accept(tk::End)) {
        TMethod* method = nullptr;
        switch (Classify({tk::Constructor, tk::Class, tk::Procedure, tk::Function, tk::Property})) {
        case tk::Constructor: {
            NextToken();
            if (cls->Constructor) Error("C1953", "Duplicate constructor");
            TMethod* ctor = CompileRoutineHeader(cls, true, true);
            cls->Constructor = ctor;
            ctor->Prototype->ResultType = cls;
            if (Accept(tk::As)) CompileMethodAlias(ctor);
            break;
        }
        case tk::Class: {
            NextToken();
            const TTokenKind kind = Classify({tk::Property, tk::Procedure, tk::Function});
            if (kind == tk::Property) {
                NextToken();
                CompileExternalProperty(cls, true);
                break;
            }
            if (kind != tk::Procedure && kind != tk::Function) Error("C2003", "Unexpected token for class declaration");
            NextToken();
            method = CompileRoutineHeader(cls, kind == tk::Procedure, false);
            method->IsClassMethod = true;
            break;
        }
        case tk::Procedure:
        case tk::Function: {
            const bool isProcedure = Kind == tk::Procedure;
            NextToken();
            method = CompileRoutineHeader(cls, isProcedure, false);
            break;
        }
        case tk::Property:
            NextToken();
            CompileExternalProperty(cls, false);
            break;
        default: Error("C2003", "Unexpected token for class declaration");
        }
        if (method) {
            if (Accept(tk::As)) CompileAlternateName(method);
            if (method->Prototype->ResultVar) --method->Prototype->NextRegister;
            method->HasBody = true;
        }
        Expect(tk::Semicolon);
        if (method && Accept(tk::Virtual)) {
            method->IsVirtual = true;
            Expect(tk::Semicolon);
        }
    }
    static_cast<TReference*>(cls->SelfRef)->IsComplete = true;
}

void TCompiler::CompileExternalProperty(TClassDef* cls, bool isClassProperty) {
    auto p = std::make_unique<TProperty>(tk::PropertySym, Frame->CurrentScope, SymbolPosition());
    p->IsClassProperty = isClassProperty;
    p->OwnerClass = cls;
    if (Accept(tk::LBracket)) {
        Expect(tk::RBracket);
        p->Name = "[]";
        cls->DefaultProperty = p.get();
    } else {
        if (FindMember(cls->Members, false)) Error("C1836", "Duplicate ident");
        p->Spelling = p->MovieName = RawText;
        p->Name = ExpectIdent();
    }
    TProperty* property = static_cast<TProperty*>(cls->AddMember(std::move(p)));
    Expect(tk::Colon);
    property->PropType = ReadType();
    if (Accept(tk::ReadOnly)) property->IsReadOnly = true;
    else if (Accept(tk::WriteOnly)) property->IsWriteOnly = true;
    if (Accept(tk::Deprecated)) property->IsDeprecated = true;
}

void TCompiler::CompileUserClass(const std::string& spelling, const std::string& name) {
    auto cls = NewClass(*this, spelling, name);
    cls->IsUserClass = true;
    cls->MovieName = GeneratedName('o', NamePrefix + spelling);
    auto* c = static_cast<TClassDef*>(Declare(std::move(cls)));
    if (Kind == tk::Semicolon) {
        c->IsForward = true;
        return;
    }
    CompileUserBody(c);
}

void TCompiler::CompileUserBody(TClassDef* cls) {
    cls->Members.Parent = Frame->CurrentScope;
    const TPutBack scope(Frame->CurrentScope, &cls->Members);
    cls->CodeItem = State.NewCodeItem(cls, nullptr, cls);
    const TCodeItemGuard item(*this, cls->CodeItem);
    AddSelfReference(cls);
    if (Accept(tk::LParen)) {
        const TPosition parentAt = TokenPosition();
        SetParentClass(cls, ReadClassType(), parentAt);
        cls->CodeItem->References.push_back(cls->ParentClass);
        Expect(tk::RParen);
    }
    TClassDef* const savedClass = Frame->Class;
    Frame->Class = cls;
    const bool factory = IsFactoryClass(cls);
    while (!IsKeywordToken(tk::End)) {
        switch (Classify({tk::Procedure, tk::Function, tk::Constructor, tk::Private, tk::Protected, tk::Public, tk::Property})) {
        case tk::Procedure:
        case tk::Function: {
            const bool isProcedure = Kind == tk::Procedure;
            NextToken();
            TMethod* method = CompileRoutineHeader(cls, isProcedure, false);
            cls->CodeItem->References.push_back(method);
            if (!IsKeywordToken(tk::End)) Expect(tk::Semicolon);
            ApplyVirtualRules(cls, method);
            if (factory) {
                // The pool takes the method's movie name, then its member name, then the object's.
                const Bytes value = State.Pool.GetVariableCode(method->MovieName);
                const Bytes name = PushString(method->MemberName);
                const TImplicitObject object = State.CodeGen.ImplicitObject(*this);
                cls->InitCode += Joined({object.Code, name, value}) + Op(object.Set);
            } else {
                cls->PrototypeCode = "methods";
            }
            continue;
        }
        case tk::Constructor: {
            NextToken();
            if (cls->Constructor) Error("C2062", "Duplicate constructor");
            TMethod* ctor = CompileRoutineHeader(cls, true, true);
            cls->Constructor = ctor;
            ctor->Prototype->ResultType = cls;
            break;
        }
        case tk::Private:
        case tk::Protected:
        case tk::Public: NextToken(); continue;
        case tk::Property: {
            NextToken();
            TProperty* property = CompileUserProperty(cls);
            if (!IsKeywordToken(tk::End)) Expect(tk::Semicolon);
            if (Accept(tk::Default)) {
                cls->DefaultProperty = property;
                if (!IsKeywordToken(tk::End)) Expect(tk::Semicolon);
            }
            continue;
        }
        default:
            if (Kind != tk::Ident && !IsSymbolKind(Kind)) Error("C2077", "Unexpected token " + Value);
            cls->InitCode += CompileVarDeclaration(cls, false);
        }
        if (!IsKeywordToken(tk::End)) Expect(tk::Semicolon);
    }
    NextToken();
    Frame->Class = savedClass;
    if (!cls->Constructor && (!cls->InitCode.empty() || !cls->PrototypeCode.empty())) {
        State.CodeGen.GenerateConstructor(*this, cls);
    } else if (!cls->Constructor) {
        bool anyConstructor = false;
        bool allUser = true;
        for (TClassDef* c = cls; c; c = c->ParentClass) {
            anyConstructor = anyConstructor || c->Constructor;
            allUser = allUser && c->IsUserClass;
        }
        if (allUser && !anyConstructor) State.CodeGen.DefaultConstructor(*this, cls);
    }
    static_cast<TReference*>(cls->SelfRef)->IsComplete = true;
}

void TCompiler::ApplyVirtualRules(TClassDef* cls, TMethod* method) {
    TSymbol* inherited = nullptr;
    for (TClassDef* c = cls->ParentClass; c && !inherited; c = c->ParentClass)
        inherited = FindDirect(c->Members, method->Name);
    auto* overridden = AsRoutine(inherited);
    if (overridden && overridden->IsVirtual) {
        if (Accept(tk::Override)) {
            method->IsVirtual = true;
            // The override replaces the inherited member in every naming mode; a factory class
            // keeps its own function name because each class attaches its own functions.
            method->MemberName = overridden->MemberName;
            if (!IsFactoryClass(cls)) method->MovieName = overridden->MovieName;
            if (!IsKeywordToken(tk::End)) Expect(tk::Semicolon);
        } else {
            State.AddWarning("C2110", TPosition{FileName(), method->Position.Line, method->Position.Column},
                             "Cette méthode remplace la méthode héritée, utilisez override");
        }
        return;
    }
    if (Accept(tk::Virtual)) {
        method->IsVirtual = true;
        if (!IsKeywordToken(tk::End)) Expect(tk::Semicolon);
        if (Accept(tk::Abstract)) {
            method->IsAbstract = true;
            if (!IsKeywordToken(tk::End)) Expect(tk::Semicolon);
        }
    }
}

TProperty* TCompiler::CompileUserProperty(TClassDef* cls) {
    auto p = std::make_unique<TProperty>(tk::PropertySym, Frame->CurrentScope, SymbolPosition());
    p->OwnerClass = cls;
    if (FindMember(cls->Members, false)) Error("C1836", "Duplicate ident");
    p->Spelling = RawText;
    p->MovieName = GeneratedName('p', NamePrefix + RawText);
    p->Name = ExpectIdent();
    auto* property = static_cast<TProperty*>(cls->AddMember(std::move(p)));
    if (Accept(tk::LBracket)) {
        property->IndexParams = std::make_unique<TPrototype>(tk::ProceduralType, Frame->CurrentScope, SymbolPosition());
        CompileParameterGroups(property->IndexParams.get(), &cls->Members, false, tk::RBracket);
    }
    Expect(tk::Colon);
    property->PropType = ReadType();
    if (Accept(tk::Read)) property->Reader = RequireMember(cls);
    else property->IsWriteOnly = true;
    if (Accept(tk::Write)) {
        property->Writer = RequireMember(cls);
    } else {
        if (!property->Reader) Error("C2634", "Expected read or write");
        property->IsReadOnly = true;
    }
    if (Accept(tk::Deprecated)) property->IsDeprecated = true;
    return property;
}

void TCompiler::CompleteForwardClass(TClassDef* cls) {
    NextToken();
    Expect(tk::Equal);
    if (cls->IsExternal) {
        Expect(tk::External);
    } else {
        cls->IsExternal = Accept(tk::External);
        cls->IsUserClass = !cls->IsExternal;
        if (cls->IsExternal) cls->MovieName = cls->Spelling;
    }
    Expect(tk::Class);
    cls->IsForward = false;
    if (cls->IsExternal) CompileExternalBody(cls);
    else CompileUserBody(cls);
}

// The chains of parents stay finite: a class named as its own ancestor, directly or through
// a class declared ahead of it, would make every walk up its chain endless.
void TCompiler::SetParentClass(TClassDef* cls, TClassDef* parent, const TPosition& at) {
    for (TClassDef* c = parent; c; c = c->ParentClass)
        if (c == cls) TSource::ErrorAt("C7021", "A class cannot descend from itself", at);
    cls->ParentClass = parent;
}

TClassDef* TCompiler::ReadClassType() {
    TClassDef* cls = AsClass(ReadType());
    if (!cls) Error("C1579", "Class expected");
    return cls;
}

void TCompiler::CheckForwardClasses() {
    for (TSymbol* s = Frame->CurrentScope->First; s; s = s->Next)
        if (TClassDef* cls = AsClass(s); cls && cls->IsForward) Error("C4271", "class not defined " + cls->Spelling);
}

namespace {

void CheckClassBodies(TClassDef* cls, std::vector<TClassDef*>& checked) {
    if (!cls || !cls->IsUserClass || std::find(checked.begin(), checked.end(), cls) != checked.end()) return;
    checked.push_back(cls);
    CheckClassBodies(cls->ParentClass, checked);
    for (TSymbol* s = cls->Members.First; s; s = s->Next) {
        TMethod* m = AsRoutine(s);
        if (m && !m->HasBody && !m->IsAbstract && !m->IsImplicit)
            TSource::ErrorAt("C3832", "Declaration not solved " + cls->Spelling + "." + m->Spelling, m->Position.Full());
    }
}

}  // namespace

void TCompiler::CheckMethodBodies() {
    std::vector<TClassDef*> checked;
    for (TSymbol* s = Scope.First; s; s = s->Next) CheckClassBodies(AsClass(s), checked);
}

}  // namespace tarvic
