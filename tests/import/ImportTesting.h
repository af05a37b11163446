#pragma once
// What the import tests share: a fresh material master per test, fixture files written the
// way the publishers write them (CP932, CR LF), the message boxes recorded, and a dump of the
// whole master to compare before and after a run.
#include "core/mdlKankyo.h"
#include "core/shared/Folders.h"
#include "import/ImportHooks.h"
#include "masters/mdlBuzaiDB.h"
#include "platform/MsgBox.h"
#include "platform/SjisCodec.h"

#include "FileFaults.h"
#include "TestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringList>
#include <gtest/gtest.h>

#include <map>
#include <optional>

// The text padded with blanks (or cut) to exactly width characters.
inline QString fixed(const QString &text, int width)
{
    return text.left(width).leftJustified(width, u' ');
}
inline QString fixed(const char *utf8, int width) { return fixed(QString::fromUtf8(utf8), width); }
// Right-aligned in width characters, as the publishers write numbers.
inline QString rightAligned(const char *text, int width)
{
    return QString::fromUtf8(text).rightJustified(width, u' ');
}

// The lines as a CP932 file with CR LF after each.
inline QByteArray cp932Lines(const QStringList &lines)
{
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += SjisCodec::encode(line) + "\r\n";
    return bytes;
}

inline const QString DenkiMessage = QStringLiteral("全日出版社電気データの形式が不正です。\r\r指定したファイルが間違っていないか確認してください。\r");

// A 名称付き単価 line: code, name, spec, price field (10), two blanks, unit.
inline QString tankaLine(const char *code, const char *name, const char *spec, const char *price, const char *unit)
{
    return fixed(code, 12) + fixed(name, 24) + fixed(spec, 24) + rightAligned(price, 10) + QStringLiteral("  ") + fixed(unit, 4);
}
// A 施工単価 line: code, class name, name, spec, price field (10), two blanks, unit.
inline QString sekouLine(const char *code, const char *className, const char *name, const char *price)
{
    return fixed(code, 12) + fixed(className, 24) + fixed(name, 24) + fixed("", 24) + rightAligned(price, 10) + QStringLiteral("  ") + fixed("m", 4);
}
// A 漢字名称付き line: code (10), name (15), spec (15), 3 blanks, unit code (2), 6 blanks, price (11).
inline QString bukkaLine(const char *code, const char *name, const char *unit, const char *price)
{
    return fixed(code, 10) + fixed(name, 15) + fixed("", 15) + fixed("", 3) + fixed(unit, 2) + fixed("", 6) + rightAligned(price, 11);
}
// A 松下電工 line: fields 1-5, the product number, name, price and unit as given.
inline QString matusitaLine(const char *number, const char *name, const char *price, const char *unit)
{
    return QStringLiteral("1\t%1\t%2\t%3\t%4").arg(QString::fromUtf8(number), QString::fromUtf8(name), QString::fromUtf8(price),
                                                    QString::fromUtf8(unit));
}
// The 電気 line of the examples with fields 15-32 empty.
inline QString denkiLine(const char *itemCode, const char *unit, const char *price0, int fields = 43)
{
    QStringList f(43);
    f[0] = QString::fromUtf8(itemCode);
    const char *texts[] = {"\"01\"", "\"電線\"", "\"0101\"", "\"IV線\"", "\"010101\"", "\"IV1.6\"", "\"IV 1.6mm\"", "\"600V\"", "\"備考\""};
    for (int i = 0; i < 9; ++i)
        f[2 + i] = QString::fromUtf8(texts[i]);
    f[12] = QString::fromUtf8(unit);
    f[13] = QString::fromUtf8(price0);
    f[32] = QStringLiteral("0.012");
    f[33] = QStringLiteral("0.015");
    const char *prices[] = {"26", "27", "0", "29", "30", "31", "32", "33", "34"};
    for (int i = 0; i < 9; ++i)
        f[34 + i] = QString::fromLatin1(prices[i]);
    return f.mid(0, fields).join(u',');
}

inline QString writeFixture(const QString &folder, const QString &name, const QByteArray &bytes)
{
    const QString path = folder + name;
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    return path;
}

// A row of the master as field name → value.
using BuzaiRow = std::map<QString, FieldValue>;

inline BuzaiRow rowOf(const Recordset &rs)
{
    BuzaiRow row;
    for (int i = 0; i < rs.fieldCount(); ++i)
        row[rs.fieldDef(i).name] = rs.field(i);
    return row;
}

// Every row whose DataCode is the key, in table order.
inline std::vector<BuzaiRow> rowsWithKey(const QString &key)
{
    std::vector<BuzaiRow> rows;
    Recordset rs = BuzaiDB.OpenRecordset(QStringLiteral("SELECT * FROM Buzai"));
    for (; !rs.Eof(); rs.MoveNext()) {
        if (rs.field("DataCode").toString() == key)
            rows.push_back(rowOf(rs));
    }
    return rows;
}

// The one row with that key (a failure when there is none or more).
inline BuzaiRow rowWithKey(const QString &key)
{
    const std::vector<BuzaiRow> rows = rowsWithKey(key);
    EXPECT_EQ(rows.size(), 1u) << key.toStdString();
    return rows.empty() ? BuzaiRow{} : rows.front();
}

inline int rowCount()
{
    return BuzaiDB.Scalar(QStringLiteral("SELECT COUNT(*) FROM Buzai")).toInt();
}

// Every field of every row, in table order.
inline QStringList dumpMaster()
{
    QStringList dump;
    Recordset rs = BuzaiDB.OpenRecordset(QStringLiteral("SELECT * FROM Buzai"));
    for (; !rs.Eof(); rs.MoveNext()) {
        QStringList fields;
        for (int i = 0; i < rs.fieldCount(); ++i)
            fields << rs.field(i).toString();
        dump << fields.join(u'|');
    }
    return dump;
}

// The master as an import leaves it, told apart from another master only by what the import
// wrote: every AutoNo (and OyaNo) as the place of its row in table order, and the batch numbers
// of the 経済調査会 folders as "<batch>", since both are new keys at every run.
inline QStringList canonicalMaster()
{
    std::vector<BuzaiRow> rows;
    Recordset rs = BuzaiDB.OpenRecordset(QStringLiteral("SELECT * FROM Buzai"));
    for (; !rs.Eof(); rs.MoveNext())
        rows.push_back(rowOf(rs));
    QHash<QString, QString> place{{QStringLiteral("0"), QStringLiteral("0")}};
    QStringList batches;
    for (const BuzaiRow &row : rows) {
        place.insert(row.at(QStringLiteral("AutoNo")).toString(), QStringLiteral("#%1").arg(place.size()));
        const QString key = row.at(QStringLiteral("DataCode")).toString();
        if (row.at(QStringLiteral("Kubun")).toInt() == 1 && (key.startsWith(u"A ") || key.startsWith(u"B ")))
            batches << key.mid(2);
    }
    QStringList dump;
    for (const BuzaiRow &row : rows) {
        QStringList fields;
        for (const auto &[name, value] : row) {
            QString shown = value.toString();
            if (name == QStringLiteral("AutoNo") || name == QStringLiteral("OyaNo"))
                shown = place.value(shown, QStringLiteral("?") + shown);
            for (const QString &batch : batches)
                shown.replace(batch, QStringLiteral("<batch>"));
            fields << name + u'=' + shown;
        }
        dump << fields.join(u'|');
    }
    return dump;
}

// Makes the master's writes fail part-way through an import and lifts the fault when the user
// answers, as one who frees room before answering does. A small page cache makes the engine
// write while the import runs instead of at its commit.
class MasterFault {
public:
    enum Kind {
        WriteFails,           // a file-size limit a little above the master's size: error 57, 再試行/無視/中止
        WriteFailsAtCommit,   // the same limit with the whole import kept in the page cache until its commit
        PageLimit,            // the master may not grow: error 61, OK only
    };
    MasterFault(Kind kind, const QString &masterPath) : m_kind(kind), m_path(masterPath) {}
    ~MasterFault() { lift(); }

    void arm()
    {
        if (m_kind != WriteFailsAtCommit)
            BuzaiDB.Execute(QStringLiteral("PRAGMA cache_size = 4"));
        if (m_kind != PageLimit)
            m_limit.emplace(rlim_t(QFileInfo(m_path).size()) + 16 * 1024);
        else
            BuzaiDB.Execute(QStringLiteral("PRAGMA max_page_count = %1").arg(BuzaiDB.Scalar(QStringLiteral("PRAGMA page_count")).toInt()));
    }
    void lift()
    {
        m_limit.reset();
        if (m_kind == PageLimit && BuzaiDB.isOpen())
            BuzaiDB.Execute(QStringLiteral("PRAGMA max_page_count = 1073741823"));
    }
    // The first line of the box the fault brings.
    QString boxText() const
    {
        return m_kind == PageLimit ? QStringLiteral("ディスクがいっぱいです。") : QStringLiteral("デバイスにエラーが発生しました。");
    }

private:
    Kind m_kind;
    QString m_path;
    std::optional<FileSizeLimit> m_limit;
};

inline QString text(const BuzaiRow &row, const char *field) { return row.at(QString::fromLatin1(field)).toString(); }
inline double number(const BuzaiRow &row, const char *field) { return row.at(QString::fromLatin1(field)).toDouble(); }

// A fresh master open in BuzaiDB, default settings, the boxes recorded (answered OK).
class ImportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = testTempDir(QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name())) + u'/';
        SetJisyaDefault();
        SetKankyoDefault();
        Jisya.HasuuMarume = 1;
        Kankyo.ColKeta[8] = 2;
        Kankyo.ColKeta[12] = 2;
        BuzaiDB.Close();
        MakeBuzaiDB(folder + QStringLiteral("Buzai.barx"));
        boxes.clear();
        setMsgBoxHook([this](const MsgBoxCall &call) {
            boxes.push_back(call);
            return Vb::OK;
        });
    }
    void TearDown() override
    {
        setMsgBoxHook({});
        ImportHooks::ProgressMax = {};
        ImportHooks::ProgressValue = {};
        ImportHooks::StopWaiting = {};
        ImportHooks::ConverterRunning = {};
        ImportHooks::LetEventsThrough = {};
        BuzaiDB.Close();
    }

    QString write(const char *name, const QByteArray &bytes)
    {
        return writeFixture(folder, QString::fromUtf8(name), bytes);
    }

    // A folder or item added by hand; its AutoNo.
    double addRow(int code, double parent, int16_t kubun, const char *name)
    {
        Recordset rs = BuzaiDB.OpenRecordset(QStringLiteral("SELECT * FROM Buzai WHERE Kubun = 999"));
        rs.AddNew();
        SetNewBuzai(rs, code, parent, kubun);
        rs.setField("Name", QString::fromUtf8(name));
        const double autoNo = rs.field("AutoNo").toDouble();
        rs.Update();
        return autoNo;
    }

    QString folder;
    std::vector<MsgBoxCall> boxes;
};
