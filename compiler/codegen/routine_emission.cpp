// Routine, method and constructor bodies, and the function records that carry them.
#include "compiler/actions/action_codes.h"
#include "compiler/actions/concat.h"
#include "compiler/actions/push.h"
#include "compiler/codegen/code_emitter.h"
#include "compiler/movie/swf_encoding.h"

namespace tarvic {

namespace {

Bytes Op(std::uint8_t code) { return Bytes(1, static_cast<char>(code)); }

constexpr std::size_t MaxBody = 65535;

}  // namespace

Bytes TCodeEmitter::ResultInitCode(TMethod* routine) {
    TVariable* result = routine->Prototype->ResultVar;
    if (!result) return {};
    TSymbol* type = ResolveAlias(result->VarType);
    if (TArray* array = AsArray(type)) return StoreVariableCode(result, C.ArrayInitCode(array));
    if (TRecord* record = AsRecord(type)) return StoreVariableCode(result, record->InitCode);
    return {};
}

Bytes TCodeEmitter::ExitCode(TMethod* routine) {
    if (!WrittenBackParams(routine).empty()) return VarExitCode(routine);
    if (TVariable* result = routine->Prototype->ResultVar)
        return PushRegister(static_cast<std::uint8_t>(result->Register)) + Op(act::Return);
    return PushUndefined() + Op(act::Return);
}

Bytes TCodeEmitter::CompileLocalVariables(TMethod* routine) {
    Bytes code;
    while (C.Accept(tk::Var)) {
        while (!C.IsKeywordToken(tk::Begin) && !C.IsKeywordToken(tk::Var)) {
            code += C.CompileVarDeclaration(routine, true);
            C.Expect(tk::Semicolon);
        }
    }
    if (routine->Prototype->NextRegister > 254) C.Error("C7018", "Too many parameters and variables");
    return code;
}

// Statements up to `end` (after `begin`), written into the body's writer; at the top level
// of a method or constructor body, `inherited` calls the ancestor's method.
void TCodeEmitter::CompileBodyStatements(TMethod* routine, const char* tooLongCode, bool inheritedAllowed) {
    TActionWriter& w = C.Frame->Writer;
    const std::size_t start = w.Size();
    while (!C.IsKeywordToken(tk::End)) {
        if (inheritedAllowed && C.Kind == tk::Ident && C.IsKeywordToken(tk::Inherited)) {
            C.NextToken();
            TClassDef* cls = routine->OwnerClass;
            auto* method = AsRoutine(C.FindInherited(cls));
            if (!method) C.Error(routine->IsConstructor ? "C3500" : "C3685", "Unexpected " + C.RawText);
            C.NextToken();
            C.Reference(method);
            WriteCall(CompileInherited(method, PushRegister(C.IsFactoryClass(cls) ? 1 : 2)));
        } else {
            CompileStatement();
        }
        if (w.Size() - start > MaxBody) C.Error(tooLongCode, "Function too long");
        if (!C.IsKeywordToken(tk::End)) C.Expect(tk::Semicolon);
    }
    C.NextToken();
}

Bytes TCodeEmitter::FunctionRecord(const std::string& name, TMethod* routine, int extraRegisters,
                                   const Bytes& body, const char* tooLongCode, const char* message) {
    if (body.size() > MaxBody) C.Error(tooLongCode, message);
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
    if (payload.size() > 65535) C.Error(tooLongCode, message);
    return Concat({ActionRecord(act::DefineFunction2, payload), body});
}

void TCodeEmitter::CompileRoutine(bool isProcedure) {
    TMethod* routine = C.CompileRoutineHeader(nullptr, isProcedure, false);
    if (!routine->HeaderCompleted && C.Accept(tk::External)) {
        C.CompileExternalRoutine(routine);
        return;
    }
    C.Expect(tk::Semicolon);
    if (!routine->HeaderCompleted) routine->MovieName = C.GeneratedName('f', C.NamePrefix + routine->Spelling);
    routine->MemberName = routine->MovieName;
    routine->HasBody = true;

    routine->CodeItem = C.State.NewCodeItem(&C, routine->CodeItem);
    TRoutineFrameGuard frame(C, &routine->Members, routine->CodeItem);
    routine->CodeItem->References.reserve(64);  // a body names dozens of symbols
    C.Frame->Routine = routine;

    TActionWriter& w = C.Frame->Writer;
    w.Append(ResultInitCode(routine));
    w.Append(CompileLocalVariables(routine));
    C.Frame->ExitSequence = ExitCode(routine);
    C.Expect(tk::Begin);
    CompileBodyStatements(routine, "C04321", false);
    if (routine->Prototype->ResultVar || !WrittenBackParams(routine).empty()) w.Append(C.Frame->ExitSequence);
    C.Expect(tk::Semicolon);
    // Only methods keep their body apart from their record (a class writes them again).
    routine->CodeItem->Code = FunctionRecord(routine->MovieName, routine, 0, w.Take(), "C0472", "function too long");
    routine->CodeItem->References.shrink_to_fit();  // the room taken above, for the many routines kept
}

void TCodeEmitter::CompileMethodBody(TClassDef* cls, bool isProcedure) {
    if (cls->DeclScope != &C.Scope) C.Error("C3562", "class out of scope");
    if (!cls->IsUserClass) C.Error("C3616", "Not a user defined class");
    C.NextToken();
    C.Expect(tk::Dot);
    auto* method = AsRoutine(C.FindMember(cls->Members, false));
    if (!method || method->IsConstructor) C.Error("C3620", "Method expected");
    if (method->HasBody) C.Error("C3625", "Method already defined");
    (void)isProcedure;
    C.NextToken();

    method->HasBody = true;
    method->CodeItem = C.State.NewCodeItem(&C, nullptr);
    TRoutineFrameGuard frame(C, &method->Members, method->CodeItem);
    C.Frame->Routine = method;
    method->CodeItem->References.push_back(cls);
    C.CheckParameterRepeat(method);
    if (method->Prototype->ResultType) C.CheckResultRepeat(method);
    C.Expect(tk::Semicolon);
    TActionWriter& w = C.Frame->Writer;
    w.Append(ResultInitCode(method));
    w.Append(CompileLocalVariables(method));
    C.Frame->ExitSequence = ExitCode(method);
    C.Frame->Class = cls;
    C.Expect(tk::Begin);
    CompileBodyStatements(method, "C5681", true);
    if (method->Prototype->ResultVar || !WrittenBackParams(method).empty()) w.Append(C.Frame->ExitSequence);
    if (w.Size() == 0) w.Op(act::Return);
    Bytes body = w.Take();
    if (body.size() > MaxBody) C.Error("C5681", "Function too long");
    method->Body = std::move(body);
    C.Expect(tk::Semicolon);
    if (C.IsFactoryClass(cls))
        method->CodeItem->Code = FunctionRecord(method->MovieName, method, 1, method->Body, "C5681", "Function too long");
}

void TCodeEmitter::CompileConstructorBody() {
    const TFound found = C.Kind == tk::Ident || IsSymbolKind(C.Kind) ? C.Lookup() : TFound{nullptr, C.Kind};
    if (found.Kind != tk::ClassSym) C.Error("C1579", "Class expected");
    auto* cls = static_cast<TClassDef*>(found.Symbol);
    if (cls->DeclScope != &C.Scope) C.Error("C3446", "class out of scope");
    if (!cls->IsUserClass) C.Error("C3448", "Not a user defined class");
    TMethod* ctor = cls->Constructor;
    if (!ctor || ctor->IsImplicit) C.Error("C3451", "Unknown constructor");
    C.NextToken();
    C.Expect(tk::Dot);
    C.ExpectText(ctor->Name);
    if (ctor->HasBody) C.Error("C3819", "CodeItem constructor");
    ctor->HasBody = true;

    ctor->CodeItem = C.State.NewCodeItem(&C, nullptr);
    TRoutineFrameGuard frame(C, &ctor->Members, ctor->CodeItem);
    ctor->CodeItem->References.push_back(cls);
    C.CheckParameterRepeat(ctor);
    C.Expect(tk::Semicolon);
    ctor->Spelling = cls->Spelling + "_" + ctor->Spelling;
    if (ctor->MovieName.empty()) ctor->MovieName = C.GeneratedName('C', C.NamePrefix + ctor->Spelling);
    const Bytes locals = CompileLocalVariables(ctor);
    C.Expect(tk::Begin);
    TActionWriter& w = C.Frame->Writer;
    if (C.HasExternalAncestor(cls)) {
        C.Frame->Class = cls;
        C.Expect(tk::Inherited);
        TClassDef* owner = nullptr;
        TSymbol* member = C.FindInherited(cls, &owner);
        if (member != owner->Constructor) C.Error("C3475", "Flash constructor need to be called first");
        C.NextToken();
        C.Reference(member);
        // A factory's ancestor makes the object itself; otherwise new has made this
        // object (with the ancestors' prototypes) and the ancestor constructs it in place
        if (C.IsFactoryClass(cls)) w.Append(StoreThisCode(CompileConstructorCall(static_cast<TMethod*>(member))));
        else WriteCall(CompileInherited(static_cast<TMethod*>(member), PushRegister(2)));
        if (!C.IsKeywordToken(tk::End)) C.Expect(tk::Semicolon);
    }
    w.Append(locals);
    w.Append(cls->InitCode);
    C.Frame->Class = cls;
    ClosureCounter = 0;
    C.Frame->ExitSequence.clear();
    CompileBodyStatements(ctor, "C7019", true);
    w.Append(ImplicitObject().Code);
    w.Op(act::Return);
    ctor->Body = w.Take();
    C.Expect(tk::Semicolon);
    if (ctor->Body.size() > MaxBody) C.Error("C7019", "Constructor too long");
    if (C.IsFactoryClass(cls))
        ctor->CodeItem->Code = FunctionRecord(ctor->MovieName, ctor, 1, ctor->Body, "C7019", "Constructor too long");
}

Bytes TCodeEmitter::CompileInherited(TMethod* method, const Bytes& object) {
    Bytes args;
    int count = 0;
    std::vector<TWriteBack> writeBacks;
    if (C.Accept(tk::LParen)) {
        args = CompileArguments(method->Prototype, count, method, &writeBacks);
        C.Expect(tk::RParen);
    }
    if (method->IsConstructor)
        return args + Joined({PushInteger(count), object, PushUndefined()}) + Op(act::CallMethod);
    Bytes call;
    if (C.IsFactoryClass(C.Frame->Class)) {
        const Bytes callMethod = C.State.Pool.CallMethodCode("call");  // the pool takes "call" first
        call = Joined({args, object, PushInteger(count + 1), C.State.Pool.GetVariableCode(method->MovieName), callMethod});
    } else {
        call = args + Joined({PushInteger(count), object, C.PushString(method->MemberName)}) + Op(act::CallMethod);
    }
    return WrittenBackParams(method).empty() ? call : WriteBackCode(call, writeBacks);
}

Bytes TCodeEmitter::StoreThisCode(const Bytes& value) {
    return value + StoreRegister(1) + Op(act::Pop);
}

}  // namespace tarvic
