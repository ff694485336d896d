// The statement compiler: each statement is written, as it is read, into the action writer
// of the routine being compiled, as a fragment of its own: the writer places its labels and
// sizes its branches, and the statement refuses a branch that does not reach when it ends.
#include "compiler/actions/action_codes.h"
#include "compiler/actions/concat.h"
#include "compiler/actions/push.h"
#include "compiler/movie/swf_encoding.h"
#include "compiler/semantics/compiler.h"
#include "compiler/semantics/index_recorder.h"

namespace tarvic {

namespace {

Bytes Op(std::uint8_t code) { return Bytes(1, static_cast<char>(code)); }

using TLabel = TActionWriter::TLabel;

}  // namespace

// A branch whose label lies farther than the signed 16-bit offset reaches is refused at the
// statement that needs it. The statements inside were checked when they ended, so the
// statement's own branches are the ones that can fail.
void TCompiler::CheckReach(TActionWriter::TBranchId from, std::span<const TDeclPosition> sites) {
    if (const auto site = Frame->Writer.TooFar(from)) RefuseTooFar(sites[*site]);
}

void TCompiler::RefuseTooFar(const TDeclPosition& at) {
    ErrorAt("C7016", "Jump too far: the statement is too long", at.Full());
}

void TCompiler::CompileStatement() {
    const TNestingGuard guard(*this);
    if (Kind == tk::Semicolon || IsKeywordToken(tk::End) || IsKeywordToken(tk::Else) ||
        IsKeywordToken(tk::Until))
        return;
    Frame->Writer.EndRun();
    CompileStatementCode();
    Frame->Writer.EndRun();
}

void TCompiler::CompileStatementCode() {
    if (Kind == tk::Dot) return CompileWithMember();
    if (Kind != tk::Ident && !IsSymbolKind(Kind)) Error("C4693", "Unknown symbol " + RawText);
    switch (Classify({tk::Begin, tk::If, tk::For, tk::With, tk::Self, tk::Case, tk::Repeat, tk::While,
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

void TCompiler::CompileCompound() {
    NextToken();
    for (;;) {
        CompileStatement();
        if (IsKeywordToken(tk::End)) break;
        Expect(tk::Semicolon);
    }
    NextToken();
}

// An `else if` chain is read in a loop, not by recursion, so that a chain of any length
// compiles in time linear in its size and counts as one level of nesting. Each test skips
// its branch, each branch followed by an `else` jumps to the end of the chain (relayed by
// later branches' jumps where the end is out of reach).
void TCompiler::CompileIf() {
    TActionWriter& w = Frame->Writer;
    const TActionWriter::TBranchId first = w.NextBranch();
    TActionWriter::TJumpChain chain(w);
    std::vector<TDeclPosition> sites;  // each arm's, where its branches are refused
    bool hasElse = false;
    do {
        const auto site = static_cast<std::uint32_t>(sites.size());
        sites.push_back(TokenMark());
        NextToken();
        TExpression condition = CompileExpression();
        if (condition.DataType != State.Types.Boolean) Error("C3028", "Boolean expected");
        Expect(tk::Then);
        const TLabel skip = w.NewLabel();
        w.Append(condition.Code);
        w.Op(act::Not);
        w.If(skip, site);
        CompileStatement();
        hasElse = Accept(tk::Else);
        if (hasElse) w.ChainJump(chain, site);
        w.Bind(skip);
    } while (hasElse && Classify({tk::If}) == tk::If);
    if (hasElse) CompileStatement();
    w.BindChain(chain);
    CheckReach(first, sites);
}

void TCompiler::CompileWhile() {
    const TDeclPosition at = TokenMark();
    NextToken();
    TExpression condition = CompileExpression();
    if (condition.DataType != State.Types.Boolean) Error("C3154", "Boolean expected");
    Expect(tk::Do);
    TActionWriter& w = Frame->Writer;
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

void TCompiler::CompileRepeat() {
    const TDeclPosition at = TokenMark();
    NextToken();
    TActionWriter& w = Frame->Writer;
    const TActionWriter::TBranchId first = w.NextBranch();
    const TLabel top = w.Here();
    for (;;) {
        CompileStatement();
        if (IsKeywordToken(tk::Until)) break;
        Expect(tk::Semicolon);
    }
    NextToken();
    TExpression condition = CompileExpression();
    if (condition.DataType != State.Types.Boolean) Error("C3141", "Boolean expected");
    w.Append(condition.Code);
    w.Op(act::Not);
    w.If(top);
    CheckReach(first, at);
}

void TCompiler::CompileFor() {
    const TDeclPosition at = TokenMark();
    NextToken();
    const TFound found = Kind == tk::Ident || IsSymbolKind(Kind) ? Lookup() : TFound{nullptr, Kind};
    TVariable* v = found.Kind == tk::Variable ? static_cast<TVariable*>(found.Symbol) : nullptr;
    TSymbol* type = v ? ResolveAlias(v->VarType) : nullptr;
    if (!v || (type != State.Types.Integer && !AsEnum(type))) Error("C3052", "Ordinal variable expected");
    Reference(v);
    v->IsAssigned = true;
    const Bytes read = VariableReadCode(v);
    NextToken();
    Expect(tk::Assign);
    const Bytes start = CompileValueFor(v->VarType);
    const bool up = Classify({tk::To, tk::DownTo}) == tk::To;
    if (!up) Expect(tk::DownTo);
    else NextToken();
    const Bytes end = CompileValueFor(v->VarType);
    Expect(tk::Do);
    // The stores name only what the read above gave the pool already.
    const Bytes init = StoreVariableCode(v, start);
    const Bytes step = StoreVariableCode(v, read + Op(up ? act::Increment : act::Decrement));
    TActionWriter& w = Frame->Writer;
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
void TCompiler::CaseTests(TActionWriter& w, std::span<const TCaseLabel> labels, TLabel branch, TLabel next) {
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
void TCompiler::CompileCase() {
    const TDeclPosition at = TokenMark();
    NextToken();
    TExpression selector = CompileExpression();
    Expect(tk::Of);
    ++Frame->CaseDepth;
    TActionWriter& w = Frame->Writer;
    const TActionWriter::TBranchId first = w.NextBranch();
    const TLabel done = w.NewLabel();
    w.Append(selector.Code);
    std::vector<TCaseLabel> labels;
    labels.reserve(8);
    bool hadElse = false;
    while (!IsKeywordToken(tk::End) && !IsKeywordToken(tk::Else)) {
        labels.clear();
        for (;;) {
            TCaseLabel label{CompileValueFor(selector.DataType), {}};
            if (Accept(tk::DotDot)) label.High = CompileValueFor(selector.DataType);
            labels.push_back(std::move(label));
            if (!Accept(tk::Comma)) break;
        }
        Expect(tk::Colon);
        const TLabel branch = w.NewLabel();
        const TLabel next = w.NewLabel();
        CaseTests(w, labels, branch, next);
        w.Bind(branch);
        CompileStatement();
        Expect(tk::Semicolon);
        if (IsKeywordToken(tk::End)) {
            w.Bind(next);
            break;
        }
        const TActionWriter::TBranchId jump = w.Jump(done);
        w.Bind(next);
        if (!IsKeywordToken(tk::Else)) continue;
        // The last branch jumps over the else statement only where that has code.
        const std::size_t otherwise = w.Size();
        Accept(tk::Else);
        CompileStatement();
        if (w.Size() == otherwise) {
            w.TakeBack(jump);
            w.Bind(next);
        }
        Accept(tk::Semicolon);
        hadElse = true;
        break;
    }
    if (!hadElse && Accept(tk::Else)) {  // an else without branches before it
        CompileStatement();
        Accept(tk::Semicolon);
    }
    Expect(tk::End);
    --Frame->CaseDepth;
    const TDeclPosition sites[] = {at, TokenMark()};
    w.Bind(done);
    w.Op(act::Pop);
    CheckReach(first, sites);
}

void TCompiler::CompileWith() {
    NextToken();
    WithBody(TInstance{}, 0);
}

// One designator of a with statement; the following designators and the statement are
// its body.
void TCompiler::WithBody(const TInstance&, std::size_t) {
    const TNestingGuard guard(*this);
    const TDeclPosition at = TokenMark();
    TInstance subject;
    CompileInstance(subject);
    if (!subject.DataType) Error("C3229", "Instance expected");
    TSymbol* type = ResolveAlias(subject.DataType);
    TWithNote note(State.Recorder, TokenMark(), AsRecord(type) || AsClass(type) ? type : nullptr);
    TScope scope;
    scope.Parent = Frame->CurrentScope;
    scope.WithCount = 1;
    const bool variant = subject.DataType == State.Types.Variant;
    if (TRecord* record = AsRecord(type)) scope.First = record->Members.First;
    else if (TClassDef* cls = AsClass(type)) scope.First = cls->Members.First;
    else if (!variant) Error("C44455", "WithStatement");

    const TPutBack instance(Frame->WithInstance, variant ? &subject : Frame->WithInstance);
    const TPutBack variantScope(Frame->WithVariantScope, variant ? &scope : Frame->WithVariantScope);
    const TPutBack current(Frame->CurrentScope, &scope);
    ++Frame->WithDepth;
    LoadOp = act::GetVariable;
    StoreOp = act::SetVariable;
    Frame->WithCaptures.emplace_back();
    // The object is pushed before the record; where the body turns out to write members of
    // it, it is kept in a local first (the code before the record is then written again).
    TActionWriter& w = Frame->Writer;
    const TActionWriter::TMark prefix = w.Mark();
    w.Join(subject.ReadPrefix);
    w.Join(subject.GetSuffix);
    const std::size_t record = w.OpenWith();
    if (Accept(tk::Comma)) {
        WithBody(subject, 0);
    } else {
        Expect(tk::Do);
        CompileStatement();
    }
    note.Close(TokenMark());
    const std::string capture = std::move(Frame->WithCaptures.back());
    Frame->WithCaptures.pop_back();
    if (--Frame->WithDepth == 0) {
        LoadOp = act::GetMember;
        StoreOp = act::SetMember;
    }
    if (!w.CloseWith(record)) ErrorAt("C7017", "With statement too long", at.Full());
    if (!capture.empty()) {
        // The body writes members of the object: it is kept in a local, so that a write
        // reaches the object even where the object has no such member yet.
        TActionWriter kept;
        kept.Join(PushString(capture));
        kept.Join(subject.ReadPrefix);
        kept.Join(subject.GetSuffix);
        kept.Op(act::DefineLocal);
        kept.Append(State.Pool.GetVariableCode(capture));
        w.Rewrite(prefix, record, kept.Take());
    }
}

// The object of the with whose scope the last lookup found a name in (Depth scopes inside it).
Bytes TCompiler::WithObjectCode() {
    std::string& capture = Frame->WithCaptures[Frame->WithCaptures.size() - 1 - static_cast<std::size_t>(Depth)];
    if (capture.empty()) capture = "$w" + std::to_string(WithCaptureCounter++);
    return State.Pool.GetVariableCode(capture);
}

// A member named alone inside a with is written on the with object itself: SetVariable would
// set a variable of an enclosing scope when the object has no such member yet.
void TCompiler::WithMemberTarget(TInstance& r, const std::string& member) {
    if (Depth >= Frame->WithDepth) return;
    const Bytes name = PushString(member);  // the pool takes the member's name first
    r.AssignPrefix = Joined({WithObjectCode(), name});
    r.SetSuffix = Op(act::SetMember);
}

void TCompiler::CompileWithMember() {
    if (Frame->WithDepth == 0) Error("C4441", "invalid outside with");
    if (!Frame->WithInstance || Frame->CurrentScope != Frame->WithVariantScope) Error("C4445", "with variant expected");
    NextToken();
    if (Kind != tk::Ident && !IsSymbolKind(Kind)) Error("P0685", "Ident expected");
    const std::string name = RawText;
    NextToken();
    TInstance r;
    if (Kind == tk::LParen) {
        int count = 0;
        const Bytes args = VariantArguments(count);
        r.ReadPrefix = args + PushInteger(count) + State.Pool.CallFunctionCode(name);
        r.Readable = true;
    } else {
        r.ReadPrefix = r.AssignPrefix = Frame->WithInstance->ReadCode() + PushString(name);
        r.GetSuffix = Op(act::GetMember);
        r.SetSuffix = Op(act::SetMember);
        r.Readable = r.Assignable = true;
    }
    r.DataType = State.Types.Variant;
    CompileInstanceSelectors(r);
    return CompleteAssignmentOrCall(r);
}

void TCompiler::CompleteAssignmentOrCall(TInstance& r) {
    TActionWriter& w = Frame->Writer;
    if (Accept(tk::Assign)) {
        if (!r.Assignable) {
            if (AsProperty(r.Symbol)) Error("C2964", "Can't set a readonly property");
            Error("C2966", "Invalid target assignment");
        }
        const bool routineType = AsPrototype(r.DataType) || AsRoutine(r.DataType);
        if (routineType && Kind == tk::Ident && IsKeywordToken(tk::Nil)) {
            NextToken();
            w.Join(r.ReadPrefix);
            w.Op(act::Delete);
            w.Op(act::Pop);
            return;
        }
        const TPutBack target(Frame->TargetType, r.DataType);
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

void TCompiler::CompileNamedStatement() {
    auto [symbol, kind] = Lookup();
    bool qualified = false;
    if (kind == tk::UnitSym) {
        auto* unit = static_cast<TUnit*>(symbol);
        qualified = true;
        NextToken();
        Expect(tk::Dot);
        TSymbol* found = (Kind == tk::Ident || IsSymbolKind(Kind)) ? FindInInterface(*unit->UnitCompiler, Value) : nullptr;
        if (!found) Error("C3837", "Unexpected symbol " + RawText);
        if (State.Recorder) State.Recorder->Use(TokenMark(), static_cast<int>(RawText.size()), *found);
        TokenSymbol = symbol = found;
        kind = Kind = found->SymKind;
        Depth = 0;
    }
    TInstance r;
    switch (kind) {
    case tk::Variable: {
        auto* v = static_cast<TVariable*>(symbol);
        NextToken();
        Reference(v);
        v->IsAssigned = true;
        VariableInstance(v, r);
        return CompleteAssignmentOrCall(r);
    }
    case tk::Parameter:
        NextToken();
        Reference(symbol);
        ParameterInstance(static_cast<TParameter*>(symbol), r);
        return CompleteAssignmentOrCall(r);
    case tk::PropertySym:
        NextToken();
        PropertyInstance(static_cast<TProperty*>(symbol), r, true);
        return CompleteAssignmentOrCall(r);
    case tk::ClassSym: {
        auto* cls = static_cast<TClassDef*>(symbol);
        NextToken();
        ClassInstance(cls, r);
        return CompleteAssignmentOrCall(r);
    }
    case tk::Routine: return CompileRoutineStatement(static_cast<TMethod*>(symbol));
    default: Error(qualified ? "C3837" : "C3912", "Unexpected symbol " + RawText);  // the name not yet read
    }
}

// A call whose result is dropped.
void TCompiler::WriteCall(const Bytes& call) {
    Frame->Writer.Append(call);
    Frame->Writer.Op(act::Pop);
}

void TCompiler::CompileRoutineStatement(TMethod* routine) {
    NextToken();
    if (routine->OwnerClass) {
        if (routine->IsConstructor) return WriteCall(CompileConstructorCall(routine));
        if (routine->IsVirtual && Kind == tk::Assign) {
            TInstance r;
            const Bytes name = PushString(routine->MemberName);  // the pool takes the name first
            r.ReadPrefix = r.AssignPrefix = Joined({ImplicitObjectCode(), name});
            r.GetSuffix = Op(LoadOp);
            r.SetSuffix = Op(StoreOp);
            r.DataType = routine->Prototype;
            r.Readable = r.Assignable = true;
            return CompleteAssignmentOrCall(r);
        }
        const Bytes object = MethodObjectCode();
        return WriteCall(CompileCall(routine, &object));
    }
    if (Kind == tk::Assign) {
        if (routine != Frame->Routine) Error("C4527", "Unexpected assign");
        TPrototype* prototype = routine->Prototype;
        if (!prototype || !prototype->ResultType || !prototype->ResultVar) Error("C4529", "Not a function");
        TInstance r;
        prototype->ResultVar->IsAssigned = true;
        VariableInstance(prototype->ResultVar, r, false);
        return CompleteAssignmentOrCall(r);
    }
    WriteCall(CallByName(routine));
}

void TCompiler::CompileSelfStatement() {
    if (!Frame->Class) Error("C4978", "Self outside a class method");
    NextToken();
    TInstance r;
    r.GetSuffix = PushRegister(1);
    r.Readable = true;
    r.DataType = Frame->Class;
    if (Kind != tk::Dot) return CompleteAssignmentOrCall(r);
    NextToken();
    TSymbol* member = FindMember(Frame->Class->Members, false);
    for (TClassDef* c = Frame->Class->ParentClass; c && !member; c = c->ParentClass)
        member = FindMember(c->Members, false);
    if (!member || !(AsVariable(member) || AsProperty(member) || AsRoutine(member)))
        Error("C4985", "Unexpected symbol " + RawText);
    TokenSymbol = member;
    Kind = member->SymKind;
    Depth = Frame->WithDepth;  // the current object, not a with
    switch (Kind) {
    case tk::Variable: {
        auto* v = static_cast<TVariable*>(member);
        NextToken();
        Reference(v);
        v->IsAssigned = true;
        r = TInstance{};
        VariableInstance(v, r);
        return CompleteAssignmentOrCall(r);
    }
    case tk::PropertySym:
        NextToken();
        r = TInstance{};
        PropertyInstance(static_cast<TProperty*>(member), r, true);
        return CompleteAssignmentOrCall(r);
    default: return CompileRoutineStatement(static_cast<TMethod*>(member));
    }
}

void TCompiler::CompileExit() {
    if (Frame->ExitSequence.empty()) Error("C3197", "Exit!");
    NextToken();
    // The selectors of the enclosing case statements are still on the stack: drop them first.
    TActionWriter& w = Frame->Writer;
    for (int i = 0; i < Frame->CaseDepth; ++i) w.Op(act::Pop);
    w.Append(Frame->ExitSequence);
}

void TCompiler::CompileTrace() {
    NextToken();
    Expect(tk::LParen);
    Bytes value;
    if (Kind == tk::Ident && IsKeywordToken(tk::Nil)) {
        NextToken();
        value = PushNull();
    } else {
        TExpression e = CompileExpression();
        if (e.DataType != State.Types.String && e.DataType != State.Types.Char && e.DataType != State.Types.Variant)
            Error("C1136", "String expected");
        value = std::move(e.Code);
    }
    Expect(tk::RParen);
    Frame->Writer.Append(value);
    Frame->Writer.Op(act::Trace);
}

void TCompiler::CompileIncDec(bool inc) {
    NextToken();
    Expect(tk::LParen);
    TInstance r;
    CompileInstance(r);
    Bytes step;
    if (Accept(tk::Comma)) step = ExpectInteger("C1482");
    Expect(tk::RParen);
    Bytes get = r.GetSuffix;
    Bytes set = r.SetSuffix;
    if (ResolveAlias(r.DataType) == State.Types.Char) {
        get += Op(act::MBCharToAscii);
        set.insert(0, Op(act::MBAsciiToChar));
    }
    const std::uint8_t op = step.empty() ? (inc ? act::Increment : act::Decrement) : (inc ? act::Add2 : act::Subtract);
    TActionWriter& w = Frame->Writer;
    for (const Bytes* piece : {&r.AssignPrefix, &r.ReadPrefix, &get, &step}) w.Join(*piece);
    w.Op(op);
    w.Append(set);
}

void TCompiler::CompileIncludeExclude(bool include) {
    NextToken();
    Expect(tk::LParen);
    TInstance r;
    CompileInstance(r);
    TSetOf* set = AsSetOf(ResolveAlias(r.DataType));
    if (!set) Error("C4816", "Set of expected");
    Expect(tk::Comma);
    const Bytes element = CompileValueFor(set->BaseEnum);
    Expect(tk::RParen);
    TActionWriter& w = Frame->Writer;
    for (const Bytes* piece : {&r.AssignPrefix, &r.ReadPrefix, &r.GetSuffix}) w.Join(*piece);
    if (!include) w.Join(PushInteger(static_cast<std::int32_t>(static_cast<std::uint32_t>(FullMask(set->BaseEnum)))));
    w.Join(PushInteger(1));
    w.Join(element);
    w.Op(act::BitLShift);
    if (!include) w.Op(act::Subtract);
    w.Op(include ? act::BitOr : act::BitAnd);
    w.Append(r.SetSuffix);
}

void TCompiler::CompileSort() {
    NextToken();
    Expect(tk::LParen);
    const bool isVariable = (Kind == tk::Ident || IsSymbolKind(Kind)) && Lookup().Kind == tk::Variable;
    if (!isVariable) Error("C3171", "Array variable expected");
    TInstance r;
    CompileInstance(r);
    TArray* array = AsArray(ResolveAlias(r.DataType));
    if (!array) Error("C3171", "Array variable expected");
    TActionWriter& w = Frame->Writer;
    if (Accept(tk::Comma)) {
        TClassDef* cls = AsClass(ResolveAlias(array->ElementType));
        if (!cls) Error("C3174", "Class expected");
        TSymbol* member = RequireMember(cls);
        // The pool takes the method's name first, then the field's.
        const Bytes call = State.Pool.CallMethodCode("sortOn");
        w.Join(PushString(member->MovieName));
        w.Join(PushInteger(1));
        w.Join(r.ReadPrefix);
        w.Join(r.GetSuffix);
        w.Join(call);
    } else {
        w.Join(PushInteger(0));
        w.Join(r.ReadPrefix);
        w.Join(r.GetSuffix);
        w.Join(State.Pool.CallMethodCode("sort"));
    }
    w.Op(act::Pop);
    Expect(tk::RParen);
}

}  // namespace tarvic
