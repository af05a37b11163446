/*
 * Fills the company record Jisya and the environment record Kankyo with their defaults, numbers
 * the material-grid columns, and finds the tax rate in force for a month. Column defaults come
 * from the string table, one block per column field, each entry read as text or turned into a
 * number through Val. SetKankyoDefault ends by calling SetColNumber, so BuzaiColOrder matches the
 * ColOrder it has just loaded. GetZeiRitu chooses among the three tax periods of Jisya by their
 * start months.
 */
#include "core/mdlKankyo.h"

#include "core/shared/Folders.h"
#include "core/shared/MdlGenral.h"
#include "platform/ResStrings.h"
#include "platform/VbRuntime.h"

#include <QDate>
#include <algorithm>
#include <cstdlib>

namespace {

// String-table blocks of the default column table: entry block + column.
namespace ColBlock {
// Each block holds one entry per column: the value of column i is at block + i, so entry 1003 is
// the name of column 3 and entry 1403 its order.
constexpr int Name = 1000;
constexpr int Visible = 1050;
constexpr int Caption = 1100;
constexpr int Keta = 1150;
constexpr int Width = 1200;
constexpr int BuzaiFitWidth = 1250;
constexpr int FitWidth = 1300;
constexpr int BuzaiVisible = 1350;
constexpr int Order = 1400;
constexpr int Numeric = 1600;
constexpr int MaxLen = 1650;
constexpr int ForeColor = 1700;
constexpr int Field = 1750;
}

constexpr int KoumokuNameBlock = 700;

double tableNumber(int entry) { return Val(LoadResString(entry)); }
int16_t tableInt16(int entry) { return static_cast<int16_t>(tableNumber(entry)); }
// A flag is set when its entry reads as any nonzero number.
bool tableFlag(int entry) { return tableNumber(entry) != 0; }

// Columns without a material-grid column of their own.
bool hasNoMaterialColumn(const QString &field)
{
    // SetColNumber skips these fields, so their BuzaiColOrder keeps the 0 that setColumnDefault
    // gave them.
    static const QStringList fields = {QStringLiteral("Number"), QStringLiteral("Kazu"), QStringLiteral("Yosan"),
                                       QStringLiteral("Kingaku"), QStringLiteral("Henkou")};
    return fields.contains(field);
}

void setPrnFormDefault(KankyoData &k)
{
    // Elements follow the PrnName order; in each pair [0] is the cover form and [1] the detail
    // form. The fourth kind gets no standard forms.
    k.StdPrnForm[0] = {QStringLiteral("#B5見積表紙横税抜.qvp"), QStringLiteral("#B5明細横.qvp")};
    k.StdPrnForm[1] = {QStringLiteral("#B5請求表紙横税抜.qvp"), QStringLiteral("#B5明細横.qvp")};
    k.StdPrnForm[2] = {QStringLiteral("#A4実行表紙横.qvp"), QStringLiteral("#A4実行明細横.qvp")};
    k.StdPrnForm[3] = {QString(), QString()};
}

void setColumnDefault(KankyoData &k, int i)
{
    k.ColName[i] = LoadResString(ColBlock::Name + i);
    k.ColVisible[i] = tableFlag(ColBlock::Visible + i);
    k.ColCaption[i] = LoadResString(ColBlock::Caption + i);
    k.ColKeta[i] = tableInt16(ColBlock::Keta + i);
    k.ColWidth[i] = float(tableNumber(ColBlock::Width + i));
    k.ColBuzaiFitWidth[i] = float(tableNumber(ColBlock::BuzaiFitWidth + i));
    k.ColFitWidth[i] = float(tableNumber(ColBlock::FitWidth + i));
    k.ColBuzaiVisible[i] = tableFlag(ColBlock::BuzaiVisible + i);
    k.ColOrder[i] = tableInt16(ColBlock::Order + i);
    k.ColNumeric[i] = tableInt16(ColBlock::Numeric + i);
    k.ColMaxLen[i] = tableInt16(ColBlock::MaxLen + i);
    k.ColForeColor[i] = static_cast<int32_t>(tableNumber(ColBlock::ForeColor + i));
    k.ColField[i] = LoadResString(ColBlock::Field + i);
    // Cleared here; SetColNumber fills it afterwards, because numbering needs ColOrder and
    // ColField of every column.
    k.BuzaiColOrder[i] = 0;
}

} // namespace

void SetJisyaDefault()
{
    JisyaData &j = Jisya;
    j.JisyaName.clear();
    j.Siten.clear();
    j.Daihyou.clear();
    j.Yuubin = {};
    j.Jusyo = {};
    j.Tel = {};
    j.Fax = {};
    j.Bank = {};
    j.BankSiten = {};
    j.Touza = {false, false};
    j.BankNumber = {};
    j.Seireki = false;
    // The eras and consumption-tax rates in force today, so that a new installation dates
    // and taxes its estimates correctly without the user having to know the table.
    j.Nengou = {QStringLiteral("平成"), QStringLiteral("令和")};
    j.GanNen = {1989, 2019};
    j.ZeiNen = {1997, 2014, 2019};
    j.ZeiTuki = {4, 4, 10};
    j.ZeiRitu = {5, 8, 10};
    j.ZeiMarume = 1;
    j.HasuuMarume = 1;
    j.AutoSave = true;
    j.AutoSaveTime = 10;
}

void SetKankyoDefault()
{
    KankyoData &k = Kankyo;
    // Element 4 (歩掛り) of the calculation options and element 3 of SyukeiHani get the value
    // a fresh start gives them, so that clearing the settings really clears them.
    k.Kaisi = {false, false, false, false, false};
    k.Update = {true, true, true, true, false};
    k.Kamoku = {false, false, false, false, false};
    k.Kikaku = {false, false, false, false, false};
    k.IndentLen = {0, 1, 2, 3};
    k.SimulationLevel = 4;
    k.Indent = true;
    k.TensyaMove = 0;
    k.KoteiCol = 1;
    k.BuzaiSize = 2175;
    k.PrnName = {QStringLiteral("見積書"), QStringLiteral("請求書"), QStringLiteral("実行予算書"), QStringLiteral("その他")};
    setPrnFormDefault(k);
    k.MeisaiRows = {0, 17};
    k.KeisanTiming = 1;
    k.KeisanLag = 15;
    k.BuzaiPrnForm = QStringLiteral("#部材一覧.qvp");
    // Element 0 is the selected price set as one digit; elements 1 to 10 are the names of the
    // price sets.
    k.TankaSet[0] = QStringLiteral("0");
    for (int n = 1; n <= 10; ++n)
        k.TankaSet[n] = QStringLiteral("単価 %1").arg(n);
    k.SyukeiHani = {true, true, true, false};
    k.SyukeiKigou = {0, 2, 3};
    k.HabaFit = true;
    k.BuzaiPath = StandPath + QStringLiteral("Buzai.barx");
    for (int i = 0; i < ColCount; ++i)
        setColumnDefault(k, i);
    for (int i = 0; i < KoumokuCount; ++i)
        k.KoumokuName[i] = RTrim(LoadResString(KoumokuNameBlock + i));
    k.TaniOrder = 0;
    k.CodeInput = 2;
    k.CodeLink = true;
    k.MatusitaAdd = false;
    k.BuzaiFind = false;
    // Must run after the column loop, since the numbering reads the whole ColOrder and ColField.
    SetColNumber();
}

void SetPrnFormDefault()
{
    setPrnFormDefault(Kankyo);
}

void SetColNumber()
{
    SetColNumber(Kankyo);
}

void SetColNumber(KankyoData &k)
{
    // Walks positions 1 to ColCount and takes the first column whose ColOrder, sign ignored,
    // equals the position; the sign carries over to the material number. Example: orders 2, -1, 3,
    // with column 0 being Number: position 1 finds column 1, giving -1; position 2 finds column 0,
    // which is skipped; position 3 finds column 2, giving 2. A column that no position finds keeps
    // its former value.
    int16_t counter = 0;
    for (int position = 1; position <= ColCount; ++position) {
        const auto column = std::find_if(k.ColOrder.begin(), k.ColOrder.end(),
                                         [position](int16_t order) { return std::abs(order) == position; });
        if (column == k.ColOrder.end())
            continue;
        const auto j = std::distance(k.ColOrder.begin(), column);
        if (hasNoMaterialColumn(k.ColField[j]))
            continue;
        ++counter;
        k.BuzaiColOrder[j] = *column < 0 ? int16_t(-counter) : counter;
    }
}

Currency GetZeiRitu(int16_t year, int16_t month)
{
    // A month is compared as year × 100 + month, so April 2019 is 201904.
    int32_t asked = int32_t(year) * 100 + month;
    if (asked == 0) {
        const QDate today = QDate::currentDate();
        asked = today.year() * 100 + today.month();
    }
    return GetZeiRitu(Jisya, asked);
}

Currency GetZeiRitu(const JisyaData &jisya, int32_t yearMonth)
{
    // Takes the period with the latest start not after the asked month; a period with start 0 is
    // left out. With the defaults and 201912, the starts 199704, 201404 and 201910 all qualify;
    // 201910 is the latest, giving 10. When no period has started yet, element 0's rate is used.
    int chosen = -1;
    int32_t chosenStart = 0;
    for (int k = 0; k < 3; ++k) {
        const int32_t start = int32_t(jisya.ZeiNen[k]) * 100 + jisya.ZeiTuki[k];
        if (start == 0 || start > yearMonth)
            continue;
        if (chosen < 0 || start > chosenStart) {   // equal starts: the lower element stays
            chosen = k;
            chosenStart = start;
        }
    }
    if (chosen < 0)
        chosen = 0;
    return Currency(jisya.ZeiRitu[chosen]);
}

EraTable JisyaEras(const JisyaData &jisya)
{
    EraTable eras;
    eras.seireki = jisya.Seireki;
    for (int k = 0; k < 2; ++k) {
        eras.nengou[k] = jisya.Nengou[std::size_t(k)];
        eras.ganNen[k] = jisya.GanNen[std::size_t(k)];
    }
    return eras;
}
