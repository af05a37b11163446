#pragma once
// The version box, shown modally from the Help menus of the material and estimate windows.
#include <QDialog>

class QLabel;
class QPushButton;

// "ﾊﾞｰｼﾞｮﾝ " and the version as plain decimal numbers: "ﾊﾞｰｼﾞｮﾝ 1.0.12".
QString VersionCaption(int major, int minor, int revision);
// The caption of this program's version, from its version text "major.minor.revision".
QString VersionCaption(const QString &version);

class frmAbout : public QDialog {
    Q_OBJECT
public:
    explicit frmAbout(QWidget *parent = nullptr);

    QLabel *imgTamaro = nullptr;
    QLabel *imgTitle = nullptr;
    QLabel *lblVersion = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *lblDisclaimer = nullptr;
    QPushButton *cmdOK = nullptr;

private:
    void Form_Load();
};
