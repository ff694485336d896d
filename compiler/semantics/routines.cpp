// Routine headers: parameters, results, registers, external forms, method aliases and the
// completion of a header declared earlier.
#include "compiler/actions/push.h"
#include "compiler/semantics/compiler.h"
#include "compiler/semantics/index_recorder.h"

namespace tarvic {

namespace {

// Event handlers such as onPress keep their member names, so that the player finds them.
bool IsEventName(const std::string& name) {
    if (name.size() <= 2 || name.compare(0, 2, "on") != 0) return false;
    const char c = name[2];
    return (c >= 'A' && c <= 'Z') || IsDigit(c) || c == '_';
}

constexpr int MaxRegister = 254;

bool AssignableTo(const TCompiler& c, const TExpression& e, TSymbol* type) {
    if (e.DataType == type) return true;
    // A one-character literal is a Char, and a Char is a string value.
    if (e.DataType == c.State.Types.Char && ResolveAlias(type) == c.State.Types.String) return true;
    if (e.DataType == c.State.Types.Object &&
        (AsPrototype(type) || AsClass(type) || type == c.State.Types.Variant))
        return true;
    return c.IsNumeric(e.DataType) && c.IsNumeric(type);
}

// The name a repeated parameter list writes for a type: its name, or array of and the
// element's name for an open array; empty when the type has no name to repeat.
bool ExpectTypeName(TCompiler& c, TSymbol* type) {
    if (TArray* array = AsArray(type)) {
        if (!array->IsOpen) return false;
        c.Expect(tk::Array);
        c.Expect(tk::Of);
        return ExpectTypeName(c, array->ElementType);
    }
    if (!type || type->Name.empty()) return false;
    c.ExpectText(type->Name);
    return true;
}

}  // namespace

std::string TCompiler::OwnMemberName(TClassDef* cls) {
    if (IsEventName(RawText)) return RawText;
    for (TClassDef* c = cls->ParentClass; c; c = c->ParentClass)
        if (FindMember(c->Members, false)) return cls->Spelling + "$" + RawText;
    return RawText;
}

// The parameters and the result type of a header, read in the routine's own scope.
void TCompiler::CompileSignature(TMethod* m, TClassDef* owner, bool isProcedure) {
    const TPutBack scope(Frame->CurrentScope, &m->Members);
    TPrototype* prototype = m->Prototype;
    const bool externalMethod = owner && owner->IsExternal;
    if (Accept(tk::LParen)) CompileParameterGroups(prototype, &m->Members, externalMethod, tk::RParen);
    if (!isProcedure) {
        Expect(tk::Colon);
        prototype->ResultType = ReadType();
        auto result = std::make_unique<TVariable>(tk::Variable, Frame->CurrentScope, SymbolPosition());
        result->Name = "RESULT";
        result->Spelling = "$Result";
        result->MovieName = "$$";
        result->Owner = m;
        result->VarType = prototype->ResultType;
        result->Register = prototype->NextRegister++;
        prototype->ResultVar = result.get();
        m->Members.Push(result.get());
        prototype->Params.push_back(std::move(result));
    }
    if (prototype->NextRegister > MaxRegister) Error("C7018", "Too many parameters and variables");
}

TMethod* TCompiler::CompileRoutineHeader(TClassDef* owner, bool isProcedure, bool isConstructor) {
    if (owner) {
        if (FindMember(owner->Members, false)) Error("C1725", "Duplicate ident");
    } else if (const TFound found = Lookup(); found.Kind == tk::Routine && found.Symbol->DeclScope == &Scope) {
        auto* earlier = static_cast<TMethod*>(found.Symbol);
        if (earlier->OwnerClass) Error("C1881", "Unexpected method found");
        if (earlier->CodeItem || earlier->HasBody) Error("C2003", "function already defined");
        CompleteEarlierHeader(earlier);
        return earlier;
    }
    auto method = std::make_unique<TMethod>(tk::Routine, Frame->CurrentScope, SymbolPosition());
    TMethod* m = method.get();
    m->IsConstructor = isConstructor;
    m->OwnedPrototype = std::make_unique<TPrototype>(tk::ProceduralType, Frame->CurrentScope, SymbolPosition());
    m->Prototype = m->OwnedPrototype.get();
    m->OwnerClass = owner;
    if (owner && !isConstructor) {
        m->NextMethod = owner->Methods;
        owner->Methods = m;
    }
    m->Spelling = m->MemberName = RawText;
    if (!owner) {
        m->MovieName = GeneratedName('p', NamePrefix + RawText);
    } else if (owner->IsExternal) {
        m->MovieName = RawText;
    } else {
        // An override takes the overridden method's names afterwards.
        if (!IsEventName(RawText)) m->MemberName = GeneratedName('l', isConstructor ? RawText : OwnMemberName(owner));
        m->MovieName = GeneratedName(isConstructor ? 'C' : 'm', NamePrefix + owner->Spelling + "_" + RawText);
    }
    m->Name = ExpectIdent();

    m->Prototype->NextRegister = 3;
    m->Members.Parent = Frame->CurrentScope;
    CompileSignature(m, owner, isProcedure);
    if (owner) owner->AddMember(std::move(method));
    else Declare(std::move(method));
    return m;
}

void TCompiler::CompileParameterGroups(TPrototype* prototype, TScope* scope, bool externalMethod, TTokenKind close) {
    while (!Accept(close)) {
        CompileParameterGroup(prototype, scope, externalMethod);
        if (Kind != close) Expect(tk::Semicolon);
    }
}

TParameter* TCompiler::CompileParameterGroup(TPrototype* prototype, TScope* scope, bool externalMethod) {
    bool isConst = false;
    int varIndex = 0;
    switch (Classify({tk::Const, tk::Var})) {
    case tk::Const:
        NextToken();
        isConst = true;
        break;
    case tk::Var:
        NextToken();
        varIndex = ++prototype->VarCount;
        break;
    default: break;
    }
    const int group = ++prototype->GroupCount;
    std::vector<TParameter*> names;
    for (;;) {
        auto p = std::make_unique<TParameter>(tk::Parameter, scope, SymbolPosition());
        p->IsConst = isConst;
        p->VarIndex = varIndex;
        p->Group = group;
        p->Register = prototype->NextRegister++;
        ++prototype->ParamCount;
        p->Spelling = RawText;
        if (!State.ObfuscateNames) p->MovieName = RawText;
        p->Name = ExpectIdent();
        for (TParameter* q = prototype->FirstParam; q; q = q->NextParam)
            if (q->Name == p->Name) Error("C1682", "Duplicate identifier");
        p->NextParam = prototype->FirstParam;
        prototype->FirstParam = p.get();
        scope->Push(p.get());
        names.push_back(p.get());
        prototype->Params.push_back(std::move(p));
        if (!Accept(tk::Comma)) break;
    }
    Expect(tk::Colon);
    TSymbol* type = ReadType();
    Bytes defaultCode;
    if (Accept(tk::Equal)) {
        const TDeclPosition from = TokenMark();
        TExpression e = State.CodeGen.CompileExpression(*this);
        if (State.Recorder) {
            const TDeclPosition to = TokenMark();
            const std::string text =
                State.Recorder->TextBetween(Reader.Provider->WholeText(), from.Line, from.Column, to.Line, to.Column);
            for (TParameter* p : names) State.Recorder->Defaults[TIndexRecorder::DefaultKey(*p)] = text;
        }
        if (!AssignableTo(*this, e, type)) Error("C1664", "Type mismatch");
        defaultCode = externalMethod ? Bytes(1, '\0') : e.Code;
    }
    for (TParameter* p : names) {
        p->ParamType = type;
        p->DefaultCode = defaultCode;
    }
    if (prototype->NextRegister > MaxRegister) Error("C7018", "Too many parameters and variables");
    return names.back();
}

void TCompiler::CheckParameterRepeat(TMethod* routine) {
    const std::vector<TParameter*> params = routine->Prototype->ParamsInOrder();
    if (params.empty()) {
        if (Accept(tk::LParen)) Expect(tk::RParen);
        return;
    }
    Expect(tk::LParen);
    for (std::size_t i = 0; i < params.size();) {
        TParameter* first = params[i];
        if (first->IsConst) Expect(tk::Const);
        else if (first->VarIndex > 0) Expect(tk::Var);
        for (;;) {
            ExpectText(params[i]->Name);
            const bool groupGoesOn = i + 1 < params.size() && params[i + 1]->Group == first->Group;
            ++i;
            if (Kind == tk::Comma) {
                if (!groupGoesOn) Error("C5135", "Invalid declaration");
                NextToken();
                continue;
            }
            if (groupGoesOn) Error("C5135", "Invalid declaration");
            break;
        }
        Expect(tk::Colon);
        if (!ExpectTypeName(*this, first->ParamType)) Error("C3348", "Kind ?");
        if (i < params.size()) Expect(tk::Semicolon);
    }
    Expect(tk::RParen);
}

void TCompiler::CheckResultRepeat(TMethod* routine) {
    Expect(tk::Colon);
    ExpectText(routine->Prototype->ResultType->Name);
}

void TCompiler::CompleteEarlierHeader(TMethod* routine) {
    ExpectText(routine->Name);
    const TPutBack scope(Frame->CurrentScope, &routine->Members);
    CheckParameterRepeat(routine);
    if (routine->Prototype->ResultType) CheckResultRepeat(routine);
    routine->HeaderCompleted = true;
}

void TCompiler::CompileInterfaceRoutine(bool isProcedure) {
    TMethod* routine = CompileRoutineHeader(nullptr, isProcedure, false);
    if (Accept(tk::External)) {
        CompileExternalRoutine(routine);
        return;
    }
    Expect(tk::Semicolon);
    // Calls compiled before the implementation (from routines implemented earlier) must name
    // the function the implementation defines, which keeps this header's movie name.
    routine->MemberName = routine->MovieName;
}

void TCompiler::CompileExternalRoutine(TMethod* routine) {
    routine->HasBody = true;
    routine->IsExternalRoutine = true;
    if (routine->Prototype->ResultVar) --routine->Prototype->NextRegister;
    if (Kind == tk::Integer) {
        const std::int32_t value = ParseInteger(Value);
        const bool isByte = Value[0] == '$' ? (value >= 0 && value <= 255) : IntegerBits(Value) == 8;
        if (!isByte) Error("C4193", "Byte expected");
        routine->ExternalByte = value;
        NextToken();
    } else if (Kind == tk::Semicolon) {
        routine->MovieName = routine->Spelling;
        routine->ExternalPath.clear();
    } else if (Kind == tk::String) {
        routine->ExternalPath.clear();
        routine->Spelling = routine->MovieName = routine->MemberName = Value;
        NextToken();
    } else {
        if (Kind != tk::Ident && !IsSymbolKind(Kind)) Error("P0685", "Ident expected");
        std::string path = RawText;
        NextToken();
        Expect(tk::Dot);
        std::string last;
        for (;;) {
            if (Kind != tk::Ident && !IsSymbolKind(Kind)) Error("P0685", "Ident expected");
            last = RawText;
            NextToken();
            if (!Accept(tk::Dot)) break;
            path += ":" + last;
        }
        routine->ExternalPath = path;
        routine->Spelling = routine->MovieName = routine->MemberName = last;
    }
    Expect(tk::Semicolon);
}

void TCompiler::CompileMethodAlias(TMethod* constructor) {
    TPrototype* prototype = constructor->Prototype;
    const std::vector<TParameter*> params = prototype->ParamsInOrder();
    if (params.empty()) Error("C1796", "Method alias need at least one parameter");
    TParameter* receiver = params.front();
    if (!AsClass(ResolveAlias(receiver->ParamType))) Error("C1799", "Method alias need a parent class parameter");
    if (Value != receiver->Name) Error("C1802", receiver->Name + " expected");
    NextToken();
    Expect(tk::Dot);
    constructor->AliasName = RawText;
    NextToken();
    constructor->AliasReceiver = receiver;
    // The count keeps the receiver: calls through the alias pass the others only.
    if (params.size() == 1) prototype->FirstParam = nullptr;
    else params[1]->NextParam = nullptr;
}

void TCompiler::CompileAlternateName(TMethod* method) {
    std::string name = RawText;
    NextToken();
    while (Accept(tk::Dot)) {
        name += "." + RawText;
        NextToken();
    }
    method->Spelling = method->MovieName = method->MemberName = name;
}

}  // namespace tarvic
