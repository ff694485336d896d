// The main window's tab bar as other editors have it: a close button on each tab, a middle
// click closes, Ctrl+Tab and Ctrl+PgDown go to the next tab (and back with Shift, PgUp), and a
// tab dragged elsewhere takes its file along.
#include <QMouseEvent>
#include <QShortcut>
#include <QTabBar>

#include "ide/main_form.h"

namespace tarvic::ide {

void TMainForm::CreateTabCommands() {
    TabControl->setTabsClosable(true);
    TabControl->setMovable(true);
    TabControl->installEventFilter(this);
    connect(TabControl, &QTabBar::tabCloseRequested, this, [this](int index) { Guarded([this, index] { CloseTab(index); }); });
    connect(TabControl, &QTabBar::tabMoved, this, [this](int from, int to) { TabMoved(from, to); });
    auto key = [this](const char* sequence, int step) {
        auto* shortcut = new QShortcut(QKeySequence(sequence), this);
        connect(shortcut, &QShortcut::activated, this, [this, step] { Guarded([this, step] { NextTab(step); }); });
    };
    key("Ctrl+Tab", 1);
    key("Ctrl+PgDown", 1);
    key("Ctrl+Shift+Tab", -1);
    key("Ctrl+Shift+Backtab", -1);
    key("Ctrl+PgUp", -1);
}

void TMainForm::NextTab(int step) {
    const int count = OpenFiles.Count();
    if (count < 2) return;
    TabControl->setCurrentIndex((TabControl->currentIndex() + step + count) % count);
}

void TMainForm::CloseTab(int index) {
    if (index < 0 || index >= OpenFiles.Count()) return;
    TabControl->setCurrentIndex(index);
    mnuCloseClick();
}

void TMainForm::TabMoved(int from, int to) {
    OpenFiles.Move(from, to);
    for (int i = 0; i < OpenFiles.Count(); ++i) OpenFiles.Object(i)->TabIndex = i;
}

bool TMainForm::TabBarEvent(QEvent* event) {
    if (event->type() != QEvent::MouseButtonRelease) return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::MiddleButton) return false;
    const int tab = TabControl->tabAt(mouse->position().toPoint());
    if (tab < 0) return false;
    Guarded([this, tab] { CloseTab(tab); });
    return true;
}

}  // namespace tarvic::ide
