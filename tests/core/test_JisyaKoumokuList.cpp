// Editing one cover item's choice list: 追加, 変更 and 削除 with their refusals.
#include "core/JisyaKoumokuList.h"

#include <gtest/gtest.h>

namespace {

enum class Op { Insert, Update, Delete };

struct ListCase {
    const char *name;
    QStringList entries;
    QString text;
    QString tag;
    Op op;
    KoumokuListResult result;
    QStringList entriesAfter;
    QString textAfter;
    QString tagAfter;
};

KoumokuListResult run(Op op, KoumokuListEdit &edit)
{
    switch (op) {
    case Op::Insert:
        return InsertKoumokuEntry(edit);
    case Op::Update:
        return UpdateKoumokuEntry(edit);
    case Op::Delete:
        return DeleteKoumokuEntry(edit);
    }
    return KoumokuListResult::Refused;
}

QStringList hundred()
{
    QStringList entries;
    for (int i = 0; i < 100; ++i)
        entries.append(QStringLiteral("E%1").arg(i));
    return entries;
}

QStringList hundredWithFirst(const QString &first)
{
    QStringList entries = hundred();
    entries[0] = first;
    return entries;
}

const QStringList AB{QStringLiteral("A"), QStringLiteral("B")};

class KoumokuListOps : public ::testing::TestWithParam<ListCase> {};

TEST_P(KoumokuListOps, ChangeTheListOrRefuse)
{
    const ListCase &c = GetParam();
    KoumokuListEdit edit{c.entries, c.text, c.tag};
    EXPECT_EQ(run(c.op, edit), c.result);
    EXPECT_EQ(edit.entries, c.entriesAfter);
    EXPECT_EQ(edit.text, c.textAfter);
    EXPECT_EQ(edit.tag, c.tagAfter);
}

using R = KoumokuListResult;
INSTANTIATE_TEST_SUITE_P(
    Cases, KoumokuListOps,
    ::testing::Values(
        // 追加 appends as typed, blanks kept, and empties the box.
        ListCase{"InsertAppends", AB, " C ", "", Op::Insert, R::Changed, {"A", "B", " C "}, "", ""},
        // 追加 with an entry chosen still appends and drops the choice.
        ListCase{"InsertWhileChosen", AB, "C", "0", Op::Insert, R::Changed, {"A", "B", "C"}, "", ""},
        ListCase{"InsertBlank", AB, "   ", "", Op::Insert, R::Refused, AB, "   ", ""},
        ListCase{"InsertIntoFull", hundred(), "N", "", Op::Insert, R::Full, hundred(), "N", ""},
        // 変更 with nothing chosen is 追加.
        ListCase{"UpdateUnchosenAdds", AB, "C", "", Op::Update, R::Changed, {"A", "B", "C"}, "", ""},
        ListCase{"UpdateUnchosenIntoFull", hundred(), "N", "", Op::Update, R::Full, hundred(), "N", ""},
        // The chosen entry takes the text; text and choice stay for a further change.
        ListCase{"UpdateReplaces", AB, "Z", "1", Op::Update, R::Changed, {"A", "Z"}, "Z", "1"},
        ListCase{"UpdateInFullList", hundred(), "Z", "0", Op::Update, R::Changed, hundredWithFirst("Z"), "Z", "0"},
        ListCase{"UpdateBlank", AB, "  ", "1", Op::Update, R::Refused, AB, "  ", "1"},
        ListCase{"DeleteChosen", AB, "A", "0", Op::Delete, R::Changed, {"B"}, "", ""},
        ListCase{"DeleteInFullList", hundred(), "E0", "0", Op::Delete, R::Changed, hundred().mid(1), "", ""},
        ListCase{"DeleteUnchosen", AB, "A", "", Op::Delete, R::Refused, AB, "A", ""},
        // A choice that no longer names an entry removes nothing.
        ListCase{"DeleteStaleChoice", AB, "A", "5", Op::Delete, R::Refused, AB, "A", "5"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(KoumokuList, ChoosingAnEntryPutsItIntoTheBox)
{
    KoumokuListEdit edit{AB, QString(), QString()};
    ChooseKoumokuEntry(edit, 1);
    EXPECT_EQ(edit.text, QStringLiteral("B"));
    EXPECT_EQ(edit.tag, QStringLiteral("1"));
    ChooseKoumokuEntry(edit, -1);   // nothing chosen: the box keeps what it shows
    EXPECT_EQ(edit.tag, QStringLiteral("1"));
}

} // namespace
