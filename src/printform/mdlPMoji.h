#pragma once
// Placeholders of print-form texts ("{会社名}", "{YEAR}", "&L{TEL1}" …): the 64 entries of
// the string table from PMojiCodeFirst on, filled from the company settings and, when
// printing, from the cover data and totals of the estimate being printed.
#include "platform/Currency.h"
#include "printform/PMojiDesignTexts.h"

#include <QDate>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>

inline constexpr int PMojiCodeFirst = 101;   // string-table number of entry 0

// The placeholder text of entry n (0-63) as the string table writes it.
QString PMojiCode(int n);

// What placeholders read of the estimate being printed: the fields of its MituSlot with the
// same names (texts as stored, blank-padded or not).
struct PMojiMitu {
    QString Atena;
    QString Keisyou;
    int16_t Nen = 0;        // Western year
    int16_t Tuki = 0;
    int16_t Hi = 0;
    QString MituNumber;
    QString MituMemo;
    std::array<QString, 13> HyousiKoumoku;
    std::array<Currency, 4> SumGoukei{};   // 0 estimate, 1 budget, 2 consumption tax

    bool operator==(const PMojiMitu &) const = default;
};

namespace PMojiHooks {
// The estimate of the estimate window's active child; empty values when there is none.
// Set by the estimate documents.
inline std::function<PMojiMitu()> ActiveMitu;
// Today's date for the {NOW…} placeholders; empty: the system date.
inline std::function<QDate()> Today;
}

// `text` with its placeholders replaced. PrintFlg -1: print mode, every placeholder takes its
// value (Page is the printed page number); 0: design mode, only the values that do not
// depend on an estimate, the others shown as the table writes them.
QString ChangePMoji(const QString &text, int16_t PrintFlg, int16_t Page);
// `text` with the one placeholder of entry n (0-63) that begins at `start` replaced;
// `tableText` is the entry as the string table writes it, `arg` the argument found after its
// key. An error the user leaves through the error box gives an empty text.
QString ChangePMojiOne(const QString &text, const QString &tableText, int start, int n, int16_t PrintFlg,
                       int16_t Page, const QString &arg);
// The date text of a year (kind 0), month (1) or day (2) with the option bits of `arg`:
// 1 no alignment, 4 no era name, 8 era year, 16 Western year, 32 last two digits.
QString GetDateMoji(int16_t value, int kind, const QString &arg);
