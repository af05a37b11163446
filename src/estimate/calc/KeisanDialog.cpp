/*
 * Supplies the fixed texts, option switches and list entries of the calculation-row dialog. The
 * line and labour lists build their captions from Kankyo.ColCaption on each call, so they follow
 * the current column settings.
 */
#include "estimate/calc/KeisanDialog.h"

#include "core/mdlKankyo.h"
#include "estimate/calc/KeisanRules.h"
#include "platform/VbRuntime.h"

KeisanKindSetup KeisanSetupOf(int16_t kind)
{
    // Kinds 2-5 each get their own texts, and every other value, 1 included, falls to the default
    // branch. Only the default enables the "from the last total" option, and only kind 4 disables
    // the 規格 word option.
    switch (kind) {
    case 2:
        return {QStringLiteral("値引き 計算"), QStringLiteral("値引き 文字登録"),
                QStringLiteral("「値引き」の文字は規格の列に表示"), false, true, 0};
    case 3:
        return {QStringLiteral("消費税 計算"), QStringLiteral("消費税 文字登録"),
                QStringLiteral("「消費税」の文字は規格の列に表示"), false, true, 0};
    case 4:
        return {QStringLiteral("諸経費 計算"), QStringLiteral("諸経費 文字登録"),
                QStringLiteral("「諸経費」の文字は規格の列に表示"), false, false, 1};
    case 5:
        return {QStringLiteral("歩掛り 計算"), QStringLiteral("歩掛り 文字登録"),
                QStringLiteral("「労務費」の文字は規格の列に表示"), false, true, 2};
    default:
        return {QStringLiteral("小計･合計 計算"), QStringLiteral("小計･合計 文字登録"),
                QStringLiteral("「合計」の文字は規格の列に表示"), true, true, 0};
    }
}

QStringList KeisanLineEntries()
{
    QStringList entries{QStringLiteral("全行")};
    // Rate-class columns 16-20 follow 全行, so entry index n is rate class n and index 0 means all
    // rows.
    for (int col = MituCol::RituKubun0; col < MituCol::RituKubun0 + 5; ++col)
        entries << Trim(Kankyo.ColCaption[std::size_t(col)]) + QStringLiteral("列にﾁｪｯｸがある行");
    return entries;
}

QStringList KeisanRituEntries()
{
    return {QStringLiteral("1"),  QStringLiteral("2"),  QStringLiteral("3"),  QStringLiteral("5"), QStringLiteral("7"),
            QStringLiteral("10"), QStringLiteral("15"), QStringLiteral("20"), QStringLiteral("30")};
}

QStringList KeisanKakariEntries()
{
    QStringList entries;
    // Kakari0 up to Count − 1 are the ten labour columns 21-30, and each is captioned with its
    // trimmed column text.
    for (int col = MituCol::Kakari0; col < MituCol::Count; ++col)
        entries << Trim(Kankyo.ColCaption[std::size_t(col)]) + QStringLiteral("列の値");
    return entries;
}
