// The statement compiler: each statement becomes one finished byte string, written through
// an action writer that places its labels and sizes its branches.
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
// statement that needs it.
Bytes TCompiler::TakeCode(TActionWriter& w, std::span<const TDeclPosition> sites) {
    if (const auto site = w.TooFar()) RefuseTooFar(sites[*site]);
    return w.Take();
}

void TCompiler::RefuseTooFar(const TDeclPosition& at) {
    ErrorAt("C7016", "Jump too far: the statement is too long", at.Full());
}

Bytes TCompiler::CompileStatement() {
    const TNestingGuard guard(*this);
    if (Kind == tk::Semicolon || IsKeywordToken(tk::End) || IsKeywordToken(tk::Else) ||
        IsKeywordToken(tk::Until))
        return {};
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

Bytes TCompiler::CompileCompound() {
    NextToken();
    Bytes code;
    for (;;) {
        AppendCode(code, CompileStatement());
        if (IsKeywordToken(tk::End)) break;
        Expect(tk::Semicolon);
    }
    NextToken();
    return code;
}

// An `else if` chain is read in a loop, not by recursion, so that a chain of any length
// compiles in time linear in its size and counts as one level of nesting. Its code is what
// the nested statements give: each test skips its branch, each branch jumps to the end.
Bytes TCompiler::CompileIf() {
    std::vector<TIfArm> arms;
    Bytes otherwise;
    bool hasElse = false;
    do {
        TIfArm arm{TokenMark(), {}, {}};
        NextToken();
        TExpression condition = CompileExpression();
        if (condition.DataType != State.Types.Boolean) Error("C3028", "Boolean expected");
        arm.Condition = std::move(condition.Code);
        Expect(tk::Then);
        arm.Then = CompileStatement();
        arms.push_back(std::move(arm));
        hasElse = Accept(tk::Else);
    } while (hasElse && Classify({tk::If}) == tk::If);
    if (hasElse) otherwise = CompileStatement();
    return IfChainCode(arms, otherwise, hasElse);
}

// Each branch jumps to the end of the chain; where that is farther than a jump record
// reaches, it jumps to the farthest later branch's jump to the end within reach, which goes
// on from there. Chains that compiled before keep their bytes.
Bytes TCompiler::IfChainCode(std::span<const TIfArm> arms, const Bytes& otherwise, bool hasElse) {
    const std::size_t n = arms.size();
    auto jumps = [&](std::size_t i) { return i + 1 < n || (i < n && hasElse); };
    TActionWriter w;
    std::size_t size = otherwise.size();
    for (const TIfArm& arm : arms) size += arm.Condition.size() + 1 + arm.Then.size() + 2 * TActionWriter::BranchSize;
    w.Reserve(size);
    const TLabel end = w.NewLabel();
    TSmallVector<TLabel, 4> jumpAt;  // where each arm's jump to the end is
    TSmallVector<TActionWriter::TBranchId, 4> toEnd;
    for (std::size_t i = 0; i < n; ++i) {
        const auto site = static_cast<std::uint32_t>(i);
        const TLabel skip = w.NewLabel();
        w.Append(arms[i].Condition);
        w.Op(act::Not);
        w.If(skip, site);
        w.Append(arms[i].Then);
        if (jumps(i)) {
            jumpAt.push_back(w.Here());
            toEnd.push_back(w.Jump(end, site));
        }
        w.Bind(skip);
    }
    w.Append(otherwise);
    w.Bind(end);
    for (std::size_t i = 0, far = 0; i < n && jumps(i); ++i) {
        if (w.OffsetTo(toEnd[i], end) <= MaxBranchReach || !jumps(i + 1)) continue;
        far = std::max(far, i + 1);
        while (far + 1 < n && jumps(far + 1) && w.OffsetTo(toEnd[i], jumpAt[far + 1]) <= MaxBranchReach) ++far;
        w.Retarget(toEnd[i], jumpAt[far]);
    }
    if (const auto far = w.TooFar()) RefuseTooFar(arms[*far].At);
    return w.Take();
}

Bytes TCompiler::CompileWhile() {
    const TDeclPosition at = TokenMark();
    NextToken();
    TExpression condition = CompileExpression();
    if (condition.DataType != State.Types.Boolean) Error("C3154", "Boolean expected");
    Expect(tk::Do);
    const Bytes body = CompileStatement();
    TActionWriter w;
    w.Reserve(condition.Code.size() + 1 + body.size() + 2 * TActionWriter::BranchSize);
    const TLabel test = w.Here();
    const TLabel exit = w.NewLabel();
    w.Append(condition.Code);
    w.Op(act::Not);
    w.If(exit);
    w.Append(body);
    w.Jump(test);
    w.Bind(exit);
    return TakeCode(w, at);
}

Bytes TCompiler::CompileRepeat() {
    const TDeclPosition at = TokenMark();
    NextToken();
    TActionWriter w;
    const TLabel top = w.Here();
    for (;;) {
        w.Append(CompileStatement());
        if (IsKeywordToken(tk::Until)) break;
        Expect(tk::Semicolon);
    }
    NextToken();
    TExpression condition = CompileExpression();
    if (condition.DataType != State.Types.Boolean) Error("C3141", "Boolean expected");
    w.Append(condition.Code);
    w.Op(act::Not);
    w.If(top);
    return TakeCode(w, at);
}

Bytes TCompiler::CompileFor() {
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
    const Bytes body = CompileStatement();

    const Bytes init = StoreVariableCode(v, start);
    const Bytes step = StoreVariableCode(v, read + Op(up ? act::Increment : act::Decrement));
    TActionWriter w;
    w.Reserve(init.size() + end.size() + read.size() + 1 + body.size() + step.size() + 2 * TActionWriter::BranchSize);
    w.Append(init);
    const TLabel test = w.Here();
    const TLabel exit = w.NewLabel();
    w.Join(end);
    w.Join(read);
    w.Op(up ? act::Less2 : act::Greater);
    w.If(exit);
    w.Append(body);
    w.Append(step);
    w.Jump(test);
    w.Bind(exit);
    return TakeCode(w, at);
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

Bytes TCompiler::CompileCase() {
    const TDeclPosition at = TokenMark();
    NextToken();
    TExpression selector = CompileExpression();
    Expect(tk::Of);
    ++Frame->CaseDepth;
    // The labels of all branches in one list; a branch holds where its own ones end.
    struct TBranch {
        std::size_t LabelsEnd;
        Bytes Statement;
    };
    std::vector<TCaseLabel> labels;
    std::vector<TBranch> branches;
    labels.reserve(8);
    branches.reserve(8);
    while (!IsKeywordToken(tk::End) && !IsKeywordToken(tk::Else)) {
        for (;;) {
            TCaseLabel label{CompileValueFor(selector.DataType), {}};
            if (Accept(tk::DotDot)) label.High = CompileValueFor(selector.DataType);
            labels.push_back(std::move(label));
            if (!Accept(tk::Comma)) break;
        }
        Expect(tk::Colon);
        Bytes statement = CompileStatement();
        Expect(tk::Semicolon);
        branches.push_back(TBranch{labels.size(), std::move(statement)});
    }
    Bytes chain;
    if (Accept(tk::Else)) {
        chain = CompileStatement();
        Accept(tk::Semicolon);
    }
    Expect(tk::End);
    --Frame->CaseDepth;
    // Each branch but the last one of all jumps to the selector's Pop at the end.
    const TDeclPosition sites[] = {at, TokenMark()};
    TActionWriter w;
    const TLabel done = w.NewLabel();
    w.Append(selector.Code);
    std::size_t first = 0;
    for (std::size_t b = 0; b < branches.size(); ++b) {
        const TLabel branch = w.NewLabel();
        const TLabel next = w.NewLabel();
        CaseTests(w, std::span<const TCaseLabel>(labels.data() + first, branches[b].LabelsEnd - first), branch, next);
        first = branches[b].LabelsEnd;
        w.Bind(branch);
        w.Append(branches[b].Statement);
        if (b + 1 < branches.size() || !chain.empty()) w.Jump(done);
        w.Bind(next);
    }
    w.Append(chain);
    w.Bind(done);
    w.Op(act::Pop);
    return TakeCode(w, sites);
}

Bytes TCompiler::CompileWith() {
    NextToken();
    return WithBody(TInstance{}, 0);
}

// One designator of a with statement; the following designators and the statement are
// its body.
Bytes TCompiler::WithBody(const TInstance&, std::size_t) {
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
    Bytes body;
    if (Accept(tk::Comma)) {
        body = WithBody(subject, 0);
    } else {
        Expect(tk::Do);
        body = CompileStatement();
    }
    note.Close(TokenMark());
    const std::string capture = std::move(Frame->WithCaptures.back());
    Frame->WithCaptures.pop_back();
    if (--Frame->WithDepth == 0) {
        LoadOp = act::GetMember;
        StoreOp = act::SetMember;
    }
    if (body.size() > TActionWriter::MaxWithBody) ErrorAt("C7017", "With statement too long", at.Full());
    TActionWriter w;
    if (!capture.empty()) {
        // The body writes members of the object: it is kept in a local, so that a write
        // reaches the object even where the object has no such member yet.
        w.Join(PushString(capture));
        w.Join(subject.ReadPrefix);
        w.Join(subject.GetSuffix);
        w.Op(act::DefineLocal);
        w.Append(State.Pool.GetVariableCode(capture));
    } else {
        w.Join(subject.ReadPrefix);
        w.Join(subject.GetSuffix);
    }
    w.With(body);
    return w.Take();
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

Bytes TCompiler::CompileWithMember() {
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

Bytes TCompiler::CompleteAssignmentOrCall(TInstance& r) {
    if (Accept(tk::Assign)) {
        if (!r.Assignable) {
            if (AsProperty(r.Symbol)) Error("C2964", "Can't set a readonly property");
            Error("C2966", "Invalid target assignment");
        }
        const bool routineType = AsPrototype(r.DataType) || AsRoutine(r.DataType);
        if (routineType && Kind == tk::Ident && IsKeywordToken(tk::Nil)) {
            NextToken();
            TActionWriter w;
            w.Join(r.ReadPrefix);
            w.Op(act::Delete);
            w.Op(act::Pop);
            return w.Take();
        }
        const TPutBack target(Frame->TargetType, r.DataType);
        return Joined({r.AssignPrefix, CompileAssignedValue(r.DataType), r.SetSuffix});
    }
    TActionWriter w;
    w.Join(r.ReadPrefix);
    w.Join(r.GetSuffix);
    w.Op(act::Pop);
    return w.Take();
}

Bytes TCompiler::CompileNamedStatement() {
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

Bytes TCompiler::CompileRoutineStatement(TMethod* routine) {
    NextToken();
    if (routine->OwnerClass) {
        if (routine->IsConstructor) return CompileConstructorCall(routine) + Op(act::Pop);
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
        return CompileCall(routine, &object) + Op(act::Pop);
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
    return CallByName(routine) + Op(act::Pop);
}

Bytes TCompiler::CompileSelfStatement() {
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

Bytes TCompiler::CompileExit() {
    if (Frame->ExitSequence.empty()) Error("C3197", "Exit!");
    NextToken();
    // The selectors of the enclosing case statements are still on the stack: drop them first.
    return Bytes(static_cast<std::size_t>(Frame->CaseDepth), static_cast<char>(act::Pop)) + Frame->ExitSequence;
}

Bytes TCompiler::CompileTrace() {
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
    return std::move(value) + Op(act::Trace);
}

Bytes TCompiler::CompileIncDec(bool inc) {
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
    TActionWriter w;
    for (const Bytes* piece : {&r.AssignPrefix, &r.ReadPrefix, &get, &step}) w.Join(*piece);
    w.Op(op);
    w.Append(set);
    return w.Take();
}

Bytes TCompiler::CompileIncludeExclude(bool include) {
    NextToken();
    Expect(tk::LParen);
    TInstance r;
    CompileInstance(r);
    TSetOf* set = AsSetOf(ResolveAlias(r.DataType));
    if (!set) Error("C4816", "Set of expected");
    Expect(tk::Comma);
    const Bytes element = CompileValueFor(set->BaseEnum);
    Expect(tk::RParen);
    TActionWriter w;
    for (const Bytes* piece : {&r.AssignPrefix, &r.ReadPrefix, &r.GetSuffix}) w.Join(*piece);
    if (!include) w.Join(PushInteger(static_cast<std::int32_t>(static_cast<std::uint32_t>(FullMask(set->BaseEnum)))));
    w.Join(PushInteger(1));
    w.Join(element);
    w.Op(act::BitLShift);
    if (!include) w.Op(act::Subtract);
    w.Op(include ? act::BitOr : act::BitAnd);
    w.Append(r.SetSuffix);
    return w.Take();
}

Bytes TCompiler::CompileSort() {
    NextToken();
    Expect(tk::LParen);
    const bool isVariable = (Kind == tk::Ident || IsSymbolKind(Kind)) && Lookup().Kind == tk::Variable;
    if (!isVariable) Error("C3171", "Array variable expected");
    TInstance r;
    CompileInstance(r);
    TArray* array = AsArray(ResolveAlias(r.DataType));
    if (!array) Error("C3171", "Array variable expected");
    Bytes code;
    if (Accept(tk::Comma)) {
        TClassDef* cls = AsClass(ResolveAlias(array->ElementType));
        if (!cls) Error("C3174", "Class expected");
        TSymbol* member = RequireMember(cls);
        // The pool takes the method's name first, then the field's.
        const Bytes call = State.Pool.CallMethodCode("sortOn");
        code = Joined({PushString(member->MovieName), PushInteger(1), r.ReadPrefix, r.GetSuffix, call});
    } else {
        code = Joined({PushInteger(0), r.ReadPrefix, r.GetSuffix, State.Pool.CallMethodCode("sort")});
    }
    code += static_cast<char>(act::Pop);
    Expect(tk::RParen);
    return code;
}

}  // namespace tarvic
