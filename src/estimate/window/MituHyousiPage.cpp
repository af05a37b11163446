/*
 * Builds the cover page of an estimate slot: a scroll area with one frame of addressee, honorific,
 * date, number and memo fields and another of item rows with editable combos. SetHyousi fills the
 * fields from the slot while a filling counter is raised. Each change signal writes back to the
 * slot through edit(), which drops changes made while that counter is above zero. An event filter
 * turns Enter into Tab, reloads the addressee and item lists when their combos gain focus, and
 * stores the year when its box is left. The clip hooks report through commandRefresh.
 */
#include "estimate/window/MituHyousiPage.h"
#include "estimate/window/WindowTwips.h"

#include "core/window/ClsGeneral.h"
#include "core/MdlMain.h"
#include "core/window/clsClip.h"
#include "core/window/frmTokui.h"
#include "core/mdlKankyo.h"
#include "core/mdlTokui.h"
#include "core/shared/ErrorMsg.h"
#include "core/shared/MdlGenral.h"
#include "estimate/documents/MituHyousiRules.h"
#include "estimate/documents/MituSlot.h"
#include "platform/FontMap.h"
#include "platform/UiSupport.h"
#include "platform/VbRuntime.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Places and sizes in twips.
constexpr int ScrollWidth = 11400;
// HyousiPlace is the area inside the scroll view; the Kihon and Koumoku places are its two frames,
// side by side within it.
constexpr TwipsRect HyousiPlace{0, 60, 11235, 4935};
constexpr TwipsRect KihonPlace{120, 60, 4575, 2175};
constexpr int KoumokuLeft = 4860;
constexpr int KoumokuTop = 60;
constexpr int KoumokuWidth = 6315;

// The basic data's labels stand left of their fields, centred.
constexpr int KihonLabelLeft = 120;
constexpr int KihonLabelWidth = 960;
constexpr int KihonLabelHeight = 180;
constexpr TwipsRect AtenaPlace{1140, 240, 3255, 300};
constexpr TwipsRect KeisyouPlace{1140, 600, 1035, 300};
constexpr TwipsRect TokuiPlace{3300, 600, 1095, 255};
constexpr TwipsRect NenPlace{1560, 1020, 615, 270};
constexpr TwipsRect TukiPlace{2640, 1020, 435, 270};
constexpr TwipsRect HiPlace{3540, 1020, 435, 270};
constexpr TwipsRect NumberPlace{1140, 1380, 1515, 270};
constexpr TwipsRect MemoPlace{1140, 1740, 3315, 255};
constexpr int DateLabelTop = 1080;
constexpr int DateLabelWidth = 420;

// Item row i: its label and its combo, 360 twips below the row before.
constexpr int KoumokuRowStep = 360;
// These are the first row's places. Row i is moved down by i * KoumokuRowStep, so row 2's combo
// sits at top 240 + 720 = 960.
constexpr TwipsRect KoumokuLabelPlace{180, 300, 2055, 165};
constexpr TwipsRect KoumokuComboPlace{2340, 240, 3795, 300};

using WindowTwips::px;

// A label as tall as its text needs at least, its middle where the designed label's middle is,
// so that no caption is cut in a font taller than the designed one.
void placeLabel(QLabel *label, const TwipsRect &p)
{
    // A label whose text needs more than the designed height grows around the same middle, half
    // the extra above and half below.
    const int height = std::max(px(p.height), label->sizeHint().height());
    const int middle = px(p.top) + px(p.height) / 2;
    // The width likewise only grows, and the left edge stays where it was designed.
    label->setGeometry(px(p.left), middle - height / 2, std::max(px(p.width), label->sizeHint().width()), height);
}

// A frame as the designed layout has it: the caption sits on the border line, which runs at
// the caption's middle, so that the rows placed just below the caption stay clear of it.
QGroupBox *newFrame(const QString &caption, QWidget *parent)
{
    auto *frame = new QGroupBox(caption, parent);
    // A margin-top of half a text line puts the border at the caption's middle; the title is drawn
    // in that margin at the top left.
    const int captionMiddle = frame->fontMetrics().height() / 2;
    frame->setStyleSheet(QStringLiteral("QGroupBox { border: 1px solid palette(mid); margin-top: %1px; }"
                                        "QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left;"
                                        " left: 6px; padding: 0 2px; }")
                             .arg(captionMiddle));
    return frame;
}

QFont fieldFont()
{
    return QFont(QStringLiteral("ＭＳ 明朝"), 9);
}

QComboBox *newCombo(QWidget *parent)
{
    auto *combo = new QComboBox(parent);
    combo->setEditable(true);
    // The list is the file's; a typed text is the record's, never a new entry of the list,
    // and never completed to an entry it does not spell.
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setCompleter(nullptr);
    return combo;
}

// Shows a stored text. The entry spelling it becomes the current one: a combo box whose text
// names another entry than its current one picks that entry when it is left, which would be
// a choice the user never made.
void showStored(QComboBox *combo, const QString &text)
{
    // findText gives -1 for a text no entry spells, which leaves no entry current; setEditText
    // then shows the stored text either way.
    combo->setCurrentIndex(combo->findText(text));
    combo->setEditText(text);
}

// Focus that comes or goes with a pop-up list or with the window's activation is no
// entering or leaving of the field.
bool entersOrLeaves(QEvent *event)
{
    const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
    return reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason;
}

bool isEnter(QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<QKeyEvent *>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// Raises the referenced counter for its lifetime so that edit() writes nothing while fields are
// filled from the slot. The counter falls again on any exit from the scope, an exception included.
class FillingScope {
public:
    explicit FillingScope(int &depth) : m_depth(depth) { ++m_depth; }
    ~FillingScope() { --m_depth; }
    FillingScope(const FillingScope &) = delete;
    FillingScope &operator=(const FillingScope &) = delete;

private:
    int &m_depth;
};

} // namespace

MituHyousiPage::MituHyousiPage(int slot, QWidget *parent)
    : QWidget(parent), m_slot(slot)
{
    FontMap::installSubstitutions();
    vsViewHyousi = new QScrollArea(this);
    vsViewHyousi->setObjectName(QStringLiteral("vsViewHyousi"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(vsViewHyousi);

    auto *area = new QWidget;
    // The area starts sized for every item row; setKoumokuRows later resizes it to the rows the
    // settings show.
    area->resize(px(ScrollWidth), px(HyousiScrollHeight(HyousiKoumokuHeight(KoumokuRows - 1))));
    fraHyousi = new QFrame(area);
    fraHyousi->setFrameShape(QFrame::NoFrame);
    PlaceTwips(fraHyousi, HyousiPlace);
    vsViewHyousi->setWidget(area);

    createKihon();
    createKoumoku();
    // attachNumBoxes needs the date boxes, so it runs after createKihon.
    attachNumBoxes();
    attachClipHooks();
    // After the hooks: the command hook consumes the focus it reports, and the refill of a
    // list must see that focus first.
    connectFields();
}

MituHyousiPage::~MituHyousiPage()
{
    // The hooks watch the fields; they let go before the fields are destroyed.
    for (ClsGeneral *numBox : NumBox)
        delete numBox;
    for (clsClip *hook : ClipHook)
        delete hook;
}

void MituHyousiPage::createKihon()
{
    fraKihon = newFrame(QStringLiteral("表紙データ"), fraHyousi);
    PlaceTwips(fraKihon, KihonPlace);

    // Each label is centred in a designed box KihonLabelLeft from the frame's left edge, with its
    // top given per row.
    const auto kihonLabel = [this](const QString &caption, int top) {
        auto *label = new QLabel(caption, fraKihon);
        label->setAlignment(Qt::AlignCenter);
        placeLabel(label, {KihonLabelLeft, top, KihonLabelWidth, KihonLabelHeight});
        return label;
    };
    lblAtena = kihonLabel(QStringLiteral("宛    名"), 300);
    lblKeisyou = kihonLabel(QStringLiteral("敬    称"), 660);
    lblYear = kihonLabel(QStringLiteral("作    成"), 1080);
    lblNumber = kihonLabel(QStringLiteral("番    号"), 1440);
    lblMemo = kihonLabel(QStringLiteral("メ    モ"), 1800);

    cboAtena = newCombo(fraKihon);
    PlaceTwips(cboAtena, AtenaPlace);
    cboKeisyou = newCombo(fraKihon);
    PlaceTwips(cboKeisyou, KeisyouPlace);
    cmdTokui = new QPushButton(QStringLiteral("宛名登録"), fraKihon);
    PlaceTwips(cmdTokui, TokuiPlace);

    const auto dateLabel = [this](const QString &caption, int left) {
        auto *label = new QLabel(caption, fraKihon);
        placeLabel(label, {left, DateLabelTop, DateLabelWidth, KihonLabelHeight});
        return label;
    };
    const auto dateBox = [this](const TwipsRect &p, int maxLength) {
        auto *box = new QLineEdit(fraKihon);
        PlaceTwips(box, p);
        box->setMaxLength(maxLength);
        box->setProperty("Tag", QStringLiteral("0"));   // whole numbers
        return box;
    };
    // The era label starts empty; setYearLine and txtNen_LostFocus give it the era name.
    lblNengou = dateLabel(QString(), 1140);
    txtNen = dateBox(NenPlace, HyousiYearMaxLength);
    txtNen->setAlignment(Qt::AlignRight);
    lblNen = dateLabel(QStringLiteral("年"), 2220);
    txtTuki = dateBox(TukiPlace, HyousiDayMaxLength);
    lblTuki = dateLabel(QStringLiteral("月"), 3120);
    txtHi = dateBox(HiPlace, HyousiDayMaxLength);
    lblHi = dateLabel(QStringLiteral("日"), 4020);

    txtNumber = new QLineEdit(fraKihon);
    PlaceTwips(txtNumber, NumberPlace);
    txtNumber->setMaxLength(HyousiNumberMaxLength);
    txtMemo = new QLineEdit(fraKihon);
    PlaceTwips(txtMemo, MemoPlace);
    txtMemo->setMaxLength(HyousiMemoMaxLength);

    for (QWidget *field : {static_cast<QWidget *>(cboAtena), static_cast<QWidget *>(cboKeisyou),
                           static_cast<QWidget *>(txtNen), static_cast<QWidget *>(txtTuki),
                           static_cast<QWidget *>(txtHi), static_cast<QWidget *>(txtNumber),
                           static_cast<QWidget *>(txtMemo)})
        field->setFont(fieldFont());
}

void MituHyousiPage::createKoumoku()
{
    fraKoumoku = newFrame(QStringLiteral("項目データ"), fraHyousi);
    PlaceTwips(fraKoumoku, {KoumokuLeft, KoumokuTop, KoumokuWidth, HyousiKoumokuHeight(KoumokuRows - 1)});
    // Every row is built whatever the settings; setKoumokuRows later hides the rows not shown and
    // takes them out of the tab order.
    for (int i = 0; i < KoumokuRows; ++i) {
        const int step = i * KoumokuRowStep;
        auto *label = new QLabel(fraKoumoku);
        label->setAlignment(Qt::AlignCenter);
        placeLabel(label, KoumokuLabelPlace.movedDown(step));
        QComboBox *combo = newCombo(fraKoumoku);
        PlaceTwips(combo, KoumokuComboPlace.movedDown(step));
        lblKoumoku[std::size_t(i)] = label;
        cboKoumoku[std::size_t(i)] = combo;
    }
}

template <class Write>
void MituHyousiPage::edit(Write &&write)
{
    // While fields are filled from the slot, their change signals would echo the slot's own values
    // back, so they are dropped here.
    if (m_filling > 0)
        return;
    ErrorFlow flow;
    flow.step([&] { write(MituSlots(m_slot)); });
}

void MituHyousiPage::connectFields()
{
    // editTextChanged covers typing, and activated covers a chosen entry even when its text equals
    // the one already shown, so a pick is stored either way.
    const auto textField = [this](QComboBox *combo, HyousiText field) {
        // A typed change and a chosen entry store alike.
        const auto store = [this, combo, field] {
            edit([&](MituSlot &slot) { PutHyousiText(slot, field, combo->currentText()); });
        };
        connect(combo, &QComboBox::editTextChanged, this, store);
        connect(combo, &QComboBox::activated, this, store);
    };
    textField(cboAtena, HyousiText::Atena);
    textField(cboKeisyou, HyousiText::Keisyou);
    // The number and memo boxes store their text as it stands; the month and day go through their
    // own Put functions.
    connect(txtNumber, &QLineEdit::textChanged, this, [this](const QString &text) {
        edit([&](MituSlot &slot) { PutHyousiText(slot, HyousiText::MituNumber, text); });
    });
    connect(txtMemo, &QLineEdit::textChanged, this, [this](const QString &text) {
        edit([&](MituSlot &slot) { PutHyousiText(slot, HyousiText::MituMemo, text); });
    });
    // The year box has no change handler: its value is stored only when it is left, by
    // txtNen_LostFocus.
    connect(txtTuki, &QLineEdit::textChanged, this, [this](const QString &text) {
        edit([&](MituSlot &slot) { PutHyousiTuki(slot, text); });
    });
    connect(txtHi, &QLineEdit::textChanged, this, [this](const QString &text) {
        edit([&](MituSlot &slot) { PutHyousiHi(slot, text); });
    });
    for (int i = 0; i < KoumokuRows; ++i) {
        QComboBox *combo = cboKoumoku[std::size_t(i)];
        const auto store = [this, combo, i] {
            edit([&](MituSlot &slot) { PutHyousiKoumoku(slot, i, combo->currentText()); });
        };
        connect(combo, &QComboBox::editTextChanged, this, store);
        connect(combo, &QComboBox::activated, this, store);
    }
    connect(cmdTokui, &QPushButton::clicked, this, &MituHyousiPage::cmdTokui_Click);

    // Enter moves on as Tab does; the year box converts when left; the lists reload on entry.
    for (QWidget *field : {static_cast<QWidget *>(cboAtena), static_cast<QWidget *>(cboKeisyou),
                           static_cast<QWidget *>(cmdTokui), static_cast<QWidget *>(txtNen),
                           static_cast<QWidget *>(txtTuki), static_cast<QWidget *>(txtHi),
                           static_cast<QWidget *>(txtNumber), static_cast<QWidget *>(txtMemo)})
        field->installEventFilter(this);
    // Item combos get the filter too, for the list reload on entry and a command refresh on each
    // key release.
    for (QComboBox *combo : cboKoumoku)
        combo->installEventFilter(this);
}

void MituHyousiPage::attachClipHooks()
{
    const auto refresh = [this](bool onFlg) { Q_EMIT commandRefresh(onFlg); };
    // Every hook reports through commandRefresh; hooks 0 to 6 each watch one basic-data field,
    // combos and line edits through their own setters.
    for (clsClip *&hook : ClipHook)
        hook = new clsClip(refresh);
    ClipHook[0]->SetCboClip(cboAtena);
    ClipHook[1]->SetTextClip(txtNen);
    ClipHook[2]->SetTextClip(txtTuki);
    ClipHook[3]->SetTextClip(txtHi);
    ClipHook[4]->SetTextClip(txtNumber);
    ClipHook[5]->SetTextClip(txtMemo);
    ClipHook[6]->SetCboClip(cboKeisyou);
}

void MituHyousiPage::attachNumBoxes()
{
    const std::array<QLineEdit *, 3> boxes{txtNen, txtTuki, txtHi};
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        // A box is created only once, so a later call from SetHyousi calls SetNum again on the
        // existing objects.
        if (!NumBox[i])
            NumBox[i] = new ClsGeneral;
        NumBox[i]->SetNum(boxes[i]);
    }
}

void MituHyousiPage::UnSetNum()
{
    // Every NumBox exists here, since the constructor's attachNumBoxes creates each one.
    for (ClsGeneral *numBox : NumBox)
        numBox->UnSetNum();
}

void MituHyousiPage::SetHyousi()
{
    // The counter stays raised across all the steps, so none of the field updates below is written
    // back to the slot.
    FillingScope filling(m_filling);
    ErrorFlow flow;
    // Each later step runs only when the one before returned true; HyousiSetFlg is cleared before
    // any field is touched.
    flow.step([&] { MituSlots(m_slot).HyousiSetFlg = 0; }) && flow.step([&] { setKoumokuRows(); }) &&
        flow.step([&] { setYearLine(); }) && flow.step([&] { setTexts(); }) &&
        flow.step([&] { attachNumBoxes(); });
}

void MituHyousiPage::setKoumokuRows()
{
    for (int i = 0; i < KoumokuRows; ++i) {
        const QString &name = Kankyo.KoumokuName[std::size_t(i)];
        const bool shown = HyousiKoumokuShown(name);
        QLabel *label = lblKoumoku[std::size_t(i)];
        QComboBox *combo = cboKoumoku[std::size_t(i)];
        label->setText(name);
        label->setVisible(shown);
        combo->setVisible(shown);
        // A hidden row is out of the tab order as well.
        combo->setFocusPolicy(shown ? Qt::StrongFocus : Qt::NoFocus);
    }
    // The item frame and the scroll area are sized to end at the row HyousiLastKoumoku gives for
    // the configured names.
    const int koumokuHeight = HyousiKoumokuHeight(HyousiLastKoumoku(Kankyo.KoumokuName));
    fraKoumoku->resize(fraKoumoku->width(), px(koumokuHeight));
    vsViewHyousi->widget()->resize(px(ScrollWidth), px(HyousiScrollHeight(koumokuHeight)));
}

void MituHyousiPage::setYearLine()
{
    const MituSlot &slot = MituSlots(m_slot);
    // The stored year is shown as an era name in the label and a year text in the box, by the eras
    // JisyaEras returns.
    const HyousiYear shown = HyousiYearShown(slot.Nen, JisyaEras());
    lblNengou->setText(shown.eraName);
    txtNen->setText(shown.yearText);
    txtTuki->setText(QString::number(slot.Tuki));
    txtHi->setText(QString::number(slot.Hi));
}

void MituHyousiPage::setTexts()
{
    const MituSlot &slot = MituSlots(m_slot);
    showStored(cboAtena, RTrim(slot.Atena));
    txtNumber->setText(RTrim(slot.MituNumber));
    txtMemo->setText(RTrim(slot.MituMemo));
    // The honorific list is rebuilt from HyousiKeisyouList on each fill; the addressee and item
    // lists are filled only when their combo gains focus.
    cboKeisyou->clear();
    cboKeisyou->addItems(HyousiKeisyouList());
    showStored(cboKeisyou, RTrim(slot.Keisyou));
    for (int i = 0; i < KoumokuRows; ++i)
        showStored(cboKoumoku[std::size_t(i)], RTrim(slot.HyousiKoumoku[std::size_t(i)]));
}

bool MituHyousiPage::eventFilter(QObject *watched, QEvent *event)
{
    // Enter is consumed and replaced by a Tab sent to the same field, so focus moves on as it
    // would with Tab.
    if (isEnter(event)) {
        sendTab(watched);
        return true;
    }
    // FocusIn from a pop-up or from window activation is skipped, so opening a combo's own list
    // does not clear and reload that list.
    if (event->type() == QEvent::FocusIn && entersOrLeaves(event)) {
        if (watched == cboAtena)
            cboAtena_GotFocus();
        for (int i = 0; i < KoumokuRows; ++i)
            if (watched == cboKoumoku[std::size_t(i)])
                cboKoumoku_GotFocus(i);
    } else if (event->type() == QEvent::FocusOut && entersOrLeaves(event) && watched == txtNen) {
        txtNen_LostFocus();
    } else if (event->type() == QEvent::KeyRelease) {
        for (QComboBox *combo : cboKoumoku)
            if (watched == combo)
                Q_EMIT commandRefresh(true);
    }
    // Every event other than Enter is passed on, never consumed here.
    return QWidget::eventFilter(watched, event);
}

void MituHyousiPage::sendTab(QObject *field)
{
    // QWidget::event turns the Tab key press into a move to the next widget in the focus chain.
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QCoreApplication::sendEvent(field, &tab);
}

void MituHyousiPage::cboAtena_GotFocus()
{
    {
        // The list follows the addressee file, the text the record: neither is an edit.
        FillingScope filling(m_filling);
        ErrorFlow flow;
        flow.step([&] {
            // The list is read again on every entry, so names added to the addressee file since
            // the last entry appear.
            const QStringList names = LoadTokui();
            cboAtena->clear();
            cboAtena->addItems(names);
            showStored(cboAtena, RTrim(MituSlots(m_slot).Atena));
        });
    }
    // The refresh is emitted after the scope ends, so the counter is back down when commands
    // react.
    Q_EMIT commandRefresh(true);
}

void MituHyousiPage::cboKoumoku_GotFocus(int index)
{
    {
        FillingScope filling(m_filling);
        ErrorFlow flow;
        flow.step([&] {
            QComboBox *combo = cboKoumoku[std::size_t(index)];
            const QStringList choices = LoadKoumoku(int16_t(index));
            combo->clear();
            combo->addItems(choices);
            // Clearing and refilling the list changes the edit text, so the stored text is shown
            // again afterwards.
            showStored(combo, RTrim(MituSlots(m_slot).HyousiKoumoku[std::size_t(index)]));
        });
    }
    Q_EMIT commandRefresh(true);
}

void MituHyousiPage::txtNen_LostFocus()
{
    // This goes through edit(), so a focus loss during a fill stores nothing.
    edit([&](MituSlot &slot) {
        // PutHyousiYear stores the year from the era and the typed text and returns how it is
        // shown. The fields change only when the era differs, so a year within the same era keeps
        // its text as typed.
        const HyousiYear shown = PutHyousiYear(slot, {lblNengou->text(), txtNen->text()}, JisyaEras());
        if (shown.eraName != lblNengou->text()) {
            lblNengou->setText(shown.eraName);
            txtNen->setText(shown.yearText);
        }
    });
}

void MituHyousiPage::cmdTokui_Click()
{
    // FormParam is set to 見積 before the dialog is made; the dialog then runs modally over this
    // page's window.
    FormParam = QStringLiteral("見積");
    frmTokui dialog(window());
    dialog.exec();
}
