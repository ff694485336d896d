// Routine, method and constructor bodies, and the function records that carry them.
#include "compiler/actions/action_codes.h"
#include "compiler/actions/concat.h"
#include "compiler/actions/push.h"
#include "compiler/movie/swf_encoding.h"
#include "compiler/semantics/compiler.h"

namespace tarvic {

namespace {

Bytes Op(std::uint8_t code) { return Bytes(1, static_cast<char>(code)); }

constexpr std::size_t MaxBody = 65535;

}  // namespace

Bytes TCompiler::ResultInitCode(TMethod* routine) {
    TVariable* result = routine->Prototype->ResultVar;
    if (!result) return {};
    TSymbol* type = ResolveAlias(result->VarType);
    if (TArray* array = AsArray(type)) return StoreVariableCode(result, ArrayInitCode(array));
    if (TRecord* record = AsRecord(type)) return StoreVariableCode(result, record->InitCode);
    return {};
}

Bytes TCompiler::ExitCode(TMethod* routine) {
    if (!WrittenBackParams(routine).empty()) return VarExitCode(routine);
    if (TVariable* result = routine->Prototype->ResultVar)
        return PushRegister(static_cast<std::uint8_t>(result->Register)) + Op(act::Return);
    return PushUndefined() + Op(act::Return);
}

Bytes TCompiler::CompileLocalVariables(TMethod* routine) {
    Bytes code;
    while (Accept(tk::Var)) {
        while (!IsKeywordToken(tk::Begin) && !IsKeywordToken(tk::Var)) {
            code += CompileVarDeclaration(routine, true);
            Expect(tk::Semicolon);
        }
    }
    if (routine->Prototype->NextRegister > 254) Error("C7018", "Too many parameters and variables");
    return code;
}

// Statements up to `end` (after `begin`), written into the body's writer; at the top level
// of a method or constructor body, `inherited` calls the ancestor's method.
void TCompiler::CompileBodyStatements(TMethod* routine, const char* tooLongCode, bool inheritedAllowed) {
    TActionWriter& w = Frame->Writer;
    const std::size_t start = w.Size();
    while (!IsKeywordToken(tk::End)) {
        if (inheritedAllowed && Kind == tk::Ident && IsKeywordToken(tk::Inherited)) {
            NextToken();
            TClassDef* cls = routine->OwnerClass;
            auto* method = AsRoutine(FindInherited(cls));
            if (!method) Error(routine->IsConstructor ? "C3500" : "C3685", "Unexpected " + RawText);
            NextToken();
            Reference(method);
            WriteCall(CompileInherited(method, PushRegister(IsFactoryClass(cls) ? 1 : 2)));
        } else {
            CompileStatement();
        }
        if (w.Size() - start > MaxBody) Error(tooLongCode, "Function too long");
        if (!IsKeywordToken(tk::End)) Expect(tk::Semicolon);
    }
    NextToken();
}

Bytes TCompiler::FunctionRecord(const std::string& name, TMethod* routine, int extraRegisters,
                                const Bytes& body, const char* tooLongCode, const char* message) {
    if (body.size() > MaxBody) Error(tooLongCode, message);
    TPrototype* prototype = routine->Prototype;
    Bytes payload = name + '\0';
    payload += SwfWord(prototype->ParamCount);
    payload += static_cast<char>(prototype->NextRegister + extraRegisters);
    payload += SwfWord(act::FlagsPreloadThisSuper);
    for (TParameter* p : prototype->ParamsInOrder()) {
        payload += static_cast<char>(p->Register);
        payload += p->MovieName;
        payload += '\0';
    }
    payload += SwfWord(static_cast<std::int64_t>(body.size()));
    if (payload.size() > 65535) Error(tooLongCode, message);
    return Concat({ActionRecord(act::DefineFunction2, payload), body});
}

void TCompiler::CompileRoutine(bool isProcedure) {
    TMethod* routine = CompileRoutineHeader(nullptr, isProcedure, false);
    if (!routine->HeaderCompleted && Accept(tk::External)) {
        CompileExternalRoutine(routine);
        return;
    }
    Expect(tk::Semicolon);
    if (!routine->HeaderCompleted) routine->MovieName = GeneratedName('f', NamePrefix + routine->Spelling);
    routine->MemberName = routine->MovieName;
    routine->HasBody = true;

    routine->CodeItem = State.NewCodeItem(this, routine->CodeItem);
    TRoutineFrameGuard frame(*this, &routine->Members, routine->CodeItem);
    routine->CodeItem->References.reserve(64);  // a body names dozens of symbols
    Frame->Routine = routine;

    TActionWriter& w = Frame->Writer;
    w.Append(ResultInitCode(routine));
    w.Append(CompileLocalVariables(routine));
    Frame->ExitSequence = ExitCode(routine);
    Expect(tk::Begin);
    CompileBodyStatements(routine, "C04321", false);
    if (routine->Prototype->ResultVar || !WrittenBackParams(routine).empty()) w.Append(Frame->ExitSequence);
    Expect(tk::Semicolon);
    // Only methods keep their body apart from their record (a class writes them again).
    routine->CodeItem->Code = FunctionRecord(routine->MovieName, routine, 0, w.Take(), "C0472", "function too long");
    routine->CodeItem->References.shrink_to_fit();  // the room taken above, for the many routines kept
}

void TCompiler::CompileMethodBody(TClassDef* cls, bool isProcedure) {
    if (cls->DeclScope != &Scope) Error("C3562", "class out of scope");
    if (!cls->IsUserClass) Error("C3616", "Not a user defined class");
    NextToken();
    Expect(tk::Dot);
    auto* method = AsRoutine(FindMember(cls->Members, false));
    if (!method || method->IsConstructor) Error("C3620", "Method expected");
    if (method->HasBody) Error("C3625", "Method already defined");
    (void)isProcedure;
    NextToken();

    method->HasBody = true;
    method->CodeItem = State.NewCodeItem(this, nullptr);
    TRoutineFrameGuard frame(*this, &method->Members, method->CodeItem);
    Frame->Routine = method;
    method->CodeItem->References.push_back(cls);
    CheckParameterRepeat(method);
    if (method->Prototype->ResultType) CheckResultRepeat(method);
    Expect(tk::Semicolon);
    TActionWriter& w = Frame->Writer;
    w.Append(ResultInitCode(method));
    w.Append(CompileLocalVariables(method));
    Frame->ExitSequence = ExitCode(method);
    Frame->Class = cls;
    Expect(tk::Begin);
    CompileBodyStatements(method, "C5681", true);
    if (method->Prototype->ResultVar || !WrittenBackParams(method).empty()) w.Append(Frame->ExitSequence);
    if (w.Size() == 0) w.Op(act::Return);
    Bytes body = w.Take();
    if (body.size() > MaxBody) Error("C5681", "Function too long");
    method->Body = std::move(body);
    Expect(tk::Semicolon);
    if (IsFactoryClass(cls))
        method->CodeItem->Code = FunctionRecord(method->MovieName, method, 1, method->Body, "C5681", "Function too long");
}

void TCompiler::CompileConstructorBody() {
    const TFound found = Kind == tk::Ident || IsSymbolKind(Kind) ? Lookup() : TFound{nullptr, Kind};
    if (found.Kind != tk::ClassSym) Error("C1579", "Class expected");
    auto* cls = static_cast<TClassDef*>(found.Symbol);
    if (cls->DeclScope != &Scope) Error("C3446", "class out of scope");
    if (!cls->IsUserClass) Error("C3448", "Not a user defined class");
    TMethod* ctor = cls->Constructor;
    if (!ctor || ctor->IsImplicit) Error("C3451", "Unknown constructor");
    NextToken();
    Expect(tk::Dot);
    ExpectText(ctor->Name);
    if (ctor->HasBody) Error("C3819", "CodeItem constructor");
    ctor->HasBody = true;

    ctor->CodeItem = State.NewCodeItem(this, nullptr);
    TRoutineFrameGuard frame(*this, &ctor->Members, ctor->CodeItem);
    ctor->CodeItem->References.push_back(cls);
    CheckParameterRepeat(ctor);
    Expect(tk::Semicolon);
    ctor->Spelling = cls->Spelling + "_" + ctor->Spelling;
    if (ctor->MovieName.empty()) ctor->MovieName = GeneratedName('C', NamePrefix + ctor->Spelling);
    const Bytes locals = CompileLocalVariables(ctor);
    Expect(tk::Begin);
    TActionWriter& w = Frame->Writer;
    if (HasExternalAncestor(cls)) {
        Frame->Class = cls;
        Expect(tk::Inherited);
        TClassDef* owner = nullptr;
        TSymbol* member = FindInherited(cls, &owner);
        if (member != owner->Constructor) Error("C3475", "Flash constructor need to be called first");
        NextToken();
        Reference(member);
        // A factory's ancestor makes the object itself; otherwise new has made this
        // object (with the ancestors' prototypes) and the ancestor constructs it in place
        if (IsFactoryClass(cls)) w.Append(StoreThisCode(CompileConstructorCall(static_cast<TMethod*>(member))));
        else WriteCall(CompileInherited(static_cast<TMethod*>(member), PushRegister(2)));
        if (!IsKeywordToken(tk::End)) Expect(tk::Semicolon);
    }
    w.Append(locals);
    w.Append(cls->InitCode);
    Frame->Class = cls;
    ClosureCounter = 0;
    Frame->ExitSequence.clear();
    CompileBodyStatements(ctor, "C7019", true);
    w.Append(ImplicitObjectCode());
    w.Op(act::Return);
    ctor->Body = w.Take();
    Expect(tk::Semicolon);
    if (ctor->Body.size() > MaxBody) Error("C7019", "Constructor too long");
    if (IsFactoryClass(cls))
        ctor->CodeItem->Code = FunctionRecord(ctor->MovieName, ctor, 1, ctor->Body, "C7019", "Constructor too long");
}

Bytes TCompiler::CompileInherited(TMethod* method, const Bytes& object) {
    Bytes args;
    int count = 0;
    std::vector<TWriteBack> writeBacks;
    if (Accept(tk::LParen)) {
        args = CompileArguments(method->Prototype, count, method, &writeBacks);
        Expect(tk::RParen);
    }
    if (method->IsConstructor)
        return args + Joined({PushInteger(count), object, PushUndefined()}) + Op(act::CallMethod);
    Bytes call;
    if (IsFactoryClass(Frame->Class)) {
        const Bytes callMethod = State.Pool.CallMethodCode("call");  // the pool takes "call" first
        call = Joined({args, object, PushInteger(count + 1), State.Pool.GetVariableCode(method->MovieName), callMethod});
    } else {
        call = args + Joined({PushInteger(count), object, PushString(method->MemberName)}) + Op(act::CallMethod);
    }
    return WrittenBackParams(method).empty() ? call : WriteBackCode(call, writeBacks);
}

Bytes TCompiler::StoreThisCode(const Bytes& value) {
    return value + StoreRegister(1) + Op(act::Pop);
}

}  // namespace tarvic
