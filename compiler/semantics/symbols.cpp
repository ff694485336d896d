#include "compiler/semantics/symbols.h"

namespace tarvic {

TSymbol* FindIn(TSymbol* first, const std::string& name) {
    for (TSymbol* s = first; s; s = s->Next)
        if (s->Name == name) return s;
    return nullptr;
}

void TScopeIndex::Update(const TScope& scope) {
    std::vector<TSymbol*> added;
    for (TSymbol* s = scope.First; s && s != IndexedFirst; s = s->Next) added.push_back(s);
    for (auto it = added.rbegin(); it != added.rend(); ++it) {
        TSymbol* s = *it;
        s->ScopeSeq = ++LastSeq;
        TNameEntry& entry = ByName[s->Name];
        entry.Symbols.push_back(s);
        entry.FoundIn = 0;
        if (IsExpansion(s)) {
            Expansions.push_back(s);
            ++Generation;
        }
    }
    IndexedFirst = scope.First;
}

TSymbol* FindDirect(const TScope& scope, const TName& name) {
    TScopeIndex* index = scope.CurrentIndex();
    if (!index) return FindIn(scope.First, name.Text);
    const auto found = index->ByName.find(name);
    if (found == index->ByName.end() || found->second.Symbols.empty()) return nullptr;
    return found->second.Symbols.back();
}

const char* SymbolClassName(const TSymbol* symbol) {
    switch (symbol ? symbol->SymKind : 0) {
    case tk::UnitSym: return "TUnit";
    case tk::BaseType: return "TBaseType";
    case tk::BaseTypeAlias: return "TBaseTypeAlias";
    case tk::Variable: return "TVariable";
    case tk::Parameter: return "TParameter";
    case tk::PropertySym: return "TProperty";
    case tk::Routine: return "TMethod";
    case tk::ProceduralType: return "TPrototype";
    case tk::ClassSym: return "TClassDef";
    case tk::Constant: return "TConstant";
    case tk::ArrayType: return "TArray";
    case tk::RecordType: return "TRecord";
    case tk::EnumType: return "TSet";
    case tk::SetType: return "TSetOf";
    case tk::ClassRef: return "TReference";
    default: return "TSymbol";
    }
}

std::vector<TParameter*> TPrototype::ParamsInOrder() const {
    std::size_t count = 0;
    for (TParameter* p = FirstParam; p; p = p->NextParam) ++count;
    std::vector<TParameter*> params(count);
    for (TParameter* p = FirstParam; p; p = p->NextParam) params[--count] = p;
    return params;
}

TSymbol* TStructure::AddMember(std::unique_ptr<TSymbol> member) {
    Members.Push(member.get());
    OwnedMembers.push_back(std::move(member));
    return Members.First;
}

TSet::TSet(TTokenKind kind, TScope* declScope, TDeclPosition position)
    : TSymbol(kind, declScope, position),
      SetType(std::make_unique<TSetOf>(tk::SetType, declScope, position)) {
    SetType->BaseEnum = this;
}

}  // namespace tarvic
