/*
 * A modal dialog that edits one detail table's block of the active designer's print form.
 * ShowFrmMeisai takes the table number from FormParam, and Form_Load copies the stored block into
 * m_shown and fills the three tabs from it. Grid edits go straight into m_shown.rows through the
 * UnboundGridModel callbacks, while the boxes, lists and options are read back only by Choice.
 * comOk_Click lets RefusedMeisaiBox check that copy before StoreMeisaiChoice writes it, and then
 * asks the designer hooks to resize and redraw. Only the controls of the tab shown get tab stops,
 * which sstMeisai_Click sets on each tab change.
 */
#include "printform/window/frmMeisai.h"

#include "core/window/MdlGenralUi.h"
#include "core/MdlMain.h"
#include "core/shared/ErrorMsg.h"
#include "platform/DbGrid.h"
#include "platform/DbGridValueList.h"
#include "platform/FontMap.h"
#include "platform/UiSupport.h"
#include "platform/UnboundGridModel.h"
#include "platform/VbColor.h"
#include "platform/VbError.h"
#include "platform/VbRuntime.h"
#include "printform/window/PrnDesignerHooks.h"
#include "printform/PrnDialogRules.h"
#include "printform/window/PrnDialogSupport.h"
#include "printform/window/PrnFormDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QTableView>

namespace {

// Each enumerator is the index of its entry in GridFields and of its grid column in
// createColumnTab, so readCell, writeCell and column() rely on the three lists keeping the same
// order.
enum GridField { NameField, CaptionField, OrderField, WidthField, FontField, SizeField };
const QList<FieldDef> GridFields{{QStringLiteral("Name"), FieldType::Text, 0},
                                 {QStringLiteral("Caption"), FieldType::Text, FontNameChars},
                                 {QStringLiteral("Order"), FieldType::Text, 0},
                                 {QStringLiteral("Width"), FieldType::Text, 0},
                                 {QStringLiteral("Font"), FieldType::Text, FontNameChars},
                                 {QStringLiteral("Size"), FieldType::Text, 0}};

// The sizes run 8 to 12 by one, 14 to 28 by two, then 36, 48 and 72, which makes 16 entries. They
// feed both the heading size list and the grid's size value list.
QStringList HeadingSizes()
{
    QStringList sizes;
    for (int size = 8; size <= 12; ++size)
        sizes << QString::number(size);
    for (int size = 14; size <= 28; size += 2)
        sizes << QString::number(size);
    sizes << QStringLiteral("36") << QStringLiteral("48") << QStringLiteral("72");
    return sizes;
}

QLabel *AddLabel(QWidget *page, const QString &text, int left, int top, int width)
{
    auto *label = new QLabel(text, page);
    // Every label is 300 twips high; the callers give only its place and width.
    PlaceTwips(label, {left, top, width, 300});
    return label;
}

// A box of digits, with one decimal point where the value is a Single.
QLineEdit *AddNumberBox(QWidget *page, const char *name, bool decimals, int left, int top)
{
    auto *box = new QLineEdit(page);
    box->setObjectName(QString::fromLatin1(name));
    box->setAlignment(Qt::AlignRight);
    // Up to four digits, plus an optional point with up to two decimals. "1234.56" passes and
    // "12345" is refused. An empty box also matches, so range and emptiness are left to
    // RefusedMeisaiBox at OK.
    const QString pattern = decimals ? QStringLiteral("\\d{0,4}(\\.\\d{0,2})?") : QStringLiteral("\\d{0,4}");
    box->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), box));
    PlaceTwips(box, {left, top, 900, 330});
    return box;
}

// A sunken label whose background shows a colour; a click on it picks another.
QLabel *AddColourLabel(QWidget *page, const char *name, int left, int top)
{
    auto *label = new QLabel(page);
    label->setObjectName(QString::fromLatin1(name));
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // ShowColour paints the label through its palette's Window role, which shows only when the
    // background is filled.
    label->setAutoFillBackground(true);
    label->setCursor(Qt::PointingHandCursor);
    PlaceTwips(label, {left, top, 900, 300});
    return label;
}

QComboBox *AddList(QWidget *page, const char *name, const QStringList &entries, int left, int top, int width)
{
    auto *list = new QComboBox(page);
    list->setObjectName(QString::fromLatin1(name));
    list->addItems(entries);
    PlaceTwips(list, {left, top, width, 330});
    return list;
}

// A control with a tab stop takes the focus from Tab and a click; without one, from a click only.
void SetTabStop(QWidget *control, bool on)
{
    control->setFocusPolicy(on ? Qt::StrongFocus : Qt::ClickFocus);
}

// Sets each control's focus policy and chains the tab order in list order, so the order in the
// list is the order Tab follows when the stops are on.
void SetTabStops(std::initializer_list<QWidget *> chain, bool on)
{
    QWidget *previous = nullptr;
    for (QWidget *control : chain) {
        SetTabStop(control, on);
        if (previous)
            QWidget::setTabOrder(previous, control);
        previous = control;
    }
}

} // namespace

void ShowFrmMeisai()
{
    const int slot = ActiveDesignerSlot();
    // QString::toInt gives 0 for text that is not a number, so such a FormParam opens table 1. A
    // slot of 0 means no active designer, and n must lie below PrnMeisaiCount.
    const int n = FormParam.trimmed().toInt();
    if (slot == 0 || n < 0 || n >= PrnMeisaiCount)
        return;
    frmMeisai dialog(slot, n);
    dialog.exec();
}

frmMeisai::frmMeisai(int slot, int n, QWidget *parent) : QDialog(parent), m_slot(slot), m_n(n)
{
    setObjectName(QStringLiteral("frmMeisai"));
    // The title counts from one: table 0 shows "明細1入力".
    SetUpFixedDialog(this, QStringLiteral("明細%1入力").arg(n + 1), 8400, 5400);
    SSTab1 = new QTabWidget(this);
    PlaceTwips(SSTab1, {120, 120, 8160, 4620});
    // The tab indices (0 columns, 1 table, 2 other) are what sstMeisai_Click, eventFilter and
    // comOk_Click test.
    for (const QString &caption : {QStringLiteral("列の設定"), QStringLiteral("表の設定"), QStringLiteral("その他の設定")})
        SSTab1->addTab(new QWidget(SSTab1), caption);
    createColumnTab(SSTab1->widget(0));
    createTableTab(SSTab1->widget(1));
    createOtherTab(SSTab1->widget(2));

    auto *comOk = new QPushButton(QStringLiteral("OK"), this);
    comOk->setObjectName(QStringLiteral("comOk"));
    // Neither button is an auto-default, so Enter does not close the dialog; on the table and
    // other tabs the event filter turns Enter into a focus move.
    comOk->setAutoDefault(false);
    PlaceTwips(comOk, {5760, 4860, 1200, 360});
    auto *comNo = new QPushButton(QStringLiteral("キャンセル"), this);
    comNo->setObjectName(QStringLiteral("comNo"));
    comNo->setAutoDefault(false);
    comNo->setShortcut(Qt::Key_Escape);
    PlaceTwips(comNo, {7080, 4860, 1200, 360});
    connect(comOk, &QPushButton::clicked, this, &frmMeisai::comOk_Click);
    connect(comNo, &QPushButton::clicked, this, &QDialog::reject);

    // Connected before Form_Load, but tab 0 is already current and no change signal comes for it,
    // so Form_Load calls sstMeisai_Click(0) itself.
    connect(SSTab1, &QTabWidget::currentChanged, this, &frmMeisai::sstMeisai_Click);
    Form_Load();
    // Enter moves on as Tab does on the table and other-settings tabs.
    for (int tab = 1; tab <= 2; ++tab)
        for (QWidget *control : SSTab1->widget(tab)->findChildren<QWidget *>())
            control->installEventFilter(this);
    CentreOnScreen(this);
}

void frmMeisai::createColumnTab(QWidget *page)
{
    auto *frame = new QGroupBox(QStringLiteral("列の設定"), page);
    PlaceTwips(frame, {120, 60, 7860, 4080});
    tdbgrdMeisai = new DbGrid(frame);
    tdbgrdMeisai->setObjectName(QStringLiteral("tdbgrdMeisai"));
    PlaceTwips(tdbgrdMeisai, {120, 300, 7620, 3660});
    // The model holds no rows of its own. The row count and cells come from m_shown at each read,
    // so replacing m_shown needs a sync() for the grid to see it.
    auto *source = new UnboundGridModel(
        GridFields,
        {.rowCount = [this] { return int(m_shown.rows.size()); },
         .readCell = [this](int64_t row, int field) -> FieldValue {
             const MeisaiGridRow &r = m_shown.rows[size_t(row)];
             switch (field) {
             case NameField: return r.name;
             case CaptionField: return r.caption;
             // Zero shows as an empty cell; 3 shows as "3.0".
             case OrderField: return Format(r.order, u"###.0;###.0;#");
             // Thousands are grouped and zero is empty: 1200 shows as "1,200".
             case WidthField: return Format(r.width, u"#,###;-#,###;#");
             case FontField: return r.font;
             default: return QString::number(r.size);
             }
         },
         .writeCell = [this](int64_t row, int field, const FieldValue &value) {
             MeisaiGridRow &r = m_shown.rows[size_t(row)];
             // A null value is stored as empty text.
             const QString text = value.isNull() ? QString() : value.toString();
             if (field == CaptionField) {
                 r.caption = text;
                 return;
             }
             if (field == FontField) {
                 r.font = text;
                 return;
             }
             // The remaining fields are numeric. MeisaiCellValue checks the text against its
             // column and gives nothing when the text is refused.
             const auto column = field == OrderField   ? MeisaiNumberColumn::Order
                                 : field == WidthField ? MeisaiNumberColumn::Width
                                                       : MeisaiNumberColumn::Size;
             const std::optional<double> number = MeisaiCellValue(column, text);
             // Refused with a beep; the grid keeps the editor open.
             if (!number) {
                 Beep();
                 // The throw leaves the row untouched. The error signal handled below keeps the
                 // grid from showing a message of its own.
                 throw VbError(VbErr::TypeMismatch);
             }
             if (field == OrderField)
                 r.order = *number;
             else if (field == WidthField)
                 r.width = *number;
             else
                 r.size = CInt(*number);
         }},
        this);
    tdbgrdMeisai->setAllowAddNew(false);
    tdbgrdMeisai->setRowSelectors(0, false);
    tdbgrdMeisai->setDataSource(source);
    const struct {
        const char16_t *caption;
        int width, characters;
    } columns[] = {{u"名　称", 1350, 0},   {u"印 刷 名 称", 1650, FontNameChars}, {u"順番", 650, 4},
                   {u"幅(㎜)", 700, 3}, {u"フォント", 1950, 20},             {u"ｻｲｽﾞ", 750, 3}};
    for (int i = 0; i < int(std::size(columns)); ++i) {
        DbGridColumn &c = tdbgrdMeisai->addColumn();
        // Column i is bound to GridFields[i], so this table's rows follow the GridField order.
        c.setDataField(GridFields[i].name);
        c.setCaption(QString::fromUtf16(columns[i].caption));
        c.setWidth(columns[i].width);
        c.setVisible(true);
        if (columns[i].characters > 0)
            c.setDataWidth(columns[i].characters);
    }
    // The name column is shown in the button face colour and locked, so names cannot be changed
    // here.
    tdbgrdMeisai->column(NameField).setBackColor(VbColor::ButtonFace);
    tdbgrdMeisai->column(NameField).setLocked(true);
    // Fonts and sizes are picked from lists (and may still be typed).
    fontList = new DbGridValueList(tdbgrdMeisai, FontField, FontMap::printerFontNames(), 5);
    sizeList = new DbGridValueList(tdbgrdMeisai, SizeField, HeadingSizes(), 5);
    // A refused cell beeps (in the cell check) and says nothing more.
    connect(tdbgrdMeisai, &DbGrid::error, this, [](int, int &response) { response = 0; });
    connect(tdbgrdMeisai, &DbGrid::rowColChange, this, [this] { tdbgrdMeisai_RowColChange(); });
    // A dotted border marks the cell while the grid lacks focus; with focus, the cell shows a
    // floating editor.
    tdbgrdMeisai->setMarqueeStyle(DbGridMarquee::DottedCellBorder);
    connect(tdbgrdMeisai, &DbGrid::gotFocus, this, [this] { tdbgrdMeisai->setMarqueeStyle(DbGridMarquee::FloatingEditor); });
    connect(tdbgrdMeisai, &DbGrid::lostFocus, this, [this] { tdbgrdMeisai->setMarqueeStyle(DbGridMarquee::DottedCellBorder); });
}

void frmMeisai::createTableTab(QWidget *page)
{
    auto *heading = new QGroupBox(QStringLiteral("見出しの設定"), page);
    PlaceTwips(heading, {120, 60, 3840, 2280});
    AddLabel(heading, QStringLiteral("見出し高さ"), 120, 300, 1380);
    // The heading height and row height take decimals (millimetres). The row count at txtMaxRow
    // takes whole numbers only.
    txtMidasiHeight = AddNumberBox(heading, "txtMidasiHeight", true, 1560, 270);
    AddLabel(heading, QStringLiteral("㎜"), 2520, 300, 300);
    AddLabel(heading, QStringLiteral("見出しフォント"), 120, 690, 1380);
    cboFont = AddList(heading, "cboFont", FontMap::printerFontNames(), 1560, 660, 2160);
    cboFont->setEditable(true);
    AddLabel(heading, QStringLiteral("見出しサイズ"), 120, 1080, 1380);
    cboSize = AddList(heading, "cboSize", HeadingSizes(), 1560, 1050, 900);
    // Being editable gives cboSize a line edit, which BoxOf hands to comOk_Click to focus when the
    // heading size is refused.
    cboSize->setEditable(true);
    AddLabel(heading, QStringLiteral("見出し文字色"), 120, 1470, 1380);
    lblForeColor = AddColourLabel(heading, "lblForeColor", 1560, 1440);
    AddLabel(heading, QStringLiteral("見出し背景色"), 120, 1860, 1380);
    lblBackColor = AddColourLabel(heading, "lblBackColor", 1560, 1830);
    // The event filter turns a left-button release on either label into lblColor_Click.
    for (QLabel *label : {lblForeColor, lblBackColor})
        label->installEventFilter(this);

    auto *rows = new QGroupBox(QStringLiteral("明細設定"), page);
    PlaceTwips(rows, {4080, 60, 3840, 1740});
    AddLabel(rows, QStringLiteral("行数"), 120, 300, 1380);
    txtMaxRow = AddNumberBox(rows, "txtMaxRow", false, 1560, 270);
    AddLabel(rows, QStringLiteral("行"), 2520, 300, 300);
    AddLabel(rows, QStringLiteral("行の高さ"), 120, 690, 1380);
    txtRowHeight = AddNumberBox(rows, "txtRowHeight", true, 1560, 660);
    AddLabel(rows, QStringLiteral("㎜"), 2520, 690, 300);
    chkOrikaesi = new QCheckBox(QStringLiteral("折り返して全体を表示する"), rows);
    chkOrikaesi->setObjectName(QStringLiteral("chkOrikaesi"));
    PlaceTwips(chkOrikaesi, {120, 1050, 3600, 300});
    AddLabel(rows, QStringLiteral("（2行まで可能）"), 420, 1350, 2400);

    auto *rules = new QGroupBox(QStringLiteral("線の設定"), page);
    PlaceTwips(rules, {4080, 1860, 3840, 1980});
    const char16_t *ruleCaptions[] = {u"周りの線", u"縦の線", u"見出しの線", u"横線"};
    for (int k = 0; k < 4; ++k) {
        AddLabel(rules, QString::fromUtf16(ruleCaptions[k]), 120, 300 + k * 390, 1380);
        // The four lists are for the outer, vertical, heading and horizontal lines. Each list's
        // index is what m_shown.rules[k] stores.
        cbosen[k] = AddList(rules, "cbosen", RuleEntries(), 1560, 270 + k * 390, 2160);
        cbosen[k]->setObjectName(QStringLiteral("cbosen%1").arg(k));
    }
}

void frmMeisai::createOtherTab(QWidget *page)
{
    // Option pairs by field: カンマ, ピリオド, ゼロ表示, マイナス表示, 値引き行の色.
    const struct {
        const char16_t *first, *second;
        const char *name;
    } pairs[] = {{u"カンマ", u"カンマ無し(線を印刷)", "optKanma"},
                 {u"ピリオド", u"ピリオド無し（線を印刷)", "optTen"},
                 {u"小数点以下ゼロ表示する", u"小数点以下ゼロ表示しない", "optTenVisible"},
                 {u" - で印刷", u"▲ で印刷", "optMinusMoji"},
                 {u"黒で印刷", u"赤で印刷", "optMinusIro"}};
    auto *tenFrame = new QGroupBox(QStringLiteral("小数点印刷"), page);
    PlaceTwips(tenFrame, {120, 60, 3840, 1380});
    auto *kanmaFrame = new QGroupBox(QStringLiteral("カンマ印刷"), page);
    PlaceTwips(kanmaFrame, {120, 1500, 3840, 1380});
    auto *zeroFrame = new QGroupBox(QStringLiteral("小数点以下のゼロ表示"), page);
    PlaceTwips(zeroFrame, {4080, 60, 3840, 1020});
    auto *discountFrame = new QGroupBox(QStringLiteral("値引き行の設定"), page);
    PlaceTwips(discountFrame, {4080, 1140, 3840, 1380});
    // The sign and colour pairs sit in frames of their own inside the discount frame, so that each
    // radio pair is exclusive only within itself.
    auto *signFrame = new QGroupBox(QStringLiteral("表示"), discountFrame);
    PlaceTwips(signFrame, {120, 270, 1740, 990});
    auto *colourFrame = new QGroupBox(QStringLiteral("色"), discountFrame);
    PlaceTwips(colourFrame, {1980, 270, 1740, 990});
    // frames[i] must match pairs[i]. The comma frame comes first here even though the period frame
    // sits above it on the page.
    QGroupBox *frames[] = {kanmaFrame, tenFrame, zeroFrame, signFrame, colourFrame};
    for (int i = 0; i < 5; ++i) {
        // The first three pairs fill full-width frames; the last two share the discount frame and
        // are narrower.
        const int width = i < 3 ? 3600 : 1560;
        firstOption[i] = new QRadioButton(QString::fromUtf16(pairs[i].first), frames[i]);
        firstOption[i]->setObjectName(QStringLiteral("%1_0").arg(QLatin1String(pairs[i].name)));
        PlaceTwips(firstOption[i], {120, 270, width, 300});
        secondOption[i] = new QRadioButton(QString::fromUtf16(pairs[i].second), frames[i]);
        secondOption[i]->setObjectName(QStringLiteral("%1_1").arg(QLatin1String(pairs[i].name)));
        PlaceTwips(secondOption[i], {120, 600, width, 300});
    }
    for (QRadioButton *sign : {firstOption[3], secondOption[3]})
        sign->setFont(DialogFont(QStringLiteral("ＭＳ ゴシック"), sign->font().pointSize()));
    cboKanma = AddList(kanmaFrame, "cboKanma", SeparatorEntries(), 420, 930, 2400);
    cboTen = AddList(tenFrame, "cboTen", SeparatorEntries(), 420, 930, 2400);
    // A separator list is usable only while its "無し" option is checked; toggled fires on both
    // checking and unchecking.
    connect(secondOption[0], &QRadioButton::toggled, cboKanma, &QWidget::setEnabled);
    connect(secondOption[1], &QRadioButton::toggled, cboTen, &QWidget::setEnabled);

    auto *gapFrame = new QGroupBox(QStringLiteral("縦線と文字の間隔"), page);
    PlaceTwips(gapFrame, {4080, 2580, 3840, 780});
    AddLabel(gapFrame, QStringLiteral("文字を"), 120, 330, 720);
    txtMojiKankaku = AddNumberBox(gapFrame, "txtMojiKankaku", true, 900, 300);
    AddLabel(gapFrame, QStringLiteral("%　離す"), 1860, 330, 1200);
}

void frmMeisai::Form_Load()
{
    // m_shown is the single working copy: the grid edits it in place and Choice starts from it.
    m_shown = ReadMeisaiChoice(PrnFormSlots(m_slot), m_n);
    // Makes the grid re-read the row count and cells from the new m_shown.
    tdbgrdMeisai->dataSource()->sync();
    // Editing starts in the width column.
    tdbgrdMeisai->setCol(WidthField);
    txtMaxRow->setText(m_shown.maxRows);
    txtRowHeight->setText(m_shown.rowHeight);
    txtMidasiHeight->setText(m_shown.midasiHeight);
    txtMojiKankaku->setText(m_shown.mojiKankaku);
    cboFont->setCurrentText(m_shown.headingFont);
    cboSize->setCurrentText(m_shown.headingSize);
    for (int k = 0; k < 4; ++k)
        cbosen[k]->setCurrentIndex(m_shown.rules[k]);
    cboKanma->setCurrentIndex(m_shown.kanmaIndex);
    cboTen->setCurrentIndex(m_shown.tenIndex);
    const bool second[] = {m_shown.noKanma, m_shown.noTen, m_shown.hideZeros, m_shown.minusTriangle, m_shown.minusRed};
    for (int i = 0; i < 5; ++i)
        (second[i] ? secondOption[i] : firstOption[i])->setChecked(true);
    // Set here as well, because checking the first option never toggles the second, and the list
    // would otherwise stay enabled.
    cboKanma->setEnabled(m_shown.noKanma);
    cboTen->setEnabled(m_shown.noTen);
    chkOrikaesi->setChecked(m_shown.orikaesi);
    ShowColour(lblForeColor, m_shown.foreColor);
    ShowColour(lblBackColor, m_shown.backColor);
    // Sets the input method for the starting column, since no row/column change has fired yet.
    tdbgrdMeisai_RowColChange();
    sstMeisai_Click(0);
}

void frmMeisai::ShowColour(QLabel *label, int32_t colour)
{
    (label == lblForeColor ? m_shown.foreColor : m_shown.backColor) = colour;
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, VbColor::toQColor(uint32_t(colour)));
    label->setPalette(palette);
}

void frmMeisai::lblColor_Click(QLabel *label)
{
    const int32_t start = label == lblForeColor ? m_shown.foreColor : m_shown.backColor;
    const int32_t chosen = SelectDesignerColour(m_slot, start);
    // A negative answer from the colour picker leaves the colour as it was.
    if (chosen >= 0)
        ShowColour(label, chosen);
}

void frmMeisai::tdbgrdMeisai_RowColChange()
{
    // Captions and font names are typed in Japanese; numbers are not.
    const int column = tdbgrdMeisai->col();
    // The input method opens only in the caption and font columns; every other column closes it.
    SetImeOpen(tdbgrdMeisai, column == CaptionField || column == FontField);
}

void frmMeisai::sstMeisai_Click(int tab)
{
    // Exactly one page gets its tab stops; the other two lose them.
    SetTabPage1(tab == 0);
    SetTabPage2(tab == 1);
    SetTabPage3(tab == 2);
}

void frmMeisai::SetTabPage1(bool on)
{
    SetTabStop(tdbgrdMeisai, on);
    // The grid's split views take focus themselves, so they get the same policy as the grid.
    for (int split = 0; split < tdbgrdMeisai->splitCount(); ++split)
        SetTabStop(tdbgrdMeisai->splitView(split), on);
}

void frmMeisai::SetTabPage2(bool on)
{
    SetTabStops({txtMidasiHeight, cboFont, cboSize, txtMaxRow, txtRowHeight, chkOrikaesi, cbosen[0], cbosen[1],
                 cbosen[2], cbosen[3]},
                on);
}

void frmMeisai::SetTabPage3(bool on)
{
    // The period pair comes first because its frame is at the top of the page. The comma, zero,
    // sign and colour pairs follow, then the two separator lists and the gap box.
    SetTabStops({firstOption[1], firstOption[0], firstOption[2], firstOption[3], firstOption[4], cboTen, cboKanma,
                 txtMojiKankaku},
                on);
    // The second button of a pair is reached with the arrow keys from the first.
    for (QRadioButton *second : secondOption)
        SetTabStop(second, false);
}

MeisaiChoice frmMeisai::Choice() const
{
    // Starting from m_shown carries over the grid rows and both colours, which are edited there
    // directly; only the boxes, lists and options are copied in below.
    MeisaiChoice choice = m_shown;
    choice.maxRows = txtMaxRow->text();
    choice.rowHeight = txtRowHeight->text();
    choice.midasiHeight = txtMidasiHeight->text();
    choice.mojiKankaku = txtMojiKankaku->text();
    choice.headingFont = cboFont->currentText();
    choice.headingSize = cboSize->currentText();
    for (int k = 0; k < 4; ++k)
        choice.rules[k] = cbosen[k]->currentIndex();
    choice.kanmaIndex = cboKanma->currentIndex();
    choice.tenIndex = cboTen->currentIndex();
    choice.noKanma = secondOption[0]->isChecked();
    choice.noTen = secondOption[1]->isChecked();
    choice.hideZeros = secondOption[2]->isChecked();
    choice.minusTriangle = secondOption[3]->isChecked();
    choice.minusRed = secondOption[4]->isChecked();
    choice.orikaesi = chkOrikaesi->isChecked();
    return choice;
}

QLineEdit *frmMeisai::BoxOf(MeisaiField box) const
{
    switch (box) {
    case MeisaiField::MaxRows: return txtMaxRow;
    case MeisaiField::RowHeight: return txtRowHeight;
    // The heading size is refused through the editable combo's own line edit.
    case MeisaiField::HeadingSize: return cboSize->lineEdit();
    case MeisaiField::MidasiHeight: return txtMidasiHeight;
    default: return txtMojiKankaku;
    }
}

bool frmMeisai::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton
        && (watched == lblForeColor || watched == lblBackColor)) {
        lblColor_Click(static_cast<QLabel *>(watched));
        return true;
    }
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Enter moves focus as Tab does, but only on the table and other tabs; on the column tab
        // it stays with the grid.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && SSTab1->currentIndex() > 0) {
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmMeisai::comOk_Click()
{
    // Ends any open cell edit before Choice copies the rows.
    if (tdbgrdMeisai->editActive())
        tdbgrdMeisai->setEditActive(false);
    const MeisaiChoice choice = Choice();
    if (const std::optional<MeisaiField> refused = RefusedMeisaiBox(choice)) {
        // Nothing is written until every box can lay out a table.
        Beep();
        QLineEdit *box = BoxOf(*refused);
        SSTab1->setCurrentIndex(1);
        box->setFocus();
        return;
    }
    ErrorFlow flow;
    // The second step runs only when the store succeeded. The canvas is laid out for the new rows
    // per page before the table is redrawn, and a hook left unset is skipped.
    flow.step([&] { StoreMeisaiChoice(PrnFormSlots(m_slot), m_n, choice); }) && flow.step([&] {
        if (PrnDesignerHooks::SetFormSize)
            PrnDesignerHooks::SetFormSize(m_slot);
        if (PrnDesignerHooks::RedrawMeisai)
            PrnDesignerHooks::RedrawMeisai(m_slot, m_n);
    });
    // If the flow ended on an error, the dialog stays open with the values as typed.
    if (flow.ended())
        return;
    accept();
}
