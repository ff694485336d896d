#include "ide/compile_call.h"

#include <QDir>
#include <QFileInfo>

namespace tarvic::ide {

namespace {

// $XDG_CACHE_HOME, else ~/.cache.
QString UserCacheFolder() {
    const QString cache = qEnvironmentVariable("XDG_CACHE_HOME");
    return cache.isEmpty() ? QDir::homePath() + "/.cache" : cache;
}

}  // namespace

QString MovieFolderFor(const QString& source) {
    const QFileInfo info(source);
    if (QFileInfo(info.absolutePath()).isWritable()) return {};
    return UserCacheFolder() + "/brenholt-works/tarvic2/movies" + info.absolutePath() + "/";
}

namespace {

TCompileRequest RequestFor(const TCompileCall& call) {
    TCompileRequest request;
    request.FileName = call.FileName.toStdString();
    request.Text = call.Text.toStdString();
    request.Run = call.Run;
    request.Debug = call.Debug;
    request.Obfuscate = call.Obfuscate;
    request.Options = call.Options;
    return request;
}

}  // namespace

TPublishOutcome PublishInEnvironment(const TCompileCall& call, const QString& folder, const QString& ruffleFolder,
                                     TWarnings& warnings) {
    TPublishOutcome outcome = Publish(RequestFor(call), folder.toStdString(), ruffleFolder.toStdString());
    warnings.insert(warnings.end(), outcome.Compile.Warnings.begin(), outcome.Compile.Warnings.end());
    return outcome;
}

TCompileOutcome CompileInEnvironment(const TCompileCall& call, TWarnings& warnings) {
    TCompileRequest request = RequestFor(call);
    if (call.Run && !call.MoviePath.isEmpty()) {
        QDir().mkpath(QFileInfo(call.MoviePath).absolutePath());
        request.MoviePath = call.MoviePath.toStdString();
    }
    TCompileOutcome outcome = Compile(request);
    warnings.insert(warnings.end(), outcome.Warnings.begin(), outcome.Warnings.end());
    return outcome;
}

}  // namespace tarvic::ide
