#pragma once
// The hand-over file (".ukw"): the rows of one sheet passed from one user to another. Version 102
// is written, every version up to 102 read. On insertion the sender's unit price becomes the
// receiver's cost and the sender's amount the receiver's budget amount.
//
// The byte layer (ParseUkewatasi / UkewatasiBytes) knows nothing of slots and databases.
#include "platform/Currency.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <cstdint>
#include <vector>

class Recordset;

inline constexpr int16_t UkewatasiVersion = 102;
inline const QString UkewatasiMark = QStringLiteral("見積工房かなめまる 受渡しﾌｧｲﾙ");

namespace UkewatasiResult {
inline constexpr int16_t Read = 0;
inline constexpr int16_t NotUkewatasi = -1;   // identification text differs (also a short file)
inline constexpr int16_t TooNew = -2;         // version above 102
inline constexpr int16_t Damaged = -3;        // a record cut short or with an unknown row kind
}

struct UkewatasiRow {
    int16_t Kubun = 9;
    int16_t KeisanKbn = 0;
    QString Name;       // right-trimmed when read
    QString Kikaku;
    Currency Kazu;
    QString Tani;
    Currency Tanka;
    Currency Kingaku;
    QString Bikou;
    int16_t Kijun = 0;  // 0 from versions before 102

    bool operator==(const UkewatasiRow &) const = default;
};

// Reads a hand-over file's bytes; returns an UkewatasiResult code (rows empty unless Read).
int16_t ParseUkewatasi(QByteArrayView bytes, std::vector<UkewatasiRow> &rows);
// The bytes of a version-102 file.
QByteArray UkewatasiBytes(const std::vector<UkewatasiRow> &rows);
// The message of a result code (NotUkewatasi, TooNew, Damaged); "" for another code.
QString UkewatasiMessage(int16_t code);

// The sheet the hand-over commands work on: the slot's SheetNo, sheet 0 while the cover shows.
int16_t UkewatasiSheet(int16_t slot);
// Writes the rows of the slot's current sheet up to its last filled row (header only when there
// is none) to path, beside it and renamed over it. Errors go to the reporter; true when written.
bool PutUkewatasi(const QString &path, int16_t slot);
// Adds the file's rows through rs at the positions from `position` on of the slot's current
// sheet (carry slots skipped) and returns 1 + the positions used; or, after its message, -1, -2
// or -3. Either every row of the file is added or none.
int32_t GetUkewatasi(int16_t slot, Recordset &rs, int32_t position, const QString &path);
