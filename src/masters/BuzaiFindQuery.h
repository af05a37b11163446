#pragma once
// The material search as data: the columns the search dialog offers, one or two conditions on
// them and the query over the whole master that the conditions give. The typed text only ever
// reaches the query as a bound value.
#include "platform/Dao.h"

#include <QList>
#include <QString>
#include <array>
#include <cstdint>

struct KankyoData;

// The comparisons of a condition, numbered as the dialog's options are.
namespace FindJoukenKind {
inline constexpr int16_t Contains = 0;   // 検索文字列を含む
inline constexpr int16_t Equal = 1;      // 検索文字列と同等
inline constexpr int16_t Greater = 2;    // 検索文字より大きい
inline constexpr int16_t Less = 3;       // 検索文字より小さい
}

// The background of the material grid while it shows a search result (light grey).
inline constexpr uint32_t FindBackColor = 0xE0E0E0;

// One entry of the dialog's column list: the caption shown and the logical column it stands for.
struct BuzaiFindColumn {
    QString caption;
    int16_t column = 0;

    bool operator==(const BuzaiFindColumn &) const = default;
};

// The columns of the material grid in its order (BuzaiColOrder 1, 2, …); hidden columns and
// those the material grid never shows are left out.
QList<BuzaiFindColumn> BuzaiFindColumns(const KankyoData &kankyo);

// Where a column list opens: the remembered place, or the first entry when the list has
// become shorter than it.
int BuzaiFindListStart(int remembered, int listSize);

// One condition as the dialog holds it.
struct BuzaiFindCondition {
    int16_t column = -1;       // logical column; -1 when none is chosen
    int16_t comparison = -1;   // FindJoukenKind; -1 when no option is selected
    QString text;              // as typed, not trimmed
};

// Both conditions and how they join.
struct BuzaiFindRequest {
    std::array<BuzaiFindCondition, 2> conditions;
    bool orJoin = false;       // OR; else AND
};

// A condition text and the values bound to its placeholders, in order.
struct BuzaiFindQuery {
    QString conditions;
    Params params;
};

// The field a column searches: its field, and for the price-set columns (単価, 掛け率, 粗利,
// 粗利率) the digit of the current price set after it ("Tanka" → "Tanka3").
QString BuzaiFindField(const KankyoData &kankyo, int16_t column);

// Appends one condition on the field (stored as `storage`) to the condition text: 含む is a
// LIKE over "*" + text + "*" in which the user's wildcards act; a number field is matched by
// the number as the program shows it ("1234.5"), never by its stored form. 同等, より大きい and
// より小さい compare a numeric column with the number the text begins with, any other column
// with the text, letter case ignored. Nothing is appended without a comparison.
void MakeFindJouken(BuzaiFindQuery &query, const BuzaiFindCondition &condition, const QString &field, bool numeric,
                    FieldType storage);

// The conditions of a search over a table with those fields: the first always, the second only
// when its text is more than blanks, joined by AND or OR.
BuzaiFindQuery MakeBuzaiFindQuery(const KankyoData &kankyo, const QList<FieldDef> &tableFields,
                                  const BuzaiFindRequest &request);

// The material rows (Kubun 4) of the whole master that meet the conditions, ordered by Code.
QString BuzaiFindSql(const BuzaiFindQuery &query);
Recordset OpenBuzaiFindSet(Database &db, const KankyoData &kankyo, const BuzaiFindRequest &request);
