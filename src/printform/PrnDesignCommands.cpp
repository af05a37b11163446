/*
 * Applies the designer's toolbar and Delete commands to the form's object (Moji) and line records,
 * leaving drawing to the caller, and each changing function returns the indexes to redraw or free.
 * Selection is read from UseFlg and SelFlg: the enabling counts take only SelFlg -1, the other
 * commands any non-zero SelFlg. Object kinds come from PrnObjectClassOf on the record's text, and
 * SetSelAlign keeps a table's Meisai block at its object's Top and Left.
 */
#include "printform/PrnDesignCommands.h"

#include "printform/PrnDesignState.h"
#include "printform/PrnText.h"
#include "printform/PrnToolBar.h"
#include "printform/mdlPrnForm.h"

#include <algorithm>
#include <array>

namespace {

constexpr int CountCap = 3;

bool isSelected(const PrnMoji &m)
{
    return m.UseFlg != 0 && m.SelFlg != 0;
}

bool isSelected(const PrnLine &l)
{
    return l.UseFlg != 0 && l.SelFlg != 0;
}

void setFlag(PrnFormData &form, int16_t &field, int16_t value)
{
    // SaveFlg 0 marks the form changed; writing the same value leaves it as it was.
    if (field != value)
        form.SaveFlg = 0;
    field = value;
}

void setColour(PrnFormData &form, int32_t &field, int32_t value)
{
    if (field != value)
        form.SaveFlg = 0;
    field = value;
}

// The record field a style key sets, and the value it gets.
struct StyleTarget {
    // Exactly one of flag and colour is set; for a colour the value comes from the caller's Wk,
    // not from value.
    int16_t *flag = nullptr;
    int16_t value = 0;
    int32_t *colour = nullptr;
};

std::optional<StyleTarget> styleTarget(PrnMoji &m, const QString &Kbn, bool pressed)
{
    // Pressed styles store -1 and released ones 0; the alignment keys ignore pressed and always
    // give their fixed Align.
    const int16_t flag = pressed ? -1 : 0;
    if (Kbn == QStringLiteral("Bold"))
        return StyleTarget{&m.Bold, flag};
    if (Kbn == QStringLiteral("Italic"))
        return StyleTarget{&m.Italic, flag};
    if (Kbn == QStringLiteral("Under"))
        return StyleTarget{&m.Underline, flag};
    if (Kbn == QStringLiteral("LeftM"))
        return StyleTarget{&m.Align, 0};
    if (Kbn == QStringLiteral("SenterM"))
        return StyleTarget{&m.Align, 1};
    if (Kbn == QStringLiteral("RightM"))
        return StyleTarget{&m.Align, 2};
    if (Kbn == QStringLiteral("FontColor"))
        return StyleTarget{nullptr, 0, &m.ForeColor};
    if (Kbn == QStringLiteral("BackColor"))
        return StyleTarget{nullptr, 0, &m.BackColor};
    return std::nullopt;
}

// The block a detail-table object places, -1 for any other object.
int tableBlock(const PrnMoji &m)
{
    const PrnObjectClass kind = PrnObjectClassOf(m.Moji);
    return kind.kind == PrnObjectKind::Table ? kind.number : -1;
}

} // namespace

int16_t GetFreeBmpNo(const PrnFormData &form)
{
    // Picture numbers come only from PrnObjectClassOf, which keeps them below PrnBmpCount, and an
    // unnumbered picture (-1) is skipped, so the index stays in range.
    std::array<bool, PrnBmpCount> taken{};
    for (const PrnMoji &m : form.Moji) {
        const PrnObjectClass kind = PrnObjectClassOf(m.Moji);
        if (m.UseFlg != 0 && kind.kind == PrnObjectKind::Picture && kind.number >= 0)
            taken[std::size_t(kind.number)] = true;
    }
    // Searches from the highest number down: with 4 and 3 in use, 2 is returned.
    for (int n = PrnBmpCount - 1; n >= 0; --n)
        if (!taken[std::size_t(n)])
            return int16_t(n);
    return -1;
}

SelectionCounts CountSelection(const PrnFormData &form)
{
    SelectionCounts counts;
    for (const PrnMoji &m : form.Moji) {
        if (m.UseFlg == 0 || m.SelFlg != -1)
            continue;
        // Pictures, tables and any other kind that is not Text count as others. Example: five
        // selected texts leave texts at 3.
        int &count = PrnObjectClassOf(m.Moji).kind == PrnObjectKind::Text ? counts.texts : counts.others;
        count = std::min(count + 1, CountCap);
    }
    for (const PrnLine &l : form.Lines)
        if (l.UseFlg != 0 && l.SelFlg == -1)
            counts.lines = std::min(counts.lines + 1, CountCap);
    return counts;
}

IcomState SetIcomMojiState(const SelectionCounts &c)
{
    IcomState state;
    state.sensyu = c.lines >= 1;
    state.style = c.texts + c.lines >= 1;
    state.styleButtonsUp = c.texts == 0;
    state.multi = c.texts + c.lines + c.others >= 2;
    state.edit = c.texts >= 1 || c.others >= 1;
    return state;
}

bool IcomButtonEnabled(const IcomState &state, int place, QStringView key)
{
    // The key is tested before the place, so the Sensyu button follows the lines even inside the
    // style or alignment ranges.
    if (key == u"Sensyu")
        return state.sensyu;
    if (place >= PrnToolStyleFirst && place <= PrnToolStyleLast)
        return state.style;
    if (place >= PrnToolMultiFirst && place <= PrnToolMultiLast)
        return state.multi;
    return true;
}

std::optional<PrnAlign> PrnAlignOfKey(const QString &key)
{
    static const std::pair<const char16_t *, PrnAlign> keys[] = {
        {u"Width", PrnAlign::Width}, {u"Height", PrnAlign::Height}, {u"LeftH", PrnAlign::Left},
        {u"SenterH", PrnAlign::Senter}, {u"RightH", PrnAlign::Right}, {u"UpH", PrnAlign::Up},
        {u"DownH", PrnAlign::Down},
    };
    for (const auto &[name, command] : keys)
        if (key == QStringView(name))
            return command;
    return std::nullopt;
}

std::vector<int> SetSelAlign(PrnFormData &form, int c, PrnAlign command)
{
    // The form is marked changed before c is checked, so an out-of-range c still marks it.
    form.SaveFlg = 0;
    std::vector<int> changed;
    if (c < 0 || c >= PrnMojiCount)
        return changed;
    // A copy, so when object c itself is aligned in the loop, the later objects still use its old
    // values.
    const PrnMoji ref = form.Moji[std::size_t(c)];
    for (int i = 0; i < PrnMojiCount; ++i) {
        PrnMoji &m = form.Moji[std::size_t(i)];
        if (!isSelected(m))
            continue;
        const int block = tableBlock(m);
        switch (command) {
        case PrnAlign::Width:
            if (block < 0)
                m.Width = ref.Width;
            break;
        case PrnAlign::Height:
            if (block < 0)
                m.Height = ref.Height;
            break;
        case PrnAlign::Left:
            m.Left = ref.Left;
            break;
        case PrnAlign::Senter:
            // Example: a reference with Left 1000 and Width 2000 and an object 500 wide give 1000
            // + 1000 - 250 = 1750.
            m.Left = ref.Left + ref.Width / 2 - m.Width / 2;
            break;
        case PrnAlign::Right:
            m.Left = ref.Left + ref.Width - m.Width;
            break;
        case PrnAlign::Up:
            m.Top = ref.Top;
            break;
        case PrnAlign::Down:
            m.Top = ref.Top + ref.Height - m.Height;
            break;
        }
        // Runs after every command, Width and Height included, so the block always matches its
        // object's place.
        if (block >= 0) {
            form.Meisai[std::size_t(block)].Top = m.Top;
            form.Meisai[std::size_t(block)].Left = m.Left;
        }
        changed.push_back(i);
    }
    return changed;
}

std::vector<int> SetFontStileRecords(PrnFormData &form, const QString &Kbn, bool pressed, int32_t Wk)
{
    std::vector<int> changed;
    for (int i = 0; i < PrnMojiCount; ++i) {
        PrnMoji &m = form.Moji[std::size_t(i)];
        if (!isSelected(m) || tableBlock(m) >= 0)
            continue;
        const std::optional<StyleTarget> target = styleTarget(m, Kbn, pressed);
        // An unknown key stops at the first selected non-table object with nothing changed; the
        // key does not depend on the object, so no later object would match either.
        if (!target)
            return changed;
        if (target->flag)
            setFlag(form, *target->flag, target->value);
        else
            setColour(form, *target->colour, Wk);
        changed.push_back(i);
    }
    return changed;
}

int32_t SelectedObjectsColor(const PrnFormData &form, const QString &kind)
{
    // -2 means no selected object has been seen yet, -1 that two of them differ; any kind but
    // FontColor reads BackColor, and tables count here.
    int32_t current = -2;
    const bool fore = kind == QStringLiteral("FontColor");
    for (const PrnMoji &m : form.Moji) {
        if (!isSelected(m))
            continue;
        const int32_t c = fore ? m.ForeColor : m.BackColor;
        if (current == -2)
            current = c;
        else if (current != c)
            current = -1;
    }
    return current;
}

std::optional<ToolState> SelectionToolState(const PrnFormData &form)
{
    std::optional<ToolState> state;
    for (const PrnMoji &m : form.Moji) {
        if (!isSelected(m))
            continue;
        // An Align outside 0 to 2 counts as no alignment, so it never matches a pressed button.
        const int align = m.Align >= 0 && m.Align <= 2 ? m.Align : -1;
        // The first selected object seeds the state. Each later one clears the size or font when
        // it differs and keeps a style only while every object has it; sizes 10 and 12 give size
        // 0.
        if (!state) {
            state = ToolState{m.FontSize, m.FontName, m.Bold != 0, m.Italic != 0, m.Underline != 0, align};
            continue;
        }
        if (m.FontSize != state->size)
            state->size = 0;
        if (m.FontName != state->font)
            state->font.clear();
        state->bold = state->bold && m.Bold != 0;
        state->italic = state->italic && m.Italic != 0;
        state->under = state->under && m.Underline != 0;
        if (align != state->align)
            state->align = -1;
    }
    return state;
}

void ClearSelection(PrnFormData &form, int keptObject, int keptLine)
{
    // -1 matches no index, so the defaults clear every selection.
    for (int i = 0; i < PrnMojiCount; ++i)
        if (i != keptObject)
            form.Moji[size_t(i)].SelFlg = 0;
    for (int i = 0; i < PrnLineCount; ++i)
        if (i != keptLine)
            form.Lines[size_t(i)].SelFlg = 0;
}

DeletedItems DeleteSelected(PrnFormData &form)
{
    form.SaveFlg = 0;
    DeletedItems deleted;
    for (int i = 0; i < PrnMojiCount; ++i) {
        const PrnMoji &m = form.Moji[std::size_t(i)];
        if (!isSelected(m))
            continue;
        // The kind is taken before ClearPrnMoji is given the record, so it comes from the text the
        // object had.
        const PrnObjectClass kind = PrnObjectClassOf(m.Moji);
        if (kind.kind == PrnObjectKind::Table && kind.number >= 0) {
            form.Meisai[std::size_t(kind.number)].UseFlg = 0;
            // Blocks are 0 and 1, so 1 - number is the other block.
            if (form.Meisai[std::size_t(1 - kind.number)].UseFlg == 0)
                form.MeisaiRows = 0;
        } else if (kind.kind == PrnObjectKind::Picture && kind.number >= 0) {
            deleted.pictures.push_back(kind.number);
        }
        ClearPrnMoji(form, i);
        // UseFlg is zeroed after the clear, so the record is out of use whatever ClearPrnMoji
        // leaves in it.
        form.Moji[std::size_t(i)].UseFlg = 0;
        deleted.objects.push_back(i);
    }
    for (int i = 0; i < PrnLineCount; ++i) {
        if (!isSelected(form.Lines[std::size_t(i)]))
            continue;
        ClearPrnLine(form, i);
        form.Lines[std::size_t(i)].UseFlg = 0;
        deleted.lines.push_back(i);
    }
    return deleted;
}
