#include "compiler/semantics/symbols.h"

namespace tarvic {

TSymbol* FindIn(TSymbol* first, const std::string& name) {
    for (TSymbol* s = first; s; s = s->Next)
        if (s->Name == name) return s;
    return nullptr;
}

TSymbol* ResolveAlias(TSymbol* type) {
    while (auto* alias = AsAlias(type)) type = alias->Target;
    return type;
}

std::vector<TParameter*> TPrototype::ParamsInOrder() const {
    std::vector<TParameter*> params;
    for (TParameter* p = FirstParam; p; p = p->NextParam) params.insert(params.begin(), p);
    return params;
}

TSymbol* TStructure::AddMember(std::unique_ptr<TSymbol> member) {
    member->Next = Members.First;
    Members.First = member.get();
    OwnedMembers.push_back(std::move(member));
    return Members.First;
}

TSet::TSet(TTokenKind kind, TScope* declScope, TPosition position)
    : TSymbol(kind, declScope, position),
      SetType(std::make_unique<TSetOf>(tk::SetType, declScope, position)) {
    SetType->BaseEnum = this;
}

}  // namespace tarvic
