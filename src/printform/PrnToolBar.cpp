/*
 * Holds the designer toolbar's 31 entries in display order and maps a button key to the command a
 * click runs. Keys with their own table entry map directly; all remaining keys are resolved
 * through PrnAlignOfKey.
 */
#include "printform/PrnToolBar.h"

#include "printform/PrnDesignCommands.h"

#include <array>
#include <utility>

namespace {

using S = PrnToolStyle;
// A separator has empty key, image, caption and tip.
constexpr PrnToolEntry Separator{"", "", "", "", S::Separator};

// The enabling ranges in the header count places in this array: 10-21 run from the separator
// before 太文字 to 右揃え, and 22-30 from the separator before 幅揃え to 下配置. Inserting or moving an entry
// shifts them.
constexpr std::array<PrnToolEntry, 31> Entries{{
    {"Paper", "Paper", "用紙", "用紙の設定を行います", S::Plain},
    {"Grid", "TySen", "ｸﾞﾘｯﾄﾞ", "グリッドを表示します", S::Check},
    Separator,
    {"Insert", "Moji", "文字", "標準の文字を表示させます", S::Plain},
    {"Line", "Line", "直線", "線を描写します", S::Plain},
    {"Sensyu", "Sensyu", "線種", "線の種類を変更します", S::Plain},
    {"Box", "Grap", "絵", "絵を挿入します", S::Plain},
    Separator,
    {"cboFont", "", "", "", S::Placeholder},
    Separator,
    {"Bold", "Bold", "太文字", "太い文字に設定します", S::Check},
    {"Italic", "Italic", "斜文字", "斜の文字に設定します", S::Check},
    {"Under", "Under", "下線", "文字に下線を設定します", S::Check},
    {"Kakomi", "Kakomi", "文字囲", "文字の周りを線で囲みます", S::Plain},
    Separator,
    {"FontColor", "ForeColor", "文字色", "文字色を設定します", S::Plain},
    {"BackColor", "BackColor", "背景色", "背景色を設定します", S::Plain},
    Separator,
    {"LeftM", "LeftM", "左揃え", "文字を枠内の左で揃えます", S::Group},
    {"SenterM", "SenterM", "中揃え", "文字を枠内の中央で揃えます", S::Group},
    {"RightM", "RightM", "右揃え", "文字を枠内の右で揃えます", S::Group},
    Separator,
    {"Width", "Width", "幅揃え", "選択した文字列を同一の幅で揃えます", S::Plain},
    // The stray "２" is the program's own text and stays.
    {"Height", "Height", "高揃え", "選択した文２字列を同一の高さで揃えます", S::Plain},
    Separator,
    {"LeftH", "LeftH", "左配置", "選択した文字列を同一の左位置に配置します", S::Plain},
    {"SenterH", "SenterH", "中配置", "選択した文字列を同一の中央位置に配置します", S::Plain},
    {"RightH", "RightH", "右配置", "選択した文字列を同一の右位置に配置します", S::Plain},
    {"UpH", "UpH", "上配置", "選択した文字列を同一の上位置に配置します", S::Plain},
    {"DownH", "DownH", "下配置", "選択した文字列を同一の下位置に配置します", S::Plain},
    Separator,
}};

} // namespace

std::span<const PrnToolEntry> PrnToolBarEntries()
{
    return Entries;
}

PrnToolCommand PrnToolCommandOf(const QString &key)
{
    using C = PrnToolCommand;
    // Bold, Italic, Under and the three text alignment keys all run FontStile; the button's own
    // key decides what changes.
    static const std::pair<const char16_t *, C> commands[] = {
        {u"Paper", C::Paper},         {u"Grid", C::Grid},          {u"Insert", C::Insert},
        {u"Line", C::Line},           {u"Sensyu", C::Sensyu},      {u"Box", C::Box},
        {u"Bold", C::FontStile},      {u"Italic", C::FontStile},   {u"Under", C::FontStile},
        {u"LeftM", C::FontStile},     {u"SenterM", C::FontStile},  {u"RightM", C::FontStile},
        {u"Kakomi", C::Kakomi},       {u"FontColor", C::Color},    {u"BackColor", C::Color},
    };
    for (const auto &[name, command] : commands)
        if (key == QStringView(name))
            return command;
    // A key not listed above runs Align when PrnAlignOfKey yields a value for it, else None.
    return PrnAlignOfKey(key) ? C::Align : C::None;
}

bool IsPrnAlignGroupKey(const QString &key)
{
    // Only the text-alignment buttons; the size and position keys are not in this group.
    return key == QLatin1String("LeftM") || key == QLatin1String("SenterM") || key == QLatin1String("RightM");
}
