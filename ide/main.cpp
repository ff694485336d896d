// Tarvic2: the development environment.
#include <QApplication>

#include "ide/descriptors.h"
#include "ide/folders.h"
#include "ide/main_form.h"
#include "ide/player_process.h"
#include "ide/swf_form.h"
#include "ide/translation.h"
#include "ide/web_engine.h"

int main(int argc, char** argv) {
    tarvic::ide::RaiseDescriptorLimit();
    tarvic::ide::PrepareWebEngine();
    QApplication app(argc, argv);
    QApplication::setApplicationVersion(TARVIC2_VERSION);
    QApplication::setApplicationName("Tarvic2");
    const QString program = QApplication::applicationFilePath();
    const tarvic::ide::TFolders folders = tarvic::ide::ComputeFolders(program);
    tarvic::ide::OpenLanguageFile(tarvic::ide::LanguageFileName(program));

    // The main window, then the preview, then the start-up that may open a file.
    tarvic::ide::TMainForm mainForm(folders);
    // A window of its own, not the main window's: minimising either leaves the other alone.
    tarvic::ide::TSWFForm preview(nullptr);
    mainForm.SetPreview({&preview, [&preview](const QString& path, int width, int height, const QString& base) {
                             preview.LoadMovie(path, width, height, base);
                         }});
    QObject::connect(&preview, &tarvic::ide::TSWFForm::TraceLine, &mainForm, &tarvic::ide::TMainForm::AddTraceLine);
    tarvic::ide::TPlayerProcess player;
    mainForm.SetPlayer({[&player](const QString& playerPath, const QString& moviePath) { player.Start(playerPath, moviePath); },
                        [&player] { player.Terminate(); }, [&player] { return player.IsRunning(); }});
    mainForm.FormCreate(QApplication::arguments().mid(1));
    mainForm.show();
    return QApplication::exec();
}
