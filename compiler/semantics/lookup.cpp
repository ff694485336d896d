// Name lookup through the scopes, used units and class references; type predicates.
#include "compiler/semantics/compiler.h"
#include "compiler/semantics/index_recorder.h"

namespace tarvic {

namespace {

// Members of a class and then of each ancestor, nearest first.
TSymbol* FindInClassChain(TClassDef* cls, const TName& name) {
    for (; cls; cls = cls->ParentClass)
        if (TSymbol* s = FindDirect(cls->Members, name)) return s;
    return nullptr;
}

}  // namespace

// A name among the interface symbols of a unit: those declared before its interface ended.
TSymbol* FindInInterface(const TCompiler& unit, const TName& name) {
    if (!unit.InterfaceSymbols) return nullptr;
    TScopeIndex* index = unit.Scope.CurrentIndex();
    if (!index) return FindIn(unit.InterfaceSymbols, name.Text);
    const auto found = index->ByName.find(name);
    if (found == index->ByName.end()) return nullptr;
    const std::uint32_t bound = unit.InterfaceSymbols->ScopeSeq;
    const std::vector<TSymbol*>& symbols = found->second.Symbols;
    for (auto it = symbols.rbegin(); it != symbols.rend(); ++it)
        if ((*it)->ScopeSeq <= bound) return *it;
    return nullptr;
}

namespace {

// A used unit whose interface has been read: what it gives a name can no longer change.
bool IsSettled(TSymbol* expansion) {
    const TUnit* unit = AsUnit(expansion);
    return unit && unit->UnitCompiler->InterfaceSymbols;
}

TSymbol* FindInside(TSymbol* s, const TName& name) {
    if (auto* ref = AsReference(s); ref && ref->IsComplete && ref->RefClass) return FindInClassChain(ref->RefClass, name);
    if (auto* unit = AsUnit(s)) return FindInInterface(*unit->UnitCompiler, name);
    return nullptr;
}

// The first match walking the scope's list: a symbol of that name, or a member of a class
// or a unit met on the way.
TSymbol* FindInScope(const TScope& scope, const TName& name) {
    TScopeIndex* const indexed = scope.CurrentIndex();
    if (!indexed) {
        for (TSymbol* s = scope.First; s; s = s->Next) {
            if (s->Name == name.Text) return s;
            if (!IsExpansion(s)) continue;
            if (TSymbol* inner = FindInside(s, name)) return inner;
        }
        return nullptr;
    }
    // The outcome depends on the newest symbol of that name and on the expansions declared
    // after it. It is kept in the name's entry when every expansion searched is a settled
    // unit: a new symbol of that name clears it, a new expansion outdates every entry.
    TScopeIndex& index = *indexed;
    const auto found = index.ByName.find(name);
    TNameEntry* entry = found == index.ByName.end() ? nullptr : &found->second;
    if (entry && entry->FoundIn == index.Generation) return entry->Found;
    TSymbol* direct = entry && !entry->Symbols.empty() ? entry->Symbols.back() : nullptr;
    const std::uint32_t after = direct ? direct->ScopeSeq : 0;
    TSymbol* result = direct;
    bool settled = true;
    for (auto it = index.Expansions.rbegin(); it != index.Expansions.rend() && (*it)->ScopeSeq > after; ++it) {
        settled = settled && IsSettled(*it);
        if (TSymbol* inner = FindInside(*it, name)) {
            result = inner;
            break;
        }
    }
    if (settled) {
        if (!entry) entry = &index.ByName[name.Text];
        entry->Found = result;
        entry->FoundIn = index.Generation;
    }
    return result;
}

}  // namespace

TFound TCompiler::Lookup(TScope* start) {
    Depth = 0;
    const TName name(Value);
    for (TScope* scope = start ? start : Frame->CurrentScope; scope; scope = scope->Parent) {
        if (TSymbol* found = FindInScope(*scope, name)) {
            TokenSymbol = found;
            Kind = found->SymKind;
            if (State.Recorder) State.Recorder->Use(TokenMark(), static_cast<int>(RawText.size()), *found);
            return {found, Kind};
        }
        Depth += scope->WithCount;
    }
    // A token that an earlier lookup marked keeps the symbol it was marked with.
    return {IsSymbolKind(Kind) ? TokenSymbol : nullptr, Kind};
}

TSymbol* TCompiler::FindMember(const TScope& members, bool consume) {
    TSymbol* found = FindDirect(members, Value);
    if (found && State.Recorder) State.Recorder->Use(TokenMark(), static_cast<int>(RawText.size()), *found);
    if (found && consume) NextToken();
    return found;
}

TSymbol* TCompiler::FindMember(TSymbol* first, bool consume) {
    TSymbol* found = FindIn(first, Value);
    if (found && State.Recorder) State.Recorder->Use(TokenMark(), static_cast<int>(RawText.size()), *found);
    if (found && consume) NextToken();
    return found;
}

TSymbol* TCompiler::RequireMember(TClassDef* cls) {
    if (TSymbol* found = FindMember(cls->Members, true)) return found;
    for (TClassDef* c = cls->ParentClass; c; c = c->ParentClass)
        if (TSymbol* found = FindMember(c->Members, true)) return found;
    Error("C2913", "Unknown member");
}

TSymbol* TCompiler::FindInherited(TClassDef* cls, TClassDef** owner) {
    for (TClassDef* c = cls->ParentClass; c; c = c->ParentClass) {
        if (TSymbol* found = FindMember(c->Members, false)) {
            if (owner) *owner = c;
            return found;
        }
    }
    Error("C2913", "Unknown member");
}

void TCompiler::Reference(TSymbol* symbol) {
    if (Frame->CodeItem) Frame->CodeItem->References.push_back(symbol);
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
