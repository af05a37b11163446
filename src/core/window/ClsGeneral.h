#pragma once
// Behaviour attached to controls of other windows by listening to their events: a text box
// becomes a numeric input box, and a button or toolbar gets the hammer cursor and the
// click sound. One object serves one control of each kind; the owner keeps one object for
// each control it hooks.
#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

class QAbstractButton;
class QCursor;
class QLineEdit;
class QToolBar;

// The text rules of a numeric box, apart from any widget. The box's tag gives the number
// of decimals by its first character (0 when that is missing or not a digit) and asks for
// thousands separators when it holds a ",".
namespace NumBox {
int decimalsFromTag(const QString &tag);
bool separatorsFromTag(const QString &tag);
// The text shown while the box does not have the focus: the value the text shows, rounded
// half away from zero to the decimals and written with them ("0.00" for 0); without
// decimals a value of 0 shows as an empty text. Never cut: every digit stays.
QString formatted(const QString &text, const QString &tag);
// The text shown while the box has the focus: the value as a plain number without
// separators and trailing zeros; empty for 0.
QString plain(const QString &text);
// False for a typed character that a numeric box discards: codes 32 to 126 other than
// digits, "." and "-". Control characters and characters above 126 pass.
bool keyAllowed(QChar c);
// True when the text, once formatted, fits in maxLength characters.
bool fits(const QString &text, const QString &tag, int maxLength);

// The values a box may hold, both ends included (a box whose field is a 16-bit number).
struct Range {
    int lowest = 0;
    int highest = 0;
};
// True when the value the text shows once formatted lies within the range.
bool withinRange(const QString &text, const QString &tag, const Range &range);
}

class ClsGeneral : public QObject {
    Q_OBJECT
public:
    // The resource numbers of the hammer cursors and the click sound.
    static constexpr int HammerRaised = 111;
    static constexpr int HammerStriking = 112;
    static constexpr int ClickSoundNumber = 101;

    explicit ClsGeneral(QObject *parent = nullptr);
    ~ClsGeneral() override;

    // Attaches the box as the numeric input box (tag from its "Tag" property) and formats
    // its present text at once. With a range, a key that would take the value outside it is
    // refused with a beep (the box's field cannot hold more).
    void SetNum(QLineEdit *box, std::optional<NumBox::Range> range = std::nullopt);
    void UnSetNum();
    void SetBtnHammer(QAbstractButton *button);
    void UnSetBtnHammer();
    void SetTbHammer(QToolBar *toolbar);
    void UnSetTbHammer();

    // The hammer cursor of a resource number (111 raised, 112 striking).
    static QCursor HammerCursor(int iconNumber);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The hooked controls as what they are now: null once a control is gone, and also while
    // its destructor runs (it still sends events then, a focus-out among them, but is no
    // longer of its class). The pointers below are kept as plain objects for that reason:
    // only qobject_cast may turn them back into controls.
    QLineEdit *numIn() const;
    QAbstractButton *hammerButton() const;
    QToolBar *hammerToolBar() const;

    bool numInEvent(QLineEdit *box, QEvent *event);
    bool hammerEvent(QWidget *surface, QEvent *event, bool soundFirst);
    void formatNumIn(QLineEdit *box);
    void watchToolBarChildren(QToolBar *toolbar);
    void detachButton();
    void detachToolBar();

    QPointer<QObject> NumIn;
    int m_numInMaxLength = 0;
    std::optional<NumBox::Range> m_numInRange;
    QPointer<QObject> HammerButton;
    QPointer<QObject> HammerToolBar;
};
