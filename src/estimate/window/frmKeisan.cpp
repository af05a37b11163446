/*
 * Builds and runs the calculation-row dialog, with its controls placed at fixed twip positions
 * that ReSize and showPanel move, hide and resize for the kind's layout mode and for the
 * registration panel. The word list lives in m_words: the panel's buttons edit it, showWords
 * refills the list box from it, and the panel's OK or cancel either writes it to the kind's file
 * or reloads it from there. The dialog's OK stores the check boxes in Kankyo for the kind and
 * hands the chosen level, word, line, column and rate to SetKeisanRow. ShowKeisan wraps the
 * dialog, marking the grid's row before it opens and restoring the grid's column, split and colour
 * afterwards.
 */
#include "estimate/window/frmKeisan.h"

#include "core/mdlKankyo.h"
#include "core/shared/ErrorMsg.h"
#include "core/shared/MdlGenral.h"
#include "estimate/calc/KeisanDialog.h"
#include "estimate/calc/mdlKeisan.h"
#include "estimate/calc/mdlMarume.h"
#include "estimate/window/frmDoc.h"
#include "platform/DbGrid.h"
#include "platform/MsgBox.h"
#include "platform/UiSupport.h"
#include "platform/VbColor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace {

// The colour of the row a calculation dialog works on (red 255, green 224, blue 192).
constexpr uint32_t KeisanMarkColour = 0xC0E0FF;

// Widths of the dialog while choosing and while the registration panel is open.
constexpr int ChoosingWidth = 6660;
// The choosing width ends the window where the panel begins (x 6660), so the panel lies outside
// the window as well as being hidden; the registering width reaches past its right edge (6660 +
// 3075 = 9735).
constexpr int RegisteringWidth = 9900;
// The sizes are those of the whole window; the client area lacks the border and caption.
constexpr int BorderTwips = 60;
constexpr int CaptionTwips = 300;

// Only the vertical position changes, and the top is given in twips like the PlaceTwips
// rectangles.
void moveTop(QWidget *widget, int top)
{
    widget->move(widget->x(), TwipsToPixels(top));
}

// Only the height changes, given in twips; the width stays as PlaceTwips set it.
void setHeight(QWidget *widget, int height)
{
    widget->resize(widget->width(), TwipsToPixels(height));
}

QFont minchoFont()
{
    return QFont(QStringLiteral("ＭＳ 明朝"), 9);
}

// The narrow, tall 文字登録 button writes its caption top to bottom.
class VerticalButton : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QStylePainter painter(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        // The style draws only the frame and background; the caption is drawn below, one character
        // per line.
        option.text.clear();
        painter.drawControl(QStyle::CE_PushButton, option);
        const QString caption = text();
        const QFontMetrics metrics(font());
        const int lineHeight = metrics.height();
        // The caption block is centred vertically; for example 4 characters with a line height of
        // 12 in a 97-pixel button start at y = (97 - 48) / 2 = 24.
        int y = (height() - lineHeight * int(caption.size())) / 2;
        painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
        for (QChar c : caption) {
            painter.drawText(QRect(0, y, width(), lineHeight), Qt::AlignCenter, QString(c));
            y += lineHeight;
        }
    }
};

} // namespace

frmKeisan::frmKeisan(QWidget *parent, int16_t level)
    : QDialog(parent, Qt::Tool | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmKeisan"));
    createControls();
    connectControls();
    Form_Load(level);
}

void frmKeisan::createControls()
{
    fraTaisyou = new QGroupBox(QStringLiteral("対象科目"), this);
    PlaceTwips(fraTaisyou, {120, 60, 4095, 1575});
    // Option 0 is fixed as 全体 below; the captions and visibility of options 1 to 3 come from the
    // headings in Form_Load.
    for (int i = 0; i < 4; ++i) {
        optTaisyou[std::size_t(i)] = new QRadioButton(fraTaisyou);
        optTaisyou[std::size_t(i)]->setFont(minchoFont());
        PlaceTwips(optTaisyou[std::size_t(i)], {180, 300 + 300 * i, 3315, 255});
    }
    optTaisyou[0]->setText(QStringLiteral("全体"));

    fraGoukeiOption = new QGroupBox(QStringLiteral("オプション"), this);
    PlaceTwips(fraGoukeiOption, {120, 1740, 3495, 1575});
    chkKaisi = new QCheckBox(QStringLiteral("直前の合計からの計算"), fraGoukeiOption);
    chkUpdate = new QCheckBox(QStringLiteral("入力済の行には文字を転写しない"), fraGoukeiOption);
    chkKamoku = new QCheckBox(QStringLiteral("科目名称を先頭に挿入する"), fraGoukeiOption);
    chkKikaku = new QCheckBox(fraGoukeiOption);
    int top = 300;
    // The boxes are stacked 300 twips apart, at tops 300, 600, 900 and 1200.
    for (QCheckBox *box : {chkKaisi, chkUpdate, chkKamoku, chkKikaku}) {
        PlaceTwips(box, {180, top, 3255, 255});
        top += 300;
    }

    fraLine = new QGroupBox(QStringLiteral("対象行"), this);
    PlaceTwips(fraLine, {120, 3420, 3495, 1095});
    cboLine = new QComboBox(fraLine);
    PlaceTwips(cboLine, {180, 300, 2175, 300});
    cboRitu = new QComboBox(fraLine);
    cboRitu->setEditable(true);
    PlaceTwips(cboRitu, {180, 660, 2175, 300});
    cboKakari = new QComboBox(fraLine);
    // This sits below cboRitu here, but ReSize moves whichever of the two lists is visible to 660,
    // so both share one slot.
    PlaceTwips(cboKakari, {180, 780, 2175, 300});
    Label1 = new QLabel(QStringLiteral("を対象として"), fraLine);
    PlaceTwips(Label1, {2400, 360, 1035, 255});
    Label2 = new QLabel(QStringLiteral("％ で計算"), fraLine);
    PlaceTwips(Label2, {2400, 720, 1035, 255});

    lstKeisan = new QListWidget(this);
    lstKeisan->setFont(minchoFont());
    PlaceTwips(lstKeisan, {4380, 120, 2115, 3120});
    // The filter lets the Delete key remove the picked word (see eventFilter).
    lstKeisan->installEventFilter(this);
    cmdTouroku = new VerticalButton(QStringLiteral("文字登録"), this);
    PlaceTwips(cmdTouroku, {3780, 1800, 435, 1455});
    cmdOk = new QPushButton(QStringLiteral("OK"), this);
    PlaceTwips(cmdOk, {3900, 4200, 1215, 315});
    cmdNo = new QPushButton(QStringLiteral("キャンセル"), this);
    PlaceTwips(cmdNo, {5280, 4200, 1215, 315});

    fraTouroku = new QGroupBox(this);
    PlaceTwips(fraTouroku, {6660, 60, 3075, 3195});
    txtKeisan = new QLineEdit(fraTouroku);
    txtKeisan->setFont(minchoFont());
    PlaceTwips(txtKeisan, {240, 360, 2595, 315});
    cmdInsert = new QPushButton(QStringLiteral("追　加"), fraTouroku);
    PlaceTwips(cmdInsert, {1620, 900, 1215, 315});
    cmdUpdate = new QPushButton(QStringLiteral("変　更"), fraTouroku);
    PlaceTwips(cmdUpdate, {1620, 1440, 1215, 315});
    cmdDel = new QPushButton(QStringLiteral("削　除"), fraTouroku);
    PlaceTwips(cmdDel, {1620, 1920, 1215, 315});
    cmdTourokuOk = new QPushButton(QStringLiteral("ＯＫ"), fraTouroku);
    PlaceTwips(cmdTourokuOk, {240, 2640, 1215, 315});
    cmdTourokuNo = new QPushButton(QStringLiteral("キャンセル"), fraTouroku);
    PlaceTwips(cmdTourokuNo, {1620, 2640, 1215, 315});
    // Only one button of the dialog is the default at a time; the others never take it.
    for (QPushButton *button : findChildren<QPushButton *>())
        button->setAutoDefault(false);
}

void frmKeisan::connectControls()
{
    connect(lstKeisan, &QListWidget::currentRowChanged, this, [this](int row) {
        // m_filling keeps the refill in showWords from picking entries, and a row of -1 (a cleared
        // list) picks nothing.
        if (!m_filling && row >= 0)
            lstKeisan_Click(row);
    });
    connect(lstKeisan, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        // Clicking the row that is already current raises no currentRowChanged, so clicks pick as
        // well; the same row may be picked twice, which only sets the text again.
        lstKeisan_Click(lstKeisan->row(item));
    });
    connect(txtKeisan, &QLineEdit::textEdited, this, &frmKeisan::txtKeisan_Change);
    connect(cmdTouroku, &QPushButton::clicked, this, &frmKeisan::cmdTouroku_Click);
    connect(cmdInsert, &QPushButton::clicked, this, &frmKeisan::cmdInsert_Click);
    connect(cmdUpdate, &QPushButton::clicked, this, &frmKeisan::cmdUpdate_Click);
    connect(cmdDel, &QPushButton::clicked, this, &frmKeisan::cmdDel_Click);
    connect(cmdTourokuOk, &QPushButton::clicked, this, &frmKeisan::cmdTourokuOk_Click);
    connect(cmdTourokuNo, &QPushButton::clicked, this, &frmKeisan::cmdTourokuNo_Click);
    connect(cmdOk, &QPushButton::clicked, this, &frmKeisan::cmdOk_Click);
    connect(cmdNo, &QPushButton::clicked, this, &QDialog::reject);
}

void frmKeisan::Form_Load(int16_t level)
{
    for (int i = 1; i <= 3; ++i) {
        const QString &name = OyaKamokuName[std::size_t(i)];
        optTaisyou[std::size_t(i)]->setText(MarumeOptionCaption(name));
        optTaisyou[std::size_t(i)]->setVisible(MarumeOptionShown(name));
    }
    // A level outside 0 to 3 leaves every option unchecked, and cmdOk_Click then reports level 0.
    if (level >= 0 && level <= 3)
        optTaisyou[std::size_t(level)]->setChecked(true);
    // This must run before showPanel, because ReSize sets m_heightTwips, which setWidthTwips
    // reads.
    setOptions(KeisanKind);
    showPanel(false);
    LoadKeisan();
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void frmKeisan::setOptions(int16_t kind)
{
    const KeisanKindSetup setup = KeisanSetupOf(kind);
    // Kinds 1 to CalcKindCount map to slots 0 and up (kind 3 to slot 2); any other kind falls back
    // to slot 0.
    const std::size_t k = std::size_t(kind >= 1 && kind <= CalcKindCount ? kind - 1 : 0);
    chkKaisi->setChecked(Kankyo.Kaisi[k]);
    chkUpdate->setChecked(Kankyo.Update[k]);
    chkKamoku->setChecked(Kankyo.Kamoku[k]);
    chkKikaku->setChecked(Kankyo.Kikaku[k]);
    setWindowTitle(setup.caption);
    fraTouroku->setTitle(setup.tourokuCaption);
    chkKikaku->setText(setup.kikakuCaption);
    // A disabled option is also unchecked, so cmdOk_Click stores false for it in Kankyo.
    if (!setup.kaisiEnabled) {
        chkKaisi->setChecked(false);
        chkKaisi->setEnabled(false);
    }
    if (!setup.kikakuEnabled) {
        chkKikaku->setChecked(false);
        chkKikaku->setEnabled(false);
    }
    ReSize(setup.layout);
}

void frmKeisan::ReSize(int16_t Mode)
{
    m_mode = Mode;
    // Mode 0 hides the line frame and pulls the options and OK buttons up: the window is 4080
    // twips high instead of 4920, and the panel 3350 instead of 4455.
    const bool plain = Mode == 0;
    setHeight(fraTouroku, plain ? 3350 : 4455);
    moveTop(cmdTourokuOk, plain ? 2640 : 3780);
    moveTop(cmdTourokuNo, plain ? 2640 : 3780);
    fraLine->setVisible(!plain);
    moveTop(fraLine, plain ? 3240 : 1740);
    setHeight(lstKeisan, plain ? 3120 : 3840);
    m_heightTwips = plain ? 4080 : 4920;
    moveTop(cmdOk, plain ? 3360 : 4200);
    moveTop(cmdNo, plain ? 3360 : 4200);
    moveTop(fraGoukeiOption, plain ? 1740 : 2940);
    cboRitu->setVisible(Mode == 1);
    cboKakari->setVisible(Mode == 2);
    if (Mode == 1) {
        moveTop(cboRitu, 660);
        cboRitu->clear();
        cboRitu->addItems(KeisanRituEntries());
        cboRitu->setCurrentText(KeisanRituDefault);
    } else if (Mode == 2) {
        moveTop(cboKakari, 660);
        cboKakari->clear();
        cboKakari->addItems(KeisanKakariEntries());
        cboKakari->setCurrentIndex(0);
    }
    // The line list is filled only when its frame shows; in mode 0 cmdOk_Click passes -1 instead
    // of its index.
    if (!plain) {
        cboLine->clear();
        cboLine->addItems(KeisanLineEntries());
        cboLine->setCurrentIndex(0);
    }
    // The width follows the panel's current visibility, so a resize leaves the panel open or
    // closed as it was.
    setWidthTwips(fraTouroku->isVisible() ? RegisteringWidth : ChoosingWidth);
}

void frmKeisan::setWidthTwips(int twips)
{
    // For example, mode 0 with the panel closed gives a client area of TwipsToPixels(6600) by
    // TwipsToPixels(3780).
    setFixedSize(TwipsToPixels(twips - BorderTwips), TwipsToPixels(m_heightTwips - CaptionTwips));
}

void frmKeisan::SetTabStop(bool TabFlg)
{
    // True takes the panel's edit controls out of the tab order (click focus only); false puts
    // them back.
    const Qt::FocusPolicy policy = TabFlg ? Qt::ClickFocus : Qt::StrongFocus;
    for (QWidget *control : {static_cast<QWidget *>(txtKeisan), static_cast<QWidget *>(cmdInsert),
                             static_cast<QWidget *>(cmdUpdate), static_cast<QWidget *>(cmdDel)})
        control->setFocusPolicy(policy);
}

void frmKeisan::showPanel(bool shown)
{
    fraTouroku->setVisible(shown);
    if (shown)
        fraTouroku->raise();
    else
        fraTouroku->lower();
    setWidthTwips(shown ? RegisteringWidth : ChoosingWidth);
    // While the panel is open, Enter changes the picked word, and the dialog's OK, cancel and 文字登録
    // are disabled, so only the panel's own OK or cancel ends editing.
    cmdUpdate->setDefault(shown);
    cmdOk->setDefault(!shown);
    cmdOk->setEnabled(!shown);
    cmdNo->setEnabled(!shown);
    cmdTouroku->setEnabled(!shown);
    SetTabStop(!shown);
}

// ---- The word list ------------------------------------------------------------------------------------

void frmKeisan::LoadKeisan()
{
    // The list is rebuilt from the kind's file, dropping unsaved edits; an empty file leaves
    // nothing picked and the list box without a current row.
    m_words = KeisanWordList(::LoadKeisan(KeisanKind));
    if (!m_words.words().isEmpty())
        m_words.pick(0);
    showWords(m_words.words().isEmpty() ? -1 : 0);
    txtKeisan->setText(m_words.text());
}

void frmKeisan::SaveKeisan()
{
    ::SaveKeisan(KeisanKind, m_words.words());
}

void frmKeisan::showWords(int chosen)
{
    // The flag stays set while clear and setCurrentRow raise currentRowChanged, so the refill does
    // not change what is picked.
    m_filling = true;
    lstKeisan->clear();
    lstKeisan->addItems(m_words.words());
    lstKeisan->setCurrentRow(chosen);
    m_filling = false;
}

void frmKeisan::lstKeisan_Click(int index)
{
    m_words.pick(index);
    txtKeisan->setText(m_words.text());
}

void frmKeisan::txtKeisan_Change(const QString &text)
{
    // A record holds 126 bytes of a word: the box takes no more.
    m_words.setText(text);
    // When the list shortened the text, the box is reset to the stored text; setText raises no
    // textEdited, so this does not recurse.
    if (m_words.text() != text)
        txtKeisan->setText(m_words.text());
}

void frmKeisan::tell(KeisanWordList::Result result)
{
    // Done and any other result show no message.
    if (result == KeisanWordList::Result::SameName)
        MsgBox(KeisanSameNameMessage, Vb::OKOnly, windowTitle());
    else if (result == KeisanWordList::Result::NoneChosen)
        MsgBox(KeisanNoneChosenMessage, Vb::OKOnly, windowTitle());
}

void frmKeisan::cmdTouroku_Click()
{
    showPanel(true);
}

void frmKeisan::cmdInsert_Click()
{
    const KeisanWordList::Result result = m_words.insert();
    tell(result);
    if (result == KeisanWordList::Result::Done) {
        // After an insert nothing is chosen, so the text box is emptied to match.
        showWords(-1);
        txtKeisan->clear();
    }
}

void frmKeisan::cmdUpdate_Click()
{
    // This is taken before update(), so the branch below knows whether the word replaced an entry
    // or was appended.
    const int picked = m_words.picked();
    const KeisanWordList::Result result = m_words.update();
    tell(result);
    if (result != KeisanWordList::Result::Done)
        return;
    if (picked < 0) {
        // With no entry picked the word was appended.
        showWords(-1);
        txtKeisan->clear();
    } else {
        // The edited entry stays chosen and its text stays in the box.
        showWords(picked);
    }
}

void frmKeisan::cmdDel_Click()
{
    const KeisanWordList::Result result = m_words.remove();
    tell(result);
    if (result == KeisanWordList::Result::Done) {
        showWords(-1);
        txtKeisan->clear();
    }
}

void frmKeisan::cmdTourokuOk_Click()
{
    // The list is written to the file before the panel closes; clearing the text means the next
    // opening of the panel starts empty.
    SaveKeisan();
    showPanel(false);
    m_words.clearText();
    txtKeisan->clear();
}

void frmKeisan::cmdTourokuNo_Click()
{
    // Reloading from the file discards every insertion, change and removal made since the file was
    // last written.
    LoadKeisan();
    showPanel(false);
    m_words.clearText();
    txtKeisan->clear();
}

bool frmKeisan::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lstKeisan && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
        // Delete in the list box acts like the 削除 button on the picked word, and the key press is
        // consumed.
        cmdDel_Click();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// ---- OK ---------------------------------------------------------------------------------------------------

QString frmKeisan::chosenWord() const
{
    const QListWidgetItem *item = lstKeisan->currentItem();
    // A current row that is not selected counts as none, so the row gets an empty word.
    return item && item->isSelected() ? item->text() : QString();
}

void frmKeisan::cmdOk_Click()
{
    SaveKeisan();
    // The same slot mapping as in setOptions, so the options go back to the slots they were read
    // from.
    const std::size_t k = std::size_t(KeisanKind >= 1 && KeisanKind <= CalcKindCount ? KeisanKind - 1 : 0);
    Kankyo.Kaisi[k] = chkKaisi->isChecked();
    Kankyo.Update[k] = chkUpdate->isChecked();
    Kankyo.Kamoku[k] = chkKamoku->isChecked();
    Kankyo.Kikaku[k] = chkKikaku->isChecked();
    int16_t level = 0;
    // The last checked option wins, and 0 is used when none is checked.
    for (int16_t i = 0; i < 4; ++i)
        if (optTaisyou[std::size_t(i)]->isChecked())
            level = i;
    const QString word = chosenWord();
    // -1 marks no line in mode 0; a column is passed only in mode 2.
    const int16_t line = m_mode == 0 ? -1 : int16_t(cboLine->currentIndex());
    const int16_t column = m_mode == 2 ? int16_t(cboKakari->currentIndex()) : -1;
    // The rate text is read in every mode, including when its list is hidden.
    const QString rate = cboRitu->currentText();
    // The row is written with the dialog closed; one the disk refused changed nothing, and the
    // dialog ends as cancelled.
    accept();
    // exec() returns only after this slot ends, so setResult here still changes the code that
    // ShowKeisan sees.
    if (!SetKeisanRow(level, word, line, column, rate))
        setResult(QDialog::Rejected);
}

// ---- The command ------------------------------------------------------------------------------------------

bool ShowKeisan(frmDoc *doc, int16_t kind)
{
    DbGrid *grid = doc->tdbgrdMitu;
    doc->ClearGridSelection();
    // Saved before the steps move them, so the restore below can put them back.
    const int column = grid->col();
    const int split = grid->currentSplit();
    ErrorFlow flow;
    flow.step([&] {
        // The last split and its first column are made current while the dialog is open.
        grid->setCurrentSplit(grid->splitCount() - 1);
        grid->setCol(0);
        grid->setSelectedBackColor(KeisanMarkColour);
        // The row the dialog writes shows in that colour while it is open.
        if (grid->row() >= 0)
            if (const GridBookmark current = grid->bookmark())
                grid->addSelected(*current);
    });
    // Without the headings read the dialog does not open: its row takes their names.
    const std::optional<int16_t> level = OyaKamokuStep(flow, kind);
    // Set after the headings are read and before the dialog is built, because Form_Load and
    // LoadKeisan read the kind from it.
    KeisanKind = kind;
    int result = QDialog::Rejected;
    // Without a level the result stays Rejected, and the restore still runs.
    if (level) {
        frmKeisan dialog(doc->window(), *level);
        result = dialog.exec();
    }
    // The restore runs in its own ErrorFlow, also when the dialog did not open.
    ErrorFlow after;
    after.step([&] {
        doc->ClearGridSelection();
        grid->setCol(column);
        grid->setCurrentSplit(split);
        grid->setSelectedBackColor(VbColor::Highlight);
        grid->setFocus();
    });
    return result == QDialog::Accepted;
}
