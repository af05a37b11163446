/*
 * Builds the 集計表作成 dialog from nested layouts, then fills it in Form_Load from Kankyo. It shows
 * the chosen summary depth and, for each of the three heading levels, one of 13 numbering styles
 * from the string table. OK writes the depth flags and the style indexes back to Kankyo, saves the
 * settings and sets FormParam to "OK". The layout fixes the dialog's size, and the dialog is
 * centred on the primary screen.
 */
#include "estimate/window/frmSyuukei.h"

#include "core/MdlMain.h"
#include "core/mdlKankyo.h"
#include "platform/ResStrings.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {
// The numbering styles are string-table entries 180 ("A,B,C") to 192 ("記号無し").
constexpr int FirstKigouString = 180;
// Entries 180 through 192 inclusive: 192 − 180 + 1 = 13.
constexpr int KigouStyleCount = 13;
}

// createControls sets the top layout on the dialog, so layout() is only non-null after it; the
// fixed-size constraint then sizes the dialog to its contents.
frmSyuukei::frmSyuukei(QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmSyuukei"));
    setWindowTitle(QStringLiteral("集計表作成"));
    createControls();
    Form_Load();
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    adjustSize();
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void frmSyuukei::createControls()
{
    fraJouken = new QGroupBox(QStringLiteral("集計条件"), this);
    auto *depths = new QVBoxLayout(fraJouken);
    const std::array<QString, 3> depthTexts{QStringLiteral("大科目だけ集計"), QStringLiteral("中科目まで集計"),
                                            QStringLiteral("小科目まで集計")};
    // The three buttons share one group box, so checking one unchecks the others.
    for (std::size_t i = 0; i < OptKamoku.size(); ++i) {
        OptKamoku[i] = new QRadioButton(depthTexts[i], fraJouken);
        depths->addWidget(OptKamoku[i]);
    }

    fraKigou = new QGroupBox(QStringLiteral("記号設定"), this);
    auto *symbols = new QGridLayout(fraKigou);
    const std::array<QString, 3> levelTexts{QStringLiteral("大科目記号"), QStringLiteral("中科目記号"),
                                            QStringLiteral("小科目記号")};
    // Row i holds level i's label in column 0 and its combo in column 1.
    for (std::size_t i = 0; i < cboKigou.size(); ++i) {
        lblKigou[i] = new QLabel(levelTexts[i], fraKigou);
        cboKigou[i] = new QComboBox(fraKigou);
        symbols->addWidget(lblKigou[i], int(i), 0);
        symbols->addWidget(cboKigou[i], int(i), 1);
    }

    cmdOk = new QPushButton(QStringLiteral("OK"), this);
    cmdOk->setDefault(true);
    cmdNo = new QPushButton(QStringLiteral("キャンセル"), this);
    cmdNo->setAutoDefault(false);
    connect(cmdOk, &QPushButton::clicked, this, &frmSyuukei::cmdOk_Click);
    // Cancel closes without touching Kankyo, leaving FormParam "NO".
    connect(cmdNo, &QPushButton::clicked, this, &QDialog::reject);

    auto *frames = new QHBoxLayout;
    frames->addWidget(fraJouken);
    frames->addWidget(fraKigou);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdNo);
    auto *whole = new QVBoxLayout(this);
    whole->addLayout(frames);
    whole->addLayout(buttons);
}

void frmSyuukei::Form_Load()
{
    // Set first, so every way of closing except OK leaves "NO".
    FormParam = QStringLiteral("NO");
    // Several depths may be set in an old settings file: the last one set is shown chosen.
    for (std::size_t i = 0; i < OptKamoku.size(); ++i)
        if (Kankyo.SyukeiHani[i])
            OptKamoku[i]->setChecked(true);
    for (std::size_t i = 0; i < cboKigou.size(); ++i) {
        for (int style = 0; style < KigouStyleCount; ++style)
            cboKigou[i]->addItem(LoadResString(FirstKigouString + style));
        cboKigou[i]->setCurrentIndex(Kankyo.SyukeiKigou[i]);
    }
}

// Each depth flag takes its button's checked state; since the buttons exclude each other, at most
// one is stored true. The settings are saved before FormParam becomes "OK".
void frmSyuukei::cmdOk_Click()
{
    for (std::size_t i = 0; i < OptKamoku.size(); ++i)
        Kankyo.SyukeiHani[i] = OptKamoku[i]->isChecked();
    for (std::size_t i = 0; i < cboKigou.size(); ++i)
        Kankyo.SyukeiKigou[i] = int16_t(cboKigou[i]->currentIndex());
    SaveKankyo();
    FormParam = QStringLiteral("OK");
    accept();
}
