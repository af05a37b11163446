#pragma once
// Shared set-up of the calculation tests: default settings, a fresh estimate whose working
// database holds exactly the rows a test lists (positions 1, 2, 3 … on the detail sheet),
// recorded message boxes and hooks, and readers of the rows after a calculation.
#include "estimate/calc/KeisanRow.h"
#include "estimate/calc/mdlKeisan.h"
#include "estimate/documents/MituSlot.h"
#include "estimate/documents/mdlMitu.h"
#include "estimate/documents/mdlMituRow.h"

#include "core/mdlKankyo.h"
#include "core/shared/Folders.h"
#include "platform/Dao.h"
#include "platform/MsgBox.h"
#include "platform/UiSupport.h"

#include "TestSupport.h"

#include <QList>
#include <QString>
#include <gtest/gtest.h>

#include <vector>

// Money from a decimal literal with at most four decimals.
inline Currency M(double value)
{
    return Currency::fromDouble(value);
}

inline MituCalcRow headingRow(int16_t level, const QString &name)
{
    MituCalcRow r;
    r.Kubun = level;
    r.Name = name;
    return r;
}

inline MituCalcRow detailRow(Currency kazu, Currency tanka, Currency genka)
{
    MituCalcRow r;
    r.Kubun = 4;
    r.Kazu = kazu;
    r.Tanka = tanka;
    r.Genka = genka;
    return r;
}

// A detail row whose amounts are already stored (as after its row formulas).
inline MituCalcRow amountRow(Currency kingaku, Currency yosan = Currency())
{
    MituCalcRow r;
    r.Kubun = 4;
    r.Kingaku = kingaku;
    r.Yosan = yosan;
    return r;
}

inline MituCalcRow calcRow(int16_t kind, int16_t level)
{
    MituCalcRow r;
    r.KeisanKbn = kind;
    r.Kubun = level;
    return r;
}

inline MituCalcRow blankRow()
{
    return MituCalcRow{};
}

inline MituCalcRow carryRow()
{
    MituCalcRow r;
    r.KeisanKbn = 10;
    return r;
}

class CalcTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetJisyaDefault();
        SetKankyoDefault();
        WinTempPath = testTempDir(QStringLiteral("calc-work"));
        StandPath = testTempDir(QStringLiteral("calc-stand"));
        InitMituSlots();
        setMsgBoxHook([this](const MsgBoxCall &call) {
            boxes.append(call);
            return answer;
        });
        KeisanHooks::RefreshGrid = [this](int16_t) { ++refreshes; };
        KeisanHooks::SetKeisanTimer = [this](int16_t) { ++timers; };
        KeisanHooks::SetPanelText = [this](const QString &key, const QString &text) { panels.append(key + "=" + text); };
        KeisanHooks::ClearGridSelection = {};
        setBeepHook([this] { ++beeps; });
    }
    void TearDown() override
    {
        for (int i = 1; i <= MituSlots.count(); ++i)
            if (MituSlots(i).FreeFlg == 0)
                FreeMituSlot(int16_t(i), true);
        setMsgBoxHook({});
        setBeepHook({});
        KeisanHooks::RefreshGrid = {};
        KeisanHooks::SetKeisanTimer = {};
        KeisanHooks::SetPanelText = {};
        ActiveMituNo = 0;
    }

    // The active estimate with the rows at positions 1, 2, 3 … of the detail sheet, its sheet-0
    // record set open and standing on its first row.
    int16_t estimate(const std::vector<MituCalcRow> &rows)
    {
        QString name;
        const int16_t slot = NewMituSlot(QString(), name);
        EXPECT_TRUE(MakeMituDb(slot, MituSlots(slot).MituDbPath, false));
        EXPECT_TRUE(SetMituDb(slot));
        MituSlot &m = MituSlots(slot);
        Recordset rs = m.MituDb.OpenRecordset(QStringLiteral("SELECT * FROM Mitu"));
        InTransaction(m.MituDb, [&] {
            int32_t position = 0;
            for (const MituCalcRow &row : rows) {
                rs.AddNew();
                ClearMituRow(rs);
                setCalcFields(rs, row);
                rs.setField(MituFld::Cnt0, ++position);
                rs.Update();
            }
        });
        m.SheetNo = 0;
        EXPECT_TRUE(OpenMituRs(slot, 0));
        ActiveMituNo = slot;
        return slot;
    }

    // The values of `row` into the row being added or edited, but for its texts of the other
    // sheets and the fields the calculation never reads.
    static void setCalcFields(Recordset &rs, const MituCalcRow &row)
    {
        for (int f = MituFld::Kubun; f < MituFld::Count; ++f)
            if (f != MituFld::Print && f != MituFld::Zero && f != MituFld::DirectCode && f != MituFld::Number
                && f != MituFld::Bikou && f != MituFld::Memo)
                rs.setField(f, CalcFieldValue(row, f));
    }

    // Every row of the detail sheet in position order.
    static std::vector<MituCalcRow> rowsOf(int16_t slot)
    {
        std::vector<MituCalcRow> rows;
        Recordset rs = MituSlots(slot).MituDb.OpenRecordset(SheetQuery(0));
        if (rs.RecordCount() == 0)
            return rows;
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
            rows.push_back(ReadCalcRow(rs));
        return rows;
    }
    // The row at a detail-sheet position (from 1).
    static MituCalcRow rowAt(int16_t slot, int32_t position)
    {
        for (const MituCalcRow &r : rowsOf(slot))
            if (r.Cnt0 == position)
                return r;
        ADD_FAILURE() << "no row at " << position;
        return {};
    }
    // Puts the current row of the slot's sheet-0 record set on a position.
    static void moveTo(int16_t slot, int32_t position)
    {
        Recordset &rs = MituSlots(slot).MituRs[0];
        rs.FindFirst([position](const Recordset &r) { return RowLong(r, MituFld::Cnt0) == position; });
        ASSERT_FALSE(rs.NoMatch());
    }
    // Stores values into the row at a position (as a typed edit would).
    static void typeInto(int16_t slot, int32_t position, std::initializer_list<int> fields, const MituCalcRow &values)
    {
        moveTo(slot, position);
        WriteCalcFields(MituSlots(slot).MituRs[0], values, fields);
    }

    // Takes the value out of fields (MituFld numbers) of the row at a position, as an emptied
    // cell leaves them.
    static void emptyFields(int16_t slot, int32_t position, const std::vector<int> &fields)
    {
        Recordset rs = MituSlots(slot).MituDb.OpenRecordset(SheetQuery(0));
        rs.FindFirst([position](const Recordset &r) { return RowLong(r, MituFld::Cnt0) == position; });
        ASSERT_FALSE(rs.NoMatch());
        rs.Edit();
        for (int field : fields)
            rs.setField(field, FieldValue());
        rs.Update();
    }
    // True when the field of the row at a position has no value.
    static bool isEmptyAt(int16_t slot, int32_t position, int field)
    {
        Recordset rs = MituSlots(slot).MituDb.OpenRecordset(SheetQuery(0));
        rs.FindFirst([position](const Recordset &r) { return RowLong(r, MituFld::Cnt0) == position; });
        return !rs.NoMatch() && rs.field(field).isNull();
    }

    QList<MsgBoxCall> boxes;
    QStringList panels;
    int beeps = 0;
    int refreshes = 0;
    int timers = 0;
    int answer = Vb::Abort;
};
