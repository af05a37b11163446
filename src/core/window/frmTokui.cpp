/*
 * Edits the list of address names. The constructor loads the names through `LoadTokui` into a list
 * kept in case-insensitive order. The text box and three buttons add, change or remove entries,
 * and OK writes the whole list back with `SaveTokui`, while Cancel drops every edit. Choosing a
 * row copies its text into the box and remembers its row as text in `m_txtTokuiTag`. Change and
 * delete act on that remembered row through `taggedRow`, and inserting or deleting forgets it.
 */
#include "core/window/frmTokui.h"

#include "core/mdlTokui.h"
#include "core/shared/MdlGenral.h"
#include "platform/MsgBox.h"
#include "platform/UiSupport.h"
#include "platform/VbRuntime.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>

namespace {

// Places and sizes in twips.
constexpr int FormWidth = 5805;
constexpr int FormHeight = 3150;
constexpr TwipsRect ListPlace{60, 60, 5685, 1260};
constexpr TwipsRect InsertPlace{60, 1380, 1200, 360};
constexpr TwipsRect UpdatePlace{1320, 1380, 1200, 360};
constexpr TwipsRect DelPlace{2580, 1380, 1200, 360};
constexpr TwipsRect TextPlace{60, 1830, 5685, 330};
constexpr TwipsRect OkPlace{3285, 2580, 1200, 360};
constexpr TwipsRect NoPlace{4545, 2580, 1200, 360};

QFont minchoFont() { return QFont(QStringLiteral("ＭＳ 明朝"), 9); }

// Shown by `cmdInsert_Click` when the list already holds `TokuiEntryCount` names.
const QString TooManyMessage = QStringLiteral("登録できる宛名データは最大100までです。\r\r");

} // namespace

frmTokui::frmTokui(QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setWindowTitle(QStringLiteral("宛名登録"));
    setFixedSize(TwipsToPixels(FormWidth), TwipsToPixels(FormHeight));
    createControls();
    // Each name is inserted in sorted position, so the order in the file does not decide the list
    // order.
    for (const QString &name : LoadTokui())
        addSorted(name);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void frmTokui::createControls()
{
    lstTokui = new QListWidget(this);
    lstTokui->setFont(minchoFont());
    // The filter lets the Delete key in the list act like the delete button.
    lstTokui->installEventFilter(this);
    PlaceTwips(lstTokui, ListPlace);
    // Fires for mouse and keyboard moves alike, so every change of current row refills the text
    // box.
    connect(lstTokui, &QListWidget::currentRowChanged, this, &frmTokui::lstTokui_Click);

    auto button = [this](const QString &caption, const TwipsRect &p, void (frmTokui::*click)()) {
        auto *b = new QPushButton(caption, this);
        b->setAutoDefault(false);
        PlaceTwips(b, p);
        connect(b, &QPushButton::clicked, this, click);
        return b;
    };
    cmdInsert = button(QStringLiteral("追加登録"), InsertPlace, &frmTokui::cmdInsert_Click);
    cmdUpdate = button(QStringLiteral("変更登録"), UpdatePlace, &frmTokui::cmdUpdate_Click);
    cmdDel = button(QStringLiteral("削除"), DelPlace, &frmTokui::cmdDel_Click);
    cmdUpdate->setDefault(true);

    txtTokui = new QLineEdit(this);
    txtTokui->setFont(minchoFont());
    // The box takes at most 30 characters, which bounds every name it adds or changes.
    txtTokui->setMaxLength(30);
    PlaceTwips(txtTokui, TextPlace);

    cmdOk = button(QStringLiteral("OK"), OkPlace, &frmTokui::cmdOk_Click);
    // Cancel just rejects the dialog; nothing is saved.
    cmdNo = button(QStringLiteral("キャンセル"), NoPlace, &QDialog::reject);
}

bool frmTokui::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lstTokui && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
        cmdDel_Click();
        // The key is consumed so the list itself does not handle it.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void frmTokui::lstTokui_Click(int row)
{
    // Row −1 arrives when the list loses its current row, for instance after a clear, and must not
    // overwrite the box.
    if (row < 0)
        return;
    txtTokui->setText(lstTokui->item(row)->text());
    m_txtTokuiTag = QString::number(row);
}

void frmTokui::addSorted(const QString &name)
{
    int row = 0;
    // Skips past every name that compares equal or lower, so a duplicate goes after its equals.
    // For example, with "a" and "c" listed, "B" passes "a" and stops at "c", landing in row 1.
    while (row < lstTokui->count() && QString::compare(lstTokui->item(row)->text(), name, Qt::CaseInsensitive) <= 0)
        ++row;
    lstTokui->insertItem(row, name);
}

int frmTokui::taggedRow() const
{
    bool ok = false;
    const int row = m_txtTokuiTag.toInt(&ok);
    // An empty or non-numeric tag, or a row past the end after removals, gives −1, which the
    // callers treat as "nothing chosen".
    return ok && row >= 0 && row < lstTokui->count() ? row : -1;
}

void frmTokui::clearText()
{
    txtTokui->clear();
    m_txtTokuiTag.clear();
}

void frmTokui::cmdInsert_Click()
{
    const QString text = txtTokui->text();
    if (Trim(text).isEmpty())
        return;
    // The file keeps 100 names; a 101st would be dropped without a word on OK.
    if (lstTokui->count() >= TokuiEntryCount) {
        MsgBox(TooManyMessage, Vb::Critical | Vb::OKOnly);
        return;
    }
    {
        // Blocking signals keeps the row shifts and the cleared current row from calling
        // `lstTokui_Click` and refilling the box.
        const QSignalBlocker quiet(lstTokui);
        addSorted(text);
        lstTokui->setCurrentRow(-1);
        lstTokui->clearSelection();
    }
    clearText();
}

void frmTokui::cmdUpdate_Click()
{
    // With no row chosen, the change button adds the text as a new name.
    if (m_txtTokuiTag.isEmpty()) {
        cmdInsert_Click();
        return;
    }
    const QString text = txtTokui->text();
    const int row = taggedRow();
    // A blank text or a stale row changes nothing.
    if (Trim(text).isEmpty() || row < 0)
        return;
    lstTokui->item(row)->setText(text);   // keeps its place until the list is next loaded
}

void frmTokui::cmdDel_Click()
{
    const int row = taggedRow();
    if (row < 0) {
        // Delete with no chosen row only beeps.
        Beep();
        return;
    }
    {
        const QSignalBlocker quiet(lstTokui);
        // `takeItem` detaches the item from the list, and `delete` frees it.
        delete lstTokui->takeItem(row);
        lstTokui->setCurrentRow(-1);
        lstTokui->clearSelection();
    }
    clearText();
}

void frmTokui::cmdOk_Click()
{
    QStringList names;
    for (int row = 0; row < lstTokui->count(); ++row)
        names.append(lstTokui->item(row)->text());
    // Names are saved in the list's current order. A changed name therefore keeps its old position
    // in the file.
    SaveTokui(names);
    accept();
}
