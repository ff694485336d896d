// The options dialog: the defaults of the preview and the external player, the association of
// project files with the environment, and the code optimisation.
#pragma once

#include <QDialog>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tarvic::ide {

// How the dialog reaches the desktop's association of project files: by the extension
// ("TVR"), the type's description and the environment's own path.
struct TAssociation {
    std::function<bool(const QString& extension, const QString& program)> IsAssociated;
    std::function<void(const QString& extension, const QString& typeName, const QString& program)> Associate;
    std::function<void(const QString& extension, const QString& program)> Unassociate;
};

class TOptionsForm : public QDialog {
    Q_OBJECT
public:
    // ownPath: the environment's program file; noOptimize: the setting now in force.
    TOptionsForm(QWidget* owner, TAssociation association, QString ownPath, bool noOptimize);

    QCheckBox* cbAutoRefresh;
    QCheckBox* cbUserPlayer;
    QLabel* Label1;
    QLineEdit* edPlayer;
    QPushButton* btBrowse;
    QLabel* Label2;
    QLabel* lbAdobe;
    QCheckBox* cbLinkTVR;
    QCheckBox* cbNoOptimize;
    QCheckBox* cbCheckAsYouType;
    QPushButton* btOK;
    QPushButton* btCancel;

    // The OK button's checks and association changes; closes with OK when the player is found.
    void btOKClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void btBrowseClick();

    TAssociation Association;
    QString OwnPath;
    bool WasAssociated = false;
};

}  // namespace tarvic::ide
