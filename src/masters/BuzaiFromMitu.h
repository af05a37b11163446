#pragma once
// Registering estimate rows in the material master: which rows of an estimate become rows of
// the list a material grid shows, and the values such a new row takes. Work priced once in an
// estimate can so be picked from the master later.
#include "masters/BuzaiPrices.h"
#include "platform/Dao.h"

#include <QString>
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

class ErrorFlow;
struct JisyaData;
struct KankyoData;

inline constexpr int RateClassCount = 5;    // 率区分1-5
inline constexpr int LabourRateCount = 10;  // 歩掛り1-10

// What registering reads of one estimate row: its kinds, its texts as the estimate grid shows
// them and its numbers.
struct MituRowValues {
    int16_t KeisanKbn = 0;
    int16_t Kubun = 0;
    QString Name;
    QString DirectCode;
    QString Kikaku;
    QString Tani;
    QString Bikou;
    Currency Genka;
    Currency Tanka;
    std::array<int16_t, RateClassCount> RituKubun{};
    std::array<Currency, LabourRateCount> Kakari{};
};

// A row becomes a row of a list of level listKubun when it is a plain or heading row
// (KeisanKbn 0) of that very level: materials go to a material list, headings to a folder
// list of their level. Calculation, page-carry, blank and 全体 rows never qualify.
bool IsRegistrable(const MituRowValues &row, int16_t listKubun);

// The name as the master keeps it: trailing blanks removed, then at most indentLen leading
// half-width blanks, the indentation the estimate gave the row's level. A full-width blank
// belongs to the name and stays.
QString BuzaiNameFromMitu(const QString &name, int16_t indentLen);

// The settings registering goes by.
struct BuzaiFromMituSettings {
    std::array<int16_t, 4> indentLen{};   // by level 1-4
    QString setDigit;                     // the current price set, "0"-"9"
    PriceRounding rounding;               // 掛け率 and 粗利率 decimals, fraction rounding
    std::array<QString, RateClassCount> rateClassFields;   // field names of columns 16-20
    std::array<QString, LabourRateCount> labourFields;     // field names of columns 21-30
};
BuzaiFromMituSettings BuzaiFromMituSettingsOf(const KankyoData &kankyo, const JisyaData &jisya);
BuzaiFromMituSettings BuzaiFromMituSettingsFromSettings();

// The values a new material row takes from an estimate row, field by field in the order they
// are written. Fields not named keep the new-row defaults: only the current price set gets
// prices, and the rates are computed anew from cost and price (the price drives the rate).
using BuzaiFieldValues = std::vector<std::pair<QString, FieldValue>>;
BuzaiFieldValues BuzaiFieldsFromMitu(const MituRowValues &row, const BuzaiFromMituSettings &settings);

// Where registered rows go: the parent and the level of the list shown.
struct BuzaiListPlace {
    double parent = 0;
    int16_t kubun = 0;
};

// Registers the estimate rows that qualify for the list as new rows at its end, in their
// order: the work of one attempt of RunWholeAttempt on the list's database. Its statements run
// through `statements`; it returns false when an answer left it, so that nothing of it stays.
// The attempt works on its own copy of the list as stored, and each row's Code is the copy's
// row count + 1, so an attempt run again numbers from the list as it was.
bool AddBuzaiRowsFromMitu(ErrorFlow &statements, const Recordset &list, const std::vector<MituRowValues> &rows,
                          const BuzaiListPlace &place, const BuzaiFromMituSettings &settings);
