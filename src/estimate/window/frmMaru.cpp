/*
 * Runs the 金額丸め dialog, which chooses the level to round (全体 or an enclosing heading), how
 * fractions are rounded and, for each list, the unit-price rounding position. It is laid out with
 * Qt layouts and fixed at the size they ask for once built. Form_Load sets the rounding method
 * from Jisya.HasuuMarume and the lists from DefaultMarumePicks. OK turns the list indices into a
 * position string with MarumePositions and passes it, with the level and method, to MarumeTanka.
 * ShowMarume finds the level first and opens the dialog only when one is found.
 */
#include "estimate/window/frmMaru.h"

#include "core/mdlKankyo.h"
#include "core/shared/ErrorMsg.h"
#include "estimate/calc/KeisanRules.h"
#include "estimate/calc/mdlKeisan.h"
#include "estimate/calc/mdlMarume.h"
#include "estimate/window/frmDoc.h"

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

// The loops below index the dialog's lists up to MarumeListCount, so the two counts must agree.
static_assert(frmMaru::ListCount == MarumeListCount);

// "一万の位で丸め" and "十万の位で丸め" (characters; each list reserves room for them and more).
constexpr int LongestEntryLength = 7;

template <std::size_t N>
QGroupBox *optionFrame(QWidget *parent, const QString &caption, std::array<QRadioButton *, N> &options)
{
    auto *frame = new QGroupBox(caption, parent);
    auto *column = new QVBoxLayout(frame);
    for (QRadioButton *&option : options) {
        option = new QRadioButton(frame);
        column->addWidget(option);
    }
    // The stretch keeps the options at the top when the frame is taller than they need.
    column->addStretch();
    return frame;
}

// The index of the chosen option, 0 when none is chosen.
template <std::size_t N>
int16_t chosenIndex(const std::array<QRadioButton *, N> &options)
{
    for (std::size_t i = 0; i < N; ++i)
        if (options[i]->isChecked())
            return int16_t(i);
    // A dialog left with nothing checked therefore reports the first option.
    return 0;
}

} // namespace

frmMaru::frmMaru(QWidget *parent, int16_t level)
    : QDialog(parent, Qt::Tool | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmMaru"));
    setWindowTitle(QStringLiteral("金額丸め"));
    createControls();
    Form_Load();
    // Options 1 to 3 are captioned from the headings and hidden when MarumeOptionShown says so; a
    // level outside 0 to 3 checks none.
    for (int i = 1; i <= 3; ++i) {
        const QString &name = OyaKamokuName[std::size_t(i)];
        optTaisyou[std::size_t(i)]->setText(MarumeOptionCaption(name));
        optTaisyou[std::size_t(i)]->setVisible(MarumeOptionShown(name));
    }
    if (level >= 0 && level <= 3)
        optTaisyou[std::size_t(level)]->setChecked(true);
    // The dialog is fixed at the layout's preferred size, and adjustSize applies that size before
    // it is centred below.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    adjustSize();
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void frmMaru::createControls()
{
    fraTaisyou = optionFrame(this, QStringLiteral("対象科目"), optTaisyou);
    optTaisyou[0]->setText(QStringLiteral("全体"));
    fraMarume = optionFrame(this, QStringLiteral("丸め方法"), optMarume);
    optMarume[0]->setText(QStringLiteral("端数 切り捨て"));
    optMarume[1]->setText(QStringLiteral("端数 四捨五入"));
    optMarume[2]->setText(QStringLiteral("端数 切り上げ"));

    Frame1 = new QGroupBox(QStringLiteral("単価の丸め位置"), this);
    auto *lists = new QGridLayout(Frame1);
    for (int j = 0; j < MarumeListCount; ++j) {
        lblMarume[std::size_t(j)] = new QLabel(MarumeListLabels()[std::size_t(j)], Frame1);
        cboMarume[std::size_t(j)] = new QComboBox(Frame1);
        // Every list as wide as the longest entry of all, so that the column lines up.
        cboMarume[std::size_t(j)]->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        cboMarume[std::size_t(j)]->setMinimumContentsLength(LongestEntryLength + 2);
        lists->addWidget(lblMarume[std::size_t(j)], j, 0);
        lists->addWidget(cboMarume[std::size_t(j)], j, 1);
    }

    cmdOk = new QPushButton(QStringLiteral("OK"), this);
    // Enter confirms with OK; cancel never takes the default.
    cmdOk->setDefault(true);
    cmdNo = new QPushButton(QStringLiteral("キャンセル"), this);
    cmdNo->setAutoDefault(false);
    connect(cmdOk, &QPushButton::clicked, this, &frmMaru::cmdOk_Click);
    connect(cmdNo, &QPushButton::clicked, this, &QDialog::reject);

    auto *left = new QVBoxLayout;
    left->addWidget(fraTaisyou);
    left->addWidget(fraMarume);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdNo);
    auto *right = new QVBoxLayout;
    right->addWidget(Frame1);
    right->addStretch();
    right->addLayout(buttons);
    auto *whole = new QHBoxLayout(this);
    whole->addLayout(left);
    whole->addLayout(right);
}

void frmMaru::Form_Load()
{
    const int16_t mode = Jisya.HasuuMarume;
    // A stored method outside the three options leaves all of them unchecked, and OK then reports
    // method 0.
    if (mode >= 0 && mode < int16_t(optMarume.size()))
        optMarume[std::size_t(mode)]->setChecked(true);
    const std::array<int, MarumeListCount> picks = DefaultMarumePicks();
    for (int j = 0; j < MarumeListCount; ++j) {
        QComboBox *list = cboMarume[std::size_t(j)];
        list->clear();
        list->addItems(MarumeListEntries(j));
        // Each list starts at its default index from DefaultMarumePicks.
        list->setCurrentIndex(picks[std::size_t(j)]);
    }
}

void frmMaru::cmdOk_Click()
{
    std::array<int, MarumeListCount> picks{};
    for (int j = 0; j < MarumeListCount; ++j)
        picks[std::size_t(j)] = cboMarume[std::size_t(j)]->currentIndex();
    // The indices of all lists are combined into one position string for MarumeTanka.
    const QString positions = MarumePositions(picks);
    const int16_t level = chosenIndex(optTaisyou);
    const int16_t mode = chosenIndex(optMarume);
    // The prices are rounded with the dialog closed; a rounding the disk refused changed
    // nothing, and the dialog ends as cancelled.
    accept();
    if (!MarumeTanka(level, positions, mode))
        setResult(QDialog::Rejected);
}

bool ShowMarume(frmDoc *doc)
{
    // The sections offered are those a 小・合計 row at the current row could total; without
    // them read the dialog does not open (its rounding starts at the section found).
    ErrorFlow flow;
    // Kind 1 is passed, so the levels offered are those a 小・合計 row at the current row would use;
    // with no level found, false is returned without opening the dialog.
    const std::optional<int16_t> level = OyaKamokuStep(flow, 1);
    if (!level)
        return false;
    frmMaru dialog(doc->window(), *level);
    return dialog.exec() == QDialog::Accepted;
}
