#pragma once
// The estimate window with its new estimate whose first detail rows a test writes, for the
// calculation commands: rows written and read back by position, beeps counted, and the modal
// dialog a command opens handed to the test.
#include "MituWindowFixture.h"

#include "estimate/calc/KeisanRow.h"
#include "estimate/calc/mdlKeisan.h"
#include "estimate/documents/MituSlot.h"
#include "estimate/documents/mdlMitu.h"

#include <QAbstractButton>

#include <vector>

inline Currency M(double value)
{
    return Currency::fromDouble(value);
}

inline MituCalcRow heading(int16_t level, const QString &name)
{
    MituCalcRow r;
    r.Kubun = level;
    r.Name = name;
    return r;
}

inline MituCalcRow material(Currency kazu, Currency tanka, Currency genka = Currency())
{
    MituCalcRow r;
    r.Kubun = 4;
    r.Name = QStringLiteral("部材");
    r.Kazu = kazu;
    r.Tanka = tanka;
    r.Genka = genka;
    return r;
}

class MituCompFixture : public MituWindowFixture {
protected:
    void SetUp() override
    {
        MituWindowFixture::SetUp();
        setBeepHook([this] { ++beeps; });
        window = openFromMenu();
        ASSERT_NE(window, nullptr);
        window->resize(1280, 800);
        doc = window->activeDoc();
        ASSERT_NE(doc, nullptr);
        grid = doc->tdbgrdMitu;
        slot = doc->slot();
    }
    void TearDown() override
    {
        setBeepHook({});
        MituWindowFixture::TearDown();
    }

    // Writes the rows over the detail sheet's positions 1, 2, 3 … and shows them in the grid.
    void putRows(const std::vector<MituCalcRow> &rows)
    {
        Recordset rs = MituSlots(slot).MituDb.OpenRecordset(SheetQuery(0));
        int32_t position = 0;
        for (const MituCalcRow &row : rows) {
            ++position;
            rs.FindFirst([position](const Recordset &r) { return RowLong(r, MituFld::Cnt0) == position; });
            ASSERT_FALSE(rs.NoMatch()) << "no row at " << position;
            rs.Edit();
            for (int f = MituFld::Kubun; f < MituFld::Count; ++f)
                if (f != MituFld::Print && f != MituFld::Zero && f != MituFld::DirectCode && f != MituFld::Number
                    && f != MituFld::Bikou && f != MituFld::Memo)
                    rs.setField(f, CalcFieldValue(row, f));
            rs.Update();
        }
        doc->BindShownSheet();
    }
    // The detail row at a position (from 1) as the working database holds it.
    MituCalcRow rowAt(int32_t position) const
    {
        Recordset rs = MituSlots(slot).MituDb.OpenRecordset(SheetQuery(0));
        rs.FindFirst([position](const Recordset &r) { return RowLong(r, MituFld::Cnt0) == position; });
        if (rs.NoMatch()) {
            ADD_FAILURE() << "no row at " << position;
            return {};
        }
        return ReadCalcRow(rs);
    }
    // Puts the grid's cursor on the detail row at a position (the grid shows position 1 on top).
    void goToRow(int32_t position)
    {
        grid->setFocus();
        grid->setRow(position - 1);
    }
    // Runs a menu item of the window, the modal dialog it opens handed to `act`.
    template <typename Dialog>
    void runWithDialog(const char *item, std::function<void(Dialog &)> act)
    {
        QAction *action = window->menuItem(QString::fromLatin1(item));
        ASSERT_NE(action, nullptr) << item;
        withModalDialog<Dialog>(window, item, [action] { action->trigger(); }, std::move(act));
    }

    // Clicks a button; an option button or check box on its mark (the part beside the caption
    // does not take clicks).
    static void click(QAbstractButton *button)
    {
        if (button->inherits("QPushButton"))
            QTest::mouseClick(button, Qt::LeftButton);
        else
            QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(6, button->height() / 2));
    }

    frmMitu *window = nullptr;
    frmDoc *doc = nullptr;
    DbGrid *grid = nullptr;
    int16_t slot = 0;
    int beeps = 0;
};
