// The one place the environment calls the compiler.
#pragma once

#include <QString>

#include "compiler/compile.h"
#include "publish/publish.h"

namespace tarvic::ide {

struct TCompileCall {
    QString FileName;      // the active tab's file
    QByteArray Text;       // its live text in the code page of the options
    bool Run = false;      // write the movie
    bool Debug = false;
    bool Obfuscate = false;
    TCompileOptions Options;
    QString MoviePath;     // where Run writes the movie; empty: beside the source
};

// Compiles in-process; the outcome's warnings are also appended to warnings.
TCompileOutcome CompileInEnvironment(const TCompileCall& call, TWarnings& warnings);

// Compiles the call's text and publishes the movie into folder with the player's files of
// ruffleFolder; nothing is written beside the source. The warnings are appended to warnings.
TPublishOutcome PublishInEnvironment(const TCompileCall& call, const QString& folder, const QString& ruffleFolder,
                                     TWarnings& warnings);

// The folder the movie of source goes to: empty for beside it, when that folder is the user's
// to write; else the user's movie folder below a path that mirrors the source's.
QString MovieFolderFor(const QString& source);

}  // namespace tarvic::ide
