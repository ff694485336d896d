// Type declarations and the types written in declarations: aliases, arrays, records,
// enumerations, sets and procedural types.
#include "compiler/actions/action_codes.h"
#include "compiler/actions/push.h"
#include "compiler/semantics/compiler.h"
#include "compiler/semantics/index_recorder.h"

namespace tarvic {

TSymbol* TCompiler::NewAnonymous(std::unique_ptr<TSymbol> type) {
    State.AnonymousTypes.push_back(std::move(type));
    return State.AnonymousTypes.back().get();
}

void TCompiler::CompileTypeDeclaration() {
    const std::string spelling = RawText;
    const TDeclPosition namedAt = SymbolPosition();
    const std::string name = ExpectIdent();
    Expect(tk::Equal);
    switch (Classify({tk::Procedure, tk::Function, tk::External, tk::Class})) {
    case tk::Procedure:
    case tk::Function: {
        const bool isProcedure = Kind == tk::Procedure;
        NextToken();
        CompileProceduralType(name, isProcedure);
        break;
    }
    case tk::External:
        NextToken();
        CompileExternalClass(spelling, name);
        break;
    case tk::Class:
        NextToken();
        CompileUserClass(spelling, name);
        break;
    default: {
        TSymbol* target = ReadType();
        auto alias = std::make_unique<TBaseTypeAlias>(tk::BaseTypeAlias, Frame->CurrentScope, SymbolPosition());
        alias->Name = name;
        alias->Spelling = alias->MovieName = spelling;
        alias->Target = target;
        Declare(std::move(alias));
    }
    }
    if (State.Recorder)
        if (TSymbol* declared = FindDirect(*Frame->CurrentScope, name))
            State.Recorder->NamedAt[declared] = {namedAt, spelling};
    Expect(tk::Semicolon);
}

TSymbol* TCompiler::ReadType() {
    const TNestingGuard guard(*this);
    if (Kind == tk::LParen) return ReadEnumeration();
    if (Kind == tk::ClassSym) {
        TSymbol* cls = TokenSymbol;
        NextToken();
        return cls;
    }
    if (Kind != tk::Ident && !IsSymbolKind(Kind)) Error("C1521", "Type expected");
    switch (Classify({tk::Procedure, tk::Function, tk::Array, tk::Record, tk::Set, tk::Object})) {
    case tk::Procedure:
    case tk::Function: {
        const bool isProcedure = Kind == tk::Procedure;
        NextToken();
        return CompileProceduralType("", isProcedure);
    }
    case tk::Object: NextToken(); return State.Types.Object;
    case tk::Array: {
        NextToken();
        auto* first = static_cast<TArray*>(NewAnonymous(std::make_unique<TArray>(tk::ArrayType, Frame->CurrentScope, SymbolPosition())));
        TArray* last = first;
        if (Accept(tk::Of)) {
            first->IsOpen = true;
        } else {
            Expect(tk::LBracket);
            for (;;) {
                last->Low = ConstInteger();
                Expect(tk::DotDot);
                last->High = ConstInteger();
                if (!Accept(tk::Comma)) break;
                auto* next = static_cast<TArray*>(NewAnonymous(std::make_unique<TArray>(tk::ArrayType, Frame->CurrentScope, SymbolPosition())));
                last->ElementType = next;
                last = next;
            }
            Expect(tk::RBracket);
            Expect(tk::Of);
        }
        TSymbol* element = ReadType();
        last->ElementType = element;
        first->Name = "array of " + element->Spelling;
        return first;
    }
    case tk::Record: {
        NextToken();
        auto* record = static_cast<TRecord*>(NewAnonymous(std::make_unique<TRecord>(tk::RecordType, Frame->CurrentScope, SymbolPosition())));
        record->Members.Parent = Frame->CurrentScope;
        const TPutBack scope(Frame->CurrentScope, &record->Members);
        Bytes fields;
        while (!IsKeywordToken(tk::End)) {
            fields += RecordFieldGroup(record);
            if (!IsKeywordToken(tk::End)) Expect(tk::Semicolon);
        }
        record->InitCode = Joined({fields, PushInteger(record->FieldCount)}) + static_cast<char>(act::InitObject);
        NextToken();
        return record;
    }
    case tk::Set: {
        NextToken();
        Expect(tk::Of);
        TSet* enumeration = AsEnum(ResolveAlias(ReadType()));
        if (!enumeration) Error("C2058", "Set expected");
        return enumeration->SetType.get();
    }
    default: break;
    }
    const std::string written = RawText;
    TScope* start = &Scope;
    TFound found = Lookup(start);
    if (found.Kind == tk::UnitSym) {
        auto* unit = static_cast<TUnit*>(found.Symbol);
        NextToken();
        Expect(tk::Dot);
        start = &unit->UnitCompiler->Scope;
        found = Lookup(start);
        if (found.Kind == tk::UnitSym) Error("C2101", "Unknow ident " + RawText);
    }
    switch (Kind) {
    case tk::BaseType:
    case tk::BaseTypeAlias:
    case tk::ProceduralType:
    case tk::ClassSym: {
        TSymbol* type = found.Symbol;
        NextToken();
        return type;
    }
    default: Error("C2101", "Unknow ident " + RawText);
    }
}

Bytes TCompiler::RecordFieldGroup(TRecord* record) {
    std::vector<TVariable*> names;
    for (;;) {
        ++record->FieldCount;
        auto field = std::make_unique<TVariable>(tk::Variable, Frame->CurrentScope, SymbolPosition());
        field->Owner = record;
        field->Spelling = RawText;
        field->MovieName = GeneratedName('f', RawText);
        field->Name = ExpectIdent();
        names.push_back(static_cast<TVariable*>(record->AddMember(std::move(field))));
        if (!Accept(tk::Comma)) break;
    }
    Expect(tk::Colon);
    TSymbol* type = ReadType();
    Bytes code;
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
        (*it)->VarType = type;
        code += PushString((*it)->MovieName) + InitialValueCode(type);
    }
    return code;
}

// The value a fresh record field of the type starts with.
Bytes TCompiler::InitialValueCode(TSymbol* type) {
    TSymbol* resolved = ResolveAlias(type);
    if (TArray* array = AsArray(resolved)) return ArrayInitCode(array);
    if (TRecord* record = AsRecord(resolved)) return record->InitCode;
    if (IsNumeric(resolved)) return PushInteger(0);
    return PushUndefined();
}

Bytes TCompiler::ArrayInitCode(TArray* type) {
    Bytes elements;
    int count = 0;
    if (!type->IsOpen) {
        TSymbol* element = ResolveAlias(type->ElementType);
        const std::int64_t n = std::int64_t{type->High} - type->Low + 1;
        Bytes one;
        if (TArray* nested = AsArray(element)) one = ArrayInitCode(nested);
        else if (TRecord* record = AsRecord(element)) one = record->InitCode;
        if (!one.empty()) {
            if (n > 65535) Error("C7014", "Array too large to pre-fill");
            for (std::int64_t i = 0; i < n; ++i) elements += one;
            count = static_cast<int>(std::max<std::int64_t>(n, 0));
        }
    }
    return elements + PushInteger(count) + State.Pool.NewObjectCode("Array");
}

TSymbol* TCompiler::ReadEnumeration() {
    NextToken();  // (
    auto* enumeration = static_cast<TSet*>(NewAnonymous(std::make_unique<TSet>(tk::EnumType, Frame->CurrentScope, SymbolPosition())));
    std::int64_t i = 0;
    for (;;) {
        auto constant = std::make_unique<TConstant>(tk::Constant, Frame->CurrentScope, SymbolPosition());
        constant->Spelling = RawText;
        constant->MovieName = GeneratedName('c', NamePrefix + RawText);
        constant->Name = ExpectIdent();
        constant->ConstType = enumeration;
        if (Accept(tk::Equal)) {
            const std::int64_t v = ConstInteger();
            if (v < i) Error("C2156", "Invalid value");
            i = v;
        }
        constant->Value.ValueKind = TConstantValue::Enumeration;
        constant->Value.IntValue = i;
        auto* value = static_cast<TConstant*>(Declare(std::move(constant)));
        if (!enumeration->FirstValue) enumeration->FirstValue = value;
        enumeration->LastValue = value;
        ++enumeration->ValueCount;
        if (Accept(tk::RParen)) return enumeration;
        Expect(tk::Comma);
        ++i;
    }
}

TPrototype* TCompiler::CompileProceduralType(const std::string& name, bool isProcedure) {
    auto prototype = std::make_unique<TPrototype>(tk::ProceduralType, Frame->CurrentScope, SymbolPosition());
    prototype->Name = name;
    auto* p = static_cast<TPrototype*>(Declare(std::move(prototype)));
    p->NextRegister = 2;
    // The parameters get a scope of their own, so that their names stay out of the
    // scope the type is declared in.
    if (Accept(tk::LParen)) CompileParameterGroups(p, &p->ParamScope, false, tk::RParen);
    if (!isProcedure) {
        Expect(tk::Colon);
        p->ResultType = ReadType();
    }
    if (Accept(tk::Of)) {
        Expect(tk::Object);
        p->OfObject = true;
    }
    return p;
}

}  // namespace tarvic
