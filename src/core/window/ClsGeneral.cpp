#include "core/window/ClsGeneral.h"

#include "platform/ClickSound.h"
#include "platform/UiSupport.h"

#include <QAbstractButton>
#include <QChildEvent>
#include <QCursor>
#include <QEvent>
#include <QHash>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QToolBar>
#include <QVariant>

namespace {
// A number as its decimal digits, so that rounding and formatting stay exact.
struct Decimal {
    bool negative = false;
    QString integer = QStringLiteral("0"); // no leading zeros
    QString fraction;                       // no trailing zeros

    bool isZero() const { return integer == QLatin1String("0") && fraction.isEmpty(); }
};

QString withoutLeadingZeros(QString digits)
{
    int first = 0;
    while (first < digits.size() - 1 && digits[first] == QLatin1Char('0'))
        ++first;
    digits = digits.mid(first);
    return digits.isEmpty() ? QStringLiteral("0") : digits;
}

QString withoutTrailingZeros(QString digits)
{
    while (digits.endsWith(QLatin1Char('0')))
        digits.chop(1);
    return digits;
}

// Reads what the text shows: blanks and thousands separators ignored, a leading minus,
// digits and at most one decimal point; reading stops at the first other character.
Decimal readValue(const QString &text)
{
    Decimal value;
    QString integer, fraction;
    bool seenPoint = false, seenDigitOrPoint = false;
    for (QChar c : text) {
        if (c == QLatin1Char(' ') || c == QLatin1Char(','))
            continue;
        if (c == QLatin1Char('-') && !seenDigitOrPoint && !value.negative) {
            value.negative = true;
        } else if (c == QLatin1Char('.') && !seenPoint) {
            seenPoint = seenDigitOrPoint = true;
        } else if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            (seenPoint ? fraction : integer) += c;
            seenDigitOrPoint = true;
        } else {
            break;
        }
    }
    value.integer = withoutLeadingZeros(integer);
    value.fraction = withoutTrailingZeros(fraction);
    if (value.isZero())
        value.negative = false;
    return value;
}

// Adds one to a string of decimal digits.
QString incremented(QString digits)
{
    int i = digits.size() - 1;
    for (; i >= 0; --i) {
        if (digits[i] == QLatin1Char('9')) {
            digits[i] = QLatin1Char('0');
        } else {
            digits[i] = QChar(digits[i].unicode() + 1);
            break;
        }
    }
    return i < 0 ? QStringLiteral("1") + digits : digits;
}

// Rounds half away from zero to the given decimals; the fraction is padded to exactly
// that many digits.
Decimal rounded(Decimal value, int decimals)
{
    QString fraction = value.fraction.leftJustified(decimals, QLatin1Char('0'));
    const bool roundUp = value.fraction.size() > decimals && value.fraction[decimals] >= QLatin1Char('5');
    fraction.truncate(decimals);
    if (roundUp) {
        const QString all = incremented(value.integer + fraction);
        value.integer = withoutLeadingZeros(all.left(all.size() - decimals));
        fraction = all.right(decimals);
    }
    value.fraction = fraction;
    if (value.integer == QLatin1String("0") && withoutTrailingZeros(fraction).isEmpty())
        value.negative = false;
    return value;
}

QString grouped(const QString &digits)
{
    QString out;
    for (int i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += QLatin1Char(',');
        out += digits[i];
    }
    return out;
}

QString tagOf(const QLineEdit *box)
{
    return box->property("Tag").toString();
}

QCursor loadHammerCursor(int number)
{
    const QImage image(QStringLiteral(":/cursors/%1.png").arg(number));
    const QStringList hot = image.text(QStringLiteral("HotSpot")).split(QLatin1Char(','));
    const int x = hot.size() == 2 ? hot[0].toInt() : image.width() / 2;
    const int y = hot.size() == 2 ? hot[1].toInt() : image.height() / 2;
    return QCursor(QPixmap::fromImage(image), x, y);
}
}

namespace NumBox {
int decimalsFromTag(const QString &tag)
{
    return !tag.isEmpty() && tag[0].isDigit() && tag[0].unicode() < 128 ? tag[0].digitValue() : 0;
}

bool separatorsFromTag(const QString &tag)
{
    return tag.contains(QLatin1Char(','));
}

QString formatted(const QString &text, const QString &tag)
{
    const int decimals = decimalsFromTag(tag);
    const Decimal value = rounded(readValue(text), decimals);
    QString integer = value.integer;
    if (decimals == 0 && integer == QLatin1String("0"))
        return {};
    if (separatorsFromTag(tag))
        integer = grouped(integer);
    QString out = value.negative ? QStringLiteral("-") + integer : integer;
    if (decimals > 0)
        out += QLatin1Char('.') + value.fraction;
    return out;
}

QString plain(const QString &text)
{
    const Decimal value = readValue(text);
    if (value.isZero())
        return {};
    QString out = value.negative ? QStringLiteral("-") + value.integer : value.integer;
    if (!value.fraction.isEmpty())
        out += QLatin1Char('.') + value.fraction;
    return out;
}

bool keyAllowed(QChar c)
{
    const ushort code = c.unicode();
    if (code < 32 || code > 126)
        return true;
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.') || c == QLatin1Char('-');
}

bool fits(const QString &text, const QString &tag, int maxLength)
{
    return formatted(text, tag).size() <= maxLength;
}

bool withinRange(const QString &text, const QString &tag, const Range &range)
{
    const Decimal value = readValue(formatted(text, tag));
    // More digits than any field holds: out of range whatever the range is.
    if (value.integer.size() > 15)
        return false;
    QString digits = value.integer;
    if (!value.fraction.isEmpty())
        digits += QLatin1Char('.') + value.fraction;
    const double number = (value.negative ? -1.0 : 1.0) * digits.toDouble();
    return number >= range.lowest && number <= range.highest;
}
}

ClsGeneral::ClsGeneral(QObject *parent)
    : QObject(parent)
{
}

ClsGeneral::~ClsGeneral()
{
    UnSetNum();
    detachButton();
    detachToolBar();
}

QCursor ClsGeneral::HammerCursor(int iconNumber)
{
    static QHash<int, QCursor> cursors;
    auto it = cursors.find(iconNumber);
    if (it == cursors.end())
        it = cursors.insert(iconNumber, loadHammerCursor(iconNumber));
    return *it;
}

QLineEdit *ClsGeneral::numIn() const
{
    return qobject_cast<QLineEdit *>(NumIn.data());
}

QAbstractButton *ClsGeneral::hammerButton() const
{
    return qobject_cast<QAbstractButton *>(HammerButton.data());
}

QToolBar *ClsGeneral::hammerToolBar() const
{
    return qobject_cast<QToolBar *>(HammerToolBar.data());
}

void ClsGeneral::SetNum(QLineEdit *box, std::optional<NumBox::Range> range)
{
    UnSetNum();
    NumIn = box;
    m_numInRange = range;
    if (!box)
        return;
    m_numInMaxLength = box->maxLength();
    box->installEventFilter(this);
    formatNumIn(box);
}

void ClsGeneral::UnSetNum()
{
    if (NumIn)
        NumIn->removeEventFilter(this);
    if (QLineEdit *box = numIn())
        box->setMaxLength(qMax(m_numInMaxLength, int(box->text().size())));
    NumIn = nullptr;
}

void ClsGeneral::SetBtnHammer(QAbstractButton *button)
{
    detachButton();
    HammerButton = button;
    if (!button)
        return;
    button->setCursor(HammerCursor(HammerRaised));
    button->installEventFilter(this);
}

void ClsGeneral::UnSetBtnHammer()
{
    detachButton();
    ClickSound::stop();
}

void ClsGeneral::detachButton()
{
    if (HammerButton)
        HammerButton->removeEventFilter(this);
    if (QAbstractButton *button = hammerButton())
        button->unsetCursor();
    HammerButton = nullptr;
}

void ClsGeneral::SetTbHammer(QToolBar *toolbar)
{
    detachToolBar();
    HammerToolBar = toolbar;
    if (!toolbar)
        return;
    toolbar->setCursor(HammerCursor(HammerRaised));
    toolbar->installEventFilter(this);
    watchToolBarChildren(toolbar);
}

void ClsGeneral::UnSetTbHammer()
{
    detachToolBar();
    ClickSound::stop();
}

void ClsGeneral::detachToolBar()
{
    if (HammerToolBar) {
        HammerToolBar->removeEventFilter(this);
        for (QObject *child : HammerToolBar->findChildren<QObject *>())
            child->removeEventFilter(this);
    }
    if (QToolBar *toolbar = hammerToolBar())
        toolbar->unsetCursor();
    HammerToolBar = nullptr;
}

// The toolbar's buttons are widgets of their own that receive the mouse; each is watched
// as a part of the toolbar. Installing twice is harmless (the filter moves to the front).
void ClsGeneral::watchToolBarChildren(QToolBar *toolbar)
{
    for (QWidget *child : toolbar->findChildren<QWidget *>())
        child->installEventFilter(this);
}

bool ClsGeneral::eventFilter(QObject *watched, QEvent *event)
{
    // Each control is compared as a plain object first: an event may come from a control
    // that is being destroyed, and that one is never handled.
    if (NumIn && watched == NumIn) {
        QLineEdit *box = numIn();
        return box ? numInEvent(box, event) : false;
    }
    if (HammerButton && watched == HammerButton) {
        QAbstractButton *button = hammerButton();
        return button ? hammerEvent(button, event, false) : false;
    }
    if (QToolBar *toolbar = hammerToolBar()) {
        auto *widget = qobject_cast<QWidget *>(watched);
        if (watched == HammerToolBar || (widget && toolbar->isAncestorOf(widget))) {
            // A button added later is watched from its start.
            if (watched == HammerToolBar && event->type() == QEvent::ChildAdded)
                static_cast<QChildEvent *>(event)->child()->installEventFilter(this);
            return hammerEvent(toolbar, event, true);
        }
    }
    return QObject::eventFilter(watched, event);
}

bool ClsGeneral::hammerEvent(QWidget *surface, QEvent *event, bool soundFirst)
{
    if (event->type() == QEvent::MouseButtonPress) {
        if (static_cast<QMouseEvent *>(event)->button() != Qt::LeftButton)
            return false;
        if (soundFirst)
            ClickSound::play(ClickSoundNumber);
        surface->setCursor(HammerCursor(HammerStriking));
        if (!soundFirst)
            ClickSound::play(ClickSoundNumber);
    } else if (event->type() == QEvent::MouseButtonRelease) {
        surface->setCursor(HammerCursor(HammerRaised));
    }
    return false;
}

bool ClsGeneral::numInEvent(QLineEdit *box, QEvent *event)
{
    switch (event->type()) {
    case QEvent::FocusIn: {
        const QString text = NumBox::plain(box->text());
        box->setMaxLength(qMax(m_numInMaxLength, int(text.size())));
        box->setText(text);
        // Let the box take the focus first (it may select all on Tab), then put the caret
        // at the end as the numeric box wants.
        static_cast<QObject *>(box)->event(event);
        box->setCursorPosition(int(box->text().size()));
        return true;
    }
    case QEvent::FocusOut:
        formatNumIn(box);
        return false;
    case QEvent::KeyPress: {
        const QString typed = static_cast<QKeyEvent *>(event)->text();
        if (typed.size() != 1 || typed[0].unicode() < 32)
            return false;
        if (!NumBox::keyAllowed(typed[0]))
            return true;
        QString candidate = box->text();
        if (box->hasSelectedText())
            candidate.replace(box->selectionStart(), box->selectedText().size(), typed);
        else
            candidate.insert(box->cursorPosition(), typed);
        // A key whose number would no longer fit the box once formatted is refused, so
        // that no digit is ever dropped from the shown value.
        if (!NumBox::fits(candidate, tagOf(box), m_numInMaxLength))
            return true;
        if (m_numInRange && !NumBox::withinRange(candidate, tagOf(box), *m_numInRange)) {
            Beep();
            return true;
        }
        return false;
    }
    default:
        return false;
    }
}

void ClsGeneral::formatNumIn(QLineEdit *box)
{
    const QString text = NumBox::formatted(box->text(), tagOf(box));
    // A value set from outside that does not fit is shown whole rather than cut.
    box->setMaxLength(qMax(m_numInMaxLength, int(text.size())));
    box->setText(text);
}
