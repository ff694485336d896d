// The main window's side of errors as you type, completion, hints and going to declarations:
// the outline above the editor, the background checks and what they show.
#include <Qsci/qsciscintilla.h>

#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <map>

#include "ide/check_runner.h"
#include "ide/code_insight.h"
#include "ide/ini_file.h"
#include "ide/main_form.h"

namespace tarvic::ide {

void TMainForm::CreateInsight(QBoxLayout* page) {
    cbOutline = new QComboBox(TabPage);
    cbOutline->setObjectName("cbOutline");
    cbOutline->setFocusPolicy(Qt::ClickFocus);
    cbOutline->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cbOutline->setEnabled(false);
    page->addWidget(cbOutline);
    Insight = new TCodeInsight(SynEdit1, cbOutline);
    Insight->FileName = [this] { return FileName; };
    Insight->Open = [this](const QString& file) {
        // A file gone or unreadable since the check says so, as opening it would.
        Guarded([&] { OpenFile(file); });
        return FileName == file;
    };
    Insight->ShowError = [this](const QString& message) {
        lbError->setText(message);
        lbError->show();
    };
    Insight->HideError = [this] { lbError->hide(); };
    Insight->LineOf = [this](const QString& file, int line) { return SourceLine(file, line); };
    Checker = new TCheckRunner(this);
    Checker->MakeRequest = [this] { return CheckRequest(); };
    connect(Checker, &TCheckRunner::Checked, this,
            [this](std::shared_ptr<const TCompileOutcome> outcome, quint64 generation) { CheckDone(*outcome, generation); });
}

void TMainForm::StartChecks() {
    CheckAsYouType = IniFile->ReadInteger("Tarvic2", "CheckAsYouType", 1) == 1;
    Insight->Windows1252 = Options.CodePage == TCodePage::Windows1252;
}

// Off, the checks still run for completion and the other helpers, but show nothing.
void TMainForm::SetCheckAsYouType(bool on) {
    CheckAsYouType = on;
    if (on) Checker->TextChanged();
    else Insight->ClearMarks();
}

void TMainForm::InsightTextChanged() {
    ++TextGeneration;
    if (CurrentFile) Checker->TextChanged();
}

void TMainForm::InsightTabShown() {
    Insight->TabChanged();
    ++TextGeneration;
    if (CurrentFile) Checker->TextChanged();
}

void TMainForm::WaitForChecks() const {
    if (Checker) Checker->WaitIdle();
}

QString TMainForm::SourceLine(const QString& file, int line) const {
    // The text of its tab when the file is open, else the file as it is on disk.
    const int tab = OpenFiles.IndexOf(file);
    QString text;
    if (tab >= 0 && OpenFiles.Object(tab) == CurrentFile) return SynEdit1->text(line - 1).remove('\r').remove('\n');
    if (tab >= 0) {
        text = OpenFiles.Object(tab)->Text;
    } else {
        std::string bytes, reason;
        if (!ReadSourceFile(file.toStdString(), bytes, reason) || bytes.size() > 16 * 1024 * 1024) return {};
        text = QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
    }
    const QStringList lines = text.split('\n');
    return line >= 1 && line <= lines.size() ? QString(lines[line - 1]).remove('\r') : QString();
}

std::optional<TCompileRequest> TMainForm::CheckRequest() {
    if (FileName.isEmpty() || !CurrentFile) return std::nullopt;
    TCompileRequest request;
    request.FileName = FileName.toStdString();
    const QByteArray live = EditorBytes(SynEdit1->text());
    request.Text.assign(live.constData(), static_cast<std::size_t>(live.size()));
    request.Options = Options;
    // The other tabs' texts as they are now: the worker thread reads no widget.
    auto texts = std::make_shared<std::map<std::string, std::pair<std::string, bool>>>();
    for (int i = 0; i < OpenFiles.Count(); ++i) {
        const bool active = OpenFiles.Object(i) == CurrentFile;
        const QByteArray bytes = active ? live : EditorBytes(OpenFiles.Object(i)->Text);
        (*texts)[OpenFiles.Path(i).toLower().toStdString()] = {OpenFiles.Path(i).toStdString() + '\n' + bytes.toStdString(), active};
    }
    request.Options.OpenFiles = [texts](const std::string& name) -> std::unique_ptr<TSourceProvider> {
        const auto found = texts->find(QString::fromStdString(name).toLower().toStdString());
        if (found == texts->end()) return nullptr;
        const std::string& both = found->second.first;
        const std::size_t cut = both.find('\n');
        std::string path = both.substr(0, cut), text = both.substr(cut + 1);
        if (found->second.second) return TStringsProvider::FromText(path, text);
        return std::make_unique<TStringProvider>(path, std::move(text));
    };
    Checked = {Checker->LastGeneration(), TextGeneration, FileName};
    return request;
}

void TMainForm::CheckDone(const TCompileOutcome& outcome, quint64 generation) {
    // A check of a text since changed or of another tab only lends its index.
    if (generation != Checked.Check || Checked.File != FileName || Checked.Text != TextGeneration || !CheckAsYouType) {
        Insight->SetIndex(outcome.Index);
        return;
    }
    Insight->ShowCheck(outcome);
}

}  // namespace tarvic::ide
