// Variable declarations: globals, locals of routines and fields of user classes.
#include <optional>

#include "compiler/actions/action_codes.h"
#include "compiler/actions/push.h"
#include "compiler/semantics/compiler.h"

namespace tarvic {

// A list of names is completed from its last name backwards: each name gets its type,
// movie-side name and code only after the names behind it.
Bytes TCompiler::CompileVarDeclaration(TSymbol* owner, bool local) {
    std::vector<TVariable*> names;
    for (;;) {
        auto v = std::make_unique<TVariable>(tk::Variable, Frame->CurrentScope, SymbolPosition());
        v->Owner = owner;
        v->Spelling = v->MovieName = RawText;
        if (FindDirect(*Frame->CurrentScope, Value)) Error("C2375", "Duplicate symbol");
        if (TClassDef* cls = AsClass(owner); cls && !local) v->MovieName = OwnMemberName(cls);
        v->Name = ExpectIdent();
        names.push_back(static_cast<TVariable*>(Declare(std::move(v))));
        if (!Accept(tk::Comma)) break;
    }
    Expect(tk::Colon);
    TSymbol* const type = ReadType();
    const bool external = Accept(tk::External);

    Bytes code;
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
        TVariable* v = *it;
        v->VarType = type;
        v->IsExternal = external;
        std::optional<TCodeItemGuard> item;
        if (!owner) {
            v->CodeItem = State.NewCodeItem(this, nullptr);
            item.emplace(*this, v->CodeItem);
            if (!external) v->MovieName = GeneratedName('v', NamePrefix + v->Spelling);
        }
        auto* routine = AsRoutine(owner);
        if (routine && routine->Prototype) v->Register = routine->Prototype->NextRegister++;

        TSymbol* resolved = ResolveAlias(type);
        Bytes init;
        const bool classField = AsClass(owner) && !local;
        if (classField && IsNumeric(resolved)) {
            const TImplicitObject object = State.CodeGen.ImplicitObject(*this);
            init = object.Code + PushString(v->MovieName) + PushInteger(0) + static_cast<char>(object.Set);
        } else if (AsArray(resolved) || AsRecord(resolved)) {
            const Bytes value = AsArray(resolved) ? ArrayInitCode(AsArray(resolved))
                                                  : AsRecord(resolved)->InitCode;
            if (AsRecord(resolved)) v->IsAssigned = true;
            if (classField) {
                const TImplicitObject object = State.CodeGen.ImplicitObject(*this);
                init = object.Code + PushString(v->MovieName) + value + static_cast<char>(object.Set);
            } else {
                init = State.CodeGen.StoreVariableCode(*this, v, value);
            }
        }
        if (owner) {
            code += init;
            continue;
        }
        if (external && IsClassLike(type) && Kind == tk::String) {
            v->MovieName = Value;
            NextToken();
        } else if (init.empty() && !external) {
            init = PushString(v->MovieName) + static_cast<char>(act::DefineLocal2);
        }
        v->CodeItem->Code = init;
    }
    return code;
}

}  // namespace tarvic
