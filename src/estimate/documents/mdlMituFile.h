#pragma once
// The estimate file (".qvk", backup ".@vk"): a header with the cover page, the sheet flags and
// the totals, then row records to the end of the file. Version 105 is written; every version up
// to 105 is read.
//
// The byte layer (ParseMituFile / MituFileBytes) knows nothing of slots and databases; the slot
// layer (LoadMituFile / SaveMituFile) moves the rows between a file and a working database.
#include "platform/Currency.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

inline constexpr int16_t MituFileVersion = 105;

namespace MituFileResult {
inline constexpr int16_t Read = 0;
inline constexpr int16_t NotMituFile = -1;   // identification text differs (also empty or short)
inline constexpr int16_t TooNew = -2;        // version above 105
inline constexpr int16_t Reported = -3;      // a run-time error was reported and reading abandoned
inline constexpr int16_t Damaged = -4;       // the data do not fit (cut record, bad values)
}

struct MituFileHead {
    QString FileMark;                        // as read: 20 characters, trailing blanks kept
    int16_t FileVer = MituFileVersion;
    std::array<int16_t, 4> SheetFlg{};
    QString Atena;                           // fixed-width texts: as read (padded to their width)
    QString Keisyou;
    int16_t Nen = 0;
    int16_t Tuki = 0;
    int16_t Hi = 0;
    QString MituNumber;
    QString MituMemo;
    std::array<Currency, 4> SumGoukei{};
    std::array<QString, 13> HyousiKoumoku;

    bool operator==(const MituFileHead &) const = default;
};

// One row of the file; positions are plain sequence numbers (0 = not on that sheet), texts are
// right-trimmed when read.
struct MituFileRow {
    std::array<int32_t, 4> Cnt{};
    int16_t Kubun = 9;
    int16_t KeisanKbn = 0;
    QString Number;
    QString Name;
    QString Kikaku;
    Currency Kazu;
    QString Tani;
    Currency Genka;
    Currency Yosan;
    Currency Ritu;
    int16_t Kijun = 0;
    Currency Tanka;
    Currency Kingaku;
    Currency Arari;
    Currency ArariRitu;
    QString Bikou;
    QString Memo;
    int32_t Print = 0;
    int32_t Zero = 0;
    std::array<int16_t, 5> RituKubun{};
    std::array<Currency, 10> Kakari{};
    int16_t CompRituNo = 0;
    int16_t CompKakariNo = 0;
    int16_t CompAdd = 0;
    QString DirectCode;

    bool operator==(const MituFileRow &) const = default;
};

struct MituFileData {
    MituFileHead head;
    std::vector<MituFileRow> rows;
};

// Reads an estimate file's bytes. Returns a MituFileResult code: Read, NotMituFile, TooNew or
// Damaged (a record cut short, a page-carry or unknown row kind, a negative position, a position
// far beyond the rows of the file). On any code but Read the rows are left empty.
int16_t ParseMituFile(QByteArrayView bytes, MituFileData &file);
// The bytes of a version-105 file (the header's FileVer is written as 105).
QByteArray MituFileBytes(const MituFileData &file);

// Writes the estimate of the slot to path (version 105, written beside it and renamed over it,
// so a failed write keeps the old file). Errors go to the reporter; true when the file was
// written. FileVer of the slot becomes 105; SaveFlg, FilePath and the recent list are the
// caller's.
bool SaveMituFile(const QString &path, int16_t slot);
// Reads the file at path into the slot (taken, with FilePath and MituDbPath set): header into the
// slot, rows into a new working database, bound. Returns a MituFileResult code. On any code but
// Read nothing is left behind: no working database, no open record set; the caller frees the
// slot and shows the message.
int16_t LoadMituFile(const QString &path, int16_t slot);

namespace MituFileHooks {
// Called as LoadMituFile stores each row in the working database, with the rows stored so far
// in this try; a test throws from it to make the storing fail part-way, as a full folder does.
inline std::function<void(int64_t stored)> RowStored;
}
