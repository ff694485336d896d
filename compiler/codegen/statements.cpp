// The statement compiler: each statement is written, as it is read, into the action writer
// of the routine being compiled, as a fragment of its own: the writer places its labels and
// sizes its branches, and the statement refuses a branch that does not reach when it ends.
#include "compiler/actions/action_codes.h"
#include "compiler/actions/concat.h"
#include "compiler/actions/push.h"
#include "compiler/codegen/code_emitter.h"
#include "compiler/movie/swf_encoding.h"
#include "compiler/semantics/index_recorder.h"

namespace tarvic {

namespace {

Bytes Op(std::uint8_t code) { return Bytes(1, static_cast<char>(code)); }

using TLabel = TActionWriter::TLabel;

}  // namespace

// A branch whose label lies farther than the signed 16-bit offset reaches is refused at the
// statement that needs it. The statements inside were checked when they ended, so the
// statement's own branches are the ones that can fail.
void TCodeEmitter::CheckReach(TActionWriter::TBranchId from, std::span<const TDeclPosition> sites) {
    if (const auto site = C.Frame->Writer.TooFar(from)) RefuseTooFar(sites[*site]);
}

void TCodeEmitter::RefuseTooFar(const TDeclPosition& at) {
    C.ErrorAt("C7016", "Jump too far: the statement is too long", at.Full());
}

void TCodeEmitter::CompileStatement() {
    const TNestingGuard guard(C);
    if (C.Kind == tk::Semicolon || C.IsKeywordToken(tk::End) || C.IsKeywordToken(tk::Else) ||
        C.IsKeywordToken(tk::Until))
        return;
    C.Frame->Writer.EndRun();
    CompileStatementCode();
    C.Frame->Writer.EndRun();
}

void TCodeEmitter::CompileStatementCode() {
    if (C.Kind == tk::Dot) return CompileWithMember();
    if (C.Kind != tk::Ident && !IsSymbolKind(C.Kind)) C.Error("C4693", "Unknown symbol " + C.RawText);
    switch (C.Classify({tk::Begin, tk::If, tk::For, tk::With, tk::Self, tk::Case, tk::Repeat, tk::While,
                        tk::Exit, tk::Sort, tk::Inc, tk::Dec, tk::Include, tk::Exclude, tk::Trace})) {
    case tk::Begin: return CompileCompound();
    case tk::If: return CompileIf();
    case tk::For: return CompileFor();
    case tk::With: return CompileWith();
    case tk::Case: return CompileCase();
    case tk::Repeat: return CompileRepeat();
    case tk::While: return CompileWhile();
    case tk::Exit: return CompileExit();
    case tk::Sort: return CompileSort();
    case tk::Inc: return CompileIncDec(true);
    case tk::Dec: return CompileIncDec(false);
    case tk::Include: return CompileIncludeExclude(true);
    case tk::Exclude: return CompileIncludeExclude(false);
    case tk::Trace: return CompileTrace();
    case tk::Self: return CompileSelfStatement();
    default: return CompileNamedStatement();
    }
}

void TCodeEmitter::CompileCompound() {
    C.NextToken();
    for (;;) {
        CompileStatement();
        if (C.IsKeywordToken(tk::End)) break;
        C.Expect(tk::Semicolon);
    }
    C.NextToken();
}

// An `else if` chain is read in a loop, not by recursion, so that a chain of any length
// compiles in time linear in its size and counts as one level of nesting. Each test skips
// its branch, each branch followed by an `else` jumps to the end of the chain (relayed by
// later branches' jumps where the end is out of reach).
void TCodeEmitter::CompileIf() {
    TActionWriter& w = C.Frame->Writer;
    const TActionWriter::TBranchId first = w.NextBranch();
    TActionWriter::TJumpChain chain(w);
    std::vector<TDeclPosition> sites;  // each arm's, where its branches are refused
    bool hasElse = false;
    do {
        const auto site = static_cast<std::uint32_t>(sites.size());
        sites.push_back(C.TokenMark());
        C.NextToken();
        TExpression condition = CompileExpression();
        if (condition.DataType != C.State.Types.Boolean) C.Error("C3028", "Boolean expected");
        C.Expect(tk::Then);
        const TLabel skip = w.NewLabel();
        w.Append(condition.Code);
        w.Op(act::Not);
        w.If(skip, site);
        CompileStatement();
        hasElse = C.Accept(tk::Else);
        if (hasElse) w.ChainJump(chain, site);
        w.Bind(skip);
    } while (hasElse && C.Classify({tk::If}) == tk::If);
    if (hasElse) CompileStatement();
    w.BindChain(chain);
    CheckReach(first, sites);
}

void TCodeEmitter::CompileWhile() {
    const TDeclPosition at = C.TokenMark();
    C.NextToken();
    TExpression condition = CompileExpression();
    if (condition.DataType != C.State.Types.Boolean) C.Error("C3154", "Boolean expected");
    C.Expect(tk::Do);
    TActionWriter& w = C.Frame->Writer;
    const TActionWriter::TBranchId first = w.NextBranch();
    const TLabel test = w.Here();
    const TLabel exit = w.NewLabel();
    w.Append(condition.Code);
    w.Op(act::Not);
    w.If(exit);
    CompileStatement();
    w.Jump(test);
    w.Bind(exit);
    CheckReach(first, at);
}

void TCodeEmitter::CompileRepeat() {
    const TDeclPosition at = C.TokenMark();
    C.NextToken();
    TActionWriter& w = C.Frame->Writer;
    const TActionWriter::TBranchId first = w.NextBranch();
    const TLabel top = w.Here();
    for (;;) {
        CompileStatement();
        if (C.IsKeywordToken(tk::Until)) break;
        C.Expect(tk::Semicolon);
    }
    C.NextToken();
    TExpression condition = CompileExpression();
    if (condition.DataType != C.State.Types.Boolean) C.Error("C3141", "Boolean expected");
    w.Append(condition.Code);
    w.Op(act::Not);
    w.If(top);
    CheckReach(first, at);
}

void TCodeEmitter::CompileFor() {
    const TDeclPosition at = C.TokenMark();
    C.NextToken();
    const TFound found = C.Kind == tk::Ident || IsSymbolKind(C.Kind) ? C.Lookup() : TFound{nullptr, C.Kind};
    TVariable* v = found.Kind == tk::Variable ? static_cast<TVariable*>(found.Symbol) : nullptr;
    TSymbol* type = v ? ResolveAlias(v->VarType) : nullptr;
    if (!v || (type != C.State.Types.Integer && !AsEnum(type))) C.Error("C3052", "Ordinal variable expected");
    C.Reference(v);
    v->IsAssigned = true;
    const Bytes read = VariableReadCode(v);
    C.NextToken();
    C.Expect(tk::Assign);
    const Bytes start = CompileValueFor(v->VarType);
    const bool up = C.Classify({tk::To, tk::DownTo}) == tk::To;
    if (!up) C.Expect(tk::DownTo);
    else C.NextToken();
    const Bytes end = CompileValueFor(v->VarType);
    C.Expect(tk::Do);
    // The stores name only what the read above gave the pool already.
    const Bytes init = StoreVariableCode(v, start);
    const Bytes step = StoreVariableCode(v, read + Op(up ? act::Increment : act::Decrement));
    TActionWriter& w = C.Frame->Writer;
    const TActionWriter::TBranchId first = w.NextBranch();
    w.Append(init);
    const TLabel test = w.Here();
    const TLabel exit = w.NewLabel();
    w.Join(end);
    w.Join(read);
    w.Op(up ? act::Less2 : act::Greater);
    w.If(exit);
    CompileStatement();
    w.Append(step);
    w.Jump(test);
    w.Bind(exit);
    CheckReach(first, at);
}

// Tests of one label list: a match goes on to the branch, a mismatch of the last label skips
// it to the next list's tests.
void TCodeEmitter::CaseTests(TActionWriter& w, std::span<const TCaseLabel> labels, TLabel branch, TLabel next) {
    constexpr std::uint32_t site = 1;  // the tests' site, after the statement's own
    for (std::size_t i = 0; i < labels.size(); ++i) {
        const bool last = i + 1 == labels.size();
        const TCaseLabel& label = labels[i];
        w.Op(act::PushDuplicate);
        w.Join(label.Low);
        if (label.High.empty()) {
            w.Op(act::Equals2);
            if (last) {
                w.Op(act::Not);
                w.If(next, site);
            } else {
                w.If(branch, site);
            }
            continue;
        }
        const TLabel following = last ? next : w.NewLabel();
        w.Op(act::Less2);
        w.If(following, site);
        w.Op(act::PushDuplicate);
        w.Join(label.High);
        w.Op(act::Greater);
        if (last) {
            w.If(next, site);
        } else {
            w.Op(act::Not);
            w.If(branch, site);
            w.Bind(following);
        }
    }
}

// Each branch but the last one of all jumps to the selector's Pop at the end.
void TCodeEmitter::CompileCase() {
    const TDeclPosition at = C.TokenMark();
    C.NextToken();
    TExpression selector = CompileExpression();
    C.Expect(tk::Of);
    ++C.Frame->CaseDepth;
    TActionWriter& w = C.Frame->Writer;
    const TActionWriter::TBranchId first = w.NextBranch();
    const TLabel done = w.NewLabel();
    w.Append(selector.Code);
    std::vector<TCaseLabel> labels;
    labels.reserve(8);
    bool hadElse = false;
    while (!C.IsKeywordToken(tk::End) && !C.IsKeywordToken(tk::Else)) {
        labels.clear();
        for (;;) {
            TCaseLabel label{CompileValueFor(selector.DataType), {}};
            if (C.Accept(tk::DotDot)) label.High = CompileValueFor(selector.DataType);
            labels.push_back(std::move(label));
            if (!C.Accept(tk::Comma)) break;
        }
        C.Expect(tk::Colon);
        const TLabel branch = w.NewLabel();
        const TLabel next = w.NewLabel();
        CaseTests(w, labels, branch, next);
        w.Bind(branch);
        CompileStatement();
        C.Expect(tk::Semicolon);
        if (C.IsKeywordToken(tk::End)) {
            w.Bind(next);
            break;
        }
        const TActionWriter::TBranchId jump = w.Jump(done);
        w.Bind(next);
        if (!C.IsKeywordToken(tk::Else)) continue;
        // The last branch jumps over the else statement only where that has code.
        const std::size_t otherwise = w.Size();
        C.Accept(tk::Else);
        CompileStatement();
        if (w.Size() == otherwise) {
            w.TakeBack(jump);
            w.Bind(next);
        }
        C.Accept(tk::Semicolon);
        hadElse = true;
        break;
    }
    if (!hadElse && C.Accept(tk::Else)) {  // an else without branches before it
        CompileStatement();
        C.Accept(tk::Semicolon);
    }
    C.Expect(tk::End);
    --C.Frame->CaseDepth;
    const TDeclPosition sites[] = {at, C.TokenMark()};
    w.Bind(done);
    w.Op(act::Pop);
    CheckReach(first, sites);
}

void TCodeEmitter::CompileWith() {
    C.NextToken();
    WithBody();
}

// One designator of a with statement; the following designators and the statement are
// its body.
void TCodeEmitter::WithBody() {
    const TNestingGuard guard(C);
    const TDeclPosition at = C.TokenMark();
    TInstance subject;
    CompileInstance(subject);
    if (!subject.DataType) C.Error("C3229", "Instance expected");
    TSymbol* type = ResolveAlias(subject.DataType);
    TWithNote note(C.State.Recorder, C.TokenMark(), AsRecord(type) || AsClass(type) ? type : nullptr);
    TScope scope;
    scope.Parent = C.Frame->CurrentScope;
    scope.WithCount = 1;
    const bool variant = subject.DataType == C.State.Types.Variant;
    if (TRecord* record = AsRecord(type)) scope.First = record->Members.First;
    else if (TClassDef* cls = AsClass(type)) scope.First = cls->Members.First;
    else if (!variant) C.Error("C44455", "WithStatement");

    const TPutBack instance(C.Frame->WithInstance, variant ? &subject : C.Frame->WithInstance);
    const TPutBack variantScope(C.Frame->WithVariantScope, variant ? &scope : C.Frame->WithVariantScope);
    const TPutBack current(C.Frame->CurrentScope, &scope);
    ++C.Frame->WithDepth;
    C.Frame->WithCaptures.emplace_back();
    // The object is pushed before the record; where the body turns out to write members of
    // it, it is kept in a local first (the code before the record is then written again).
    TActionWriter& w = C.Frame->Writer;
    const TActionWriter::TMark prefix = w.Mark();
    w.Join(subject.ReadPrefix);
    w.Join(subject.GetSuffix);
    const std::size_t record = w.OpenWith();
    if (C.Accept(tk::Comma)) {
        WithBody();
    } else {
        C.Expect(tk::Do);
        CompileStatement();
    }
    note.Close(C.TokenMark());
    const std::string capture = std::move(C.Frame->WithCaptures.back());
    C.Frame->WithCaptures.pop_back();
    --C.Frame->WithDepth;
    if (!w.CloseWith(record)) C.ErrorAt("C7017", "With statement too long", at.Full());
    if (!capture.empty()) {
        // The body writes members of the object: it is kept in a local, so that a write
        // reaches the object even where the object has no such member yet.
        TActionWriter kept;
        kept.Join(C.PushString(capture));
        kept.Join(subject.ReadPrefix);
        kept.Join(subject.GetSuffix);
        kept.Op(act::DefineLocal);
        kept.Append(C.State.Pool.GetVariableCode(capture));
        w.Rewrite(prefix, record, kept.Take());
    }
}

// The object of the with whose scope the last lookup found a name in (Depth scopes inside it).
Bytes TCodeEmitter::WithObjectCode() {
    std::string& capture = C.Frame->WithCaptures[C.Frame->WithCaptures.size() - 1 - static_cast<std::size_t>(C.Depth)];
    if (capture.empty()) capture = "$w" + std::to_string(WithCaptureCounter++);
    return C.State.Pool.GetVariableCode(capture);
}

// A member named alone inside a with is written on the with object itself: SetVariable would
// set a variable of an enclosing scope when the object has no such member yet.
void TCodeEmitter::WithMemberTarget(TInstance& r, const std::string& member) {
    if (C.Depth >= C.Frame->WithDepth) return;
    const Bytes name = C.PushString(member);  // the pool takes the member's name first
    r.AssignPrefix = Joined({WithObjectCode(), name});
    r.SetSuffix = Op(act::SetMember);
}

void TCodeEmitter::CompileWithMember() {
    if (C.Frame->WithDepth == 0) C.Error("C4441", "invalid outside with");
    if (!C.Frame->WithInstance || C.Frame->CurrentScope != C.Frame->WithVariantScope) C.Error("C4445", "with variant expected");
    C.NextToken();
    if (C.Kind != tk::Ident && !IsSymbolKind(C.Kind)) C.Error("P0685", "Ident expected");
    const std::string name = C.RawText;
    C.NextToken();
    TInstance r;
    if (C.Kind == tk::LParen) {
        int count = 0;
        const Bytes args = VariantArguments(count);
        r.ReadPrefix = args + PushInteger(count) + C.State.Pool.CallFunctionCode(name);
        r.Readable = true;
    } else {
        r.ReadPrefix = r.AssignPrefix = C.Frame->WithInstance->ReadCode() + C.PushString(name);
        r.GetSuffix = Op(act::GetMember);
        r.SetSuffix = Op(act::SetMember);
        r.Readable = r.Assignable = true;
    }
    r.DataType = C.State.Types.Variant;
    CompileInstanceSelectors(r);
    return CompleteAssignmentOrCall(r);
}

void TCodeEmitter::CompleteAssignmentOrCall(TInstance& r) {
    TActionWriter& w = C.Frame->Writer;
    if (C.Accept(tk::Assign)) {
        if (!r.Assignable) {
            if (AsProperty(r.Symbol)) C.Error("C2964", "Can't set a readonly property");
            C.Error("C2966", "Invalid target assignment");
        }
        const bool routineType = AsPrototype(r.DataType) || AsRoutine(r.DataType);
        if (routineType && C.Kind == tk::Ident && C.IsKeywordToken(tk::Nil)) {
            C.NextToken();
            w.Join(r.ReadPrefix);
            w.Op(act::Delete);
            w.Op(act::Pop);
            return;
        }
        const TPutBack target(C.Frame->TargetType, r.DataType);
        const Bytes value = CompileAssignedValue(r.DataType);
        w.Join(r.AssignPrefix);
        w.Join(value);
        w.Join(r.SetSuffix);
        return;
    }
    w.Join(r.ReadPrefix);
    w.Join(r.GetSuffix);
    w.Op(act::Pop);
}

void TCodeEmitter::CompileNamedStatement() {
    auto [symbol, kind] = C.Lookup();
    bool qualified = false;
    if (kind == tk::UnitSym) {
        auto* unit = static_cast<TUnit*>(symbol);
        qualified = true;
        C.NextToken();
        C.Expect(tk::Dot);
        TSymbol* found = (C.Kind == tk::Ident || IsSymbolKind(C.Kind)) ? FindInInterface(*unit->UnitCompiler, C.Value) : nullptr;
        if (!found) C.Error("C3837", "Unexpected symbol " + C.RawText);
        if (C.State.Recorder) C.State.Recorder->Use(C.TokenMark(), static_cast<int>(C.RawText.size()), *found);
        C.TokenSymbol = symbol = found;
        kind = C.Kind = found->SymKind;
        C.Depth = 0;
    }
    TInstance r;
    switch (kind) {
    case tk::Variable: {
        auto* v = static_cast<TVariable*>(symbol);
        C.NextToken();
        C.Reference(v);
        v->IsAssigned = true;
        VariableInstance(v, r);
        return CompleteAssignmentOrCall(r);
    }
    case tk::Parameter:
        C.NextToken();
        C.Reference(symbol);
        ParameterInstance(static_cast<TParameter*>(symbol), r);
        return CompleteAssignmentOrCall(r);
    case tk::PropertySym:
        C.NextToken();
        PropertyInstance(static_cast<TProperty*>(symbol), r, true);
        return CompleteAssignmentOrCall(r);
    case tk::ClassSym: {
        auto* cls = static_cast<TClassDef*>(symbol);
        C.NextToken();
        ClassInstance(cls, r);
        return CompleteAssignmentOrCall(r);
    }
    case tk::Routine: return CompileRoutineStatement(static_cast<TMethod*>(symbol));
    default: C.Error(qualified ? "C3837" : "C3912", "Unexpected symbol " + C.RawText);  // the name not yet read
    }
}

// A call whose result is dropped.
void TCodeEmitter::WriteCall(const Bytes& call) {
    C.Frame->Writer.Append(call);
    C.Frame->Writer.Op(act::Pop);
}

void TCodeEmitter::CompileRoutineStatement(TMethod* routine) {
    C.NextToken();
    if (routine->OwnerClass) {
        if (routine->IsConstructor) return WriteCall(CompileConstructorCall(routine));
        if (routine->IsVirtual && C.Kind == tk::Assign) {
            TInstance r;
            const Bytes name = C.PushString(routine->MemberName);  // the pool takes the name first
            const TImplicitObject object = ImplicitObject();
            r.ReadPrefix = r.AssignPrefix = Joined({object.Code, name});
            r.GetSuffix = Op(object.Get);
            r.SetSuffix = Op(object.Set);
            r.DataType = routine->Prototype;
            r.Readable = r.Assignable = true;
            return CompleteAssignmentOrCall(r);
        }
        const Bytes object = MethodObjectCode();
        return WriteCall(CompileCall(routine, &object));
    }
    if (C.Kind == tk::Assign) {
        if (routine != C.Frame->Routine) C.Error("C4527", "Unexpected assign");
        TPrototype* prototype = routine->Prototype;
        if (!prototype || !prototype->ResultType || !prototype->ResultVar) C.Error("C4529", "Not a function");
        TInstance r;
        prototype->ResultVar->IsAssigned = true;
        VariableInstance(prototype->ResultVar, r, false);
        return CompleteAssignmentOrCall(r);
    }
    WriteCall(CallByName(routine));
}

void TCodeEmitter::CompileSelfStatement() {
    if (!C.Frame->Class) C.Error("C4978", "Self outside a class method");
    C.NextToken();
    TInstance r;
    r.GetSuffix = PushRegister(1);
    r.Readable = true;
    r.DataType = C.Frame->Class;
    if (C.Kind != tk::Dot) return CompleteAssignmentOrCall(r);
    C.NextToken();
    TSymbol* member = C.FindMember(C.Frame->Class->Members, false);
    for (TClassDef* c = C.Frame->Class->ParentClass; c && !member; c = c->ParentClass)
        member = C.FindMember(c->Members, false);
    if (!member || !(AsVariable(member) || AsProperty(member) || AsRoutine(member)))
        C.Error("C4985", "Unexpected symbol " + C.RawText);
    C.TokenSymbol = member;
    C.Kind = member->SymKind;
    C.Depth = C.Frame->WithDepth;  // the current object, not a with
    switch (C.Kind) {
    case tk::Variable: {
        auto* v = static_cast<TVariable*>(member);
        C.NextToken();
        C.Reference(v);
        v->IsAssigned = true;
        r = TInstance{};
        VariableInstance(v, r);
        return CompleteAssignmentOrCall(r);
    }
    case tk::PropertySym:
        C.NextToken();
        r = TInstance{};
        PropertyInstance(static_cast<TProperty*>(member), r, true);
        return CompleteAssignmentOrCall(r);
    default: return CompileRoutineStatement(static_cast<TMethod*>(member));
    }
}

void TCodeEmitter::CompileExit() {
    if (C.Frame->ExitSequence.empty()) C.Error("C3197", "Exit!");
    C.NextToken();
    // The selectors of the enclosing case statements are still on the stack: drop them first.
    TActionWriter& w = C.Frame->Writer;
    for (int i = 0; i < C.Frame->CaseDepth; ++i) w.Op(act::Pop);
    w.Append(C.Frame->ExitSequence);
}

void TCodeEmitter::CompileTrace() {
    C.NextToken();
    C.Expect(tk::LParen);
    Bytes value;
    if (C.Kind == tk::Ident && C.IsKeywordToken(tk::Nil)) {
        C.NextToken();
        value = PushNull();
    } else {
        TExpression e = CompileExpression();
        if (e.DataType != C.State.Types.String && e.DataType != C.State.Types.Char && e.DataType != C.State.Types.Variant)
            C.Error("C1136", "String expected");
        value = std::move(e.Code);
    }
    C.Expect(tk::RParen);
    C.Frame->Writer.Append(value);
    C.Frame->Writer.Op(act::Trace);
}

void TCodeEmitter::CompileIncDec(bool inc) {
    C.NextToken();
    C.Expect(tk::LParen);
    TInstance r;
    CompileInstance(r);
    Bytes step;
    if (C.Accept(tk::Comma)) step = ExpectInteger("C1482");
    C.Expect(tk::RParen);
    Bytes get = r.GetSuffix;
    Bytes set = r.SetSuffix;
    if (ResolveAlias(r.DataType) == C.State.Types.Char) {
        get += Op(act::MBCharToAscii);
        set.insert(0, Op(act::MBAsciiToChar));
    }
    const std::uint8_t op = step.empty() ? (inc ? act::Increment : act::Decrement) : (inc ? act::Add2 : act::Subtract);
    TActionWriter& w = C.Frame->Writer;
    for (const Bytes* piece : {&r.AssignPrefix, &r.ReadPrefix, &get, &step}) w.Join(*piece);
    w.Op(op);
    w.Append(set);
}

void TCodeEmitter::CompileIncludeExclude(bool include) {
    C.NextToken();
    C.Expect(tk::LParen);
    TInstance r;
    CompileInstance(r);
    TSetOf* set = AsSetOf(ResolveAlias(r.DataType));
    if (!set) C.Error("C4816", "Set of expected");
    C.Expect(tk::Comma);
    const Bytes element = CompileValueFor(set->BaseEnum);
    C.Expect(tk::RParen);
    TActionWriter& w = C.Frame->Writer;
    for (const Bytes* piece : {&r.AssignPrefix, &r.ReadPrefix, &r.GetSuffix}) w.Join(*piece);
    if (!include) w.Join(PushInteger(static_cast<std::int32_t>(static_cast<std::uint32_t>(C.FullMask(set->BaseEnum)))));
    w.Join(PushInteger(1));
    w.Join(element);
    w.Op(act::BitLShift);
    if (!include) w.Op(act::Subtract);
    w.Op(include ? act::BitOr : act::BitAnd);
    w.Append(r.SetSuffix);
}

void TCodeEmitter::CompileSort() {
    C.NextToken();
    C.Expect(tk::LParen);
    const bool isVariable = (C.Kind == tk::Ident || IsSymbolKind(C.Kind)) && C.Lookup().Kind == tk::Variable;
    if (!isVariable) C.Error("C3171", "Array variable expected");
    TInstance r;
    CompileInstance(r);
    TArray* array = AsArray(ResolveAlias(r.DataType));
    if (!array) C.Error("C3171", "Array variable expected");
    TActionWriter& w = C.Frame->Writer;
    if (C.Accept(tk::Comma)) {
        TClassDef* cls = AsClass(ResolveAlias(array->ElementType));
        if (!cls) C.Error("C3174", "Class expected");
        TSymbol* member = C.RequireMember(cls);
        // The pool takes the method's name first, then the field's.
        const Bytes call = C.State.Pool.CallMethodCode("sortOn");
        w.Join(C.PushString(member->MovieName));
        w.Join(PushInteger(1));
        w.Join(r.ReadPrefix);
        w.Join(r.GetSuffix);
        w.Join(call);
    } else {
        w.Join(PushInteger(0));
        w.Join(r.ReadPrefix);
        w.Join(r.GetSuffix);
        w.Join(C.State.Pool.CallMethodCode("sort"));
    }
    w.Op(act::Pop);
    C.Expect(tk::RParen);
}

}  // namespace tarvic
