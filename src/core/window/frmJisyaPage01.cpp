// Pages 0 ("会社設定") and 1 ("年号設定") of the settings dialog: the company record, the era
// table, the dated tax rates and the rounding of the tax.
#include "core/window/frmJisya.h"

#include "core/JisyaRules.h"
#include "core/window/frmJisyaLayout.h"
#include "core/mdlKankyo.h"
#include "core/shared/ErrorMsg.h"
#include "platform/UiSupport.h"
#include "platform/VbColor.h"

#include <QButtonGroup>
#include <QDate>
#include <QTabWidget>

using namespace JisyaLayout;

namespace {
// Makes an option group owned by owner, so it is deleted along with the dialog. Ids are numbered
// from 0 in the order the buttons are given. For example, in a bank pair 普通 is id 0 and 当座 is id
// 1, and in the tax rounding group the ids 0 to 2 match the values of Jisya.ZeiMarume.
QButtonGroup *groupOf(QObject *owner, std::initializer_list<QAbstractButton *> buttons)
{
    auto *group = new QButtonGroup(owner);
    int id = 0;
    for (QAbstractButton *button : buttons)
        group->addButton(button, id++);
    return group;
}

// Of an option group only the chosen button is a tab stop.
void setGroupTabStop(QButtonGroup *group, bool flag)
{
    // With flag false, every button becomes click-only. With flag true, only the checked button
    // can take focus by Tab. If no button is checked, none of them is a tab stop.
    for (QAbstractButton *button : group->buttons())
        setTabStop(button, flag && button->isChecked());
}

// A null button is skipped. In an exclusive group, checking one button unchecks the others.
void choose(QAbstractButton *button)
{
    if (button)
        button->setChecked(true);
}

// A box greyed with the inactive-border colour, or enabled on the window colour.
void setBoxEnabled(QWidget *box, bool enabled)
{
    // The enabled state and the Base colour (the colour behind the text) are set together. This
    // way a disabled box also shows the inactive-border colour, and an enabled one the window
    // colour.
    box->setEnabled(enabled);
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, VbColor::toQColor(enabled ? VbColor::WindowBackground : VbColor::InactiveBorder));
    box->setPalette(palette);
}
}

// ---- Page 0 -----------------------------------------------------------------------------------

void frmJisya::createPage0()
{
    // page[0] is the widget of the first tab. Every control on the company page goes inside the
    // frame group made on it.
    QWidget *p = page[0];
    frmPage1 = frame(p, QStringLiteral("frmPage1"), QStringLiteral("会社名の登録"), 90, 60, 6300, 4440);
    QWidget *f = frmPage1;
    // All places are in twips. Rows are 360 twips apart, starting at 330. For example, row(3) =
    // 330 + 3 × 360 = 1410, the row of the postal code.
    constexpr int labelLeft = 180, boxLeft = 1110;
    auto row = [](int n) { return 330 + 360 * n; };
    auto named = [&](const QString &caption, int n) { label(f, caption, labelLeft, row(n), 900); };
    // A centred dash label, 240 twips wide, placed between two boxes of a number.
    auto dash = [&](int left, int n) { label(f, QStringLiteral("－"), left, row(n), 240)->setAlignment(Qt::AlignCenter); };
    auto mincho = [](QLineEdit *box) {
        box->setFont(minchoFont());
        return box;
    };

    named(QStringLiteral("会社名"), 0);
    // The length limit of 20 only limits typing. putText widens it when a stored text is longer.
    txtJisya = mincho(textBox(f, QStringLiteral("txtJisya"), 20, boxLeft, row(0), 3900));
    named(QStringLiteral("事業所名"), 1);
    txtSiten = mincho(textBox(f, QStringLiteral("txtSiten"), 20, boxLeft, row(1), 3900));
    named(QStringLiteral("代表者"), 2);
    txtDaihyou = mincho(textBox(f, QStringLiteral("txtDaihyou"), 20, boxLeft, row(2), 3900));
    named(QStringLiteral("郵便番号"), 3);
    txtYuubin1 = mincho(textBox(f, QStringLiteral("txtYuubin1"), 3, boxLeft, row(3), 600));
    dash(1740, 3);
    txtYuubin2 = mincho(textBox(f, QStringLiteral("txtYuubin2"), 4, 2010, row(3), 750));
    named(QStringLiteral("住所"), 4);
    txtJusyo1 = mincho(textBox(f, QStringLiteral("txtJusyo1"), 20, boxLeft, row(4), 3900));
    txtJusyo2 = mincho(textBox(f, QStringLiteral("txtJusyo2"), 20, boxLeft, row(5), 3900));
    // The three parts of a number sit side by side with dashes between them. For example, the
    // first box spans 1110 to 2010, a dash spans 2010 to 2250, the second box spans 2280 to 3030,
    // a dash spans 3030 to 3270, and the third box starts at 3300.
    const std::array<int, 3> telLeft{boxLeft, 2280, 3300}, telWidth{900, 750, 900};
    const std::array<int, 3> telLength{5, 4, 5};
    for (int kind = 0; kind < 2; ++kind) {
        // The TEL boxes take row 6 and the FAX boxes row 7. Their names count from 1 (txtTel1 to
        // txtTel3).
        const int n = 6 + kind;
        named(kind == 0 ? QStringLiteral("ＴＥＬ") : QStringLiteral("ＦＡＸ"), n);
        auto &boxes = kind == 0 ? txtTel : txtFax;
        for (std::size_t i = 0; i < 3; ++i)
            boxes[i] = mincho(textBox(f, QStringLiteral("%1%2").arg(kind == 0 ? "txtTel" : "txtFax").arg(i + 1),
                                      telLength[i], telLeft[i], row(n), telWidth[i]));
        dash(2010, n);
        dash(3030, n);
    }
    named(QStringLiteral("取引銀行"), 8);
    for (std::size_t k = 0; k < 2; ++k) {
        const int n = 9 + int(k);
        // A maxLength of 0 makes textBox set no limit, so the bank boxes take text of any length.
        txtBank[k] = mincho(textBox(f, QStringLiteral("txtBank%1").arg(k), 0, labelLeft, row(n), 1650));
        txtBankSiten[k] = mincho(textBox(f, QStringLiteral("txtBankSiten%1").arg(k), 0, 1890, row(n), 1500));
        // The options are 270 twips high and the boxes 300, so the options are moved down by 15
        // twips, which is half the difference, to line up with the boxes.
        optFutuu[k] = option(f, QStringLiteral("optFutuu%1").arg(k), QStringLiteral("普通"), 3480, row(n) + 15, 720);
        optTouza[k] = option(f, QStringLiteral("optTouza%1").arg(k), QStringLiteral("当座"), 4200, row(n) + 15, 720);
        txtBankNumber[k] = mincho(textBox(f, QStringLiteral("txtBankNumber%1").arg(k), 0, 4950, row(n), 1230));
        grpBank[k] = groupOf(this, {optFutuu[k], optTouza[k]});
    }
}

void frmJisya::SetJisyaDataToTxtCompany()
{
    putText(txtJisya, Jisya.JisyaName);
    putText(txtSiten, Jisya.Siten);
    putText(txtDaihyou, Jisya.Daihyou);
    putText(txtYuubin1, Jisya.Yuubin[0]);
    putText(txtYuubin2, Jisya.Yuubin[1]);
    putText(txtJusyo1, Jisya.Jusyo[0]);
    putText(txtJusyo2, Jisya.Jusyo[1]);
    for (std::size_t i = 0; i < 3; ++i) {
        putText(txtTel[i], Jisya.Tel[i]);
        putText(txtFax[i], Jisya.Fax[i]);
    }
    for (std::size_t k = 0; k < 2; ++k) {
        putText(txtBank[k], Jisya.Bank[k]);
        putText(txtBankSiten[k], Jisya.BankSiten[k]);
        // Exactly one button of the pair ends up checked: 当座 when Touza is true, 普通 otherwise.
        choose(Jisya.Touza[k] ? optTouza[k] : optFutuu[k]);
        putText(txtBankNumber[k], Jisya.BankNumber[k]);
    }
}

// Only the company fields are written here. The bank rows are written by SetTxtToJisyaDataBank.
void frmJisya::SetTxtToJisyaDataCompany()
{
    Jisya.JisyaName = txtJisya->text();
    Jisya.Siten = txtSiten->text();
    Jisya.Daihyou = txtDaihyou->text();
    // Both postal parts and both address lines are replaced as a whole from their boxes.
    Jisya.Yuubin = {txtYuubin1->text(), txtYuubin2->text()};
    Jisya.Jusyo = {txtJusyo1->text(), txtJusyo2->text()};
    for (std::size_t i = 0; i < 3; ++i) {
        Jisya.Tel[i] = txtTel[i]->text();
        Jisya.Fax[i] = txtFax[i]->text();
    }
}

void frmJisya::SetTxtToJisyaDataBank()
{
    for (std::size_t k = 0; k < 2; ++k) {
        Jisya.Bank[k] = txtBank[k]->text();
        Jisya.BankSiten[k] = txtBankSiten[k]->text();
        // Touza follows the 当座 button alone. If neither button is checked, the row is stored as
        // 普通.
        Jisya.Touza[k] = optTouza[k]->isChecked();
        Jisya.BankNumber[k] = txtBankNumber[k]->text();
    }
}

void frmJisya::SetTabStopJisya(bool flag)
{
    // The plain text boxes all follow flag. Each option pair instead follows its own checked
    // button.
    for (QWidget *box : {txtJisya, txtSiten, txtDaihyou, txtYuubin1, txtYuubin2, txtJusyo1, txtJusyo2})
        setTabStop(box, flag);
    for (std::size_t i = 0; i < 3; ++i) {
        setTabStop(txtTel[i], flag);
        setTabStop(txtFax[i], flag);
    }
    for (std::size_t k = 0; k < 2; ++k) {
        setTabStop(txtBank[k], flag);
        setTabStop(txtBankSiten[k], flag);
        setGroupTabStop(grpBank[k], flag);
        setTabStop(txtBankNumber[k], flag);
    }
}

// ---- Page 1 -----------------------------------------------------------------------------------

void frmJisya::createPage1()
{
    QWidget *p = page[1];
    frmNenkubun = frame(p, QStringLiteral("frmNenkubun"), QStringLiteral("年号の設定"), 90, 60, 6300, 1950);
    QWidget *f = frmNenkubun;
    optSeireki = option(f, QStringLiteral("optSeireki"), QStringLiteral("西暦"), 240, 330, 900);
    optWareki = option(f, QStringLiteral("optWareki"), QStringLiteral("和暦"), 1260, 330, 900);
    grpSeireki = groupOf(this, {optSeireki, optWareki});
    for (std::size_t k = 0; k < 2; ++k) {
        // The two era rows sit at 690 and 1050.
        const int top = 690 + 360 * int(k);
        label(f, QStringLiteral("年号"), 240, top, 540);
        txtNengou[k] = textBox(f, QStringLiteral("txtNengou%1").arg(k), 2, 780, top, 600);
        label(f, QStringLiteral("元年 ＝ 西暦"), 1500, top, 1260);
        txtGanNen[k] = textBox(f, QStringLiteral("txtGanNen%1").arg(k), 4, 2760, top, 720);
        txtGanNen[k]->setProperty("Tag", QStringLiteral("0"));
        txtGanNen[k]->setAlignment(Qt::AlignRight);
        label(f, QStringLiteral("年"), 3540, top, 300);
    }
    // The year caption keeps this placeholder until lblNowYear_Click replaces it.
    lblNowYear = label(f, QStringLiteral("※ 現在は ----年です"), 240, 1440, 5800);
    lblNowYear->setObjectName(QStringLiteral("lblNowYear"));
    // WindowText sets the colour of the label's own text.
    QPalette blue = lblNowYear->palette();
    blue.setColor(QPalette::WindowText, Qt::blue);
    lblNowYear->setPalette(blue);

    frmZei = frame(p, QStringLiteral("frmZei"), QStringLiteral("消費税の設定"), 90, 2130, 6300, 2130);
    f = frmZei;
    for (std::size_t k = 0; k < 3; ++k) {
        // The three dated tax rows sit at 330, 690 and 1050.
        const int top = 330 + 360 * int(k);
        label(f, QStringLiteral("西暦"), 240, top, 480);
        txtZeiNen[k] = textBox(f, QStringLiteral("txtZeiNen%1").arg(k), 4, 720, top, 720);
        label(f, QStringLiteral("年"), 1500, top, 300);
        TxtZeiTuki[k] = textBox(f, QStringLiteral("TxtZeiTuki%1").arg(k), 2, 1800, top, 480);
        label(f, QStringLiteral("月  から      消費税率"), 2370, top, 2220);
        txtZeiRitu[k] = textBox(f, QStringLiteral("txtZeiRitu%1").arg(k), 5, 4590, top, 780);
        // Whole percent, as the field holds it: what the box shows is what is stored.
        txtZeiRitu[k]->setProperty("Tag", QStringLiteral("0"));
        label(f, QStringLiteral("％"), 5430, top, 360);
        for (QLineEdit *box : {txtZeiNen[k], TxtZeiTuki[k], txtZeiRitu[k]})
            box->setAlignment(Qt::AlignRight);
    }
    // The index of each caption is the stored rounding value: 0 for 切り捨て, 1 for 四捨五入 and 2 for
    // 切り上げ. The buttons start at left 240, 2250 and 4260.
    const std::array<const char *, 3> marume{"少数以下 切り捨て", "少数以下 四捨五入", "少数以下 切り上げ"};
    for (std::size_t i = 0; i < 3; ++i)
        optZeiMarume[i] = option(f, QStringLiteral("optZeiMarume%1").arg(i), QString::fromUtf8(marume[i]),
                                 240 + 2010 * int(i), 1500, 1980);
    grpZeiMarume = groupOf(this, {optZeiMarume[0], optZeiMarume[1], optZeiMarume[2]});

    // A switch fires toggled on both buttons, one turning off and one turning on. Checking for on
    // means nengouChanged runs once for each switch.
    connect(optSeireki, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            nengouChanged();
    });
    connect(optWareki, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            nengouChanged();
    });
    // A choice moves the group's tab stop to the chosen button while the page has its tab stops.
    connect(grpZeiMarume, &QButtonGroup::idToggled, this, [this] {
        // On any other page, the group's tab stops are left as they are.
        if (sstJisya->currentIndex() == 1)
            setGroupTabStop(grpZeiMarume, true);
    });
    for (std::size_t k = 0; k < 2; ++k)
        connect(grpBank[k], &QButtonGroup::idToggled, this, [this, k] {
            if (sstJisya->currentIndex() == 0)
                setGroupTabStop(grpBank[k], true);
        });
}

void frmJisya::SetJisyaDataToTxtNengou()
{
    // Only one button of the pair is chosen, and that choice fires nengouChanged through the
    // toggled handlers.
    choose(Jisya.Seireki ? optSeireki : optWareki);
    for (std::size_t k = 0; k < 2; ++k) {
        putText(txtNengou[k], Jisya.Nengou[k]);
        txtGanNen[k]->setText(QString::number(Jisya.GanNen[k]));
    }
    for (std::size_t k = 0; k < 3; ++k) {
        txtZeiNen[k]->setText(QString::number(Jisya.ZeiNen[k]));
        TxtZeiTuki[k]->setText(QString::number(Jisya.ZeiTuki[k]));
        txtZeiRitu[k]->setText(QString::number(Jisya.ZeiRitu[k]));
    }
    // The tax rounding and the fraction rounding of page 4 are set in one loop.
    for (int i = 0; i < 3; ++i) {
        // A stored value outside 0 to 2 chooses no button, so the group keeps whatever it showed
        // before.
        if (Jisya.ZeiMarume == i)
            choose(optZeiMarume[std::size_t(i)]);
        if (Jisya.HasuuMarume == i)
            choose(optMarume[std::size_t(i)]);
    }
}

void frmJisya::SetTxtToJisyaDataNengou()
{
    Jisya.Seireki = optSeireki->isChecked();
    for (std::size_t k = 0; k < 2; ++k) {
        Jisya.Nengou[k] = txtNengou[k]->text();
        // The record's current value is passed along with the text, and the result of NumBoxValue
        // is stored back.
        Jisya.GanNen[k] = JisyaRules::NumBoxValue(txtGanNen[k]->text(), Jisya.GanNen[k]);
    }
    for (std::size_t k = 0; k < 3; ++k) {
        Jisya.ZeiNen[k] = JisyaRules::NumBoxValue(txtZeiNen[k]->text(), Jisya.ZeiNen[k]);
        Jisya.ZeiTuki[k] = JisyaRules::NumBoxValue(TxtZeiTuki[k]->text(), Jisya.ZeiTuki[k]);
        Jisya.ZeiRitu[k] = JisyaRules::NumBoxValue(txtZeiRitu[k]->text(), Jisya.ZeiRitu[k]);
    }
    // If no button is checked, ZeiMarume keeps its earlier value.
    for (int i = 0; i < 3; ++i)
        if (optZeiMarume[std::size_t(i)]->isChecked())
            Jisya.ZeiMarume = int16_t(i);
    // The fraction rounding on page 4 is written here too, matching the loop that loads it.
    for (int i = 0; i < 3; ++i)
        if (optMarume[std::size_t(i)]->isChecked())
            Jisya.HasuuMarume = int16_t(i);
}

void frmJisya::lblNowYear_Click()
{
    ErrorFlow flow;
    flow.step([&] {
        // The caption is built from the display choice, the raw text of both era rows and the
        // current year of the system date.
        lblNowYear->setText(JisyaRules::NowYearCaption(optSeireki->isChecked(), txtNengou[0]->text(),
                                                       txtGanNen[0]->text(), txtNengou[1]->text(),
                                                       txtGanNen[1]->text(), QDate::currentDate().year()));
    });
}

// The year display or an era box changed: the label, the tab stops and the greying follow.
void frmJisya::nengouChanged()
{
    // The && makes the steps run in order, each only when the step before it returned true. The
    // (void) discards the combined result.
    ErrorFlow flow;
    (void)(flow.step([&] { lblNowYear_Click(); }) && flow.step([&] { SetTabStopNengou(true); })
           && flow.step([&] { SetNengouEnabled(); }));
}

void frmJisya::SetNengouEnabled()
{
    ErrorFlow flow;
    flow.step([&] {
        // The era boxes are usable only while 和暦 is chosen.
        const bool eras = !optSeireki->isChecked();
        for (std::size_t k = 0; k < 2; ++k) {
            setBoxEnabled(txtNengou[k], eras);
            setBoxEnabled(txtGanNen[k], eras);
        }
    });
}

void frmJisya::SetTabStopNengou(bool flag)
{
    // The greying is updated first, so the enabled state matches the display choice before the tab
    // stops are set.
    SetNengouEnabled();
    const bool seireki = optSeireki->isChecked();
    // Only the chosen one of 西暦 and 和暦 becomes a tab stop. The era boxes become tab stops only in
    // 和暦 mode, while the tax rows follow flag alone.
    setTabStop(optSeireki, seireki && flag);
    setTabStop(optWareki, !seireki && flag);
    for (std::size_t k = 0; k < 2; ++k) {
        setTabStop(txtNengou[k], !seireki && flag);
        setTabStop(txtGanNen[k], !seireki && flag);
    }
    for (std::size_t k = 0; k < 3; ++k)
        for (QWidget *box : {txtZeiNen[k], TxtZeiTuki[k], txtZeiRitu[k]})
            setTabStop(box, flag);
    setGroupTabStop(grpZeiMarume, flag);
    DoEvents();
}
