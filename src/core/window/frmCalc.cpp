/*
 * Builds the calculator dialog from a table of key places. Button clicks and keyboard keys both go
 * through keyClicked, which presses the key in the shared engine, shows the engine's display and
 * puts the focus back on ＝. The engine is a function-local static, so the display and operands
 * survive from one opening to the next, and each opening calls its Open. Keyboard keys are caught
 * by an event filter on every button and on the display, and by keyPressEvent on the dialog
 * itself. A left click released inside the display hands its text to the cell hook or focused
 * control that FormParam selects.
 */
#include "core/window/frmCalc.h"

#include "core/window/CalcHooks.h"
#include "core/window/MdlGenralUi.h"
#include "core/MdlMain.h"
#include "core/window/WindowOpeners.h"
#include "core/shared/ErrorMsg.h"
#include "core/shared/MdlGenral.h"
#include "platform/FontMap.h"
#include "platform/ResPicture.h"
#include "platform/UiSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>

namespace {

// Places and sizes in twips.
constexpr int FormWidth = 3210;
constexpr int FormHeight = 3555;
constexpr int Margin = 60;
constexpr int ReadoutWidth = 3015;
constexpr int ReadoutHeight = 435;
constexpr int KeySize = 480;
constexpr int KeysTop = 600;
// Five keys spread over the display's width; rows a key and a gap apart.
constexpr double KeyPitchX = double(ReadoutWidth - KeySize) / 4;
// Rows are 600 twips apart, so a 480-twip key leaves a 120-twip gap below it.
constexpr int KeyPitchY = 600;

const QString FormFontName = QStringLiteral("ＭＳ Ｐゴシック");
const QColor ReadoutBack(0xC0, 0xFF, 0xFF);
const QColor DigitBack(0xFF, 0xFF, 0xFF);
const QColor TaxBack(0xC0, 0xFF, 0xC0);
const QColor CancelBack(0xFF, 0xC0, 0xC0);

struct KeyPlace {
    CalcKey key;
    int row, column;
    // The number of rows the key covers. With 2, the key is 480 + 600 = 1080 twips tall and
    // reaches the bottom of the key in the next row.
    int rows = 1;
};

// The keys as they lie under the display; ＋ spans rows 4 and 5.
constexpr KeyPlace KeyPlaces[] = {
    {CalcKey::Fugou, 0, 0}, {CalcKey::ZeiAdd, 0, 1}, {CalcKey::ZeiSub, 0, 2}, {CalcKey::Cancel, 0, 3},
    {CalcKey::CancelEntry, 0, 4},
    {CalcKey::Digit7, 1, 0}, {CalcKey::Digit8, 1, 1}, {CalcKey::Digit9, 1, 2}, {CalcKey::Copy, 1, 3},
    {CalcKey::Paste, 1, 4},
    {CalcKey::Digit4, 2, 0}, {CalcKey::Digit5, 2, 1}, {CalcKey::Digit6, 2, 2}, {CalcKey::Multiply, 2, 3},
    {CalcKey::Divide, 2, 4},
    {CalcKey::Digit1, 3, 0}, {CalcKey::Digit2, 3, 1}, {CalcKey::Digit3, 3, 2}, {CalcKey::Add, 3, 3, 2},
    {CalcKey::Subtract, 3, 4},
    {CalcKey::Digit0, 4, 0}, {CalcKey::Decimal, 4, 1}, {CalcKey::Percent, 4, 2}, {CalcKey::Equals, 4, 4},
};

// The names the keys' buttons carry (a control array shares its name).
QString controlName(CalcKey key)
{
    // Several keys share one name, "Operator" or "Number", as a control array would. The Index
    // property set in createKeys tells them apart, and any key not listed here falls to "Number".
    switch (key) {
    case CalcKey::Decimal: return QStringLiteral("Decimal");
    case CalcKey::Fugou: return QStringLiteral("Fugou");
    case CalcKey::ZeiAdd: return QStringLiteral("cmdZeiAdd");
    case CalcKey::ZeiSub: return QStringLiteral("cmdZeiSub");
    case CalcKey::Cancel: return QStringLiteral("Cancel");
    case CalcKey::CancelEntry: return QStringLiteral("CancelEntry");
    case CalcKey::Copy: return QStringLiteral("cmdCopy");
    case CalcKey::Paste: return QStringLiteral("cmdPaste");
    case CalcKey::Percent: return QStringLiteral("Percent");
    case CalcKey::Divide:
    case CalcKey::Add:
    case CalcKey::Multiply:
    case CalcKey::Subtract:
    case CalcKey::Equals: return QStringLiteral("Operator");
    default: return QStringLiteral("Number");
    }
}

bool isDigitKey(CalcKey key)
{
    // This relies on every key up to Digit9 in CalcKey's order being a digit key; Decimal also
    // gets the digit font and background.
    return key <= CalcKey::Digit9 || key == CalcKey::Decimal;
}

QFont formFont(double points)
{
    QFont font(FormFontName);
    font.setPointSizeF(points);
    font.setBold(true);
    return font;
}

void paintBack(QWidget *widget, const QColor &colour, QPalette::ColorRole role)
{
    QPalette palette = widget->palette();
    palette.setColor(role, colour);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

int px(double twips)
{
    return TwipsToPixels(twips);
}

// The display's font: 18 pt bold, or a little smaller when the font standing in for the
// original draws digits wider, so that the longest entry (13 digits and a sign or a point)
// is always shown whole.
QFont readoutFont(int width)
{
    // Each sample is 14 characters long: 13 eights plus a point or a minus sign.
    const QStringList widest = {QStringLiteral("8888888888888."), QStringLiteral("-8888888888888")};
    QFont font = formFont(18);
    const auto fits = [&] {
        const QFontMetrics metrics(font);
        for (const QString &text : widest)
            if (metrics.horizontalAdvance(text) > width - 2)
                return false;
        return true;
    };
    // The size drops by 0.25 pt per try and stops at 9 pt even if the text still does not fit, so
    // from 18 pt there are at most 36 tries.
    while (!fits() && font.pointSizeF() > 9)
        font.setPointSizeF(font.pointSizeF() - 0.25);
    return font;
}

// The selected text of an edit control replaced by the text; a control without a text to
// select takes nothing.
void replaceSelection(QWidget *control, const QString &text)
{
    // An editable combo box keeps its text in its line edit, so the insertion goes there; a combo
    // box without a line edit matches none of the cases below and takes nothing.
    if (auto *combo = qobject_cast<QComboBox *>(control); combo && combo->lineEdit())
        control = combo->lineEdit();
    if (auto *line = qobject_cast<QLineEdit *>(control)) {
        // insert replaces the current selection, or inserts at the cursor when nothing is
        // selected; read-only controls are left alone.
        if (!line->isReadOnly())
            line->insert(text);
    } else if (auto *plain = qobject_cast<QPlainTextEdit *>(control)) {
        if (!plain->isReadOnly())
            plain->insertPlainText(text);
    } else if (auto *rich = qobject_cast<QTextEdit *>(control)) {
        if (!rich->isReadOnly())
            rich->insertPlainText(text);
    }
}

} // namespace

frmCalc::frmCalc(QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_engine(Engine())
{
    FontMap::installSubstitutions();
    setObjectName(QStringLiteral("frmCalc"));
    setWindowTitle(QStringLiteral("電卓"));
    setFont(formFont(9));
    setFixedSize(px(FormWidth), px(FormHeight));
    createReadout();
    createKeys();
    // Centres the dialog in the primary screen's available area; with no screen, it stays where Qt
    // places it.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // Form_Load: the input method closed, the entry state afresh.
    SetImeOpen(this, false);
    m_engine.Open();
    Readout->setText(m_engine.display());
    // ＝ is also the default button, so with the focus here Enter presses ＝.
    button(CalcKey::Equals)->setFocus();
}

CalcEngine &frmCalc::Engine()
{
    static CalcEngine engine;
    return engine;
}

void frmCalc::createReadout()
{
    Readout = new QLabel(this);
    Readout->setObjectName(QStringLiteral("Readout"));
    PlaceTwips(Readout, {Margin, Margin, ReadoutWidth, ReadoutHeight});
    Readout->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // The font is fitted to the display's contents width, so the placement and frame style must be
    // set before this line.
    Readout->setFont(readoutFont(Readout->contentsRect().width()));
    Readout->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Readout->setToolTip(QStringLiteral("クリックすると転写できます"));
    paintBack(Readout, ReadoutBack, QPalette::Window);
    // The filter lets the dialog take keyboard keys pressed while the display has the focus, and
    // clicks on it.
    Readout->installEventFilter(this);
}

void frmCalc::createKeys()
{
    for (const KeyPlace &place : KeyPlaces) {
        auto *key = new QPushButton(CalcKeyCaption(place.key), this);
        key->setObjectName(controlName(place.key));
        key->setAutoDefault(false);
        // For example, Digit8 (row 1, column 1) gets left 60 + 633.75 = 693.75, top 600 + 600 =
        // 1200 and height 480 twips.
        const double left = Margin + place.column * KeyPitchX;
        const int top = KeysTop + place.row * KeyPitchY;
        const int height = KeySize + (place.rows - 1) * KeyPitchY;
        key->setGeometry(px(left), px(top), px(KeySize), px(height));
        if (isDigitKey(place.key)) {
            key->setFont(formFont(15.75));
            paintBack(key, DigitBack, QPalette::Button);
        }
        // With each button filtered, a keyboard key reaches the calculator before the focused
        // button can act on it, such as Space pressing that button.
        key->installEventFilter(this);
        connect(key, &QPushButton::clicked, this, [this, k = place.key] { keyClicked(k); });
        // Indexed by the key's value; button() reads the same slot, and m_keys starts as all null.
        m_keys[std::size_t(place.key)] = key;
    }
    paintBack(button(CalcKey::ZeiAdd), TaxBack, QPalette::Button);
    paintBack(button(CalcKey::ZeiSub), TaxBack, QPalette::Button);
    paintBack(button(CalcKey::Cancel), CancelBack, QPalette::Button);
    const QSize pictureSize(px(KeySize) - 10, px(KeySize) - 10);
    button(CalcKey::Copy)->setIcon(LoadImageListPicture(QStringLiteral("imglCalc"), QStringLiteral("Copy")));
    button(CalcKey::Copy)->setIconSize(pictureSize);
    button(CalcKey::Copy)->setToolTip(QStringLiteral("計算結果のコピーを取ります"));
    button(CalcKey::Paste)->setIcon(LoadImageListPicture(QStringLiteral("imglCalc"), QStringLiteral("Paste")));
    button(CalcKey::Paste)->setIconSize(pictureSize);
    button(CalcKey::Paste)->setToolTip(QStringLiteral("貼り付けます"));
    button(CalcKey::Equals)->setDefault(true);
    for (CalcKey operatorKey : {CalcKey::Divide, CalcKey::Add, CalcKey::Multiply, CalcKey::Subtract, CalcKey::Equals})
        button(operatorKey)->setProperty("Index", int(operatorKey) - int(CalcKey::Divide));
    for (int digit = 0; digit <= 9; ++digit)
        button(CalcKey(int(CalcKey::Digit0) + digit))->setProperty("Index", digit);
}

void frmCalc::keyClicked(CalcKey key)
{
    // The result of the step is not checked: the display is refreshed and ＝ refocused either way.
    ErrorFlow flow;
    flow.step([&] { m_engine.Press(key); });
    Readout->setText(m_engine.display());
    button(CalcKey::Equals)->setFocus();
}

// ---- Keyboard --------------------------------------------------------------------------------------

bool frmCalc::takeKeyboardKey(QKeyEvent *event)
{
    // Keys that do not stand for a calculator key go on to their normal handling.
    const std::optional<CalcKey> key = CalcKeyForKeyboard(event->key(), event->modifiers());
    if (!key)
        return false;
    // The focus goes to the key's button first, as if it had been pressed.
    button(*key)->setFocus();
    keyClicked(*key);
    return true;
}

bool frmCalc::eventFilter(QObject *watched, QEvent *event)
{
    // The calculator sees the keys before its buttons do (Esc, too, never closes it).
    if (event->type() == QEvent::KeyPress && takeKeyboardKey(static_cast<QKeyEvent *>(event)))
        return true;
    // The release must fall inside the display, so a press dragged off the display transfers
    // nothing.
    if (watched == Readout && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton
        && Readout->rect().contains(static_cast<QMouseEvent *>(event)->position().toPoint())) {
        Readout_Click();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void frmCalc::keyPressEvent(QKeyEvent *event)
{
    if (!takeKeyboardKey(event))
        QDialog::keyPressEvent(event);
}

// ---- Transfer ----------------------------------------------------------------------------------------

void frmCalc::Readout_Click()
{
    // The text is taken before any hook runs.
    const QString text = Readout->text();
    // No window, no current cell, no focused control: the transfer just does not happen.
    TidyUp([&] {
        // "D", "B" and "BM" each choose a hook that types the text into a cell. Any other value is
        // rewritten to "A", and the text then replaces the selection in the control that
        // ActiveChildFocus returns.
        if (FormParam == QLatin1String("D")) {
            if (CalcHooks::TypeIntoMituCell)
                CalcHooks::TypeIntoMituCell(text);
        } else if (FormParam == QLatin1String("B")) {
            if (CalcHooks::TypeIntoPaneCell)
                CalcHooks::TypeIntoPaneCell(text);
        } else if (FormParam == QLatin1String("BM")) {
            if (CalcHooks::TypeIntoBuzaiCell)
                CalcHooks::TypeIntoBuzaiCell(text);
        } else {
            FormParam = QStringLiteral("A");
            if (CalcHooks::ActiveChildFocus)
                replaceSelection(CalcHooks::ActiveChildFocus(), text);
        }
    });
}

// ---- Opener ------------------------------------------------------------------------------------------

void ShowFrmCalc()
{
    // The dialog lives on the stack and is destroyed when exec returns; only the engine keeps its
    // state.
    frmCalc dialog(QApplication::activeWindow());
    dialog.exec();
}
