/*
 * Checks a table model bound to a Recordset. makeUnits builds a small Tani table, the model shows
 * an opened set, and the tests change it through a clone, through setData and through rebinding.
 * Cells are read by row and column, with Price in column 1 and TaniName in column 2.
 */
#include "platform/RecordsetModel.h"
#include "platform/VbError.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

// TaniName takes at most 4 characters, which the edit test overruns with five.
const QList<FieldDef> unitFields{{"AutoNo", FieldType::Double, 0}, {"Price", FieldType::Currency, 0},
                                 {"TaniName", FieldType::Text, 4}};

// A unit table with the names in the order given, AutoNo 1, 2, ...
Database makeUnits(const QString &name, const QStringList &names)
{
    // Price is never set, so every row starts with a Null price.
    Database db = Database::Create(testTempDir(name) + "/units.db", {TableDef{"Tani", unitFields}});
    Recordset rs = db.OpenRecordset("SELECT * FROM Tani");
    for (int i = 0; i < names.size(); ++i) {
        rs.AddNew();
        rs.setField("AutoNo", double(i + 1));
        rs.setField("TaniName", names[i]);
        rs.Update();
    }
    return db;
}

QStringList shownNames(const RecordsetModel &model)
{
    QStringList names;
    for (int row = 0; row < model.rowCount(); ++row)
        names << model.data(model.index(row, 2)).toString();
    return names;
}

// Counts the resets a view would see (a reset loses the view's column layout).
struct ResetCounter {
    explicit ResetCounter(RecordsetModel &model)
    {
        // Counts only resets emitted after construction, so a test's first setRecordset is not
        // counted.
        QObject::connect(&model, &QAbstractItemModel::modelReset, [this] { ++resets; });
    }
    int resets = 0;
};

} // namespace

// Sorted by TaniName descending, the rows read 本, m, kg. The clone adds 式 and deletes its first
// row, 本. After sync the new row shows at the end, row 2, not in its sorted place.
TEST(RecordsetModel, ShowsTheSetsRowsAndFollowsChangesMadeThroughClones)
{
    Database db = makeUnits("model-follow", {"m", "kg", "本"});
    Recordset set = db.OpenRecordset("SELECT * FROM Tani ORDER BY [TaniName] DESC");
    RecordsetModel model;
    model.setRecordset(set);
    EXPECT_EQ(model.columnCount(), 3);
    EXPECT_EQ(model.headerData(2, Qt::Horizontal).toString(), "TaniName");
    EXPECT_EQ(shownNames(model), (QStringList{"本", "m", "kg"}));
    // A Null field gives an invalid QVariant from data() but a null FieldValue from value().
    EXPECT_FALSE(model.data(model.index(0, 1)).isValid());   // Null price
    EXPECT_TRUE(model.value(0, 1).isNull());

    Recordset clone = set.Clone();
    clone.AddNew();
    clone.setField("TaniName", "式");
    clone.setField("Price", Currency::fromRaw(12345));
    clone.Update();
    // This bookmark finds the added row below, while an unknown bookmark gives -1.
    const int64_t added = clone.LastModified();
    clone.MoveFirst();
    clone.Delete();
    model.sync();
    EXPECT_EQ(shownNames(model), (QStringList{"m", "kg", "式"}));
    EXPECT_EQ(model.value(2, 1), FieldValue(Currency::fromRaw(12345)));
    EXPECT_EQ(model.rowOfBookmark(added), 2);
    EXPECT_EQ(model.bookmark(2), added);
    EXPECT_EQ(model.rowOfBookmark(987654), -1);
}

TEST(RecordsetModel, EditsStoreTheRowOrAreRefusedWithTheEnginesError)
{
    Database db = makeUnits("model-edit", {"m", "kg"});
    RecordsetModel model;
    model.setRecordset(db.OpenRecordset("SELECT * FROM Tani ORDER BY AutoNo"));
    struct Case {
        int column;
        QVariant value;
        bool stored;
        int error;
        FieldValue readBack;
    } cases[] = {
        {2, QString("ｍ３"), true, 0, FieldValue("ｍ３")},
        {2, QString("12345"), false, DaoErr::FieldTooLong, FieldValue("ｍ３")},
        {1, 1.5, true, 0, FieldValue(Currency::fromRaw(15000))},
        {1, QString("abc"), false, DaoErr::TypeMismatch, FieldValue(Currency::fromRaw(15000))},
        {2, QVariant(), true, 0, FieldValue()},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(model.setData(model.index(0, c.column), c.value), c.stored) << c.value.toString().toStdString();
        EXPECT_EQ(model.lastError(), c.error);
        EXPECT_EQ(db.OpenRecordset("SELECT * FROM Tani ORDER BY AutoNo").field(c.column), c.readBack);
    }
}

// A rebind to a set with the same columns keeps the layout without a reset, while a set with other
// columns resets once.
TEST(RecordsetModel, RebindingAndRefreshingKeepTheColumns)
{
    Database db = makeUnits("model-rebind", {"m", "kg", "本"});
    RecordsetModel model;
    model.setRecordset(db.OpenRecordset("SELECT * FROM Tani ORDER BY AutoNo"));
    ResetCounter counter(model);

    // The bound 1.0 leaves AutoNo 2 and 3, descending: 本, kg.
    model.setRecordset(db.OpenRecordset("SELECT * FROM Tani WHERE AutoNo > ? ORDER BY AutoNo DESC", {1.0}));
    EXPECT_EQ(shownNames(model), (QStringList{"本", "kg"}));
    db.Execute("INSERT INTO Tani (AutoNo, TaniName) VALUES (?, ?)", {4.0, "式"});
    EXPECT_EQ(model.rowCount(), 2);   // a dynaset does not see rows stored past it
    EXPECT_EQ(counter.resets, 0);

    // It has one Long column and no rows, so the layout differs.
    Database other = Database::Create(testTempDir("model-other") + "/o.db", {TableDef{"T", {{"x", FieldType::Long, 0}}}});
    model.setRecordset(other.OpenRecordset("SELECT * FROM T"));
    EXPECT_EQ(counter.resets, 1);
    EXPECT_EQ(model.columnCount(), 1);
    EXPECT_EQ(model.rowCount(), 0);
    // An empty Recordset leaves no columns.
    model.setRecordset(Recordset());
    EXPECT_EQ(model.columnCount(), 0);
}
