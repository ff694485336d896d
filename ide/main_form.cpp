// Building the main window: its commands, menus, tool bar and client area, and start-up.
#include "ide/main_form.h"

#include <Qsci/qsciscintilla.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>
#include <clocale>
#include <utility>

#include "common/addresses.h"
#include "ide/descriptors.h"
#include "ide/editor.h"
#include "ide/find_dialog.h"
#include "ide/info_bulle.h"
#include "ide/pane_heading.h"
#include "ide/ini_file.h"
#include "ide/recent_files.h"
#include "ide/trace_list.h"
#include "ide/translation.h"
#include "ide/version_check.h"

// The icon lives in the library's resources, which a static library must register.
static void InitResources() { Q_INIT_RESOURCE(tarvic2); }

namespace tarvic::ide {

namespace {

// The client area: paints the program's icon while no file is open.
class TClientArea : public QWidget {
public:
    explicit TClientArea(QWidget* parent) : QWidget(parent) {}
    QWidget* TabPage = nullptr;

protected:
    void paintEvent(QPaintEvent*) override {
        if (TabPage && TabPage->isVisible()) return;
        QPainter painter(this);
        const QIcon icon(":/tarvic2/tarvic2.svg");
        painter.drawPixmap(width() / 2 - 64, height() / 2 - 64, icon.pixmap(128, 128));
    }
    void resizeEvent(QResizeEvent*) override { update(); }
};

QIcon ToolIcon(const char* themeName, QStyle::StandardPixmap fallback) {
    return QIcon::fromTheme(themeName, QApplication::style()->standardIcon(fallback));
}

}  // namespace

QString VersionCaption(const QString& version) {
    const QStringList parts = version.split('.');
    if (parts.size() != 4) return {};
    auto two = [](const QString& n) { return QString("%1").arg(n.toInt(), 2, 10, QChar('0')); };
    return " (" + two(parts[1]) + "." + two(parts[2]) + "." + two(parts[3]) + ")";
}

TMainForm::TMainForm(const TFolders& folders, QWidget* parent)
    : QMainWindow(parent), Folders(folders) {
    InitResources();
    setObjectName("MainForm");
    setWindowTitle("Tarvic 2");
    // The program's icon, which the about box and the balloon show too.
    QApplication::setWindowIcon(QIcon(":/tarvic2/tarvic2.svg"));
    resize(800, 560);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    CreateActions();
    CreateMenus();
    CreateToolBar();
    CreateClientArea();
    CreateStatusFields();
    FindDialog1 = new TFindDialog(this);
    connect(FindDialog1, &TFindDialog::Find, this, [this] { Guarded([this] { Find(false); }); });
    CreateEditCommands(findChild<QMenu*>("mnuEdit"));
    TranslateWindow(this);
}

TMainForm::~TMainForm() = default;

QAction* TMainForm::NewAction(const QString& text, const QString& name, const QKeySequence& key) {
    auto* action = new QAction(text, this);
    action->setObjectName(name);
    if (!key.isEmpty()) action->setShortcut(key);
    return action;
}

void TMainForm::CreateActions() {
    auto on = [this](QAction* action, auto handler) {
        connect(action, &QAction::triggered, this, [this, handler] { Guarded([this, handler] { (this->*handler)(); }); });
    };
    btNew = NewAction("&Nouveau", "btNew", QKeySequence("Ctrl+N"));
    btNew->setIcon(ToolIcon("document-new", QStyle::SP_FileIcon));
    on(btNew, &TMainForm::btNewClick);
    mnuNewTVR = NewAction("&Projet Tarvic", "mnuNewTVR");
    on(mnuNewTVR, &TMainForm::mnuNewTVRClick);
    mnuNewPAS = NewAction("&Unité Tarvic", "mnuNewPAS");
    on(mnuNewPAS, &TMainForm::mnuNewPASClick);
    mnuOpen = NewAction("&Ouvrir...", "mnuOpen", QKeySequence("Ctrl+O"));
    mnuOpen->setToolTip("Ouvrir");
    mnuOpen->setIcon(ToolIcon("document-open", QStyle::SP_DialogOpenButton));
    on(mnuOpen, &TMainForm::mnuOpenClick);
    mnuSave = NewAction("&Enregistrer", "mnuSave", QKeySequence("Ctrl+S"));
    mnuSave->setIcon(ToolIcon("document-save", QStyle::SP_DialogSaveButton));
    connect(mnuSave, &QAction::triggered, this, [this] { Guarded([this] { mnuSaveClick(); }); });
    mnuSaveAs = NewAction("Enregistrer &sous...", "mnuSaveAs");
    mnuPrint = NewAction("&Imprimer...", "mnuPrint", QKeySequence::Print);
    connect(mnuPrint, &QAction::triggered, this, [this] { Guarded([this] { mnuPrintClick(); }); });
    connect(mnuSaveAs, &QAction::triggered, this, [this] { Guarded([this] { mnuSaveAsClick(); }); });
    mnuClose = NewAction("&Fermer", "mnuClose", QKeySequence("Ctrl+F4"));
    on(mnuClose, &TMainForm::mnuCloseClick);
    ppmClose = NewAction("&Fermer", "ppmClose");
    on(ppmClose, &TMainForm::mnuCloseClick);
    mnuQuit = NewAction("&Quitter", "mnuQuit", QKeySequence("Alt+F4"));
    connect(mnuQuit, &QAction::triggered, this, &QWidget::close);

    mnuUndo = NewAction("&Récupérer", "mnuUndo", QKeySequence::Undo);
    mnuUndo->setToolTip("Annuler");
    mnuUndo->setIcon(ToolIcon("edit-undo", QStyle::SP_ArrowBack));
    mnuRedo = NewAction("R&efaire", "mnuRedo", QKeySequence("Ctrl+Y"));
    mnuRedo->setToolTip("Rétablier");
    mnuRedo->setIcon(ToolIcon("edit-redo", QStyle::SP_ArrowForward));
    mnuCut = NewAction("Co&uper", "mnuCut", QKeySequence::Cut);
    mnuCopy = NewAction("&Copier", "mnuCopy", QKeySequence::Copy);
    mnuPaste = NewAction("C&oller", "mnuPaste", QKeySequence::Paste);
    mnuSearch = NewAction("Rec&hercher...", "mnuSearch", QKeySequence("Ctrl+F"));
    on(mnuSearch, &TMainForm::mnuSearchClick);
    mnuHTML = NewAction("Code H&TML", "mnuHTML");
    on(mnuHTML, &TMainForm::mnuHTMLClick);
    // Zoom: Ctrl++ as keyboards send it (with Shift, or on the keypad), Ctrl+- and Ctrl+0.
    mnuZoomIn = NewAction("&Zoom avant", "mnuZoomIn");
    mnuZoomIn->setShortcuts({QKeySequence("Ctrl++"), QKeySequence("Ctrl+Shift++"), QKeySequence("Ctrl+=")});
    mnuZoomOut = NewAction("Zoo&m arrière", "mnuZoomOut", QKeySequence("Ctrl+-"));
    mnuZoomReset = NewAction("Taille &normale", "mnuZoomReset", QKeySequence("Ctrl+0"));

    mnuCompile = NewAction("&Compiler", "mnuCompile", QKeySequence("Ctrl+F9"));
    mnuCompile->setData(0);
    mnuRun = NewAction("E&xécuter", "mnuRun", QKeySequence("F9"));
    mnuRun->setData(1);
    mnuRun->setToolTip("Executer");
    mnuRun->setIcon(ToolIcon("media-playback-start", QStyle::SP_MediaPlay));
    mnuPublish = NewAction("Pu&blier pour le web...", "mnuPublish");
    on(mnuPublish, &TMainForm::mnuPublishClick);
    mnuDebug = NewAction("&Debug", "mnuDebug");
    mnuDebug->setData(1);
    // The Debug item is hidden, and a hidden action takes no keys: its shortcut lives apart.
    mnuDebugKey = NewAction("Debug", "mnuDebugKey", QKeySequence("Shift+F9"));
    mnuDebugKey->setData(1);
    addAction(mnuDebugKey);
    for (QAction* command : {mnuCompile, mnuRun, mnuDebug, mnuDebugKey})
        connect(command, &QAction::triggered, this,
                [this, command] { Guarded([this, command] { mnuCompileClick(command); }); });
    mnuAutoRefresh = NewAction("&Actualiser automatiquement", "mnuAutoRefresh");
    mnuAutoRefresh->setCheckable(true);
    mnuUsePlayer = NewAction("&Utiliser le player Flash externe", "mnuUsePlayer");
    mnuUsePlayer->setCheckable(true);
    on(mnuUsePlayer, &TMainForm::mnuUsePlayerClick);
    mnuObfusc = NewAction("&Obfusquer le code", "mnuObfusc");
    mnuObfusc->setCheckable(true);
    mnuOptions = NewAction("&Préférences...", "mnuOptions");
    on(mnuOptions, &TMainForm::mnuOptionsClick);

    Siteweb1 = NewAction("&Site web...", "Siteweb1");
    connect(Siteweb1, &QAction::triggered, this, [this] { OpenAddress(common::WebSiteAddress); });
    Forumweb1 = NewAction("&Forum web...", "Forumweb1");
    connect(Forumweb1, &QAction::triggered, this, [this] { OpenAddress(common::ForumAddress); });
    mnuAbout = NewAction("&A Propos...", "mnuAbout");
    on(mnuAbout, &TMainForm::mnuAboutClick);
}

void TMainForm::CreateMenus() {
    QMenu* file = menuBar()->addMenu("&Fichier");
    file->setObjectName("mnuFile");
    QMenu* newMenu = file->addMenu("&Nouveau");
    newMenu->setObjectName("mnuNew");
    newMenu->addActions({mnuNewTVR, mnuNewPAS});
    file->addAction(mnuOpen);
    mnuRecent = file->addMenu("Fichiers &récents");
    mnuRecent->setObjectName("mnuRecent");
    mnuSamples = file->addMenu("E&xemples");
    mnuSamples->setObjectName("mnuSamples");
    file->addSeparator();
    file->addActions({mnuSave, mnuSaveAs, mnuClose});
    file->addSeparator();
    file->addAction(mnuPrint);
    file->addSeparator();
    file->addAction(mnuQuit);

    QMenu* edit = menuBar()->addMenu("&Edition");
    edit->setObjectName("mnuEdit");
    edit->addActions({mnuUndo, mnuRedo});
    edit->addSeparator();
    edit->addActions({mnuCut, mnuCopy, mnuPaste});
    edit->addSeparator();
    edit->addAction(mnuSearch);
    edit->addSeparator();
    edit->addAction(mnuHTML);
    edit->addSeparator();
    edit->addActions({mnuZoomIn, mnuZoomOut, mnuZoomReset});

    QMenu* flash = menuBar()->addMenu("F&lash");
    flash->setObjectName("mnuFlash");
    flash->addActions({mnuCompile, mnuRun, mnuPublish, mnuDebug});
    flash->addSeparator();
    flash->addActions({mnuAutoRefresh, mnuUsePlayer, mnuObfusc});
    flash->addSeparator();
    flash->addAction(mnuOptions);

    QMenu* help = menuBar()->addMenu("&?");
    help->setObjectName("mnuHelp");
    help->addActions({Siteweb1, Forumweb1});
    help->addSeparator();
    help->addAction(mnuAbout);

    popupTabs = new QMenu(this);
    popupTabs->setObjectName("popupTabs");
    popupTabs->addAction(ppmClose);
}

void TMainForm::CreateToolBar() {
    ToolBar1 = addToolBar("ToolBar1");
    ToolBar1->setObjectName("ToolBar1");
    ToolBar1->setMovable(false);
    ToolBar1->addActions({btNew, mnuOpen, mnuSave});
    ToolBar1->addSeparator();
    ToolBar1->addActions({mnuUndo, mnuRedo});
    ToolBar1->addSeparator();
    ToolBar1->addAction(mnuRun);
}

void TMainForm::CreateClientArea() {
    auto* client = new TClientArea(this);
    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    Splitter = new QSplitter(Qt::Vertical, client);
    Splitter->setObjectName("Splitter");
    Splitter->setChildrenCollapsible(false);
    layout->addWidget(Splitter);

    TabPage = new QWidget(Splitter);
    client->TabPage = TabPage;
    auto* page = new QVBoxLayout(TabPage);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    TabControl = new QTabBar(TabPage);
    TabControl->setObjectName("TabControl");
    TabControl->setContextMenuPolicy(Qt::CustomContextMenu);
    TabControl->setExpanding(false);
    TabControl->setDocumentMode(true);
    connect(TabControl, &QTabBar::currentChanged, this, [this] { Guarded([this] { TabControlChange(); }); });
    connect(TabControl, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        const int tab = TabControl->tabAt(at);
        if (tab >= 0) TabControl->setCurrentIndex(tab);
        popupTabs->popup(TabControl->mapToGlobal(at));
    });
    page->addWidget(TabControl);
    CreateTabCommands();
    SynEdit1 = new QsciScintilla(TabPage);
    SynEdit1->setObjectName("SynEdit1");
    ConfigureEditor(SynEdit1);
    SynEdit1->installEventFilter(this);
    // The editor reports files dropped on it one by one; the drop's files open together.
    connect(SynEdit1, &QsciScintillaBase::SCN_URIDROPPED, this, [this](const QUrl& url) {
        if (!url.isLocalFile()) return;
        if (DroppedOnEditor.isEmpty())
            QTimer::singleShot(0, this, [this] { Guarded([this] { DropFiles(std::exchange(DroppedOnEditor, {})); }); });
        DroppedOnEditor << url.toLocalFile();
    });
    connect(SynEdit1, &QsciScintilla::textChanged, this, [this] {
        RefreshPending = true;
        RefreshError.clear();
        SynEdit1Change();
        InsightTextChanged();
    });
    connect(SynEdit1, &QsciScintilla::modificationChanged, this, [this] { SynEdit1Change(); });
    connect(mnuUndo, &QAction::triggered, SynEdit1, &QsciScintilla::undo);
    connect(mnuRedo, &QAction::triggered, SynEdit1, &QsciScintilla::redo);
    connect(mnuCut, &QAction::triggered, SynEdit1, &QsciScintilla::cut);
    connect(mnuCopy, &QAction::triggered, SynEdit1, &QsciScintilla::copy);
    connect(mnuPaste, &QAction::triggered, SynEdit1, &QsciScintilla::paste);
    connect(mnuZoomIn, &QAction::triggered, SynEdit1, [this] { SynEdit1->zoomIn(); });
    connect(mnuZoomOut, &QAction::triggered, SynEdit1, [this] { SynEdit1->zoomOut(); });
    connect(mnuZoomReset, &QAction::triggered, SynEdit1, [this] { SynEdit1->zoomTo(0); });
    // After a paste the editor repaints itself entirely.
    connect(mnuPaste, &QAction::triggered, SynEdit1->viewport(), qOverload<>(&QWidget::update));
    CreateInsight(page);
    // The last compile's error line, in the symbol margin beside the checks' marks.
    SynEdit1->markerDefine(QsciScintilla::RightArrow, ErrorMarker);
    SynEdit1->setMarkerBackgroundColor(QColor(0xFF, 0x00, 0x00), ErrorMarker);
    SynEdit1->setMarkerForegroundColor(QColor(0x80, 0x00, 0x00), ErrorMarker);
    SynEdit1->setMarginMarkerMask(1, SynEdit1->marginMarkerMask(1) | (1 << ErrorMarker));
    page->addWidget(SynEdit1, 1);
    lbError = new QLabel(TabPage);
    lbError->setObjectName("lbError");
    lbError->setStyleSheet("QLabel { background: red; color: white; font-weight: bold; padding: 2px; }");
    lbError->hide();
    page->addWidget(lbError);
    TabPage->hide();

    lbWarnings = new QListWidget(Splitter);
    lbWarnings->setObjectName("lbWarnings");
    lbWarnings->setUniformItemSizes(true);
    lbWarnings->hide();
    connect(lbWarnings, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        Guarded([this, item] { lbWarningsClick(lbWarnings->row(item)); });
    });
    lbOutput = new TTraceView(Splitter);
    lbOutput->setObjectName("lbOutput");
    lbOutput->hide();
    connect(lbOutput, &TTraceView::LinesShown, this, [this] { ShowPane(lbOutput); });
    PutUnderHeading(lbWarnings, "Avertissements");
    PutUnderHeading(lbOutput, "Traces");
    Splitter->setStretchFactor(0, 4);
    setCentralWidget(client);
    setAcceptDrops(true);
}

void TMainForm::FormCreate(const QStringList& arguments) {
    // 1-2. The caption carries the build's version.
    setWindowTitle(windowTitle() + VersionCaption(QApplication::applicationVersion()));
    ApplicationTitle = windowTitle();
    QApplication::setApplicationDisplayName(QString());
    // 3-5. Drops are accepted (above); the warnings list exists; Debug is hidden.
    Warnings.clear();
    mnuDebug->setVisible(false);
    // 6-7. Settings and the units folder.
    IniFile = std::make_unique<TIniFile>(Folders.SettingsFolder + "Tarvic2.ini");
    Options.NoOptimize = IniFile->ReadInteger("Tarvic2", "NoOptimize", 0) == 1;
    // 1 (continued). The version check needs its host from the settings.
    StartVersionCheck();
    Options.CodePage = IniFile->ReadString("Tarvic2", "CodePage", "utf-8").compare("windows-1252", Qt::CaseInsensitive) == 0
                           ? TCodePage::Windows1252
                           : TCodePage::Utf8;
    const QString units = FindBesideOrUp(Folders.DataFolder, "units");
    Options.UnitsFolder = (units.isEmpty() ? Folders.DataFolder : units).toStdString();
    Options.OpenFiles = [this](const std::string& name) { return ProviderForFile(name); };
    StartChecks();
    // 8. Real numbers are read and written with '.' whatever the user's locale.
    std::setlocale(LC_NUMERIC, "C");
    // 9. Recent files and samples.
    Recent = std::make_unique<TRecentFiles>(mnuRecent, *IniFile);
    connect(Recent.get(), &TRecentFiles::OpenRequested, this,
            [this](const QString& path) { Guarded([this, path] { OpenFile(path); }); });
    Recent->Load();
    BuildSamplesMenu(mnuSamples, Folders.DataFolder, Recent.get());
    // 11. The file of the command line, else the most recent project.
    Guarded([&] {
        if (arguments.size() == 1) OpenFile(arguments.first());
        else if (Recent->ProjectCount() > 0) mnuRecent->actions().first()->trigger();
    });
    if (OpenFiles.Count() == 0) EnableCommands(false);
    // 12. The idle handler: when the event loop is about to wait.
    connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
            &TMainForm::QueueIdle);
    // 13-14. The player and the automatic refresh.
    PlayerPath = IniFile->ReadString("Player", "Path", "");
    if (!PlayerPath.isEmpty() && !QFileInfo(PlayerPath).isFile()) PlayerPath.clear();
    if (!PlayerPath.isEmpty()) mnuUsePlayer->setChecked(IniFile->ReadInteger("Player", "Extern", 0) == 1);
    mnuAutoRefresh->setChecked(IniFile->ReadInteger("Player", "Refresh", 0) == 1);
    // Coming back from another program: the active file may have been changed there.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive) Guarded([this] { CheckDiskChange(); });
    });
}

void TMainForm::EnableCommands(bool on) {
    for (QAction* command : {mnuSave, mnuUndo, mnuRedo, mnuRun, mnuClose, mnuCut, mnuCopy, mnuPaste,
                             mnuSearch, mnuHTML, mnuCompile, mnuZoomIn, mnuZoomOut, mnuZoomReset,
                             mnuPublish, mnuPrint})
        command->setEnabled(on);
    for (QAction* command : EditCommands()) command->setEnabled(on);
}

void TMainForm::SynEdit1Change() {
    if (!TabPage->isVisibleTo(this) && OpenFiles.Count() == 0) return;
    mnuSave->setEnabled(EditorModified());
    mnuUndo->setEnabled(SynEdit1->isUndoAvailable());
    mnuRedo->setEnabled(SynEdit1->isRedoAvailable());
    UpdateModifiedMarks();
    UpdateStatusBar();
}

void TMainForm::UpdateCaption() {
    const bool modified = CurrentFile && ShownFile == CurrentFile && EditorModified();
    setWindowTitle(ApplicationTitle + " [" + FileName + "]" + (modified ? " *" : ""));
}

void TMainForm::Guarded(const std::function<void()>& command) {
    // A command that finds no descriptor free may end in an abort deep inside a library.
    if (FewDescriptorsLeft(kCommandReserve)) return ReportError("Trop de fichiers ouverts : la commande n'est pas exécutée.");
    try {
        command();
    } catch (const std::exception& e) {
        ReportError(QString::fromUtf8(e.what()));
    }
}

void TMainForm::StartVersionCheck() {
    const QString version = VersionCheckText(QApplication::applicationVersion());
    if (version.isEmpty()) return;
    VersionCheck = new TVersionCheck(this, version, VersionHostSetting(*IniFile));
    connect(VersionCheck, &TVersionCheck::Checked, this,
            [this](TVersionCheck* check) { VersionChecked(check->Answer()); });
}

void TMainForm::VersionChecked(const QString& answer) {
    if (!answer.isEmpty()) {
        auto* balloon = new TInfoBulle(this);
        balloon->SetWebSite(common::WebSiteAddress);
        balloon->ShowBalloon("Tarvic 2 Information", answer, 20000);
    }
    // Freed after its signal has returned.
    if (VersionCheck) VersionCheck->deleteLater();
    VersionCheck = nullptr;
}

void TMainForm::AddToRecent(const QString& path) {
    if (Recent) Recent->AddToRecent(path);
}

void TMainForm::closeEvent(QCloseEvent* event) {
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    if (Player.IsRunning && Player.IsRunning() && Player.Terminate) Player.Terminate();
    RememberPreviewPlace();
    if (Preview.Window) Preview.Window->close();
    FindDialog1->close();
    event->accept();
}

void TMainForm::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TMainForm::dropEvent(QDropEvent* event) {
    QStringList paths;
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile()) paths << url.toLocalFile();
    event->acceptProposedAction();
    Guarded([&] { DropFiles(paths); });
}

void TMainForm::DropFiles(const QStringList& paths) {
    for (qsizetype i = paths.size() - 1; i >= 0; --i) OpenFile(paths[i]);
}

}  // namespace tarvic::ide
