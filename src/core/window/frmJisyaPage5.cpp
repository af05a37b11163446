// Page 5 ("印刷形式設定") of the settings dialog: the names of the four print kinds, their
// standard cover and detail forms, the frozen columns and the fitted column widths. A 見積書
// form picked with 参照 is stored and saved at once; the rest waits for OK.
#include "core/window/frmJisya.h"

#include "core/JisyaHooks.h"
#include "core/JisyaRules.h"
#include "core/window/frmJisyaLayout.h"
#include "core/mdlKankyo.h"
#include "core/shared/ErrorMsg.h"
#include "core/shared/Folders.h"
#include "platform/MsgBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QPushButton>

using namespace JisyaLayout;

namespace {
// Shown after a form is picked for index 0 or 1 while `m_opener` is "見積". Lines are broken with
// `\r`.
const QString NewMituMessage = QStringLiteral(
    "この設定は新しい見積を作成、または呼び出した場合から有効になります。\r\r"
    "また現在編集中の見積を閉じないで、続けた場合、表示が不正になる場合が\r"
    "有りますので、一度閉じてからご使用ください。\r");
}

void frmJisya::createPage5()
{
    QWidget *p = page[5];
    fraPrn = frame(p, QStringLiteral("Frame2"), QStringLiteral("印刷形式の設定"), 90, 60, 6300, 3300);
    const QFont pMincho(QStringLiteral("ＭＳ Ｐ明朝"), 9);
    for (int kind = 0; kind < 4; ++kind) {
        // Each kind takes 720 twips: its name box and cover row at `top`, and its detail row 330
        // lower.
        const int top = 300 + 720 * kind;
        txtPrnName[std::size_t(kind)] = textBox(fraPrn, QStringLiteral("txtPrnName%1").arg(kind), 0, 150, top, 1290);
        for (int part = 0; part < 2; ++part) {
            // Cover and detail interleave, so box `i` is kind `i / 2`, part `i % 2`. For example,
            // the detail of kind 1 is box 3, at 1350 twips.
            const std::size_t i = std::size_t(2 * kind + part);
            const int rowTop = top + 330 * part;
            label(fraPrn, part == 0 ? QStringLiteral("表紙") : QStringLiteral("明細"), 1530, rowTop, 480);
            txtPrnFile[i] = textBox(fraPrn, QStringLiteral("txtPrnFile%1").arg(i), 0, 2010, rowTop, 3390);
            // Read-only, so a form path changes only through 参照.
            txtPrnFile[i]->setReadOnly(true);
            txtPrnFile[i]->setFont(pMincho);
            cmdPrn[i] = new QPushButton(QStringLiteral("参照"), fraPrn);
            cmdPrn[i]->setObjectName(QStringLiteral("cmdPrn%1").arg(i));
            cmdPrn[i]->setAutoDefault(false);
            PlaceTwips(cmdPrn[i], {5430, rowTop, 720, 300});
            connect(cmdPrn[i], &QPushButton::clicked, this, [this, i] { cmdPrn_Click(int(i)); });
        }
    }

    fraCol = frame(p, QStringLiteral("Frame1_0"), QStringLiteral("列の設定"), 90, 3450, 6300, 1080);
    label(fraCol, QStringLiteral("固定列"), 150, 330, 720);
    cboKotei = new QComboBox(fraCol);
    cboKotei->setObjectName(QStringLiteral("cboKotei"));
    PlaceTwips(cboKotei, {870, 300, 2400, 330});
    chkHabaFlg = new QCheckBox(QStringLiteral("列幅を見積の印刷形式にあわせる(列幅の変更不可)"), fraCol);
    chkHabaFlg->setObjectName(QStringLiteral("chkHabaFlg"));
    chkHabaFlg->setToolTip(QStringLiteral("印刷形式の明細にﾌﾟﾛﾎﾟｰｼｮﾅﾙ系統のﾌｫﾝﾄを指定するとうまく合わないことが有ります"));
    PlaceTwips(chkHabaFlg, {150, 690, 6000, 300});

    // Every selection counts, the one made while the dialog fills the box too.
    auto kotei = [this](int index) {
        // A cleared box (index −1) does not set the flag, and nothing here resets it.
        if (index >= 0)
            MidasiFlg = true;
    };
    connect(cboKotei, &QComboBox::currentIndexChanged, this, kotei);
    connect(cboKotei, &QComboBox::activated, this, kotei);
}

void frmJisya::showPrnFile(int index, const QString &shown, const QString &fullPath)
{
    putText(txtPrnFile[std::size_t(index)], shown);
    txtPrnFile[std::size_t(index)]->setToolTip(fullPath);
}

void frmJisya::SetJisyaDataToTxtPrn()
{
    // The stored column is 1-based and the box is 0-based: `KoteiCol` 3 selects index 2. A value
    // of 0 or past the last item selects nothing, which is then saved back as 0.
    cboKotei->setCurrentIndex(Kankyo.KoteiCol >= 1 && Kankyo.KoteiCol <= cboKotei->count() ? Kankyo.KoteiCol - 1 : -1);
    for (int part = 0; part < 2; ++part)
        for (int kind = 0; kind < 4; ++kind) {
            const QString &stored = Kankyo.StdPrnForm[std::size_t(kind)][std::size_t(part)];
            // The box shows the form as `PrnFormShown` renders it. Its tool tip holds the full
            // path built against `PrnPath`.
            showPrnFile(2 * kind + part, JisyaRules::PrnFormShown(stored), MakeFullPath(stored, PrnPath));
        }
}

void frmJisya::SetJisyaDataToTxtPrnLast()
{
    chkHabaFlg->setChecked(Kankyo.HabaFit);
    for (std::size_t kind = 0; kind < 4; ++kind)
        putText(txtPrnName[kind], Kankyo.PrnName[kind]);
}

void frmJisya::SetTxtToJisyaDataKotei()
{
    // With nothing selected, −1 + 1 stores 0.
    Kankyo.KoteiCol = int16_t(cboKotei->currentIndex() + 1);
}

void frmJisya::SetTxtToJisyaDataPrnForms()
{
    for (int part = 0; part < 2; ++part)
        for (int kind = 0; kind < 4; ++kind)
            Kankyo.StdPrnForm[std::size_t(kind)][std::size_t(part)] =
                JisyaRules::PrnFormStored(txtPrnFile[std::size_t(2 * kind + part)]->text());
}

void frmJisya::SetTxtToJisyaDataPrnLast()
{
    Kankyo.HabaFit = chkHabaFlg->isChecked();
    for (std::size_t kind = 0; kind < 4; ++kind)
        Kankyo.PrnName[kind] = txtPrnName[kind]->text();
}

void frmJisya::SetTabStopPrn(bool flag)
{
    setTabStop(chkHabaFlg, flag);
    setTabStop(cboKotei, flag);
    for (QPushButton *button : cmdPrn)
        setTabStop(button, flag);
    for (QLineEdit *box : txtPrnName)
        setTabStop(box, flag);
}

void frmJisya::cmdPrn_Click(int index)
{
    ErrorFlow flow;
    QString chosen;
    // Each stage runs only when the one before it succeeded. The stages are: choose a file, show
    // it, then pass it to the hook and save the settings.
    const bool chose = flow.step([&] {
        dlgJisya.DialogTitle = QStringLiteral("印刷形式ﾌｧｲﾙの選択");
        dlgJisya.Filter = QStringLiteral("印刷形式データ (*.qvp)|*.qvp|全てのデータ (*.*)|*.*");
        dlgJisya.FilterIndex = 1;
        dlgJisya.DefaultExt = QStringLiteral(".qvp");
        dlgJisya.InitDir = PrnPath;
        dlgJisya.FileName.clear();
        dlgJisya.Flags = 2101252;
        dlgJisya.CancelError = true;
        try {
            chosen = dlgJisya.ShowOpen();
        } catch (const VbError &error) {
            // Only a cancel is absorbed; any other error leaves the step.
            if (error.number() != VbErr::CdlCancel)
                throw;
            // A cancel goes on with an empty name: the box keeps its form, which is stored again.
            dlgJisya.FileName.clear();
            chosen.clear();
        }
    });
    if (!chose)
        return;
    const bool shown = flow.step([&] {
        // An empty name, as after a cancel, skips showing and the message, but the last stage
        // still runs.
        if (chosen.isEmpty())
            return;
        // A name for a file that does not exist leaves the box as it was.
        if (QFileInfo::exists(chosen))
            showPrnFile(index, JisyaRules::PrnFormShownForChoice(chosen, PrnPath), chosen);
        // Indexes 0 and 1 are the cover and detail boxes of the first kind.
        if (index <= 1 && m_opener == QStringLiteral("見積"))
            MsgBox(NewMituMessage, Vb::Exclamation | Vb::OKOnly, AppTitle);
    });
    if (!shown)
        return;
    (void)(flow.step([&] {
        // The hook may be unset, in which case nothing is passed on, yet `SaveKankyo` still runs.
        // The value comes from the box text, so an unchanged box re-sends the form it already
        // held.
        if (JisyaHooks::SetStdPrnForm)
            JisyaHooks::SetStdPrnForm(int16_t(index), JisyaRules::PrnFormStored(txtPrnFile[std::size_t(index)]->text()));
    }) && flow.step([] { SaveKankyo(); }));
}
