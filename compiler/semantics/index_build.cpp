// Building the symbol index from what a compile declared and noted. The parts of the
// shipped units, read from the units folder, are kept between compiles while their text
// stays the same, so that their declarations are not described again at every check.
#include <strings.h>

#include <algorithm>
#include <limits>
#include <functional>
#include <map>
#include <mutex>

#include "compiler/semantics/compiler.h"
#include "compiler/semantics/index_build.h"
#include "compiler/semantics/index_recorder.h"

namespace tarvic {

std::uint64_t PlaceKey(int line, int column, const std::string& upperName) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(line)) << 32) |
           (static_cast<std::uint64_t>(static_cast<std::uint32_t>(column) & 0xFFFFF) << 12) |
           (std::hash<std::string>{}(upperName) & 0xFFF);
}

namespace {

// Where a symbol's name begins: its position is the character just after the name.
int StartColumn(const TSymbol& s) {
    const int length = static_cast<int>(s.Name.size());
    return s.Position.Column > length ? s.Position.Column - length : 1;
}

}  // namespace

TPlaceKey PlaceKeyOf(const TSymbol& symbol) {
    if (!symbol.Position.FileName) return {};
    return {symbol.Position.FileName, PlaceKey(symbol.Position.Line, StartColumn(symbol), symbol.Name)};
}

std::string TIndexRecorder::TextBetween(const std::string* text, int fromLine, int fromColumn, int toLine,
                                        int toColumn) {
    if (!text) return {};
    std::vector<std::size_t>& starts = LineStarts[text];
    if (starts.empty()) {
        starts.push_back(0);
        for (std::size_t i = 0; i < text->size(); ++i) {
            const char c = (*text)[i];
            if (c == '\r' && i + 1 < text->size() && (*text)[i + 1] == '\n') ++i;
            if (c == '\r' || c == '\n') starts.push_back(i + 1);
        }
    }
    const auto offset = [&](int line, int column) {
        const auto l = static_cast<std::size_t>(std::max(line, 1) - 1);
        if (l >= starts.size()) return text->size();
        return std::min(text->size(), starts[l] + static_cast<std::size_t>(std::max(column, 1) - 1));
    };
    const std::size_t from = offset(fromLine, fromColumn);
    std::size_t to = std::max(from, offset(toLine, toColumn));
    std::string piece = text->substr(from, to - from);
    for (char& c : piece)
        if (c == '\r' || c == '\n' || c == '\t') c = ' ';
    const auto first = piece.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return piece.substr(first, piece.find_last_not_of(' ') - first + 1);
}

namespace {

// A name as the user wrote it. Some symbols keep another spelling for the movie (an
// external class its player path, a constructor body its class's prefix): the name is
// then the end of it.
std::string WrittenName(const TIndexRecorder& r, const TSymbol& s) {
    if (const auto named = r.NamedAt.find(&s); named != r.NamedAt.end()) return named->second.Spelling;
    const std::string& spelling = s.Spelling;
    const std::size_t n = s.Name.size();
    if (n == 0 || spelling.size() < n) return spelling;
    const std::string tail = spelling.substr(spelling.size() - n);
    for (std::size_t i = 0; i < n; ++i)
        if (std::toupper(static_cast<unsigned char>(tail[i])) != static_cast<unsigned char>(s.Name[i])) return s.Name;
    return tail;
}

// A type as a user writes it: its name, or (unnamed, or asked to) what it is made of.
std::string TypeText(const TIndexRecorder& r, const TSymbol* type, int depth = 0, bool byName = true);

std::string ParamText(const TParameter& p, const TIndexRecorder& recorder) {
    const TIndexRecorder& r = recorder;
    std::string text = p.IsConst ? "const " : p.VarIndex ? "var " : "";
    text += WrittenName(r, p);
    if (p.ParamType) text += ": " + TypeText(r, p.ParamType);
    if (const auto found = recorder.Defaults.find(TIndexRecorder::DefaultKey(p)); found != recorder.Defaults.end())
        text += " = " + found->second;
    return text;
}

std::vector<std::string> ParamTexts(const TPrototype* prototype, const TIndexRecorder& recorder) {
    std::vector<std::string> texts;
    if (prototype && !prototype->FirstParam) return texts;
    if (prototype)
        for (const TParameter* p : prototype->ParamsInOrder()) texts.push_back(ParamText(*p, recorder));
    return texts;
}

std::string JoinParams(const std::vector<std::string>& params, char open, char close) {
    if (params.empty()) return {};
    std::string text(1, open);
    for (std::size_t i = 0; i < params.size(); ++i) text += (i ? "; " : "") + params[i];
    return text + close;
}

// A procedural type as a user writes it; the defaults of its parameters are not shown.
std::string PrototypeText(const TIndexRecorder& r, const TPrototype& prototype, int depth) {
    std::string text = prototype.ResultType ? "function" : "procedure";
    std::vector<std::string> params;
    for (const TParameter* p : prototype.ParamsInOrder())
        params.push_back(std::string(p->IsConst ? "const " : p->VarIndex ? "var " : "") + p->Spelling + ": " +
                         TypeText(r, p->ParamType, depth + 1));
    text += JoinParams(params, '(', ')');
    if (prototype.ResultType) text += ": " + TypeText(r, prototype.ResultType, depth + 1);
    if (prototype.OfObject) text += " of object";
    return text;
}

std::string TypeText(const TIndexRecorder& r, const TSymbol* type, int depth, bool byName) {
    if (!type) return {};
    if (byName && !type->Spelling.empty()) return WrittenName(r, *type);
    if (depth > 8) return "...";
    auto* t = const_cast<TSymbol*>(type);
    if (const TArray* a = AsArray(t)) {
        const std::string of = " of " + TypeText(r, a->ElementType, depth + 1);
        return a->IsOpen ? "array" + of : "array[" + std::to_string(a->Low) + ".." + std::to_string(a->High) + "]" + of;
    }
    if (const TSetOf* s = AsSetOf(t)) return "set of " + TypeText(r, s->BaseEnum, depth + 1);
    if (const TSet* e = AsEnum(t)) {
        std::string text = "(";
        int count = 0;
        for (const TConstant* v = e->FirstValue; v && count < e->ValueCount; ++count) {
            text += (count ? ", " : "") + v->Spelling;
            if (v == e->LastValue) break;
            v = AsConstant(v->Next) ? static_cast<const TConstant*>(v->Next) : nullptr;
        }
        return text + ")";
    }
    if (const TPrototype* p = AsPrototype(t)) return PrototypeText(r, *p, depth);
    if (AsRecord(t)) return "record";
    return type->Name;
}

// The record or class a type stands for, or nil.
const TSymbol* StructureOf(const TSymbol* type) {
    TSymbol* t = ResolveAlias(const_cast<TSymbol*>(type));
    return AsClass(t) || AsRecord(t) ? t : nullptr;
}

// A constructor the compiler made for a class that declares none: its name is written
// nowhere.
bool IsGenerated(const TSymbol& s, const std::string* text, TIndexRecorder& recorder) {
    const TMethod* m = AsRoutine(const_cast<TSymbol*>(&s));
    if (!m || !m->IsConstructor) return false;
    if (m->IsImplicit) return true;
    const int column = StartColumn(s);
    const std::string written = recorder.TextBetween(text, s.Position.Line, column, s.Position.Line,
                                                     column + static_cast<int>(s.Name.size()));
    return strcasecmp(written.c_str(), s.Name.c_str()) != 0;
}

class TPartBuilder {
public:
    TPartBuilder(TIndexPart& part, TIndexRecorder& recorder, const std::string* text)
        : Part(part), Recorder(recorder), Notes(recorder), Text(text) {}

    // Describes a symbol and what it holds; returns its index, or -1 when it is no declaration.
    int Add(const TSymbol& s, int parent, bool interface) {
        const TIndexRecorder& r = Recorder;
        TIndexDecl d;
        if (!Describe(s, d)) return -1;
        d.Name = WrittenName(r, s);
        if (!d.Name.empty() && d.Name[0] == '$') d.Name.erase(0, 1);  // a function's Result
        if (d.Name.empty()) return -1;
        if (const auto named = Recorder.NamedAt.find(&s); named != Recorder.NamedAt.end()) {
            d.Line = named->second.At.Line;
            d.Column = std::max(1, named->second.At.Column - static_cast<int>(s.Name.size()));
        } else if (s.Position.FileName) {
            d.Line = s.Position.Line;
            d.Column = StartColumn(s);
        }
        if (parent >= 0 && IsGenerated(s, Text, Notes)) {  // written nowhere: shown at its class
            d.Line = Part.Decls[static_cast<std::size_t>(parent)].Line;
            d.Column = Part.Decls[static_cast<std::size_t>(parent)].Column;
        }
        d.Parent = parent;
        d.Interface = interface;
        const int index = static_cast<int>(Part.Decls.size());
        Part.Decls.push_back(std::move(d));
        Part.Places[PlaceKeyOf(s).Key] = index;
        Types.emplace_back(index, &s);
        if (const TSymbol* record = NamedRecord(s)) {
            // `T = record ... end`: the name stands for the record, which no scope holds.
            Part.Places[PlaceKeyOf(*record).Key] = index;
            AddChildren(*record, index);
        } else {
            AddChildren(s, index);
        }
        return index;
    }

    // The record a type name is given to, when the record has no name of its own.
    static const TSymbol* NamedRecord(const TSymbol& s) {
        const TBaseTypeAlias* alias = AsAlias(const_cast<TSymbol*>(&s));
        TSymbol* target = alias ? alias->Target : nullptr;
        return AsRecord(target) && target->Spelling.empty() ? target : nullptr;
    }

    // Symbols whose scope is a routine's own, by that scope.
    std::unordered_map<const TScope*, int> RoutineScopes;
    std::vector<std::pair<int, const TSymbol*>> Types;  // declarations whose links come later

private:
    bool Describe(const TSymbol& s, TIndexDecl& d) {
        const TIndexRecorder& r = Recorder;
        auto* t = const_cast<TSymbol*>(&s);
        switch (s.SymKind) {
        case tk::Constant:
            d.Kind = TDeclKind::Constant;
            d.Type = TypeText(r, AsConstant(t)->ConstType);
            return true;
        case tk::BaseTypeAlias:
            d.Kind = NamedRecord(s) ? TDeclKind::Record : TDeclKind::Type;
            d.Type = TypeText(r, AsAlias(t)->Target);
            return true;
        case tk::ArrayType:
        case tk::SetType:
        case tk::EnumType:
            d.Kind = TDeclKind::Type;
            d.Type = TypeText(r, &s, 0, false);
            return true;
        case tk::ProceduralType:
            d.Kind = TDeclKind::Type;
            d.Type = PrototypeText(r, *AsPrototype(t), 0);
            d.Params = ParamTexts(AsPrototype(t), Recorder);
            d.Signature = WrittenName(r, s) + " = " + d.Type;
            return true;
        case tk::RecordType:
            d.Kind = TDeclKind::Record;
            d.Type = "record";
            return true;
        case tk::ClassSym: {
            const TClassDef* c = AsClass(t);
            d.Kind = TDeclKind::Class;
            d.Type = c->ParentClass ? "class(" + WrittenName(r, *c->ParentClass) + ")" : "class";
            return true;
        }
        case tk::Variable: {
            const TVariable* v = AsVariable(t);
            d.Kind = v->Owner && (AsClass(v->Owner) || AsRecord(v->Owner)) ? TDeclKind::Field : TDeclKind::Variable;
            d.Type = TypeText(r, v->VarType);
            return true;
        }
        case tk::Parameter:
            d.Kind = TDeclKind::Parameter;
            d.Type = TypeText(r, AsParameter(t)->ParamType);
            return true;
        case tk::PropertySym: {
            const TProperty* p = AsProperty(t);
            d.Kind = TDeclKind::Property;
            d.Type = TypeText(r, p->PropType);
            d.Params = ParamTexts(p->IndexParams.get(), Recorder);
            d.Signature = std::string(p->IsClassProperty ? "class " : "") + "property " + WrittenName(r, s) +
                          JoinParams(d.Params, '[', ']') + ": " + d.Type;
            return true;
        }
        case tk::Routine: {
            const TMethod* m = AsRoutine(t);
            d.Kind = m->IsConstructor ? TDeclKind::Constructor : m->OwnerClass ? TDeclKind::Method : TDeclKind::Routine;
            const TPrototype* proto = m->Prototype;
            if (proto && proto->ResultType && !m->IsConstructor) d.Type = TypeText(r, proto->ResultType);
            d.Params = ParamTexts(proto, Recorder);
            // A generated constructor takes its ancestor's parameters, defaults included.
            for (const TClassDef* c = m->IsImplicit && m->OwnerClass ? m->OwnerClass->ParentClass : nullptr; c;
                 c = c->ParentClass) {
                if (!c->Constructor || c->Constructor->IsImplicit) continue;
                d.Params = ParamTexts(c->Constructor->Prototype, Recorder);
                break;
            }
            d.Signature = std::string(m->IsClassMethod ? "class " : "") +
                          (m->IsConstructor ? "constructor " : d.Type.empty() ? "procedure " : "function ") +
                          WrittenName(r, s) + JoinParams(d.Params, '(', ')') + (d.Type.empty() ? "" : ": " + d.Type);
            return true;
        }
        default: return false;  // units, base types, class references
        }
    }

    void AddList(const TSymbol* first, int parent) {
        std::vector<const TSymbol*> list;
        for (const TSymbol* s = first; s; s = s->Next) list.push_back(s);
        for (auto it = list.rbegin(); it != list.rend(); ++it) Add(**it, parent, true);
    }

    void AddChildren(const TSymbol& s, int index) {
        auto* t = const_cast<TSymbol*>(&s);
        if (TMethod* m = AsRoutine(t)) {
            RoutineScopes[&m->Members] = index;
            AddList(m->Members.First, index);
        } else if (AsClass(t) || AsRecord(t)) {
            AddList(static_cast<TStructure*>(t)->Members.First, index);
        }
        Part.Decls[static_cast<std::size_t>(index)].End = static_cast<int>(Part.Decls.size());
    }

    TIndexPart& Part;
    const TIndexRecorder& Recorder;
    TIndexRecorder& Notes;  // its table of line starts grows as texts are read
    const std::string* Text;  // the file's text
};

// The parts of the shipped units, by file, with a hash of the text each was built from.
struct TCachedPart {
    std::size_t TextHash = 0;
    std::shared_ptr<const TIndexPart> Part;
};

std::mutex CacheLock;
std::map<std::string, TCachedPart>& PartCache() {
    static std::map<std::string, TCachedPart> cache;
    return cache;
}
constexpr std::size_t MaxCachedParts = 64;

// Place keys of every part of this compile, by the compiler's own file name (the string
// every position of that file points to), to link declarations across files.
using TPlaceTables = std::unordered_map<const std::string*, const std::unordered_map<std::uint64_t, int>*>;

// A part being linked: its links by the compilers' file names.
class TLinker {
public:
    TLinker(TIndexPart& part, const TPlaceTables& tables) : Part(part), Tables(tables) {}

    TDeclLink To(const TPlaceKey& key) {
        if (!key.FileName) return {};
        const auto table = Tables.find(key.FileName);
        if (table == Tables.end()) return {};
        const auto found = table->second->find(key.Key);
        if (found == table->second->end()) return {};
        return {LinkOf(key.FileName), found->second};
    }
    TDeclLink ToSymbol(const TSymbol* s) { return s ? To(PlaceKeyOf(*s)) : TDeclLink{}; }

private:
    int LinkOf(const std::string* fileName) {
        const auto known = Links.find(fileName);
        if (known != Links.end()) return known->second;
        int link = -1;
        for (std::size_t i = 0; i < Part.Links.size() && link < 0; ++i)
            if (Part.Links[i] == *fileName) link = static_cast<int>(i);
        if (link < 0) {
            Part.Links.push_back(*fileName);
            link = static_cast<int>(Part.Links.size()) - 1;
        }
        Links.emplace(fileName, link);
        return link;
    }

    TIndexPart& Part;
    const TPlaceTables& Tables;
    std::unordered_map<const std::string*, int> Links;
};

struct TBuilt {
    std::shared_ptr<TIndexPart> Part;
    std::unique_ptr<TPartBuilder> Builder;
    const TCompiler* Compiler = nullptr;
};

// The compiler's file as a shipped unit: read from the units folder and wholly compiled.
bool IsShippedUnit(const TCompileState& state, const TCompiler& c) {
    const std::string& folder = state.Options.UnitsFolder;
    return !folder.empty() && !dynamic_cast<const TIDECompiler*>(&c) && c.UnitState == TUnitState::Compiled &&
           c.FileName().compare(0, folder.size(), folder) == 0 && c.Reader.Provider && c.Reader.Provider->WholeText();
}

}  // namespace

std::shared_ptr<const TSymbolIndex> BuildSymbolIndex(const TCompileState& state, TIndexRecorder& recorder) {
    auto index = std::make_shared<TSymbolIndex>();
    std::vector<const TCompiler*> compilers;
    for (const TCompiler* c = state.FirstCompiler.get(); c; c = c->NextCompiler.get()) compilers.push_back(c);
    std::reverse(compilers.begin(), compilers.end());  // the compiled file first, then units as met

    std::vector<std::shared_ptr<const TIndexPart>> parts;
    std::vector<TBuilt> built;
    TPlaceTables tables;
    for (const TCompiler* c : compilers) {
        if (!c->Reader.Provider) continue;
        const std::string& file = c->FileName();
        if (IsShippedUnit(state, *c)) {
            const std::size_t hash = std::hash<std::string>{}(*c->Reader.Provider->WholeText());
            std::lock_guard lock(CacheLock);
            const auto found = PartCache().find(file);
            if (found != PartCache().end() && found->second.TextHash == hash) {
                const auto& part = found->second.Part;
                tables[&file] = &part->Places;
                parts.push_back(part);
                continue;
            }
        }
        auto part = std::make_shared<TIndexPart>();
        part->FileName = file;
        part->Name = c->UnitName.empty() ? c->UpperName : c->UnitName;
        part->IsUnit = c != state.MainCompiler && !c->UnitName.empty();
        part->Links.push_back(file);
        auto builder = std::make_unique<TPartBuilder>(*part, recorder, c->Reader.Provider->WholeText());
        std::vector<const TSymbol*> top;
        for (const TSymbol* s = c->Scope.First; s; s = s->Next) top.push_back(s);
        bool interface = true;  // a unit's names up to the end of its interface; all of a program's
        for (auto it = top.rbegin(); it != top.rend(); ++it) {
            builder->Add(**it, -1, interface);
            if (*it == c->InterfaceSymbols) interface = false;
        }
        for (const TUnit* u = c->UsedUnits; u; u = u->NextUsed)
            if (u->UnitCompiler && u->UnitCompiler->Reader.Provider) part->Uses.insert(part->Uses.begin(), u->UnitCompiler->FileName());
        tables[&file] = &part->Places;
        parts.push_back(part);
        built.push_back({part, std::move(builder), c});
    }

    // The notes of each file, in the order taken.
    std::unordered_map<const std::string*, std::vector<const TRecordedUse*>> uses;
    for (const TRecordedUse& use : recorder.Uses) uses[use.FileName].push_back(&use);
    for (TBuilt& b : built) {
        TIndexPart& part = *b.Part;
        const std::string* file = &b.Compiler->FileName();
        TLinker linker(part, tables);
        for (const auto& [i, s] : b.Builder->Types) {
            TIndexDecl& d = part.Decls[static_cast<std::size_t>(i)];
            auto* t = const_cast<TSymbol*>(s);
            const TSymbol* type = nullptr;
            if (const TVariable* v = AsVariable(t)) type = v->VarType;
            else if (const TParameter* p = AsParameter(t)) type = p->ParamType;
            else if (const TProperty* q = AsProperty(t)) type = q->PropType;
            else if (const TMethod* m = AsRoutine(t)) type = m->Prototype ? m->Prototype->ResultType : nullptr;
            else if (const TConstant* k = AsConstant(t)) type = k->ConstType;
            else if (const TBaseTypeAlias* a = AsAlias(t)) type = a->Target;
            if (const TClassDef* cls = AsClass(t)) d.Ancestor = linker.ToSymbol(cls->ParentClass);
            if (const TSymbol* structure = type ? StructureOf(type) : nullptr) d.TypeDecl = linker.ToSymbol(structure);
        }
        for (const TRecordedBody& body : recorder.Bodies) {
            if (body.FileName != file) continue;
            // A body an error ended reaches to the end of what was read.
            const int endLine = body.EndLine ? body.EndLine : std::numeric_limits<int>::max();
            const int endColumn = body.EndLine ? body.EndColumn : 1;
            if (!body.Scope) {
                const TDeclLink with = linker.To(body.With);
                if (with.IsSet()) part.Scopes.push_back({body.StartLine, body.StartColumn, endLine, endColumn, -1, with});
                continue;
            }
            const auto owner = b.Builder->RoutineScopes.find(body.Scope);
            if (owner == b.Builder->RoutineScopes.end()) continue;
            part.Scopes.push_back({body.StartLine, body.StartColumn, endLine, endColumn, owner->second, {}});
        }
        if (const auto own = uses.find(file); own != uses.end()) {
            part.References.reserve(own->second.size());
            for (const TRecordedUse* use : own->second) {
                const TDeclLink target = linker.To(use->Target);
                if (target.IsSet()) part.References.push_back({use->Line, use->Column, use->Length, target});
            }
        }
        // One reference a place: the last lookup of a token is the one the compile kept.
        std::stable_sort(part.References.begin(), part.References.end(), [](const auto& x, const auto& y) {
            return x.Line != y.Line ? x.Line < y.Line : x.Column < y.Column;
        });
        std::vector<TIndexReference> unique;
        for (const TIndexReference& r : part.References) {
            if (!unique.empty() && unique.back().Line == r.Line && unique.back().Column == r.Column) unique.back() = r;
            else unique.push_back(r);
        }
        part.References = std::move(unique);
        if (IsShippedUnit(state, *b.Compiler)) {
            std::lock_guard lock(CacheLock);
            auto& cache = PartCache();
            if (cache.size() >= MaxCachedParts) cache.clear();
            cache[part.FileName] = {std::hash<std::string>{}(*b.Compiler->Reader.Provider->WholeText()), b.Part};
        }
    }
    for (auto& part : parts) index->AddPart(part);
    return index;
}

}  // namespace tarvic
