/*
 * These functions give the text-insert dialog and the template picker their data without any
 * widgets. PInsertEntries pairs each list text with the source text it inserts, showing company
 * values through SetPMoji and joinedParts. TakeMeisaiTable claims a free detail table of the form.
 * HinaRows reads the template rows, and HinaFormParam turns the picked AutoNo into the FormParam
 * text.
 */
#include "printform/frmMojiRules.h"

#include "platform/Dao.h"
#include "platform/VbRuntime.h"
#include "printform/mdlPrnForm.h"

namespace {

const QString Unregistered = QStringLiteral("未登録");
// Shown and InUse use -1, the true value of these flags.
constexpr int16_t Shown = -1;   // PutFlg that shows a blank value as "未登録"
constexpr int16_t InUse = -1;
constexpr int16_t FirstTableRows = 17;

// Shows a blank company setting as "未登録".
QString v(const QString &value) { return SetPMoji(value, Shown); }

// "未登録" when the first two parts say nothing, else every part joined by hyphens: a number
// whose third part alone is filled is not shown.
QString joinedParts(const QString &first, const QString &second, const QString *third = nullptr)
{
    // Only the first two parts decide blankness, after trimming trailing blanks. For TEL "03", "",
    // "1234" the result is "03--1234"; for "", "", "1234" it is "未登録".
    if (RTrim(first + second).isEmpty())
        return Unregistered;
    QString joined = first + QLatin1Char('-') + second;
    if (third)
        joined += QLatin1Char('-') + *third;
    return joined;
}

QString accountKind(bool touza) { return touza ? QStringLiteral("当座") : QStringLiteral("普通"); }

} // namespace

QString SetPMoji(const QString &moji, int16_t PutFlg)
{
    // The text is returned untrimmed. Only an all-blank text counts as blank: "  " with PutFlg -1
    // gives "未登録", and with 0 gives "".
    if (!RTrim(moji).isEmpty())
        return moji;
    return PutFlg != 0 ? Unregistered : QString();
}

std::vector<PInsertEntry> PInsertEntries(const JisyaData &jisya, const std::array<QString, KoumokuCount> &koumokuName)
{
    const QString postal = joinedParts(jisya.Yuubin[0], jisya.Yuubin[1]);
    const QString tel = joinedParts(jisya.Tel[0], jisya.Tel[1], &jisya.Tel[2]);
    const QString fax = joinedParts(jisya.Fax[0], jisya.Fax[1], &jisya.Fax[2]);
    auto s = [](const char *utf8) { return QString::fromUtf8(utf8); };
    auto shown = [&s](const char *label, const QString &value) { return s(label) + QStringLiteral(" (") + value + QLatin1Char(')'); };

    std::vector<PInsertEntry> entries{
        {s("明細"), QString()},
        {s("新規文字"), s("新規文字")},
        {s("税込み合計"), s("見積金額 ￥{税込み金額}－")},
        {s("税抜き合計"), s("見積金額 ￥{税抜き金額}－")},
        {s("消費税"), s("消費税 ￥{消費税}－")},
        {s("実行予算"), s("実行金額 ￥{実行金額}－")},
        {shown("会社名", v(jisya.JisyaName)), s("{会社名}")},
        {shown("事業所名", v(jisya.Siten)), s("{事業所名}")},
        {shown("代表者名", v(jisya.Daihyou)), s("{代表者名}")},
        {shown("郵便番号", postal), s("〒 &S{〒1}-&S{〒2}")},
        {shown("住所１", v(jisya.Jusyo[0])), s("{住所１}")},
        {shown("住所２", v(jisya.Jusyo[1])), s("{住所２}")},
        {shown("ＴＥＬ", tel), s("ＴＥＬ &S{TEL1}-&S{TEL2}-&S{TEL3}")},
        {shown("ＦＡＸ", fax), s("ＦＡＸ &S{FAX1}-&S{FAX2}-&S{FAX3}")},
        {shown("銀行名1", v(jisya.Bank[0] + jisya.BankSiten[0])), s("{銀行名1} {銀行支店名1}")},
        {shown("口座番号1", accountKind(jisya.Touza[0]) + v(jisya.BankNumber[0])), s("{口座区分1} {口座番号1}")},
        {shown("銀行名2", v(jisya.Bank[1] + jisya.BankSiten[1])), s("{銀行名2} {銀行支店名2}")},
        {shown("口座番号2", accountKind(jisya.Touza[1]) + v(jisya.BankNumber[1])), s("{口座区分2} {口座番号2}")},
        {s("ページ"), s("ページ &S{ページ}")},
        {s("宛名"), s("{宛名} {敬称}")},
        {s("見積年月日"), s("&S{YEAR}年 &S{MONTH}月 &S{DAY}日")},
        {s("本日の年月日"), s("&S{NOWYEAR}年 &S{NOWMONTH}月 &S{NOWDAY}日")},
        {s("見積番号"), s("見積番号 {NUMBER}")},
        {s("メモ"), s("{MEMO}")},
    };
    // After the 24 fixed entries come, for each item numbered from 1, first all the item names and
    // then all the item contents.
    for (int j = 0; j < KoumokuCount; ++j)
        entries.push_back({QStringLiteral("項目%1 (%2)").arg(j + 1).arg(v(koumokuName[size_t(j)])),
                           QStringLiteral("{項目名%1}").arg(j + 1)});
    for (int j = 0; j < KoumokuCount; ++j)
        entries.push_back({QStringLiteral("項目%1(%2)の内容").arg(j + 1).arg(v(koumokuName[size_t(j)])),
                           QStringLiteral("{項目内容%1}").arg(j + 1)});
    return entries;
}

QString TakeMeisaiTable(PrnFormData &form)
{
    // Checked once before any change. Without a free object slot, the blocks and row count are
    // left untouched, but the template text is still returned.
    const bool objectFree = GetFreeMojiNo(form) < PrnMojiCount;
    auto take = [&](int h) {
        if (!objectFree)
            return;
        ClearPrnMeisai(form, h);
        form.Meisai[size_t(h)].UseFlg = InUse;
    };
    // Table 1 is taken first. The 17 rows are set only when table 2 is also unused, so the row
    // count of an existing table 2 is kept.
    if (form.Meisai[0].UseFlg == 0) {
        take(0);
        // objectFree is tested again here because take returns early without it.
        if (objectFree && form.Meisai[1].UseFlg == 0)
            form.MeisaiRows = FirstTableRows;
        return QStringLiteral("{明細1}");
    }
    if (form.Meisai[1].UseFlg == 0) {
        take(1);
        return QStringLiteral("{明細2}");
    }
    return QString();
}

std::vector<HinaRow> HinaRows(Database &buzaiDB)
{
    std::vector<HinaRow> rows;
    // Both values are bound as parameters, in the order of the ? marks.
    Recordset rs = buzaiDB.OpenRecordset(QStringLiteral("SELECT * FROM Buzai WHERE FolderNo = ? AND Kubun > ?"),
                                         {FieldValue(HinaFolderNo), FieldValue(0)});
    for (; !rs.Eof(); rs.MoveNext()) {
        const FieldValue name = rs.field(QStringLiteral("Name"));
        // A row without a name is still a template: listed blank rather than failing the list.
        rows.push_back({rs.field(QStringLiteral("AutoNo")).toDouble(), name.isNull() ? QString() : name.toString()});
    }
    return rows;
}

QString HinaFormParam(double HinaAutoNo)
{
    // 0 means nothing was chosen and gives "-1"; for example, 15 gives "15".
    return HinaAutoNo != 0 ? CStr(HinaAutoNo) : QStringLiteral("-1");
}
