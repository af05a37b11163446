// Every import under a master that cannot be written part-way: a failure that made the engine
// roll the import's transaction back is reported once, 再試行 files the whole file again into
// the master as it was (the master then equals a clean import's), and every other answer leaves
// the master as before with the result -1. A master that cannot be written is never taken for a
// damaged file: the box is the disk's, not the reader's format message.
#include "import/DosData.h"
#include "import/OtherData.h"
#include "import/PriceFiles.h"

#include "ImportTesting.h"

#include <QDir>

#include <functional>

namespace {

// Enough records that the engine writes past the limit long before the last one.
constexpr int Records = 150;

// A text handed to the line builders, which take UTF-8.
struct Utf8 {
    QByteArray bytes;
    operator const char *() const { return bytes.constData(); }
};
Utf8 utf8(const QString &text) { return {text.toUtf8()}; }

// The record's codes: five classes, three subclasses, its own number.
QString digits(int n, int width) { return QString::number(n).rightJustified(width, u'0'); }

QByteArray keizaiTankaFile()
{
    QStringList lines{QStringLiteral("HEADER")};
    for (int i = 0; i < Records; ++i)
        lines << tankaLine(utf8(digits(i % 5, 5) + digits(i % 3, 4) + digits(i, 3)), utf8(QStringLiteral("資材%1").arg(i)), "規格",
                           utf8(QString::number(100 + i)), "m");
    return cp932Lines(lines);
}

QByteArray keizaiSekouFile()
{
    QStringList lines{QStringLiteral("HEADER")};
    for (int i = 0; i < Records; ++i)
        lines << sekouLine(utf8(digits(i % 5, 5) + digits(i % 3, 4) + digits(i, 3)), utf8(QStringLiteral("工種%1").arg(i % 5)),
                           utf8(QStringLiteral("施工%1").arg(i)), utf8(QString::number(100 + i)));
    return cp932Lines(lines);
}

QByteArray bukkaTankaFile()
{
    QStringList lines{QStringLiteral("HEADER")};
    for (int i = 0; i < Records; ++i)
        lines << bukkaLine(utf8(digits(i % 5, 2) + digits(i % 3, 2) + digits(i % 2, 2) + digits(i, 4)),
                           utf8(QStringLiteral("物価%1").arg(i)), "11", utf8(QString::number(100 + i)));
    return cp932Lines(lines);
}

QByteArray denkiFile()
{
    QStringList lines{QStringLiteral("h")};
    for (int i = 0; i < Records; ++i)
        lines << denkiLine(utf8(QStringLiteral("A%1").arg(digits(i, 4))), "\"m\"", utf8(QString::number(20 + i)));
    return cp932Lines(lines);
}

QByteArray matusitaFile()
{
    QStringList lines{QStringLiteral("h")};
    for (int i = 0; i < Records; ++i)
        lines << matusitaLine(utf8(QStringLiteral("\"NQ%1\"").arg(digits(i, 5))), utf8(QStringLiteral("\"器具%1\"").arg(i)),
                              utf8(QStringLiteral("%1円").arg(1000 + i)), "\"個\"");
    return cp932Lines(lines);
}

QByteArray dosItemFile()
{
    QStringList lines{QStringLiteral("h")};
    for (int i = 0; i < Records; ++i)
        lines << QStringLiteral(R"("%1","%2","%3","%4","部材%5","規格","","","m",%6,0,0,0,0,0,0,0,%7,0)")
                     .arg(digits(i % 5, 2), digits(i % 3, 2), digits(i % 2, 2), digits(i, 4))
                     .arg(i)
                     .arg(800 + i)
                     .arg(1000 + i);
    return cp932Lines(lines);
}

struct ImportKindCase {
    const char *name;
    const char *fileName;   // the DOS items are read from the temporary folder under their fixed name
    QByteArray (*bytes)();
    std::function<int16_t(const QString &path, double parent)> read;
};

const ImportKindCase Kinds[] = {
    {"経済調査会 名称付き単価", "f.dat", &keizaiTankaFile, [](const QString &p, double) { return AddKeizaiTanka(p); }},
    {"経済調査会 施工単価", "f.dat", &keizaiSekouFile, [](const QString &p, double) { return AddKeizaiSekou(p); }},
    {"建設物価調査会 漢字名称付き", "f.dat", &bukkaTankaFile, [](const QString &p, double) { return AddBukkaTanka(p); }},
    {"全日出版社 電気", "f.csv", &denkiFile, [](const QString &p, double) { return AddDenki(p); }},
    {"松下電工", "f.txt", &matusitaFile, [](const QString &p, double parent) { return AddMatusita(p, parent); }},
    {"DOS版", "d4.txt", &dosItemFile, [](const QString &, double) { return AddDosBuzai(); }},
};

class ImportFaults : public ImportTest {
protected:
    void SetUp() override
    {
        ImportTest::SetUp();
        WinTempPath = folder;
    }

    // A master of its own for each run, with a folder of the user's (the parent of the
    // 松下電工 items); its AutoNo.
    double freshMaster()
    {
        BuzaiDB.Close();
        masterPath = folder + QStringLiteral("m%1.barx").arg(++masters);
        MakeBuzaiDB(masterPath);
        return addRow(1, 0, 1, "手入力");
    }

    // The master a clean import of the kind leaves.
    QStringList cleanImport(const ImportKindCase &kind)
    {
        boxes.clear();
        setMsgBoxHook([this](const MsgBoxCall &call) {
            boxes.push_back(call);
            return Vb::OK;
        });
        const double parent = freshMaster();
        EXPECT_EQ(kind.read(write(kind.fileName, kind.bytes()), parent), 0);
        EXPECT_TRUE(boxes.empty());
        return canonicalMaster();
    }

    QString masterPath;
    int masters = 0;
};

} // namespace

TEST_F(ImportFaults, EveryImportEndsAsACleanImportOrLeavesTheMasterAsBefore)
{
    const struct {
        MasterFault::Kind fault;
        int answer;
        const char *what;
    } answers[] = {
        {MasterFault::WriteFails, Vb::Retry, "failed write, 再試行 after room was freed"},
        {MasterFault::WriteFails, Vb::Ignore, "failed write, 無視"},
        {MasterFault::WriteFails, Vb::Abort, "failed write, 中止"},
        {MasterFault::WriteFailsAtCommit, Vb::Retry, "failed commit, 再試行 after room was freed"},
        {MasterFault::WriteFailsAtCommit, Vb::Abort, "failed commit, 中止"},
        {MasterFault::PageLimit, Vb::OK, "full, OK"},
    };
    for (const ImportKindCase &kind : Kinds) {
        const QStringList clean = cleanImport(kind);
        for (const auto &a : answers) {
            SCOPED_TRACE(std::string(kind.name) + " / " + a.what);
            const double parent = freshMaster();
            const QString path = write(kind.fileName, kind.bytes());
            const QStringList before = dumpMaster();
            MasterFault fault(a.fault, masterPath);
            boxes.clear();
            setMsgBoxHook([&](const MsgBoxCall &call) {
                boxes.push_back(call);
                fault.lift();
                return a.answer;
            });
            fault.arm();
            const int16_t result = kind.read(path, parent);
            fault.lift();
            BuzaiDB.Execute(QStringLiteral("PRAGMA cache_size = -2000"));

            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_TRUE(boxes[0].prompt.startsWith(fault.boxText())) << boxes[0].prompt.toStdString();
            EXPECT_EQ(BuzaiDB.transactionDepth(), 0);
            if (a.answer == Vb::Retry) {
                EXPECT_EQ(result, 0);
                EXPECT_EQ(canonicalMaster(), clean);
            } else {
                EXPECT_EQ(result, -1);
                EXPECT_EQ(dumpMaster(), before);
            }
        }
    }
}

// The master's folder has no room at all: a good file gets the disk's box once and the failure
// result, never the reader's format message. Needs the right to mount a file system.
TEST_F(ImportFaults, AMasterWithNoRoomTellsOfTheDiskNotOfADamagedFile)
{
    const QString small = folder + QStringLiteral("small/");
    SmallDisk disk(small, 1024 * 1024);
    if (!disk.mounted())
        GTEST_SKIP() << "a small file system cannot be mounted here (it needs the superuser)";
    const QString path = write("f.dat", keizaiSekouFile());
    BuzaiDB.Close();
    MakeBuzaiDB(small + QStringLiteral("Buzai.barx"));
    const QStringList before = dumpMaster();
    {
        QFile filler(small + QStringLiteral("filler"));
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
        const QByteArray block(4096, 'x');
        while (filler.write(block) == block.size() && filler.flush()) {
        }
        const QByteArray byte(1, 'x');
        while (filler.write(byte) == 1 && filler.flush()) {
        }
    }
    EXPECT_EQ(AddKeizaiSekou(path), -1);
    QFile::remove(small + QStringLiteral("filler"));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].prompt, QStringLiteral("ディスクがいっぱいです。"));
    EXPECT_EQ(BuzaiDB.transactionDepth(), 0);
    EXPECT_EQ(dumpMaster(), before);
    BuzaiDB.Close();
}
