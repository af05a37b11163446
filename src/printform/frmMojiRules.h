#pragma once
// The rules of the text-insert dialog and template picker without its widgets: the list of
// ready-made texts with the company's current values, the choice of the detail table that
// "明細" places, and the template folders of the material master.
#include "core/mdlKankyo.h"

#include <QString>

#include <array>
#include <cstdint>
#include <vector>

class Database;
struct PrnFormData;

// The text shown for a setting: moji when it is not blank after trimming trailing blanks;
// for a blank one "未登録" when PutFlg is non-zero, an empty text when it is 0.
QString SetPMoji(const QString &moji, int16_t PutFlg);

// One entry of the text-insert list: what the list shows and the source text it inserts.
// Entry 0 ("明細") has no fixed template: TakeMeisaiTable decides it at OK.
struct PInsertEntry {
    QString text;
    QString moji;
};
inline constexpr int PInsertEntryCount = 48;
inline constexpr int PInsertMeisai = 0;

// The 48 entries in list order, each company item showing its current value.
std::vector<PInsertEntry> PInsertEntries(const JisyaData &jisya,
                                         const std::array<QString, KoumokuCount> &koumokuName);

inline const QString MeisaiLimitMessage = QStringLiteral("明細は 2 個までしか挿入できません。");

// The detail table "明細" inserts into the form: "{明細1}" while table 1 is free, else
// "{明細2}" while table 2 is free; an empty text when both are in use. The block of that table
// is cleared and marked in use (and, for the first table with the second unused too, the form
// set to 17 detail rows a page) only when the form has an object free for its place: a full
// form keeps its blocks and rows, and the designer's insertion refuses with its own message.
QString TakeMeisaiTable(PrnFormData &form);

// ---- Template picker ------------------------------------------------------------------------

inline constexpr int16_t HinaFolderNo = 7;   // FolderNo of the CAD import's template rows
struct HinaRow {
    double AutoNo = 0;
    QString Name;
};
// The template rows of the material master (FolderNo 7, Kubun above 0) in the order the
// record set holds them. Errors are thrown to the caller.
std::vector<HinaRow> HinaRows(Database &buzaiDB);
// What the picker leaves in FormParam: the chosen AutoNo as the default text of a Double,
// "-1" when none was chosen (0).
QString HinaFormParam(double HinaAutoNo);
