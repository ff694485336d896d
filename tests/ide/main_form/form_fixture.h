// A main window whose questions, messages and dialogs are answered by the test, over a
// temporary folder for files and settings, with a stand-in preview that records movies.
#pragma once

#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>
#include <deque>
#include <gtest/gtest.h>

#include "ide/main_form.h"

namespace tarvic::ide::test {

class TTestForm : public TMainForm {
public:
    using TMainForm::TMainForm;

    std::deque<QMessageBox::StandardButton> Answers;  // given to Ask in turn; Cancel when none
    QStringList Questions, Messages, Errors;
    QStringList QuestionTabs;                         // the active file at each question
    QString SaveName, OpenName, PublishName;          // the file dialogs' answers
    int LineAnswer = 0;                               // the go-to-line question's
    QStringList PublishAsked;                         // where the folder dialog started

protected:
    QMessageBox::StandardButton Ask(const QString& text, QMessageBox::StandardButtons) override {
        Questions << text;
        QuestionTabs << FileName;
        if (Answers.empty()) return QMessageBox::Cancel;
        const auto answer = Answers.front();
        Answers.pop_front();
        return answer;
    }
    void ShowMessage(const QString& text) override { Messages << text; }
    void ReportError(const QString& text) override { Errors << text; }
    QString AskOpenFileName(const QString&) override { return OpenName; }
    QString AskSaveFileName(const QString&, const QString&) override { return SaveName; }
    int AskLineNumber(int, int) override { return LineAnswer; }
    QString AskPublishFolder(const QString& folder) override {
        PublishAsked << folder;
        return PublishName;
    }
};

// The preview as the main window sees it: a hidden widget and the movies it was given.
struct TStandInPreview {
    QWidget Window;
    QStringList Movies;
    QSize Frame;
    QString Base;
    TMainForm::TPreview Hooks() {
        return {&Window, [this](const QString& path, int w, int h, const QString& base) {
                    Movies << path;
                    Frame = QSize(w, h);
                    Base = base;
                }};
    }
};

class MainFormTest : public testing::Test {
protected:
    QTemporaryDir Folder;
    std::unique_ptr<TTestForm> Form;
    TStandInPreview Preview;

    void SetUp() override { Form = MakeForm({}); }

    std::unique_ptr<TTestForm> MakeForm(const QStringList& arguments) {
        TFolders folders;
        folders.ProgramFolder = Folder.path() + "/bin/";
        folders.SettingsFolder = Folder.path() + "/settings/";
        folders.DataFolder = Folder.path() + "/";
        QDir().mkpath(folders.ProgramFolder);
        QDir().mkpath(folders.SettingsFolder);
        auto form = std::make_unique<TTestForm>(folders);
        form->SetPreview(Preview.Hooks());
        form->FormCreate(arguments);
        return form;
    }
    QString Path(const QString& name) const { return Folder.path() + "/" + name; }
    QString Write(const QString& name, const QByteArray& bytes) {
        const QString path = Path(name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return path;
    }
    static QByteArray Read(const QString& path) {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }
    QStringList Tabs() const {
        QStringList tabs;
        for (int i = 0; i < Form->OpenFiles.Count(); ++i) {
            EXPECT_EQ(Form->OpenFiles.Object(i)->TabIndex, i);
            tabs << QFileInfo(Form->OpenFiles.Path(i)).fileName();
        }
        return tabs;
    }
    QString Active() const { return QFileInfo(Form->FileName).fileName(); }
    void Type(const QString& text) { Form->SynEdit1->insert(text); }
    std::pair<int, int> Caret() const {
        int line = 0, index = 0;
        Form->SynEdit1->getCursorPosition(&line, &index);
        return {line, index};
    }
};

}  // namespace tarvic::ide::test
