#pragma once
// Material rows as clipboard text: one line a row, every line ending in CR LF (the last one
// too), 70 TAB-separated values a line, no heading, quoting or escaping, so that a text editor
// or a spreadsheet takes the rows as they are. A level copy (階層ｺﾋﾟｰ) writes every Kubun plus
// 10 and follows each row with its whole branch, depth first; the paste rebuilds the branch
// from the order and the levels alone, with new keys and its own numbering.
//
// Everything here works on the material database and on texts; the material window puts the
// text on the system clipboard, shows the progress and the messages.
#include "platform/Dao.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

class ErrorFlow;

inline constexpr int BuzaiClipValueCount = 70;
inline const QString BuzaiClipLineEnd = QStringLiteral("\r\n");
inline const QString BuzaiClipSeparator = QStringLiteral("\t");
// Added to Kubun on every line of a level copy.
inline constexpr int16_t BuzaiClipLevelMark = 10;

// The progress texts for status panel 1, each followed by the row's Name.
inline const QString BuzaiCopyProgress = QStringLiteral("コピー中 :");
inline const QString BuzaiPasteProgress = QStringLiteral("貼付け中 :");
using BuzaiClipProgress = std::function<void(const QString &panelText)>;

// How a value is written and read.
enum class BuzaiClipKind : uint8_t { Int16, Currency, Text };
struct BuzaiClipField {
    QString name;   // field of the table Buzai
    BuzaiClipKind kind;
};
// The 70 values of a line in their order.
const std::vector<BuzaiClipField> &BuzaiClipFields();

// --- Copy ------------------------------------------------------------------------------------

// Where a row's line comes from: the selection shows texts trimmed as the grid holds them, a
// row below a selected one (level copy) as the table holds them.
enum class BuzaiClipSource : uint8_t { Selected, Below };

// The line (without its CR LF) of the row the record set stands on. A TAB, CR or LF inside a
// text becomes a blank, so that no text can split its line; a Null gives "" or 0.
QString BuzaiClipLine(const Recordset &row, BuzaiClipSource source, bool levelCopy);

// The message the material window shows for such a level copy (critical icon, OK, the
// application title).
inline const QString BuzaiMixedLevelsMessage
    = QStringLiteral("下位に種類の異なる階層が混在しているため、階層コピーできません。") + QChar(u'\r');

struct BuzaiClipCopy {
    QString text;
    // A level copy of a folder whose children are of several kinds (or not below it) cannot be
    // rebuilt from the text: nothing may go to the clipboard and a level cut deletes nothing.
    bool mixedLevels = false;
};

// The text of the selected rows, in the order of the selection: each found by its AutoNo in a
// clone of the level's list (a row not found is left out); in a level copy each row is
// followed by its branch, children of one parent by ascending Code whatever their Kubun.
BuzaiClipCopy BuildBuzaiClipText(const Recordset &levelList, const QList<double> &selectedAutoNos, bool levelCopy,
                                 const BuzaiClipProgress &progress = {});

// --- Paste -----------------------------------------------------------------------------------

// The values of one line, converted to their kinds (Int16 as integers, Currency, texts).
using BuzaiClipRow = std::vector<FieldValue>;

struct BuzaiClipRead {
    std::vector<BuzaiClipRow> rows;   // the lines before the first one that does not convert
    bool typeMismatch = false;        // a line held a value that is no number of its kind
};

// Reads the lines of a text: only lines ending in CR LF count (a text without one gives none).
// A missing value is 0 or ""; values past the 70th are ignored; an empty or non-numeric value
// where a number belongs, or a number outside its kind's range, ends the reading there.
// Kubun is returned as written (11 to 14 in a level copy).
BuzaiClipRead ReadBuzaiClipText(const QString &text);

enum class BuzaiPasteRefusal : uint8_t {
    None,
    LevelCopyOtherLevel,   // a level copy pasted into a list of another level
    PlainCopyOtherLevel,   // plain rows whose Kubun is not the list's level
    TypeMismatch,          // a value did not convert; the rows before it were pasted
};
// The message the material window shows for a refusal (critical icon, OK, the application
// title); "" for None.
QString BuzaiPasteMessage(BuzaiPasteRefusal refusal);

// Whether the rows may be pasted into a list of level curKubun; nothing is pasted when not.
BuzaiPasteRefusal CheckBuzaiPasteLevels(const std::vector<BuzaiClipRow> &rows, int16_t curKubun);

struct BuzaiPasteResult {
    // The Code that follows the last row pasted into the list's level; the code argument when
    // none was.
    int32_t nextCode = 0;
    BuzaiPasteRefusal refusal = BuzaiPasteRefusal::None;
    int pastedRows = 0;
};

// Pastes the rows of the text into the list (an updatable set over the level's rows), the
// first at Code code under parent. Deeper lines of a level copy start new lists under the row
// pasted just before them, numbered from 1. Each row is stored as a statement of `flow`: the
// rows stored before a failing one stay when the paste ends early, within the transaction of
// the insertion that calls it. result is kept up to date row by row: a paste that ends part
// way still tells where the list goes on.
void PasteBuzaiClipText(ErrorFlow &flow, Recordset &list, const QString &text, int32_t code, double parent, int16_t curKubun,
                        BuzaiPasteResult &result, const BuzaiClipProgress &progress = {});

// --- Branches --------------------------------------------------------------------------------

// Deletes every row whose chain of parents leads to parent; the row with that AutoNo itself
// stays (its caller deletes it). Material rows are not searched for children, and a damaged
// chain that leads back to itself is walked once.
void DeleteBuzaiBranch(Database &db, double parent);
