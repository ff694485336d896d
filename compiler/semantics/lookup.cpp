// Name lookup through the scopes, used units and class references; type predicates.
#include "compiler/semantics/compiler.h"

namespace tarvic {

namespace {

// Members of a class and then of each ancestor, nearest first.
TSymbol* FindInClassChain(TClassDef* cls, const std::string& name) {
    for (; cls; cls = cls->ParentClass)
        if (TSymbol* s = FindIn(cls->Members.First, name)) return s;
    return nullptr;
}

TSymbol* FindInScope(const TScope& scope, const std::string& name) {
    for (TSymbol* s = scope.First; s; s = s->Next) {
        if (s->Name == name) return s;
        if (auto* ref = AsReference(s); ref && ref->IsComplete && ref->RefClass) {
            if (TSymbol* m = FindInClassChain(ref->RefClass, name)) return m;
        } else if (auto* unit = AsUnit(s)) {
            if (TSymbol* m = FindIn(unit->UnitCompiler->InterfaceSymbols, name)) return m;
        }
    }
    return nullptr;
}

}  // namespace

TTokenKind TCompiler::Lookup(TScope* start) {
    Depth = 0;
    for (TScope* scope = start ? start : State.CurrentScope; scope; scope = scope->Parent) {
        if (TSymbol* found = FindInScope(*scope, Value)) {
            State.LastSymbol = found;
            Kind = found->SymKind;
            return Kind;
        }
        Depth += scope->WithCount;
    }
    return Kind;
}

TSymbol* TCompiler::FindMember(TSymbol* first, bool consume) {
    TSymbol* found = FindIn(first, Value);
    if (found && consume) NextToken();
    return found;
}

TSymbol* TCompiler::RequireMember(TClassDef* cls) {
    if (TSymbol* found = FindMember(cls->Members.First, true)) return found;
    for (TClassDef* c = cls->ParentClass; c; c = c->ParentClass)
        if (TSymbol* found = FindMember(c->Members.First, true)) return found;
    Error("C2913", "Unknown member");
}

void TCompiler::Reference(TSymbol* symbol) {
    if (State.CurrentCodeItem) State.CurrentCodeItem->References.push_back(symbol);
}

bool TCompiler::IsNumeric(TSymbol* type) const {
    TSymbol* t = ResolveAlias(type);
    return t && (t == State.Types.Integer || t == State.Types.Double);
}

bool TCompiler::IsClassLike(TSymbol* type) const {
    return type && (type == State.Types.Object || type == State.Types.Variant || AsClass(type));
}

std::int64_t TCompiler::FullMask(TSet* enumeration) const {
    const std::int64_t last = enumeration->LastValue ? enumeration->LastValue->Value.IntValue : 0;
    if (last >= 31) return 0xFFFFFFFF;
    return (std::int64_t{1} << (last + 1)) - 1;
}

}  // namespace tarvic
