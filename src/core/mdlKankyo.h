#pragma once
// The program's settings: the company record Jisya and the environment record Kankyo, their
// defaults, the settings file KankyoM.karx, the old binary settings file Kankyo.qvd, and the
// cover-item choice file Koumoku.qvd.
#include "platform/Currency.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

class VbError;

inline constexpr int ColCount = 31;          // logical columns of an estimate row (MituCol 0-30)
inline constexpr int CalcKindCount = 5;      // calculation kinds 小･合計, 値引き, 消費税, 諸経費, 歩掛り
inline constexpr int PrnKindCount = 4;       // print kinds 見積書, 請求書, 実行予算書, その他
inline constexpr int KoumokuCount = 12;      // free items of an estimate's cover page

struct JisyaData {
    QString JisyaName;
    QString Siten;
    QString Daihyou;
    std::array<QString, 2> Yuubin;
    std::array<QString, 2> Jusyo;
    std::array<QString, 3> Tel;
    std::array<QString, 3> Fax;
    std::array<QString, 2> Bank;
    std::array<QString, 2> BankSiten;
    std::array<bool, 2> Touza{};
    std::array<QString, 2> BankNumber;
    bool Seireki = false;
    std::array<QString, 2> Nengou;
    std::array<int16_t, 2> GanNen{};
    std::array<int16_t, 3> ZeiNen{};
    std::array<int16_t, 3> ZeiTuki{};
    std::array<int16_t, 3> ZeiRitu{};
    int16_t ZeiMarume = 0;
    int16_t HasuuMarume = 0;
    bool AutoSave = false;
    int16_t AutoSaveTime = 0;

    bool operator==(const JisyaData &) const = default;
};

template <typename T>
using ColArray = std::array<T, ColCount>;

struct KankyoData {
    bool Indent = false;
    std::array<int16_t, 4> IndentLen{};
    int16_t SimulationLevel = 0;
    std::array<bool, 4> SyukeiHani{};
    std::array<int16_t, 3> SyukeiKigou{};
    int16_t KoteiCol = 0;
    float BuzaiSize = 0;
    int16_t KeisanTiming = 0;
    int16_t KeisanLag = 0;
    int16_t TensyaMove = 0;
    QString BuzaiPath;
    QString BuzaiPrnForm;
    std::array<QString, 11> TankaSet;
    std::array<QString, PrnKindCount> PrnName;
    std::array<std::array<QString, 2>, PrnKindCount> StdPrnForm;   // [kind][0 cover, 1 detail]
    std::array<int16_t, 2> MeisaiRows{};
    bool HabaFit = false;
    ColArray<QString> ColName;
    ColArray<QString> ColField;
    ColArray<int16_t> ColOrder{};
    ColArray<int16_t> BuzaiColOrder{};
    ColArray<bool> ColVisible{};
    ColArray<QString> ColCaption;
    ColArray<int16_t> ColKeta{};
    ColArray<float> ColWidth{};
    ColArray<float> ColFitWidth{};
    ColArray<float> ColBuzaiFitWidth{};
    ColArray<bool> ColBuzaiVisible{};
    ColArray<int16_t> ColNumeric{};
    ColArray<int16_t> ColMaxLen{};
    ColArray<int32_t> ColForeColor{};
    std::array<QString, KoumokuCount> KoumokuName;
    std::array<bool, CalcKindCount> Kaisi{};
    std::array<bool, CalcKindCount> Update{};
    std::array<bool, CalcKindCount> Kamoku{};
    std::array<bool, CalcKindCount> Kikaku{};
    int16_t TaniOrder = 0;
    int16_t CodeInput = 0;
    bool CodeLink = false;
    bool MatusitaAdd = false;
    bool BuzaiFind = false;

    bool operator==(const KankyoData &) const = default;
};

// The two records every part of the program reads and writes directly.
inline JisyaData Jisya;
inline KankyoData Kankyo;

// ---- Defaults and derived values ----------------------------------------------------------
void SetJisyaDefault();
void SetKankyoDefault();
void SetPrnFormDefault();
// Numbers the material-grid columns (BuzaiColOrder) from ColOrder and ColField.
void SetColNumber();
void SetColNumber(KankyoData &kankyo);
// The consumption-tax rate in percent in force in the given month; 0, 0 = this month.
Currency GetZeiRitu(int16_t year, int16_t month);
Currency GetZeiRitu(const JisyaData &jisya, int32_t yearMonth);

// ---- Era conversions with the era table of Jisya --------------------------------------------
struct EraTable;
EraTable JisyaEras(const JisyaData &jisya = Jisya);

// ---- Settings file StandPath & "KankyoM.karx" -----------------------------------------------
inline const QString KankyoFileName = QStringLiteral("KankyoM.karx");

// Defaults, then the settings file; or, when it is missing, the old settings file converted
// (or the defaults) written as a new settings file at once. Ends with SetColNumber.
void LoadKankyo();
// Rewrites the settings file whole from Jisya and Kankyo (through a temporary file, so a
// failed write leaves the former file in place). Errors go to the error reporter.
void SaveKankyo();

// The settings file's bytes for the two records (CP932, every line ended by CR LF).
QByteArray KankyoFileBytes(const JisyaData &jisya, const KankyoData &kankyo);
// Reads a settings file's bytes on top of the records as they are (normally the defaults).
// Lines the reader cannot use — unknown items, indices outside their array, values that are
// not numbers or flags, values outside their item's range, lines without "=" — are skipped.
void ReadKankyoFile(QByteArrayView bytes, JisyaData &jisya, KankyoData &kankyo);

// ---- Old settings file StandPath & "Kankyo.qvd" ---------------------------------------------
inline const QString KankyoOldFileName = QStringLiteral("Kankyo.qvd");

// One record of the old settings file, field after field (numbers as in the file layout).
struct KankyoOldData {
    QString Id;                                   // 1
    int16_t Version = 0;                          // 2
    QString JisyaName, Siten, Daihyou;            // 3-5
    std::array<QString, 2> Yuubin, Jusyo;         // 6, 7
    std::array<QString, 3> Tel, Fax;              // 8, 9
    int16_t Seireki = 0;                          // 10
    int16_t Field11 = 0;                          // 11
    std::array<QString, 2> Nengou;                // 12
    std::array<int16_t, 2> GanNen{};              // 13
    std::array<int16_t, 3> ZeiNen{}, ZeiTuki{}, ZeiRitu{};   // 14-16
    int16_t ZeiMarume = 0, HasuuMarume = 0;       // 17, 18
    int16_t AutoSave = 0, AutoSaveTime = 0, Indent = 0;     // 19-21
    std::array<int16_t, 5> IndentLen{};           // 22
    int16_t SimulationLevel = 0;                  // 23
    std::array<int16_t, 4> SyukeiHani{};          // 24
    std::array<int16_t, 3> SyukeiKigou{};         // 25
    int16_t KoteiCol = 0;                         // 26
    int16_t IconSize = 0;                         // 27
    std::array<QString, 2> Field28;               // 28
    std::array<int16_t, 2> Field29{};             // 29
    std::array<int16_t, 4> Update{}, Kamoku{}, Kikaku{};   // 30-32
    struct Column {
        QString Name;
        int16_t Visible = 0;
        QString Caption;
        int16_t Keta = 0;
        float Width = 0;
        bool operator==(const Column &) const = default;
    };
    std::array<Column, 14> Columns;               // 33
    std::array<QString, KoumokuCount> KoumokuName;   // 34
    int16_t KeisanLag = 0;                        // 35
    QString BuzaiPrnForm;                         // 36
    QString Field37;                              // 37
    std::array<QString, 6> Field38;               // 38
    std::array<int16_t, 4> Kaisi{};               // 39
    int16_t HabaFit = 0;                          // 40
    std::array<float, 14> FitWidth{};             // 41
    std::array<float, 14> BuzaiFitWidth{};        // 42

    bool operator==(const KankyoOldData &) const = default;
};

// The record read by LoadKankyoOld, held until SetKankyoOld has taken it.
inline KankyoOldData KankyoOld;

namespace KankyoOldResult {
inline constexpr int16_t Read = 0;
inline constexpr int16_t NotSettingsFile = -1;   // empty, damaged, or another identification
inline constexpr int16_t TooNew = -2;            // a version above 103
inline constexpr int16_t Missing = -99;
}

// Reads, checks and upgrades the old file (an older version is upgraded to 103 and written
// back in place); returns a KankyoOldResult code.
int16_t LoadKankyoOld();
// Copies KankyoOld into Jisya and Kankyo on top of the defaults.
void SetKankyoOld();
void SetKankyoOld(const KankyoOldData &old, JisyaData &jisya, KankyoData &kankyo);

// The record at the start of the bytes. Returns Read, NotSettingsFile (empty, truncated, a
// negative text length, another identification) — the record is then left untouched.
int16_t ParseKankyoOld(QByteArrayView bytes, KankyoOldData &record);
QByteArray KankyoOldBytes(const KankyoOldData &record);
// Fills what versions 100 to 102 leave unset and makes the record version 103; standPath is
// put in front of field 37 of a version-100 record. Returns true when the record changed.
bool UpgradeKankyoOld(KankyoOldData &record, const QString &standPath);

// ---- Cover-item choice file StandPath & "Koumoku.qvd" ---------------------------------------
inline const QString KoumokuFileName = QStringLiteral("Koumoku.qvd");
inline constexpr int KoumokuEntryCount = 100;   // entries of one cover item's list

// The choice list of cover item KoumokuNo (0-11) as the file holds it, blank-only entries
// left out. A missing or empty file is created first. A damaged file or an unknown version
// shows its message and gives an empty list. The caller fills its list box or combo.
QStringList LoadKoumoku(int16_t KoumokuNo);
// Writes a new cover-item file at path: its header, the version "100", 1,200 empty entries.
void NewKoumokuFile(const QString &path);
// Writes the list of cover item KoumokuNo (its 100 records: entries, then empty ones). A
// missing or empty file is created whole first, so it keeps its header and version.
void SaveKoumoku(int16_t KoumokuNo, const QStringList &entries);
