// Page 4 ("計算設定") of the settings dialog: rounding, simulation level, indentation,
// recalculation timing, automatic saving and the move after a transfer. A spin box is a
// vertical scroll bar whose up arrow increases the value, shown in the white label beside it.
#include "core/window/frmJisya.h"

#include "core/window/frmJisyaLayout.h"
#include "core/mdlKankyo.h"
#include "core/shared/ErrorMsg.h"
#include "platform/VbColor.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QScrollBar>
#include <QSlider>
#include <QTabWidget>

using namespace JisyaLayout;

namespace {
QButtonGroup *groupOf(QObject *owner, const std::vector<QRadioButton *> &buttons)
{
    // The group is owned by `owner` and is exclusive by default. Ids follow the order of
    // `buttons`, so `checkedId` equals the array index (0, 1, 2 for the `optComp` buttons).
    auto *group = new QButtonGroup(owner);
    int id = 0;
    for (QRadioButton *button : buttons)
        group->addButton(button, id++);
    return group;
}

void setChosenTabStop(QButtonGroup *group, bool flag)
{
    // With `flag` set, only the checked button keeps a tab stop, so Tab enters the group once, on
    // its chosen option. A group with nothing checked gets no tab stop at all, and a false `flag`
    // clears every button.
    for (QAbstractButton *button : group->buttons())
        setTabStop(button, flag && button->isChecked());
}

QLabel *valueLabel(QWidget *parent, const QString &name, int left, int top)
{
    // Every value box has the same 540 × 285 twips size.
    QLabel *value = label(parent, QString(), left, top, 540, 285);
    value->setObjectName(name);
    value->setFrameShape(QFrame::Box);
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Without auto-fill the label would not paint the `Window` colour that `setLabelEnabled` sets.
    value->setAutoFillBackground(true);
    return value;
}

// A spin box's scroll bar runs from −maximum at its top to 0 at its bottom and holds the value
// negated, so that its upper end is the maximum and its up arrow (and the Up key) count up.
QScrollBar *spin(QWidget *parent, const QString &name, int maximum, int left, int top)
{
    auto *bar = new QScrollBar(Qt::Vertical, parent);
    bar->setObjectName(name);
    // For example, a maximum of 100 gives the range −100..0. A value of 5 is held as −5, and the
    // up arrow moves toward −100, raising the shown value.
    bar->setRange(-maximum, 0);
    bar->setSingleStep(1);
    // A click in the trough moves one unit, the same as an arrow.
    bar->setPageStep(1);
    // Starts 30 twips above the label's top and is 60 twips taller than the label, so it straddles
    // the value box beside it.
    PlaceTwips(bar, {left, top - 30, 255, 345});
    return bar;
}

// A value label greyed with the inactive-border colour, or enabled on the window colour.
void setLabelEnabled(QLabel *value, bool enabled)
{
    value->setEnabled(enabled);
    QPalette palette = value->palette();
    const QColor back = VbColor::toQColor(enabled ? VbColor::WindowBackground : VbColor::InactiveBorder);
    // The colour is set for all three colour groups, so the box keeps it while the window is
    // inactive and also when the label is disabled.
    palette.setColor(QPalette::Active, QPalette::Window, back);
    palette.setColor(QPalette::Inactive, QPalette::Window, back);
    palette.setColor(QPalette::Disabled, QPalette::Window, back);
    value->setPalette(palette);
}

int spinValue(const QScrollBar *bar)
{
    return -bar->value();
}

void setSpinValue(QScrollBar *bar, int value)
{
    bar->setValue(-value);
}

int chosenIndex(QButtonGroup *group)
{
    // Gives −1 when no button is checked.
    return group->checkedId();
}
}

void frmJisya::createPage4()
{
    // Sizes and places below are in twips. Qt chains keyboard focus in creation order, so moving a
    // block of controls also changes the Tab order.
    QWidget *p = page[4];

    fraMarume = frame(p, QStringLiteral("fraMarume"), QStringLiteral("丸め方法"), 90, 60, 3120, 1140);
    const std::array<const char *, 3> marume{"端数 切り捨て", "端数 四捨五入", "端数 切り上げ"};
    for (std::size_t i = 0; i < 3; ++i)
        optMarume[i] = option(fraMarume, QStringLiteral("optMarume%1").arg(i), QString::fromUtf8(marume[i]), 240,
                              270 + 270 * int(i), 2700);
    // Id 0 is 切り捨て, 1 is 四捨五入 and 2 is 切り上げ.
    grpMarume = groupOf(this, {optMarume[0], optMarume[1], optMarume[2]});

    fraSimi = frame(p, QStringLiteral("Frame1_1"), QStringLiteral("シミュレーション設定"), 90, 1260, 3120, 900);
    const QFont pGothic(QStringLiteral("ＭＳ Ｐゴシック"), 11);
    auto simiLabel = [&](const QString &caption, const QString &tip, int left) {
        QLabel *text = label(fraSimi, caption, left, 360, 960, 360);
        QFont font = pGothic;
        // The captions use 11.25 pt, not the 11 pt of the base font.
        font.setPointSizeF(11.25);
        text->setFont(font);
        text->setFrameShape(QFrame::Box);
        text->setAlignment(Qt::AlignCenter);
        text->setToolTip(tip);
        return text;
    };
    lblSeikaku = simiLabel(QStringLiteral("正確優先"), QStringLiteral("こちら側につまみを近づけると正確な計算を行います"), 120);
    lblMarumeYuusen =
        simiLabel(QStringLiteral("丸め優先"), QStringLiteral("こちら側につまみを近づけると端数が少なくなくなります"), 2040);
    sldSimi = new QSlider(Qt::Horizontal, fraSimi);
    sldSimi->setObjectName(QStringLiteral("sldSimi"));
    // The slider position is `Kankyo.SimulationLevel` itself, from 0 to 7, with no conversion
    // either way.
    sldSimi->setRange(0, 7);
    // A click in the groove moves a single notch.
    sldSimi->setPageStep(1);
    sldSimi->setTickPosition(QSlider::TicksBelow);
    sldSimi->setTickInterval(1);
    PlaceTwips(sldSimi, {1095, 300, 930, 480});

    fraComp = frame(p, QStringLiteral("Frame3"), QStringLiteral("計算方法 "), 90, 2220, 3120, 1500);
    const std::array<const char *, 3> comp{"常に計算", "入力がない場合計算", "「再計算」をした場合に計算"};
    for (std::size_t i = 0; i < 3; ++i)
        optComp[i] = option(fraComp, QStringLiteral("optComp%1").arg(i), QString::fromUtf8(comp[i]), 240,
                            270 + 270 * int(i), 2820);
    // The ids of this group become `Kankyo.KeisanTiming` directly when the settings are read back.
    grpComp = groupOf(this, {optComp[0], optComp[1], optComp[2]});
    lblComp = valueLabel(fraComp, QStringLiteral("lblComp"), 480, 1110);
    // The lag counts in the unit of the label beside it, so the maximum of 100 reads as 10
    // seconds.
    vscrComp = spin(fraComp, QStringLiteral("vscrComp"), 100, 1050, 1110);
    label(fraComp, QStringLiteral("/ 10 秒"), 1380, 1110, 1200);

    fraMove = frame(p, QStringLiteral("Frame6"), QStringLiteral("転写後の移動位置"), 90, 3840, 3120, 780);
    // The box is created empty. When the stored `TensyaMove` is outside its items, loading leaves
    // it with no selection.
    cboMove = new QComboBox(fraMove);
    cboMove->setObjectName(QStringLiteral("cboMove"));
    PlaceTwips(cboMove, {240, 300, 2700, 330});

    fraIndent = frame(p, QStringLiteral("fraIndent"), QStringLiteral("インデントの設定"), 3300, 60, 3120, 2400);
    optIndent[0] = option(fraIndent, QStringLiteral("optIndent0"), QStringLiteral("インデントしない"), 240, 270, 2700);
    optIndent[1] = option(fraIndent, QStringLiteral("optIndent1"), QStringLiteral("インデントする"), 240, 540, 2700);
    grpIndent = groupOf(this, {optIndent[0], optIndent[1]});
    const std::array<const char *, 4> levels{"大科目", "中科目", "小科目", "部　材"};
    for (std::size_t i = 0; i < 4; ++i) {
        // The four level rows are 360 twips apart: 900, 1260, 1620 and 1980.
        const int top = 900 + 360 * int(i);
        lblIndentm[i] = label(fraIndent, QString::fromUtf8(levels[i]), 360, top, 780, 285);
        lblIndent[i] = valueLabel(fraIndent, QStringLiteral("lblIndent%1").arg(i), 1200, top);
        // Each indent is 0 to 10 characters.
        vscrIndent[i] = spin(fraIndent, QStringLiteral("vscrIndent%1").arg(i), 10, 1770, top);
        label(fraIndent, QStringLiteral("文字"), 2100, top, 720, 285);
    }

    fraSave = frame(p, QStringLiteral("fraSave"), QStringLiteral("自動保存"), 3300, 2520, 3120, 1200);
    optAutoSave[0] = option(fraSave, QStringLiteral("optAutoSave0"), QStringLiteral("自動保存しない"), 240, 270, 2700);
    optAutoSave[1] = option(fraSave, QStringLiteral("optAutoSave1"), QStringLiteral("自動保存"), 240, 540, 2700);
    grpAutoSave = groupOf(this, {optAutoSave[0], optAutoSave[1]});
    lblAutoSave = valueLabel(fraSave, QStringLiteral("lblAutoSave"), 480, 840);
    // The autosave interval is 0 to 120 minutes.
    vscrAutoSave = spin(fraSave, QStringLiteral("vscrAutoSave"), 120, 1050, 840);
    label(fraSave, QStringLiteral("分間隔"), 1380, 840, 1200);

    for (QButtonGroup *group : {grpAutoSave, grpComp, grpIndent})
        connect(group, &QButtonGroup::idToggled, this, [this](int, bool checked) {
            // `idToggled` also fires for the button being unchecked. Only the checked half is
            // handled, so each change of choice runs the update once.
            if (!checked)
                return;
            SetLabelEnabled();
            // Tab stops are recomputed only while page 4 is the shown tab.
            if (sstJisya->currentIndex() == 4)
                SetTabStopKeisan(true);
        });
    // The rounding group has no value label, so only its tab stop follows the choice. This handler
    // runs on both halves of a toggle.
    connect(grpMarume, &QButtonGroup::idToggled, this, [this] {
        if (sstJisya->currentIndex() == 4)
            setChosenTabStop(grpMarume, true);
    });
    // The scroll bars report the negated value; each lambda negates it back before calling the
    // handler.
    connect(vscrAutoSave, &QScrollBar::valueChanged, this, [this](int negated) { vscrAutoSave_Change(-negated); });
    connect(vscrComp, &QScrollBar::valueChanged, this, [this](int negated) { vscrComp_Change(-negated); });
    for (std::size_t i = 0; i < 4; ++i)
        connect(vscrIndent[i], &QScrollBar::valueChanged, this,
                [this, i](int negated) { vscrIndent_Change(int(i), -negated); });
}

void frmJisya::SetJisyaDataToTxtKeisanFirst()
{
    // The label is set directly because `valueChanged` does not fire when the value is unchanged,
    // such as 0 on a fresh bar.
    lblAutoSave->setText(QString::number(Jisya.AutoSaveTime));
    // The spin is set before the option: moving it can check `optAutoSave[1]`, and the next line
    // then puts back the stored choice.
    setSpinValue(vscrAutoSave, Jisya.AutoSaveTime);
    optAutoSave[Jisya.AutoSave ? 1 : 0]->setChecked(true);
    for (std::size_t i = 0; i < 4; ++i) {
        lblIndent[i]->setText(QString::number(Kankyo.IndentLen[i]));
        // The spins are set before `optIndent` for the same reason, since `vscrIndent_Change` can
        // switch indentation on.
        setSpinValue(vscrIndent[i], Kankyo.IndentLen[i]);
    }
    optIndent[Kankyo.Indent ? 1 : 0]->setChecked(true);
    // A stored value outside the box's items selects −1, meaning no entry.
    cboMove->setCurrentIndex(Kankyo.TensyaMove >= 0 && Kankyo.TensyaMove < cboMove->count() ? Kankyo.TensyaMove : -1);
}

void frmJisya::SetJisyaDataToTxtKeisanLast()
{
    sldSimi->setValue(Kankyo.SimulationLevel);
    lblComp->setText(QString::number(Kankyo.KeisanLag));
    // The spin comes before the option because `vscrComp_Change` always checks `optComp[1]`.
    setSpinValue(vscrComp, Kankyo.KeisanLag);
    // A stored timing outside 0..2 checks nothing here. The button already checked, possibly
    // `optComp[1]` from the spin change, stays checked.
    if (Kankyo.KeisanTiming >= 0 && Kankyo.KeisanTiming < 3)
        optComp[std::size_t(Kankyo.KeisanTiming)]->setChecked(true);
}

void frmJisya::SetTxtToJisyaDataKeisanFirst()
{
    Jisya.AutoSave = optAutoSave[1]->isChecked();
    // The value is read from the scroll bar, not the label, and narrowed to `int16_t`. The ranges
    // above, at most 120, fit easily.
    Jisya.AutoSaveTime = int16_t(spinValue(vscrAutoSave));
    Kankyo.Indent = optIndent[1]->isChecked();
    for (std::size_t i = 0; i < 4; ++i)
        Kankyo.IndentLen[i] = int16_t(spinValue(vscrIndent[i]));
    // No selection in the box stores −1.
    Kankyo.TensyaMove = int16_t(cboMove->currentIndex());
}

void frmJisya::SetTxtToJisyaDataKeisanLast()
{
    Kankyo.SimulationLevel = int16_t(sldSimi->value());
    // When no option is checked, the stored timing is left as it was.
    if (chosenIndex(grpComp) >= 0)
        Kankyo.KeisanTiming = int16_t(chosenIndex(grpComp));
    Kankyo.KeisanLag = int16_t(spinValue(vscrComp));
}

void frmJisya::vscrAutoSave_Change(int value)
{
    // Moving the interval switches autosave on. Checking the button also runs the group handler,
    // which ungreys the label.
    if (optAutoSave[0]->isChecked())
        optAutoSave[1]->setChecked(true);
    lblAutoSave->setText(QString::number(value));
}

void frmJisya::vscrComp_Change(int value)
{
    lblComp->setText(QString::number(value));
    // Any change of the lag selects the second option, the one whose tab stop goes with `vscrComp`
    // in `SetTabStopKeisan`.
    optComp[1]->setChecked(true);
}

void frmJisya::vscrIndent_Change(int index, int value)
{
    // Changing an indent switches indentation on, the same way the autosave spin does.
    if (optIndent[0]->isChecked())
        optIndent[1]->setChecked(true);
    lblIndent[std::size_t(index)]->setText(QString::number(value));
}

void frmJisya::SetLabelEnabled()
{
    ErrorFlow flow;
    flow.step([&] {
        // A box is greyed only while the first option of its group is checked. `lblComp` therefore
        // stays enabled under both the second and the third option.
        setLabelEnabled(lblAutoSave, !optAutoSave[0]->isChecked());
        setLabelEnabled(lblComp, !optComp[0]->isChecked());
        for (QLabel *value : lblIndent)
            setLabelEnabled(value, !optIndent[0]->isChecked());
    });
}

void frmJisya::SetTabStopKeisan(bool flag)
{
    // A false `flag` clears every control listed here. A true `flag` gives the groups a stop on
    // their chosen button only.
    setChosenTabStop(grpMarume, flag);
    setTabStop(sldSimi, flag);
    setChosenTabStop(grpIndent, flag);
    for (QScrollBar *bar : vscrIndent)
        setTabStop(bar, flag && optIndent[1]->isChecked());
    // 「再計算」をした場合に計算 keeps its own tab stop.
    setTabStop(optComp[0], flag && optComp[0]->isChecked());
    setTabStop(optComp[1], flag && optComp[1]->isChecked());
    // The lag spin gets a stop only while the second option is chosen.
    setTabStop(vscrComp, flag && optComp[1]->isChecked());
    setChosenTabStop(grpAutoSave, flag);
    // The interval spin is reachable only while autosave is on.
    setTabStop(vscrAutoSave, flag && optAutoSave[1]->isChecked());
    setTabStop(cboMove, flag);
}
