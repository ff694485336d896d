// The routine frame guard: one body's frame opened over the enclosing one, and closed.
#include <exception>

#include "compiler/semantics/compiler.h"
#include "compiler/semantics/index_recorder.h"

namespace tarvic {

TRoutineFrameGuard::TRoutineFrameGuard(TCompiler& c, TScope* scope, TCodeItem* item)
    : C(c), Unwinding(std::uncaught_exceptions()) {
    Frame.Enclosing = c.Frame;
    Frame.Routine = c.Frame->Routine;
    Frame.Class = c.Frame->Class;
    Frame.ExitSequence = c.Frame->ExitSequence;
    Frame.CurrentScope = scope;
    Frame.CodeItem = item;
    C.Frame = &Frame;
    if (TIndexRecorder* recorder = C.State.Recorder) Body = recorder->OpenBody(C.TokenMark(), scope);
}

TCodeItemGuard::TCodeItemGuard(TCompiler& c, TCodeItem* item)
    : C(c), Before(c.Frame->CodeItem), Unwinding(std::uncaught_exceptions()) {
    C.Frame->CodeItem = item;
}

TCodeItemGuard::~TCodeItemGuard() {
    C.Frame->CodeItem = std::uncaught_exceptions() > Unwinding ? Before : C.State.NewCodeItem(&C, Before);
}

// The code after a finished body goes into a new item that continues the enclosing one.
TRoutineFrameGuard::~TRoutineFrameGuard() {
    // The body ends at the token after it, or at the error's.
    if (TIndexRecorder* recorder = C.State.Recorder; recorder && Body >= 0) recorder->CloseBody(Body, C.TokenMark());
    C.Frame = Frame.Enclosing;
    if (std::uncaught_exceptions() == Unwinding) C.Frame->CodeItem = C.State.NewCodeItem(&C, C.Frame->CodeItem);
}

}  // namespace tarvic
