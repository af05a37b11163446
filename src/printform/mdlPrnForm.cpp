/*
 * Gives print forms their starting values and keeps the shared table of open forms. The Clear
 * functions reset an object, line or detail table to a default-constructed record and then set the
 * values a new form starts with; ClearPrnMeisai ends by calling ClearPrnMeisaiCol for the column
 * layout. Open forms sit in PrnFormSlots, numbered from 1: GetPrnFormNo reuses the first free slot
 * or grows the table, and MakeNewPrnForm takes a slot through the hooks or a local fallback,
 * clears it and shows its window. A slot or table number out of range throws VbError 9.
 */
#include "mdlPrnForm.h"

#include "PrnText.h"
#include "core/mdlKankyo.h"
#include "platform/MsgBox.h"
#include "platform/UiSupport.h"
#include "platform/VbError.h"

#include <QFileInfo>

#include <algorithm>

namespace {
inline constexpr int16_t True = -1;
inline constexpr int16_t False = 0;

// Guard shared by the Clear functions, which ignore an index outside 0..count-1; for example
// ClearPrnMoji(form, 40) changes nothing.
bool validIndex(int i, int count)
{
    return i >= 0 && i < count;
}

// Detail-table columns that a new table prints or sizes differently: (column, width mm,
// print position).
struct ColDefault {
    int col;
    float width;
    float sortNo;
};
// Applied after every column got 30 mm and sort number 0: column 2 ends up 45 mm wide and printed
// second, while columns 16 and 17 keep sort number 0, so they are not printed but are narrowed to
// 10 mm.
constexpr ColDefault ColDefaults[] = {
    {1, 10, 1},  {2, 45, 2},  {3, 45, 3},  {4, 20, 4},  {5, 15, 5},
    {7, 30, 6},  {10, 40, 7}, {14, 30, 8}, {16, 10, 0}, {17, 10, 0},
};
// Columns 21 to PrnColCount-1 (ten columns) get 15 mm after ColDefaults, replacing the 30 mm
// default.
constexpr int KakariFirstCol = 21;   // 歩掛り1 … 歩掛り10 take 15 mm
constexpr float KakariWidth = 15;
}

void ClearPrnFormHead(PrnFormData &form)
{
    form.FreeFlg = False;
    form.FilePath.clear();
    form.SaveFlg = True;
    form.PaperSize = QStringLiteral("A4");
    form.Orientation = 1;
    form.MeisaiRows = 0;
    form.Zoom = 75;
    form.RedrawFlg = False;
    form.GridPitch = 5.0f;
}

void ClearPrnForm(PrnFormData &form)
{
    for (int i = 0; i < PrnMojiCount; ++i)
        ClearPrnMoji(form, i);
    for (int i = 0; i < PrnLineCount; ++i)
        ClearPrnLine(form, i);
    for (int h = 0; h < PrnMeisaiCount; ++h)
        ClearPrnMeisai(form, h);
}

void ClearPrnMoji(PrnFormData &form, int i)
{
    if (!validIndex(i, PrnMojiCount))
        return;
    PrnMoji &m = form.Moji[i];
    // Assigning a default record first zeroes every field not set below, such as UseFlg and Moji,
    // so a reused index starts empty.
    m = PrnMoji{};
    m.FontSize = 12;
    m.Width = 3000;
    m.Height = 400;
    m.FontName = DefaultPrnFont;
    m.BackColor = 0xFFFFFF;
    m.Reserved = 1;
}

void ClearPrnLine(PrnFormData &form, int i)
{
    if (!validIndex(i, PrnLineCount))
        return;
    PrnLine &l = form.Lines[i];
    l = PrnLine{};
    l.Width = 3000;
    l.Height = 5;
    l.Reserved = 1;
    l.Futosa = 5;
}

void ClearPrnMeisai(PrnFormData &form, int h)
{
    if (!validIndex(h, PrnMeisaiCount))
        return;
    PrnMeisai &t = form.Meisai[h];
    // Everything is reset, ColOldSortNo too (it only carries what the first file version
    // stored): a table must not inherit it from the form that used the slot before.
    t = PrnMeisai{};
    t.Width = 3000;
    t.Height = 5;
    t.BackColor = 0xFFFFFF;
    t.FontName = DefaultPrnFont;
    t.FontSize = 12;
    t.Sen = {20, 10, 20, 10, 0};
    t.RowHeight = 8;
    t.TenVisible = True;
    t.MidasiHeight = 8;
    t.MojiKankaku = 50;
    // Column values are set after the reset because the reset zeroed ColHaba, ColSortNo and the
    // captions.
    ClearPrnMeisaiCol(form, h);
}

void ClearPrnMeisaiCol(PrnFormData &form, int h)
{
    if (!validIndex(h, PrnMeisaiCount))
        return;
    PrnMeisai &t = form.Meisai[h];
    for (int c = 0; c < PrnColCount; ++c) {
        t.ColFont[c] = DefaultPrnFont;
        t.ColSize[c] = 10;
        t.ColHaba[c] = 30;
        t.ColSortNo[c] = 0;
        // Captions come from the environment's column names, right-trimmed like the other
        // fixed-width texts in memory.
        t.ColPrnName[c] = RTrimBlanks(Kankyo.ColCaption[c]);
    }
    for (const ColDefault &d : ColDefaults) {
        t.ColHaba[d.col] = d.width;
        t.ColSortNo[d.col] = d.sortNo;
    }
    for (int c = KakariFirstCol; c < PrnColCount; ++c)
        t.ColHaba[c] = KakariWidth;
}

bool IsPrnBmp(const PrnMoji &moji)
{
    // Case-sensitive prefix test on the untrimmed text.
    return moji.Moji.startsWith(QStringLiteral("{Bmp"));
}

int PrnMeisaiNo(const PrnMoji &moji)
{
    const QString text = RTrimBlanks(moji.Moji);
    // Compared after right-trimming, so a blank-padded "{明細1}" still matches.
    if (text == QStringLiteral("{明細1}"))
        return 1;
    if (text == QStringLiteral("{明細2}"))
        return 2;
    return 0;
}

bool PrnBmpFileMissing(const PrnMoji &moji)
{
    if (!IsPrnBmp(moji))
        return false;
    const QString path = RTrimBlanks(moji.DispMoji);
    // An empty path counts as missing; isFile is false for a folder and for a file whose folder is
    // gone.
    return path.isEmpty() || !QFileInfo(path).isFile();
}

void ShowPrnBmpNotFound()
{
    MsgBox(QStringLiteral("ビットマップのファイルが見つかりません。\r\rビットマップの表示は中止されます。\r"),
           Vb::Critical | Vb::OKOnly);
}

int16_t GetFreeMojiNo(const PrnFormData &form)
{
    for (int i = 0; i < PrnMojiCount; ++i)
        if (form.Moji[i].UseFlg == False)
            return static_cast<int16_t>(i);
    // The count itself means full; it is one past the last index, so callers must test it before
    // indexing.
    return PrnMojiCount;
}

int16_t GetFreeLineNo(const PrnFormData &form)
{
    for (int i = 0; i < PrnLineCount; ++i)
        if (form.Lines[i].UseFlg == False)
            return static_cast<int16_t>(i);
    return PrnLineCount;
}

int16_t GetColBySortNo(const PrnFormData &form, float SortNo, int HCnt)
{
    if (!validIndex(HCnt, PrnMeisaiCount))
        throw VbError(9);
    const PrnMeisai &t = form.Meisai[HCnt];
    // Exact float comparison: 2.0 matches 2, 1.5 only 1.5; with duplicates the lowest column wins.
    for (int c = 0; c < PrnColCount; ++c)
        if (t.ColSortNo[c] == SortNo)
            return static_cast<int16_t>(c);
    return -1;
}

// ---- Open print forms ----------------------------------------------------------------------

PrnFormData &PrnFormSlotArray::operator()(int slot)
{
    // Slot 1 is m_slots[0].
    if (slot < 1 || slot > count())
        throw VbError(9);
    return m_slots[static_cast<size_t>(slot - 1)];
}

int PrnFormSlotArray::grow()
{
    m_slots.emplace_back();
    return count();
}

void PrnFormSlotArray::reset(int slotCount)
{
    // A negative count gives an empty array; every slot is marked free so GetPrnFormNo can hand it
    // out.
    m_slots.assign(static_cast<size_t>(std::max(slotCount, 0)), PrnFormData{});
    for (PrnFormData &form : m_slots)
        form.FreeFlg = True;
}

int16_t GetPrnFormNo()
{
    for (int slot = 1; slot <= PrnFormSlots.count(); ++slot) {
        PrnFormData &form = PrnFormSlots(slot);
        // Any non-zero FreeFlg means free; the slot is marked taken before returning, so a second
        // call moves on.
        if (form.FreeFlg != False) {
            form.FreeFlg = False;
            return static_cast<int16_t>(slot);
        }
    }
    // grow appends an all-zero record whose FreeFlg 0 already means taken, so it needs no marking.
    return static_cast<int16_t>(PrnFormSlots.grow());
}

int16_t GetPrnFormCount()
{
    int16_t open = 0;
    for (int slot = 1; slot <= PrnFormSlots.count(); ++slot)
        if (PrnFormSlots(slot).FreeFlg == False)
            ++open;
    return open;
}

namespace {
// What the documents' NewPrnFormSlot does for an untitled form.
int16_t takeUntitledSlot(QString &caption)
{
    const int16_t slot = GetPrnFormNo();
    PrnFormData &form = PrnFormSlots(slot);
    ClearPrnFormHead(form);
    // Slot 3 gives the caption "印刷書式3.qvp".
    caption = QStringLiteral("印刷書式") + QString::number(slot) + QStringLiteral(".qvp");
    form.SaveFlg = True;
    return slot;
}
}

int16_t MakeNewPrnForm()
{
    QString caption;
    const int16_t slot = PrnFormHooks::NewPrnFormSlot ? PrnFormHooks::NewPrnFormSlot(caption)
                                                      : takeUntitledSlot(caption);
    // Cleared after the slot is taken, whichever path took it, so objects, lines and tables start
    // at their defaults.
    ClearPrnForm(PrnFormSlots(slot));
    if (PrnFormHooks::ShowPrnFormWindow)
        PrnFormHooks::ShowPrnFormWindow(slot, caption);
    DoEvents();
    return slot;
}
