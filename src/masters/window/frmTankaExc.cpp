/*
 * Modal dialog that chooses between the unit-price sets in Kankyo.TankaSet and edits their names.
 * Form_Load copies the settings into m_tankaData, and an unbound model serves that copy to the
 * grid cell by cell. A click flags the next row or column change. If that change lands on the mark
 * column, ChooseTankaSet picks the row's set; on other columns only the input method changes. OK
 * writes m_tankaData back to Kankyo and saves; Cancel leaves Kankyo untouched.
 */
#include "masters/window/frmTankaExc.h"

#include "core/window/MdlGenralUi.h"
#include "core/window/WindowOpeners.h"
#include "core/mdlKankyo.h"
#include "core/shared/ErrorMsg.h"
#include "core/shared/MdlGenral.h"
#include "platform/DbGrid.h"
#include "platform/UiSupport.h"
#include "platform/UnboundGridModel.h"
#include "platform/VbColor.h"

#include <QApplication>
#include <QPushButton>
#include <QScreen>

namespace {

// Places and sizes in twips.
constexpr int FormWidth = 4860;
constexpr int FormHeight = 3390;
constexpr TwipsRect GridPlace{120, 120, 4605, 2745};
constexpr TwipsRect OkPlace{2235, 2955, 1200, 360};
constexpr TwipsRect NoPlace{3525, 2955, 1200, 360};

// Column widths; the name takes the rest of the grid.
constexpr int NumberWidth = 360;
constexpr int LabelWidth = 1080;
constexpr int MarkWidth = 600;
// 4605 - 360 - 1080 - 600 - 30 = 2535 twips for the name column.
constexpr int NameWidth = GridPlace.width - NumberWidth - LabelWidth - MarkWidth - 30;
// Ten rows and the heading fill the grid without a scroll bar.
constexpr int RowHeight = 240;

const QList<FieldDef> TankaFields{{QStringLiteral("Number"), FieldType::Integer, 0},
                                  {QStringLiteral("Label"), FieldType::Text, 0},
                                  {QStringLiteral("Mark"), FieldType::Boolean, 0},
                                  {QStringLiteral("Name"), FieldType::Text, 0}};

} // namespace

frmTankaExc::frmTankaExc(QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setWindowTitle(QStringLiteral("単価切り替え"));
    setFixedSize(TwipsToPixels(FormWidth), TwipsToPixels(FormHeight));
    createControls();
    Form_Load();
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void frmTankaExc::createControls()
{
    tdbgrdTanka = new DbGrid(this);
    PlaceTwips(tdbgrdTanka, GridPlace);
    // The model keeps no rows of its own: the count is TankaSetCount, and each read or write goes
    // through TankaCell or PutTankaCell on m_tankaData.
    m_source = new UnboundGridModel(
        TankaFields,
        {.rowCount = [] { return TankaSetCount; },
         .readCell = [this](int64_t row, int field) { return TankaCell(m_tankaData, int(row), field); },
         .writeCell = [this](int64_t row, int field,
                             const FieldValue &value) { PutTankaCell(m_tankaData, int(row), field, value); }},
        this);
    connect(tdbgrdTanka, &DbGrid::clicked, this, &frmTankaExc::tdbgrdTanka_Click);
    connect(tdbgrdTanka, &DbGrid::rowColChange, this, [this](GridBookmark, int) { tdbgrdTanka_RowColChange(); });
    connect(tdbgrdTanka, &DbGrid::keyDown, this, [this](int &keyCode, int) {
        // A key after a click on the current cell moves the cursor itself: no choice.
        ClickFlg = false;
        // Esc outside a cell edit is the cancel button's, as anywhere else in the dialog.
        if (keyCode == DbGrid::KeyEscape && !tdbgrdTanka->editActive()) {
            keyCode = 0;
            cmdNo_Click();
        }
    });

    cmdOk = new QPushButton(QStringLiteral("OK"), this);
    PlaceTwips(cmdOk, OkPlace);
    cmdOk->setDefault(true);
    connect(cmdOk, &QPushButton::clicked, this, &frmTankaExc::cmdOk_Click);
    cmdNo = new QPushButton(QStringLiteral("キャンセル"), this);
    PlaceTwips(cmdNo, NoPlace);
    cmdNo->setAutoDefault(false);
    connect(cmdNo, &QPushButton::clicked, this, &frmTankaExc::cmdNo_Click);
}

void frmTankaExc::Form_Load()
{
    // The grid works on this copy, so nothing reaches Kankyo before OK.
    m_tankaData = SetTankaData(Kankyo.TankaSet);
    SettdbgrdTanka();
}

void frmTankaExc::SettdbgrdTanka()
{
    auto addColumn = [this](const QString &field, const QString &caption, int width, int alignment) -> DbGridColumn & {
        DbGridColumn &c = tdbgrdTanka->addColumn();
        c.setDataField(field);
        c.setCaption(caption);
        c.setWidth(width);
        c.setAlignment(alignment);
        c.setAllowSizing(false);
        c.setVisible(true);
        return c;
    };
    // The number and label columns are locked and shaded as headings.
    auto fixedColumn = [](DbGridColumn &c) {
        c.setBackColor(VbColor::ButtonFace);
        c.setLocked(true);
    };
    ErrorFlow flow;
    // The column setup stops at the first failing step, so the grid is bound to its source only
    // once all columns exist.
    flow.step([&] {
        tdbgrdTanka->setAllowAddNew(false);
        tdbgrdTanka->setRowSelectors(0, false);
        tdbgrdTanka->setScrollBars(0, DbGrid::ScrollBars::Vertical);
        tdbgrdTanka->setRowHeight(RowHeight);
    }) && flow.step([&] {
        fixedColumn(addColumn(QStringLiteral("Number"), QString(), NumberWidth, DbGridAlign::Center));
        fixedColumn(addColumn(QStringLiteral("Label"), QStringLiteral("項目"), LabelWidth, DbGridAlign::Left));
    }) && flow.step([&] {
        DbGridColumn &mark = addColumn(QStringLiteral("Mark"), QStringLiteral("表示"), MarkWidth, DbGridAlign::Center);
        // The mark is set by choosing a row, never typed or toggled in place.
        mark.setValueItems({{FieldValue(true), ImglOpt[0]}, {FieldValue(false), ImglOpt[1]}}, false);
        // Locking the mark column keeps typing out of it; a click on it chooses the row's set
        // through tdbgrdTanka_RowColChange.
        mark.setLocked(true);
    }) && flow.step([&] {
        addColumn(QStringLiteral("Name"), QStringLiteral("名　　　称"), NameWidth, DbGridAlign::Left);
    }) && flow.step([&] { tdbgrdTanka->setDataSource(m_source); })
        && flow.step([&] { tdbgrdTanka->setCol(TankaField::Name); })
        && flow.step([&] { tdbgrdTanka->setMarqueeStyle(DbGridMarquee::FloatingEditor); });
}

void frmTankaExc::tdbgrdTanka_Click()
{
    // Marks the next row or column change as caused by the mouse; the keyDown handler clears the
    // mark again.
    ClickFlg = true;
}

void frmTankaExc::tdbgrdTanka_RowColChange()
{
    // Only a click-driven move reacts. Cursor keys pass through columns without choosing a set or
    // changing the input method.
    if (ClickFlg) {
        if (tdbgrdTanka->col() == TankaField::Mark) {
            SetImeOpen(this, false);
            const GridBookmark row = tdbgrdTanka->bookmark();
            // The grid is refreshed only when ChooseTankaSet reports a change, so every row's mark
            // shows the new choice.
            if (row && ChooseTankaSet(m_tankaData, int(*row)))
                tdbgrdTanka->refresh();
        } else {
            // Set names are Japanese text.
            SetImeOpen(this, true);
        }
    }
    // Reset on every change, and any cell edit is ended, so a move by keyboard never acts on a
    // stale click.
    ClickFlg = false;
    tdbgrdTanka->setEditActive(false);
}

void frmTankaExc::cmdOk_Click()
{
    // Ends any open cell edit before the data is copied back and saved.
    tdbgrdTanka->setEditActive(false);
    PutTankaSet(m_tankaData, Kankyo.TankaSet);
    SaveKankyo();
    accept();
}

void frmTankaExc::cmdNo_Click()
{
    // Closing without PutTankaSet drops every change made to m_tankaData.
    reject();
}

namespace {
void showTankaExc()
{
    // The dialog lives on the stack for the length of exec(), owned by the active window, and each
    // open starts from the saved settings.
    frmTankaExc dialog(QApplication::activeWindow());
    dialog.exec();
}
} // namespace

void InstallFrmTankaExcOpeners()
{
    WindowOpenerHooks::ShowFrmTankaExc = &showTankaExc;
}
