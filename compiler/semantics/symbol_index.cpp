// Questions the environment asks the symbol index: what a place names, what a type holds,
// which names are visible where.
#include "compiler/compile.h"

#include <algorithm>
#include <unordered_set>

namespace tarvic {

namespace {

std::string Upper(const std::string& name) {
    std::string upper = name;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

// The declarations directly inside one (or the top level, for -1), in declaration order.
template <typename Visit>
void EachChild(const TIndexPart& part, int parent, Visit visit) {
    int i = parent + 1;
    const int end = parent < 0 ? static_cast<int>(part.Decls.size()) : part.Decls[static_cast<std::size_t>(parent)].End;
    while (i < end) {
        visit(i);
        i = std::max(i + 1, part.Decls[static_cast<std::size_t>(i)].End);
    }
}

bool Before(int line, int column, int otherLine, int otherColumn) {
    return line != otherLine ? line < otherLine : column < otherColumn;
}

// Collects names, each once: the first one added hides later ones of the same name.
class TVisible {
public:
    void Add(TDeclRef ref) {
        if (Seen.insert(Upper(ref->Name)).second) List.push_back(ref);
    }
    std::vector<TDeclRef> List;

private:
    std::unordered_set<std::string> Seen;
};

}  // namespace

const char* DeclKindWord(TDeclKind kind) {
    switch (kind) {
    case TDeclKind::Unit: return "unit";
    case TDeclKind::Constant: return "const";
    case TDeclKind::Type: return "type";
    case TDeclKind::Record: return "record";
    case TDeclKind::Class: return "class";
    case TDeclKind::Variable: return "var";
    case TDeclKind::Field: return "field";
    case TDeclKind::Parameter: return "param";
    case TDeclKind::Routine: return "routine";
    case TDeclKind::Method: return "method";
    case TDeclKind::Constructor: return "constructor";
    case TDeclKind::Property: return "property";
    }
    return "";
}

void TSymbolIndex::AddPart(std::shared_ptr<const TIndexPart> part) {
    ByFile.emplace(part->FileName, part.get());
    Parts.push_back(std::move(part));
}

const TIndexPart* TSymbolIndex::PartOf(const std::string& fileName) const {
    const auto found = ByFile.find(fileName);
    return found == ByFile.end() ? nullptr : found->second;
}

TDeclRef TSymbolIndex::Resolve(const TIndexPart& from, TDeclLink link) const {
    if (!link.IsSet() || static_cast<std::size_t>(link.Part) >= from.Links.size()) return {};
    const TIndexPart* part = link.Part == 0 ? &from : PartOf(from.Links[static_cast<std::size_t>(link.Part)]);
    if (!part || link.Index < 0 || static_cast<std::size_t>(link.Index) >= part->Decls.size()) return {};
    return {part, link.Index};
}

TDeclRef TSymbolIndex::DeclarationAt(const std::string& fileName, int line, int column) const {
    const TIndexPart* part = PartOf(fileName);
    if (!part) return {};
    for (std::size_t i = 0; i < part->Decls.size(); ++i) {
        const TIndexDecl& d = part->Decls[i];
        if (d.Line == line && column >= d.Column && column <= d.Column + static_cast<int>(d.Name.size()))
            return {part, static_cast<int>(i)};
    }
    const auto& refs = part->References;
    auto it = std::upper_bound(refs.begin(), refs.end(), std::make_pair(line, column), [](const auto& at, const auto& r) {
        return Before(at.first, at.second, r.Line, r.Column);
    });
    if (it == refs.begin()) return {};
    --it;
    if (it->Line != line || column > it->Column + it->Length) return {};
    return Resolve(*part, it->Target);
}

std::vector<TDeclRef> TSymbolIndex::MembersOf(TDeclRef type) const {
    TVisible members;
    for (int depth = 0; type.IsSet() && depth < 1000; ++depth) {
        if (type->Kind != TDeclKind::Class && type->Kind != TDeclKind::Record) break;
        EachChild(*type.Part, type.Index, [&](int i) { members.Add({type.Part, i}); });
        type = AncestorOf(type);
    }
    return members.List;
}

TDeclRef TSymbolIndex::FindTopLevel(const TIndexPart& part, const std::string& name) const {
    const std::string upper = Upper(name);
    TDeclRef found;
    EachChild(part, -1, [&](int i) {
        if (Upper(part.Decls[static_cast<std::size_t>(i)].Name) == upper) found = {&part, i};
    });
    return found;
}

std::vector<TDeclRef> TSymbolIndex::VisibleAt(const std::string& fileName, int line, int column) const {
    TVisible visible;
    const TIndexPart* part = PartOf(fileName);
    if (!part) return {};
    std::vector<const TIndexScope*> around;
    for (const TIndexScope& s : part->Scopes)
        if (!Before(line, column, s.StartLine, s.StartColumn) && !Before(s.EndLine, s.EndColumn, line, column))
            around.push_back(&s);
    std::sort(around.begin(), around.end(), [](const TIndexScope* a, const TIndexScope* b) {
        return Before(b->StartLine, b->StartColumn, a->StartLine, a->StartColumn);
    });
    for (const TIndexScope* s : around) {
        if (s->Owner < 0) {  // a with statement: its record's or class's members
            for (TDeclRef m : MembersOf(Resolve(*part, s->With))) visible.Add(m);
            continue;
        }
        std::vector<int> own;
        EachChild(*part, s->Owner, [&](int i) { own.push_back(i); });
        for (auto it = own.rbegin(); it != own.rend(); ++it) visible.Add({part, *it});
        const TIndexDecl& owner = part->Decls[static_cast<std::size_t>(s->Owner)];
        if (owner.Parent >= 0 && part->Decls[static_cast<std::size_t>(owner.Parent)].Kind == TDeclKind::Class)
            for (TDeclRef m : MembersOf({part, owner.Parent})) visible.Add(m);
    }
    std::vector<int> top;
    EachChild(*part, -1, [&](int i) { top.push_back(i); });
    for (auto it = top.rbegin(); it != top.rend(); ++it) visible.Add({part, *it});
    for (auto u = part->Uses.rbegin(); u != part->Uses.rend(); ++u) {
        const TIndexPart* unit = PartOf(*u);
        if (!unit) continue;
        std::vector<int> names;
        EachChild(*unit, -1, [&](int i) {
            if (unit->Decls[static_cast<std::size_t>(i)].Interface) names.push_back(i);
        });
        for (auto it = names.rbegin(); it != names.rend(); ++it) visible.Add({unit, *it});
    }
    return visible.List;
}

}  // namespace tarvic
