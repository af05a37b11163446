/*
 * A dialog with two modes, chosen when it loads. With FormParam "Hina" it is the template picker:
 * the list shows the material master's template rows, and HinaAutoNos keeps their AutoNo in list
 * order. The picker's answer goes into HinaAutoNo, which done turns into FormParam on every close.
 * Otherwise it lists the insertable texts; OK puts the chosen text into FormParam, closes, and
 * then asks the designer to insert it into the active slot.
 */
#include "printform/window/frmMoji.h"

#include "core/MdlMain.h"
#include "core/mdlKankyo.h"
#include "core/shared/ErrorMsg.h"
#include "core/shared/MdlGenral.h"
#include "platform/Dao.h"
#include "platform/FontMap.h"
#include "platform/MsgBox.h"
#include "platform/UiSupport.h"
#include "printform/window/PrnDesignerHooks.h"
#include "printform/window/PrnDialogSupport.h"
#include "printform/window/PrnFormDialogs.h"
#include "printform/frmMojiHooks.h"
#include "printform/frmMojiRules.h"
#include "printform/mdlPrnForm.h"

#include <QApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>

#include <optional>

namespace {

// Places and sizes in twips.
constexpr int FormWidth = 4935;
constexpr int FormHeight = 4215;
constexpr TwipsRect ListPlace{60, 60, 4815, 3540};
constexpr TwipsRect OkPlace{2385, 3735, 1200, 360};
constexpr TwipsRect NoPlace{3675, 3735, 1200, 360};

const QString PickerMode = QStringLiteral("Hina");
const QString InsertCaption = QStringLiteral("文字挿入");

// The slot of the active designer's print form; 0 when there is none (the slot table then
// refuses it as a bad subscript, which the reporter tells).
int activeSlot()
{
    // Without the hook there is no active designer, and the slot is 0.
    return PrnFormHooks::ActivePrnFormSlot ? PrnFormHooks::ActivePrnFormSlot() : 0;
}

Database &buzaiDatabase()
{
    // With the hook unset, the caller gets an object-not-set error rather than a database.
    if (!frmMojiHooks::BuzaiDatabase)
        throw VbError(DaoErr::ObjectNotSet);
    return frmMojiHooks::BuzaiDatabase();
}

} // namespace

frmMoji::frmMoji(QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    FontMap::installSubstitutions();
    setWindowTitle(InsertCaption);
    setFixedSize(TwipsToPixels(FormWidth), TwipsToPixels(FormHeight));
    createControls();
    Form_Load();
    // The dialog is centred on the primary screen's available area, when there is one.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void frmMoji::createControls()
{
    lstPInsert = new QListWidget(this);
    lstPInsert->setObjectName(QStringLiteral("lstPInsert"));
    lstPInsert->setFont(QFont(QStringLiteral("ＭＳ 明朝"), 9));
    PlaceTwips(lstPInsert, ListPlace);
    // The filter lets Enter in the list act as OK.
    lstPInsert->installEventFilter(this);
    connect(lstPInsert, &QListWidget::itemDoubleClicked, this, [this] { comOk_Click(); });

    comOk = new QPushButton(QStringLiteral("OK"), this);
    comOk->setObjectName(QStringLiteral("comOk"));
    PlaceTwips(comOk, OkPlace);
    comOk->setDefault(true);
    connect(comOk, &QPushButton::clicked, this, &frmMoji::comOk_Click);
    cmdNo = new QPushButton(QStringLiteral("キャンセル"), this);
    cmdNo->setObjectName(QStringLiteral("cmdNo"));
    PlaceTwips(cmdNo, NoPlace);
    cmdNo->setAutoDefault(false);
    connect(cmdNo, &QPushButton::clicked, this, &frmMoji::cmdNo_Click);
}

void frmMoji::Form_Load()
{
    m_picker = FormParam == PickerMode;
    if (m_picker) {
        // Reset so that closing without a choice hands AutoNo 0 to HinaFormParam.
        HinaAutoNo = 0;
        SetMoldList();
        setWindowTitle(QStringLiteral("雛形選択"));
    } else {
        SetlstPInsert();
    }
}

void frmMoji::SetlstPInsert()
{
    ErrorFlow flow;
    flow.step([&] {
        lstPInsert->clear();
        for (const PInsertEntry &entry : PInsertEntries(Jisya, Kankyo.KoumokuName))
            lstPInsert->addItem(entry.text);
        // The detail-table entry is selected when the dialog opens.
        lstPInsert->setCurrentRow(PInsertMeisai);
    });
}

void frmMoji::SetMoldList()
{
    // No handler of its own: a master that cannot be read is the opener's to report.
    for (const HinaRow &row : HinaRows(buzaiDatabase())) {
        HinaAutoNos.push_back(row.AutoNo);
        lstPInsert->addItem(row.Name);
    }
    // No row starts selected, so OK without a pick reports 0.
    lstPInsert->setCurrentRow(-1);
}

int frmMoji::chosenRow() const
{
    const QList<QListWidgetItem *> chosen = lstPInsert->selectedItems();
    return chosen.isEmpty() ? -1 : lstPInsert->row(chosen.first());
}

void frmMoji::cmdNo_Click()
{
    reject();
}

void frmMoji::comOk_Click()
{
    if (m_picker) {
        const int chosen = chosenRow();
        // HinaAutoNos runs parallel to the list rows, so the row index finds the AutoNo.
        HinaAutoNo = chosen >= 0 ? HinaAutoNos[size_t(chosen)] : 0;
        accept();
        return;
    }
    insertChosen();
}

void frmMoji::insertChosen()
{
    const int index = chosenRow();
    if (index < 0)
        return;
    ErrorFlow flow;
    const int slot = activeSlot();
    std::optional<QString> moji;
    flow.step([&] {
        // The detail-table entry takes a table from the form through TakeMeisaiTable; any other
        // row gives its entry's text. If this step fails, moji stays empty and nothing happens.
        moji = index == PInsertMeisai ? TakeMeisaiTable(PrnFormSlots(slot))
                                      : PInsertEntries(Jisya, Kankyo.KoumokuName)[size_t(index)].moji;
    });
    if (!moji)
        return;
    // An empty text means no detail table can be added, so the limit message is shown and the
    // dialog stays open.
    if (moji->isEmpty()) {
        MsgBox(MeisaiLimitMessage, Vb::Exclamation, InsertCaption);
        return;
    }
    FormParam = *moji;
    // The dialog is gone before the designer draws the object or refuses it.
    accept();
    if (PrnDesignerHooks::SetInsert)
        PrnDesignerHooks::SetInsert(slot);
}

void frmMoji::done(int result)
{
    // done runs on OK, cancel and the close box alike, so FormParam always carries the picker's
    // answer.
    if (m_picker)
        FormParam = HinaFormParam(HinaAutoNo);
    QDialog::done(result);
}

bool frmMoji::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lstPInsert && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            comOk_Click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void ShowFrmMoji()
{
    frmMoji dialog(QApplication::activeWindow());
    dialog.exec();
}
