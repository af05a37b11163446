/*
 * Checks the rules for the estimate cover page fields. Each Put function writes typed input into a
 * MituSlot and sets SaveFlg to 0 to mark the record changed. Text is cut or space-padded to a
 * fixed width, and month, day and year text is parsed into numbers. Year tests convert between a
 * stored Western year and an era name plus year text, using an EraTable of era names and start
 * years. The last test finds the last named item row and derives the frame and scroll heights from
 * it.
 */
#include "estimate/documents/MituHyousiRules.h"

#include "core/shared/MdlGenral.h"

#include <gtest/gtest.h>

namespace {

const QString Heisei = QStringLiteral("平成");
const QString Reiwa = QStringLiteral("令和");
const QString Western = QStringLiteral("西暦");

// Era years count from 1 at the start year, so 2019 is Reiwa 1 and 2023 is Reiwa 5. The leading
// true in WesternYears shows the year as stored under the Western label.
const EraTable TwoEras{false, {Heisei, Reiwa}, {1989, 2019}};
// An empty second era name with start year 0 leaves Heisei with no successor, so years past 2019
// stay in Heisei.
const EraTable HeiseiOnly{false, {Heisei, QString()}, {1989, 0}};
const EraTable WesternYears{true, {Heisei, Reiwa}, {1989, 2019}};

// A record with nothing changed since it was read.
MituSlot unchangedSlot()
{
    MituSlot slot;
    // Starting at -1 lets each test see that the Put call, not construction, set SaveFlg to 0.
    slot.SaveFlg = -1;
    return slot;
}

// Maps a field to the slot member it is stored in. MituMemo falls out of the switch, so every path
// returns a reference.
const QString &storedText(const MituSlot &slot, HyousiText field)
{
    switch (field) {
    case HyousiText::Atena:
        return slot.Atena;
    case HyousiText::Keisyou:
        return slot.Keisyou;
    case HyousiText::MituNumber:
        return slot.MituNumber;
    case HyousiText::MituMemo:
        break;
    }
    return slot.MituMemo;
}

TEST(HyousiRules, TextFieldsAreCutOrPaddedToTheirWidthAndMarkChanged)
{
    // Atena and MituMemo hold 30 characters, Keisyou 10 and MituNumber 20. So "山田建設" gets 26
    // trailing spaces, and empty text becomes 30 spaces.
    const QString fortyOne = QString(41, QChar(u'あ'));
    struct Case {
        HyousiText field;
        QString typed;
        QString stored;
    } const cases[] = {
        {HyousiText::Atena, QStringLiteral("山田建設"), QStringLiteral("山田建設") + QString(26, u' ')},
        {HyousiText::Atena, QString(31, u'x'), QString(30, u'x')},
        {HyousiText::Keisyou, QStringLiteral("御中"), QStringLiteral("御中") + QString(8, u' ')},
        {HyousiText::MituNumber, QStringLiteral("No.123456789012345678901"), QStringLiteral("No.12345678901234567")},
        {HyousiText::MituMemo, fortyOne, fortyOne.left(30)},
        {HyousiText::MituMemo, QString(), QString(30, u' ')},
    };
    for (const Case &c : cases) {
        MituSlot slot = unchangedSlot();
        PutHyousiText(slot, c.field, c.typed);
        EXPECT_EQ(storedText(slot, c.field), c.stored) << c.typed.toStdString();
        EXPECT_EQ(slot.SaveFlg, 0);
    }
}

TEST(HyousiRules, ItemTextGoesToItsOwnItemOnly)
{
    MituSlot slot = unchangedSlot();
    // Item 12 is preset and item 10 is left empty, which shows that the write touches only index
    // 11, cut from 35 to 30 characters.
    slot.HyousiKoumoku[12] = QStringLiteral("kept");
    PutHyousiKoumoku(slot, 11, QString(35, u'z'));
    EXPECT_EQ(slot.HyousiKoumoku[11], QString(30, u'z'));
    EXPECT_EQ(slot.HyousiKoumoku[10], QString());
    EXPECT_EQ(slot.HyousiKoumoku[12], QStringLiteral("kept"));
    EXPECT_EQ(slot.SaveFlg, 0);
}

TEST(HyousiRules, MonthAndDayTakeTheLeadingWholeNumber)
{
    struct Case {
        QString typed;
        int16_t value;
    } const cases[] = {{QString(), 0}, {QStringLiteral("7"), 7}, {QStringLiteral("12"), 12},
                       {QStringLiteral("2.5"), 2}, {QStringLiteral("3.5"), 4}, {QStringLiteral("4x"), 4},
                       {QStringLiteral("x4"), 0}, {QStringLiteral("99"), 99}};
    // A half rounds to even (2.5 gives 2, 3.5 gives 4), a non-digit start gives 0, and 99 is kept,
    // so no calendar range is applied. Month and day follow the same rule.
    for (const Case &c : cases) {
        MituSlot slot = unchangedSlot();
        PutHyousiTuki(slot, c.typed);
        PutHyousiHi(slot, c.typed);
        EXPECT_EQ(slot.Tuki, c.value) << c.typed.toStdString();
        EXPECT_EQ(slot.Hi, c.value) << c.typed.toStdString();
        EXPECT_EQ(slot.SaveFlg, 0);
    }
}

TEST(HyousiRules, YearLineOfAStoredYear)
{
    struct Case {
        int16_t nen;
        const EraTable *eras;
        HyousiYear shown;
    } const cases[] = {
        {2023, &TwoEras, {Reiwa, QStringLiteral("5")}},
        {1999, &TwoEras, {Heisei, QStringLiteral("11")}},
        {0, &TwoEras, {Heisei, QString()}},
        {2023, &WesternYears, {Western, QStringLiteral("2023")}},
        {0, &WesternYears, {Western, QStringLiteral("0")}},
    };
    // 2023 is past 2019, so it falls in Reiwa as 2023-2019+1 = 5, and 1999 gives 1999-1989+1 = 11
    // Heisei. Nen 0 shows the first era with blank text, while Western years show it as "0".
    for (const Case &c : cases) {
        const HyousiYear shown = HyousiYearShown(c.nen, *c.eras);
        EXPECT_EQ(shown.eraName, c.shown.eraName) << c.nen;
        EXPECT_EQ(shown.yearText, c.shown.yearText) << c.nen;
    }
}

TEST(HyousiRules, LeavingTheYearBoxConvertsTheTypedYear)
{
    struct Case {
        HyousiYear typed;
        const EraTable *eras;
        HyousiYear shown;
        int16_t nen;
    } const cases[] = {
        // Past the start of the next era: shown in that era.
        {{Heisei, QStringLiteral("35")}, &TwoEras, {Reiwa, QStringLiteral("5")}, 2023},
        {{Heisei, QStringLiteral("11")}, &TwoEras, {Heisei, QStringLiteral("11")}, 1999},
        {{Reiwa, QStringLiteral("5")}, &TwoEras, {Reiwa, QStringLiteral("5")}, 2023},
        // Without a second era the year stays in the only one.
        {{Heisei, QStringLiteral("35")}, &HeiseiOnly, {Heisei, QStringLiteral("35")}, 2023},
        {{Western, QStringLiteral("2023")}, &WesternYears, {Western, QStringLiteral("2023")}, 2023},
        // Nothing typed: 0 stored, the line untouched.
        {{Heisei, QString()}, &TwoEras, {Heisei, QString()}, 0},
        {{Reiwa, QStringLiteral("0")}, &TwoEras, {Reiwa, QStringLiteral("0")}, 0},
    };
    // Heisei 35 is 1989+35-1 = 2023, at or past Reiwa's 2019 start, so the line is rewritten as
    // Reiwa 5. Nen starts at 1950 so that blank or "0" input is seen to overwrite it with 0.
    for (const Case &c : cases) {
        MituSlot slot = unchangedSlot();
        slot.Nen = 1950;
        const HyousiYear shown = PutHyousiYear(slot, c.typed, *c.eras);
        const std::string label = (c.typed.eraName + c.typed.yearText).toStdString();
        EXPECT_EQ(shown.eraName, c.shown.eraName) << label;
        EXPECT_EQ(shown.yearText, c.shown.yearText) << label;
        EXPECT_EQ(slot.Nen, c.nen) << label;
        // Leaving the box marks the estimate changed, typed or not.
        EXPECT_EQ(slot.SaveFlg, 0) << label;
    }
}

TEST(HyousiRules, BlankItemNamesHideRowsAndTheFrameReachesTheLastShownRow)
{
    std::array<QString, KoumokuCount> names;
    struct Case {
        std::vector<int> named;
        int last;
        int frameHeight;
        int scrollHeight;
    } const cases[] = {
        {{}, 0, 735, 3015},
        {{0, 3}, 3, 1815, 3015},
        {{2, 7}, 7, 3255, 3435},
        {{11}, 11, 4695, 4875},
    };
    for (const Case &c : cases) {
        // Three spaces count as blank, so only the indices in named carry a name. With none named,
        // the last shown row is 0.
        names.fill(QStringLiteral("   "));
        for (int i : c.named)
            names[std::size_t(i)] = QStringLiteral("工期");
        const int last = HyousiLastKoumoku(names);
        EXPECT_EQ(last, c.last);
        // Frame height is 735 plus 360 per row after row 0, so row 7 gives 735+2520 = 3255. In
        // these cases the scroll height is the frame plus 180, but not below 3015.
        EXPECT_EQ(HyousiKoumokuHeight(last), c.frameHeight);
        EXPECT_EQ(HyousiScrollHeight(HyousiKoumokuHeight(last)), c.scrollHeight);
    }
    // A name counts as shown only if it has something besides spaces, whatever padding surrounds
    // it.
    EXPECT_FALSE(HyousiKoumokuShown(QStringLiteral("  ")));
    EXPECT_TRUE(HyousiKoumokuShown(QStringLiteral(" 場所 ")));
}

} // namespace
