/*
 * The dialog edits one detail table of the print-form designer. ShowFrmMeisai opens it for table
 * FormParam of the active designer slot. The constructor builds three tabs (a column grid, table
 * settings and number-format options), and Form_Load fills them from ReadMeisaiChoice into
 * m_shown. The grid reads and writes m_shown.rows directly through an unbound model, while the
 * other widgets are read back only by Choice on OK. comOk_Click checks the whole choice with
 * RefusedMeisaiBox, stores it, then asks the designer hooks to resize the form and redraw the
 * table; a failing step leaves the dialog open.
 */
#include "printform/frmMeisai.h"

#include "core/MdlMain.h"
#include "core/shared/ErrorMsg.h"
#include "platform/DbGrid.h"
#include "platform/FontMap.h"
#include "platform/UiSupport.h"
#include "platform/UnboundGridModel.h"
#include "platform/VbColor.h"
#include "platform/VbError.h"
#include "platform/VbRuntime.h"
#include "printform/PrnDesignerHooks.h"
#include "printform/PrnDialogRules.h"
#include "printform/PrnDialogSupport.h"
#include "printform/PrnFormDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>

namespace {

// The enum order must match GridFields and the columns array in createColumnTab: a field number
// indexes both, readCell switches on it, and column(NameField) relies on it.
enum GridField { NameField, CaptionField, OrderField, WidthField, FontField, SizeField };
const QList<FieldDef> GridFields{{QStringLiteral("Name"), FieldType::Text, 0},
                                 {QStringLiteral("Caption"), FieldType::Text, FontNameChars},
                                 {QStringLiteral("Order"), FieldType::Text, 0},
                                 {QStringLiteral("Width"), FieldType::Text, 0},
                                 {QStringLiteral("Font"), FieldType::Text, FontNameChars},
                                 {QStringLiteral("Size"), FieldType::Text, 0}};

// Builds 16 entries: 8 to 12 in steps of 1 (5), 14 to 28 in steps of 2 (8), then 36, 48 and 72.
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

// Positions are in twips relative to page, and every label is 300 twips high.
QLabel *AddLabel(QWidget *page, const QString &text, int left, int top, int width)
{
    auto *label = new QLabel(text, page);
    PlaceTwips(label, left, top, width, 300);
    return label;
}

// A box of digits, with one decimal point where the value is a Single.
QLineEdit *AddNumberBox(QWidget *page, const char *name, bool decimals, int left, int top)
{
    auto *box = new QLineEdit(page);
    box->setObjectName(QString::fromLatin1(name));
    box->setAlignment(Qt::AlignRight);
    // Up to four digits, plus a point and up to two decimals when decimals is set. For example,
    // "1234.56" passes, while "12345" and "1.234" are refused. Every part is optional, so an empty
    // text is accepted too.
    const QString pattern = decimals ? QStringLiteral("\\d{0,4}(\\.\\d{0,2})?") : QStringLiteral("\\d{0,4}");
    box->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), box));
    PlaceTwips(box, left, top, 900, 330);
    return box;
}

QComboBox *AddList(QWidget *page, const char *name, const QStringList &entries, int left, int top, int width)
{
    auto *list = new QComboBox(page);
    list->setObjectName(QString::fromLatin1(name));
    list->addItems(entries);
    PlaceTwips(list, left, top, width, 330);
    return list;
}

} // namespace

// FormParam holds the 0-based table number. With no active designer (slot 0), or a number outside
// 0..PrnMeisaiCount-1, nothing opens. A text that is no number gives 0 from toInt, so table 0
// opens.
void ShowFrmMeisai()
{
    const int slot = ActiveDesignerSlot();
    const int n = FormParam.trimmed().toInt();
    if (slot == 0 || n < 0 || n >= PrnMeisaiCount)
        return;
    frmMeisai dialog(slot, n);
    dialog.exec();
}

frmMeisai::frmMeisai(int slot, int n, QWidget *parent) : QDialog(parent), m_slot(slot), m_n(n)
{
    setObjectName(QStringLiteral("frmMeisai"));
    // The title counts from 1, so table 0 is shown as "明細1入力".
    SetUpFixedDialog(this, QStringLiteral("明細%1入力").arg(n + 1), 8400, 5400);
    SSTab1 = new QTabWidget(this);
    PlaceTwips(SSTab1, 120, 120, 8160, 4620);
    for (const QString &caption : {QStringLiteral("列の設定"), QStringLiteral("表の設定"), QStringLiteral("その他の設定")})
        SSTab1->addTab(new QWidget(SSTab1), caption);
    createColumnTab(SSTab1->widget(0));
    createTableTab(SSTab1->widget(1));
    createOtherTab(SSTab1->widget(2));

    auto *comOk = new QPushButton(QStringLiteral("OK"), this);
    comOk->setObjectName(QStringLiteral("comOk"));
    // Neither button is auto-default, so Enter pressed in a box does not press OK. On tabs 1 and 2
    // the event filter turns Enter into a focus move instead.
    comOk->setAutoDefault(false);
    PlaceTwips(comOk, 5760, 4860, 1200, 360);
    auto *comNo = new QPushButton(QStringLiteral("キャンセル"), this);
    comNo->setObjectName(QStringLiteral("comNo"));
    comNo->setAutoDefault(false);
    // Escape rejects the dialog; nothing is stored.
    comNo->setShortcut(Qt::Key_Escape);
    PlaceTwips(comNo, 7080, 4860, 1200, 360);
    connect(comOk, &QPushButton::clicked, this, &frmMeisai::comOk_Click);
    connect(comNo, &QPushButton::clicked, this, &QDialog::reject);

    // Form_Load must run after all three tabs exist because it writes into their widgets. The
    // filters are installed after the tabs are built so that findChildren also reaches the
    // controls inside the group boxes.
    Form_Load();
    // Enter moves on as Tab does on the table and other-settings tabs.
    for (int tab = 1; tab <= 2; ++tab)
        for (QWidget *control : SSTab1->widget(tab)->findChildren<QWidget *>())
            control->installEventFilter(this);
    CentreOnScreen(this);
}

void frmMeisai::createColumnTab(QWidget *page)
{
    tdbgrdMeisai = new DbGrid(page);
    tdbgrdMeisai->setObjectName(QStringLiteral("tdbgrdMeisai"));
    PlaceTwips(tdbgrdMeisai, 120, 120, 7860, 4020);
    // The model reads m_shown.rows live rather than a copy. That is why Form_Load calls sync after
    // replacing m_shown: without it, the grid would keep the old row count.
    auto *source = new UnboundGridModel(
        GridFields,
        {.rowCount = [this] { return int(m_shown.rows.size()); },
         .readCell = [this](int64_t row, int field) -> FieldValue {
             const MeisaiGridRow &r = m_shown.rows[size_t(row)];
             switch (field) {
             case NameField: return r.name;
             case CaptionField: return r.caption;
             // Order shows one decimal, and a zero order shows empty (third section "#"): 3 gives
             // "3.0" and 0 gives "". Width uses thousands separators: 1500 gives "1,500" and 0
             // gives "".
             case OrderField: return Format(r.order, u"###.0;###.0;#");
             case WidthField: return Format(r.width, u"#,###;-#,###;#");
             case FontField: return r.font;
             // Size is shown as a plain integer, so 0 shows as "0", unlike Order and Width.
             default: return QString::number(r.size);
             }
         },
         .writeCell = [this](int64_t row, int field, const FieldValue &value) {
             MeisaiGridRow &r = m_shown.rows[size_t(row)];
             // A null cell value is stored as an empty text.
             const QString text = value.isNull() ? QString() : value.toString();
             if (field == CaptionField) {
                 r.caption = text;
                 return;
             }
             if (field == FontField) {
                 r.font = text;
                 return;
             }
             // Any field other than Caption, Font, Order and Width is handled as Size. The Name
             // column is locked in createColumnTab.
             const auto column = field == OrderField   ? MeisaiNumberColumn::Order
                                 : field == WidthField ? MeisaiNumberColumn::Width
                                                       : MeisaiNumberColumn::Size;
             // MeisaiCellValue decides which texts are acceptable for each number column; an empty
             // optional means refused.
             const std::optional<double> number = MeisaiCellValue(column, text);
             // Refused with a beep; the grid keeps the editor open.
             if (!number) {
                 Beep();
                 // The throw comes before any assignment, so the row keeps its previous number.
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
    // No rows can be added, so the grid always shows exactly the rows ReadMeisaiChoice gave.
    tdbgrdMeisai->setAllowAddNew(false);
    tdbgrdMeisai->setRowSelectors(0, false);
    tdbgrdMeisai->setDataSource(source);
    // The entries follow GridField order. characters caps the typed length: 4 for Order, 3 for
    // Width and Size, FontNameChars for the texts, and none for the locked Name.
    const struct {
        const char16_t *caption;
        int width, characters;
    } columns[] = {{u"名　称", 1500, 0},   {u"印 刷 名 称", 1800, FontNameChars}, {u"順番", 700, 4},
                   {u"幅(㎜)", 800, 3}, {u"フォント", 2000, FontNameChars}, {u"ｻｲｽﾞ", 700, 3}};
    for (int i = 0; i < int(std::size(columns)); ++i) {
        DbGridColumn &c = tdbgrdMeisai->addColumn();
        c.setDataField(GridFields[i].name);
        c.setCaption(QString::fromUtf16(columns[i].caption));
        c.setWidth(columns[i].width);
        c.setVisible(true);
        if (columns[i].characters > 0)
            c.setDataWidth(columns[i].characters);
    }
    // Name identifies the column and is grey and read-only; only the other five fields are edited.
    tdbgrdMeisai->column(NameField).setBackColor(VbColor::ButtonFace);
    tdbgrdMeisai->column(NameField).setLocked(true);
}

void frmMeisai::createTableTab(QWidget *page)
{
    auto *heading = new QGroupBox(QStringLiteral("見出し"), page);
    PlaceTwips(heading, 120, 120, 3840, 2040);
    AddLabel(heading, QStringLiteral("高さ(㎜)"), 120, 300, 1200);
    txtMidasiHeight = AddNumberBox(heading, "txtMidasiHeight", true, 1440, 270);
    AddLabel(heading, QStringLiteral("フォント"), 120, 720, 1200);
    // This list is not editable, so setCurrentText in Form_Load selects a stored font only when it
    // is among the printer fonts; otherwise the selection stays where it was.
    cboFont = AddList(heading, "cboFont", FontMap::printerFontNames(), 1440, 690, 2280);
    AddLabel(heading, QStringLiteral("サイズ"), 120, 1140, 1200);
    cboSize = AddList(heading, "cboSize", HeadingSizes(), 1440, 1110, 900);
    // Editable so that any size can be typed. BoxOf hands out this line edit when RefusedMeisaiBox
    // refuses the heading size.
    cboSize->setEditable(true);

    auto *rows = new QGroupBox(QStringLiteral("行"), page);
    PlaceTwips(rows, 120, 2280, 3840, 1800);
    AddLabel(rows, QStringLiteral("１ページの行数"), 120, 300, 1500);
    txtMaxRow = AddNumberBox(rows, "txtMaxRow", false, 1800, 270);
    AddLabel(rows, QStringLiteral("行の高さ(㎜)"), 120, 720, 1500);
    txtRowHeight = AddNumberBox(rows, "txtRowHeight", true, 1800, 690);
    chkOrikaesi = new QCheckBox(QStringLiteral("折り返して全体を表示する"), rows);
    chkOrikaesi->setObjectName(QStringLiteral("chkOrikaesi"));
    PlaceTwips(chkOrikaesi, 120, 1110, 3000, 300);
    AddLabel(rows, QStringLiteral("（2行まで可能）"), 420, 1410, 2400);

    auto *rules = new QGroupBox(QStringLiteral("線"), page);
    PlaceTwips(rules, 4080, 120, 3840, 2040);
    const char16_t *ruleCaptions[] = {u"周りの線", u"縦の線", u"見出しの線", u"横線"};
    for (int k = 0; k < 4; ++k) {
        AddLabel(rules, QString::fromUtf16(ruleCaptions[k]), 120, 300 + k * 420, 1300);
        // The shared name is replaced on the next line by cbosen0 to cbosen3, so each list has its
        // own name.
        cbosen[k] = AddList(rules, "cbosen", RuleEntries(), 1500, 270 + k * 420, 2100);
        cbosen[k]->setObjectName(QStringLiteral("cbosen%1").arg(k));
    }
}

void frmMeisai::createOtherTab(QWidget *page)
{
    const struct {
        const char16_t *first, *second;
    } pairs[] = {{u"カンマ", u"カンマ無し(線を印刷)"},
                 {u"ピリオド", u"ピリオド無し（線を印刷)"},
                 {u"小数点以下ゼロ表示する", u"小数点以下ゼロ表示しない"},
                 {u" - で印刷", u"▲ で印刷"},
                 {u"黒で印刷", u"赤で印刷"}};
    const char *names[] = {"optKanma", "optTen", "optTenVisible", "optMinusMoji", "optMinusIro"};
    for (int i = 0; i < 5; ++i) {
        auto *group = new QGroupBox(page);
        // The first two pairs go in the left column at tops 120 and 1620. The other three go in
        // the right column at tops 120, 1080 and 2040, and are 840 high instead of 1380.
        const int left = i < 2 ? 120 : (i < 4 ? 4080 : 4080);
        const int top = i < 2 ? 120 + i * 1500 : 120 + (i - 2) * 960;
        PlaceTwips(group, left, top, 3840, i < 2 ? 1380 : 840);
        firstOption[i] = new QRadioButton(QString::fromUtf16(pairs[i].first), group);
        // For example, optKanma_0 and optKanma_1; the suffix is 0 for the first option and 1 for
        // the second.
        firstOption[i]->setObjectName(QStringLiteral("%1_0").arg(QLatin1String(names[i])));
        PlaceTwips(firstOption[i], 120, 120, 3600, 300);
        secondOption[i] = new QRadioButton(QString::fromUtf16(pairs[i].second), group);
        secondOption[i]->setObjectName(QStringLiteral("%1_1").arg(QLatin1String(names[i])));
        PlaceTwips(secondOption[i], 120, 450, 3600, 300);
        if (i < 2) {
            QComboBox *&list = i == 0 ? cboKanma : cboTen;
            list = AddList(group, i == 0 ? "cboKanma" : "cboTen", SeparatorEntries(), 420, 840, 2400);
            // The separator list is enabled only while the "without" option is chosen. The radio
            // buttons in one group box are exclusive, so checking the first option unchecks the
            // second.
            connect(secondOption[i], &QRadioButton::toggled, list, &QWidget::setEnabled);
        }
    }
    AddLabel(page, QStringLiteral("線と文字の間隔(%)"), 120, 3240, 2100);
    txtMojiKankaku = AddNumberBox(page, "txtMojiKankaku", true, 2280, 3210);
}

void frmMeisai::Form_Load()
{
    // This replaces the whole choice, grid rows included; the next line makes the grid re-read it.
    m_shown = ReadMeisaiChoice(PrnFormSlots(m_slot), m_n);
    tdbgrdMeisai->dataSource()->sync();
    // The grid cursor starts on the Width column.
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
    // This is set explicitly as well as through the toggled connection. When the first option gets
    // checked, the second was never checked, so toggled does not fire and the list would keep its
    // default enabled state.
    cboKanma->setEnabled(m_shown.noKanma);
    cboTen->setEnabled(m_shown.noTen);
    chkOrikaesi->setChecked(m_shown.orikaesi);
}

MeisaiChoice frmMeisai::Choice() const
{
    // Starting from m_shown carries over the grid rows edited in place and every field no widget
    // shows. Each widget-backed field is then overwritten.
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

QLineEdit *frmMeisai::BoxOf(MeisaiBox box) const
{
    // The box to focus for a refused value. Any value other than the four named ones goes to
    // txtMojiKankaku. HeadingSize yields cboSize's line edit, which exists because cboSize is
    // editable.
    switch (box) {
    case MeisaiBox::MaxRows: return txtMaxRow;
    case MeisaiBox::RowHeight: return txtRowHeight;
    case MeisaiBox::HeadingSize: return cboSize->lineEdit();
    case MeisaiBox::MidasiHeight: return txtMidasiHeight;
    default: return txtMojiKankaku;
    }
}

bool frmMeisai::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Returning true swallows the key, so Enter reaches neither the box nor the dialog's
        // default-button handling; focus simply moves to the next control.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && SSTab1->currentIndex() > 0) {
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmMeisai::comOk_Click()
{
    // An open cell edit is ended before Choice copies m_shown.rows.
    if (tdbgrdMeisai->editActive())
        tdbgrdMeisai->setEditActive(false);
    const MeisaiChoice choice = Choice();
    if (const std::optional<MeisaiBox> refused = RefusedMeisaiBox(choice)) {
        // Nothing is written until every box can lay out a table.
        Beep();
        QLineEdit *box = BoxOf(*refused);
        SSTab1->setCurrentIndex(1);
        box->setFocus();
        return;
    }
    ErrorFlow flow;
    // The second step runs only when the first one returns true, so the designer is resized and
    // redrawn only after the store succeeded. A hook that is not installed is skipped.
    flow.step([&] { StoreMeisaiChoice(PrnFormSlots(m_slot), m_n, choice); }) && flow.step([&] {
        if (PrnDesignerHooks::SetFormSize)
            PrnDesignerHooks::SetFormSize(m_slot);
        if (PrnDesignerHooks::RedrawMeisai)
            PrnDesignerHooks::RedrawMeisai(m_slot, m_n);
    });
    // When a step stopped the flow, the dialog stays open without accept.
    if (flow.ended())
        return;
    accept();
}
