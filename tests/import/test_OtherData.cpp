// The DOS version's converted files, the 電気 data and the 松下電工 data, read into a fresh master.
#include "import/DosConversion.h"
#include "import/DosData.h"
#include "import/OtherData.h"

#include "core/shared/Folders.h"
#include "platform/SettingsStore.h"

#include "ImportTesting.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>

namespace {

// The prompt that each refused DOS file raises, whether the item file, a level file or a missing
// file; tests compare it exactly, so the CR line breaks are part of the text.
const QString DosMessage = QStringLiteral("ＤＯＳ版見積ソフトの形式が不正です。\r\r一度ファイル変換を実行しなければ読込めません。\r"
                                          "またファイル変換が失敗している可能性も有ります。\r");
// Compared exactly against the one box raised when any line of a Matusita file cannot be read; its
// CR breaks must match.
const QString MatusitaMessage =
    QStringLiteral("松下電工のタブ区切りテキストデータの形式が不正です。\r\r指定したファイルが間違っていないか確認してください。\r");

// One item line of 19 values: three level codes, the item code 0001, name, spec, two blanks, the
// unit "・", the cost 1000 as the 10th value and the price 1200 as the 18th. The values between are
// zeros.
const QString DosItem = QStringLiteral(R"("01","02","03","0001","ケーブル","VVF2.0","","","・",1000,0,0,0,0,0,0,0,1200,0)");

// Fixture for the DOS, denki and Matusita readers; it adds only the DOS file writer and the
// temp-folder setting on top of ImportTest.
class OtherData : public ImportTest {
protected:
    void SetUp() override
    {
        ImportTest::SetUp();
        // Points WinTempPath at the test folder, so the d1.txt to d4.txt files that writeDos
        // writes there are the ones the DOS readers and the conversion step use.
        WinTempPath = folder;
    }
    // Encodes the lines with cp932Lines before writing, like the other fixtures, so Japanese names
    // come back intact through the reader.
    void writeDos(const char *name, const QStringList &lines) { write(name, cp932Lines(lines)); }
};

TEST_F(OtherData, DosItemsAndTheirFolderNames)
{
    // One row per rounding mode, with the gross-margin ratio that mode must give for the same
    // item.
    const struct {
        int16_t mode;
        double arariRitu;
    } modes[] = {{0, 16.66}, {1, 16.67}, {2, 16.67}};
    for (const auto &m : modes) {
        // Empties the master before each mode, so every round files the item anew and nothing from
        // the previous round is left.
        BuzaiDB.Execute(QStringLiteral("DELETE FROM Buzai"));
        // HasuuMarume picks the rounding for the derived ratios. With cost 1000 and price 1200 the
        // margin is 200, and 200 / 1200 = 16.666…%: mode 0 gives 16.66, while modes 1 and 2 give
        // 16.67.
        Jisya.HasuuMarume = m.mode;
        // The first line is a header and is not read as an item, so only DosItem is filed.
        writeDos("d4.txt", {QStringLiteral("header"), DosItem});
        ASSERT_EQ(AddDosBuzai(), 0);
        // Items are keyed "D " plus their item code.
        const BuzaiRow item = rowWithKey(QStringLiteral("D 0001"));
        // The unit "・" in the file is expected to be stored as U+E000.
        EXPECT_EQ(text(item, "Tani"), QString(QChar(0xE000)));
        EXPECT_EQ(number(item, "Genka"), 1000);
        EXPECT_EQ(number(item, "Tanka0"), 1200);
        EXPECT_EQ(number(item, "Arari0"), 200);
        // Ritu0 is 20 here, from the price 1200 over the cost 1000.
        EXPECT_EQ(number(item, "Ritu0"), 20);
        EXPECT_EQ(number(item, "ArariRitu0"), m.arariRitu);
        EXPECT_EQ(text(item, "Memo"), QStringLiteral("0001"));
    }
    // Before any level file is read, the level-2 folder exists under the key "D 02" and carries
    // its code as its name.
    EXPECT_EQ(text(rowWithKey(QStringLiteral("D 02")), "Name"), QStringLiteral("02"));
    EXPECT_EQ(number(rowWithKey(QStringLiteral("D 02")), "FolderNo"), 4);
    // Level files d1 to d3 name the folders of levels 1 to 3. In d2 a second line with the unknown
    // parent 77 and the same code 02 must not rename D 02. The unquoted d3 name is expected back
    // trimmed.
    writeDos("d1.txt", {QStringLiteral("\"01\",\"電気\",\"x\"")});
    writeDos("d2.txt", {QStringLiteral("\"01\",\"02\",\"幹線\",\"x\""), QStringLiteral("\"77\",\"02\",\"無い\",\"x\"")});
    writeDos("d3.txt", {QStringLiteral("01,02,03, ケーブル類 ,x")});
    for (int16_t level = 1; level <= 3; ++level)
        ASSERT_EQ(AddDosKamoku(level), 0);
    EXPECT_EQ(text(rowWithKey(QStringLiteral("D 01")), "Name"), QStringLiteral("電気"));
    EXPECT_EQ(text(rowWithKey(QStringLiteral("D 02")), "Name"), QStringLiteral("幹線"));
    EXPECT_EQ(text(rowWithKey(QStringLiteral("D 03")), "Name"), QStringLiteral("ケーブル類"));
    // Naming adds no rows: the three folders D 01, D 02 and D 03 and the one item D 0001 make
    // four.
    EXPECT_EQ(rowCount(), 4);
    // A level line whose name is blank keeps the folder's name.
    writeDos("d1.txt", {QStringLiteral("\"01\",\"\u3000\u3000\",\"x\"")});
    // Reads d1 again with the blank-name line, so the earlier name 電気 should survive it.
    ASSERT_EQ(AddDosKamoku(1), 0);
    EXPECT_EQ(text(rowWithKey(QStringLiteral("D 01")), "Name"), QStringLiteral("電気"));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(OtherData, DosLinesAreReadOneByOne)
{
    // 18 values then the next line: both items (values are never taken across lines).
    const QString eighteen = QStringLiteral("01,02,03,0002,a,b,c,d, m ,10,0,0,0,0,0,0,0,20");
    // The last line holds 18 values: a quoted "x,y" stays one field, and the empty cost and the
    // empty 18th value are both read as 0.
    writeDos("d4.txt", {QStringLiteral("header"), eighteen, DosItem, QStringLiteral("01,02,03,0003,\"x,y\",b,c,d,m,,0,0,0,0,0,0,0,")});
    ASSERT_EQ(AddDosBuzai(), 0);
    // The unit " m " is trimmed to "m", and the 18th value, 20, becomes Tanka0.
    EXPECT_EQ(text(rowWithKey(QStringLiteral("D 0002")), "Tani"), QStringLiteral("m"));
    EXPECT_EQ(number(rowWithKey(QStringLiteral("D 0002")), "Tanka0"), 20);
    EXPECT_EQ(text(rowWithKey(QStringLiteral("D 0003")), "Name"), QStringLiteral("x,y"));
    EXPECT_EQ(number(rowWithKey(QStringLiteral("D 0003")), "Tanka0"), 0);
    // The same file again: found and overwritten.
    const int rows = rowCount();
    // Only the trailing ",20" of the line matches, so the re-import changes just the price of D
    // 0002 to 25.
    writeDos("d4.txt", {QStringLiteral("header"), QString(eighteen).replace(QStringLiteral(",20"), QStringLiteral(",25"))});
    ASSERT_EQ(AddDosBuzai(), 0);
    // The row count stays the same, because D 0002 is found by its key and updated instead of
    // added again.
    EXPECT_EQ(rowCount(), rows);
    EXPECT_EQ(number(rowWithKey(QStringLiteral("D 0002")), "Tanka0"), 25);
}

TEST_F(OtherData, DamagedDosFilesChangeNothing)
{
    // A good import first, so that "unchanged" is checked against a master that holds rows.
    writeDos("d4.txt", {QStringLiteral("header"), DosItem});
    ASSERT_EQ(AddDosBuzai(), 0);
    const QStringList before = dumpMaster();
    const struct {
        const char *what;
        const char *file;
        QStringList lines;
        int16_t level;   // 0: the item file
    } cases[] = {
        {"17 values", "d4.txt", {QStringLiteral("h"), QStringLiteral("01,02,03,0009,a,b,c,d,m,1,0,0,0,0,0,0,0")}, 0},
        {"a cost that is no number", "d4.txt", {QStringLiteral("h"), QStringLiteral("01,02,03,0009,a,b,c,d,m,x,0,0,0,0,0,0,0,1")}, 0},
        {"no header even", "d4.txt", {}, 0},
        {"a level line without its name", "d2.txt", {QStringLiteral("01,02")}, 2},
    };
    // Each damaged file must return -1, raise exactly one box with DosMessage, and leave the
    // dumped master exactly as before.
    for (const auto &c : cases) {
        boxes.clear();
        writeDos(c.file, c.lines);
        // A level of 0 selects the item reader, and any other level selects the level reader for
        // that level.
        EXPECT_EQ(c.level ? AddDosKamoku(c.level) : AddDosBuzai(), -1) << c.what;
        ASSERT_EQ(boxes.size(), 1u) << c.what;
        EXPECT_EQ(boxes[0].prompt, DosMessage);
        EXPECT_EQ(dumpMaster(), before) << c.what;
    }
    boxes.clear();
    // A level file that does not exist is refused the same way, with one box.
    QFile::remove(folder + QStringLiteral("d3.txt"));
    EXPECT_EQ(AddDosKamoku(3), -1);
    EXPECT_EQ(boxes.size(), 1u);
}

// A converter the test writes: records its arguments and working folder, then does what the
// script body says.
QString fakeConverter(const QString &folder, const QString &body)
{
    // The script writes "$1|$2|$(pwd)" into args.txt, so the test can see the arguments and the
    // working folder the converter was started with. It then runs the body.
    const QString path = folder + QStringLiteral("convert.sh");
    writeFixture(folder, QStringLiteral("convert.sh"),
                 ("#!/bin/sh\necho \"$1|$2|$(pwd)\" > \"" + folder + "args.txt\"\n" + body + "\n").toUtf8());
    // Owner execute permission, so the script can be started directly as a program.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Saves the script path under Common/DosToWin. Pointing this setting at a missing file makes
    // AddDosStep1 report NotStarted, as a later test shows.
    SettingsStore::SaveSetting(AppTitle, QStringLiteral("Common"), QStringLiteral("DosToWin"), path);
    return path;
}

TEST_F(OtherData, ConversionRunsTheConverterAndWaitsForIt)
{
    // A separate exchange folder as WinTempPath, so the converter's arguments and working folder
    // can be told apart from the test folder.
    const QString exchange = folder + QStringLiteral("exchange/");
    QDir().mkpath(exchange);
    WinTempPath = exchange;
    // The body writes an item file holding only a header into $2, the exchange folder, and exits
    // with 0.
    fakeConverter(folder, QStringLiteral("printf 'h\\r\\n' > \"$2/d4.txt\"; exit 0"));
    const QString dosFile = write("MITU.DAT", QByteArray("\x01\x02 DOS data"));
    bool ran = false;
    // Records whether ConverterRunning was ever called with true while the step ran.
    ImportHooks::ConverterRunning = [&](bool on) { ran = ran || on; };
    EXPECT_EQ(AddDosStep1(dosFile), DosConversionEnd::Converted);
    EXPECT_TRUE(ran);
    QFile args(folder + QStringLiteral("args.txt"));
    ASSERT_TRUE(args.open(QIODevice::ReadOnly));
    // $1 is WK.MDB in the exchange folder and $2 is the exchange folder. The working folder is
    // compared by canonical path, because pwd reports the folder after it is resolved.
    EXPECT_EQ(QString::fromUtf8(args.readAll()).trimmed(),
              exchange + QStringLiteral("WK.MDB|") + exchange + u'|' + QDir(exchange).canonicalPath());
    QFile copy(exchange + QStringLiteral("WK.MDB"));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    // The DOS file is copied byte for byte to WK.MDB before the converter runs.
    EXPECT_EQ(copy.readAll(), QByteArray("\x01\x02 DOS data"));
    EXPECT_TRUE(QFileInfo::exists(exchange + QStringLiteral("d4.txt")));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(OtherData, AFailedConversionLeavesNoOldOutput)
{
    const QString dosFile = write("MITU.DAT", QByteArray("x"));
    // Old output files from an earlier run, which a failed conversion must remove.
    write("d4.txt", "old");
    write("d2.txt", "old");
    const QString converter = fakeConverter(folder, QStringLiteral("exit 3"));
    EXPECT_EQ(AddDosStep1(dosFile), DosConversionEnd::Failed);
    ASSERT_EQ(boxes.size(), 1u);
    // The exit code of the converter, 3 here, is shown in the message.
    EXPECT_EQ(boxes[0].prompt, QStringLiteral("ＤＯＳ版見積ソフトのファイル変換に失敗しました。\r\r変換プログラムの終了コード : 3\r"));
    EXPECT_EQ(boxes[0].buttons, Vb::OKOnly | Vb::Critical);
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("d4.txt")));
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("d2.txt")));

    boxes.clear();
    // A setting that points at a file that does not exist means the converter cannot be started at
    // all.
    SettingsStore::SaveSetting(AppTitle, QStringLiteral("Common"), QStringLiteral("DosToWin"), folder + QStringLiteral("none"));
    EXPECT_EQ(AddDosStep1(dosFile), DosConversionEnd::NotStarted);
    ASSERT_EQ(boxes.size(), 1u);
    // The message ends with the path the program could not be started from.
    EXPECT_EQ(boxes[0].prompt, QStringLiteral("ＤＯＳ版見積ソフトのファイル変換に失敗しました。\r\r変換プログラムを起動できません。\r") +
                                   folder + QStringLiteral("none\r"));
}

TEST_F(OtherData, StoppingTheWaitKillsTheConverter)
{
    const QString dosFile = write("MITU.DAT", QByteArray("x"));
    // exec replaces the shell with sleep, so the process being waited on is the sleep itself,
    // which runs 600 s unless it is killed.
    fakeConverter(folder, QStringLiteral("printf 'h\\r\\n' > \"$2/d4.txt\"; exec sleep 600"));
    int asked = 0;
    // Lets the wait go on 20 times, then answers true on the 21st question, so the step must stop
    // the wait and kill the converter.
    ImportHooks::StopWaiting = [&] { return ++asked > 20; };
    EXPECT_EQ(AddDosStep1(dosFile), DosConversionEnd::Stopped);
    // A stopped conversion keeps none of its output, so the d4.txt already written is gone.
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("d4.txt")));
    EXPECT_TRUE(boxes.empty());
}

// The converter's end can be taken in while events are let through between waits, not by the
// wait itself: the wait must end all the same, and its exit code decides as ever.
TEST_F(OtherData, TheWaitEndsWhenTheConverterEndedWhileEventsWentThrough)
{
    const QString dosFile = write("MITU.DAT", QByteArray("x"));
    const QString go = folder + QStringLiteral("go");
    const QString pidFile = folder + QStringLiteral("pid.txt");
    // Reads the state field of /proc/<pid>/stat, which comes after the last ')' and one space. The
    // last ')' is used because the command name in parentheses may itself hold one.
    const auto exited = [](const QString &pid) {
        // Gone, or a zombie waiting to be reaped: either way it runs no more.
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        // With no stat file to open, the process is taken as gone.
        if (!stat.open(QIODevice::ReadOnly))
            return true;
        const QByteArray line = stat.readAll();
        return line.mid(line.lastIndexOf(')') + 2, 1) == "Z";
    };
    const struct {
        int exitCode;
        DosConversionEnd end;
        const char *message;   // "" for none
    } cases[] = {
        {0, DosConversionEnd::Converted, ""},
        {3, DosConversionEnd::Failed, "ＤＯＳ版見積ソフトのファイル変換に失敗しました。\r\r変換プログラムの終了コード : 3\r"},
    };
    for (const auto &c : cases) {
        boxes.clear();
        // Removes the go and pid files from the previous case, so that this case's script waits
        // again and the hook waits for the new process id.
        QFile::remove(go);
        QFile::remove(pidFile);
        // It runs until the first events are let through, writes the four files, leaves its
        // process id as the last thing and ends with the case's code.
        fakeConverter(folder, QStringLiteral("while [ ! -e \"%1\" ]; do sleep 0.01; done\n"
                                             "printf 'h\\r\\n' > \"$2/d4.txt\"\n"
                                             "for n in 1 2 3; do printf 'x\\r\\n' > \"$2/d$n.txt\"; done\n"
                                             "echo $$ > \"%2.new\" && mv \"%2.new\" \"%2\"\n"
                                             "exit %3")
                                  .arg(go, pidFile)
                                  .arg(c.exitCode));
        // Bounds each wait in the hook at 20 s and drives the 3 s give-up below.
        QElapsedTimer clock;
        clock.start();
        // The hook releases the script, waits until it has written its id and is no longer
        // running, and only then lets events through. The converter's end is therefore delivered
        // during event processing, not by the step's own wait.
        ImportHooks::LetEventsThrough = [&] {
            writeFixture(folder, QStringLiteral("go"), {});
            while (!QFileInfo::exists(pidFile) && clock.elapsed() < 20000)
                QThread::msleep(5);
            QFile ids(pidFile);
            const QString pid = ids.open(QIODevice::ReadOnly) ? QString::fromLatin1(ids.readAll()).trimmed() : QString();
            while (!pid.isEmpty() && !exited(pid) && clock.elapsed() < 20000)
                QThread::msleep(5);
            QCoreApplication::processEvents();
        };
        // A user who gives up: a wait that missed the end could be left no other way.
        ImportHooks::StopWaiting = [&] { return clock.elapsed() > 3000; };
        EXPECT_EQ(AddDosStep1(dosFile), c.end) << c.exitCode;
        // Both cases are expected to keep all four files the converter wrote.
        for (const char *name : {"d1.txt", "d2.txt", "d3.txt", "d4.txt"})
            EXPECT_TRUE(QFileInfo::exists(folder + QString::fromLatin1(name))) << c.exitCode << name;
        // A box is expected only when the case has a message; the empty string means none.
        ASSERT_EQ(boxes.size(), *c.message ? 1u : 0u) << c.exitCode;
        if (*c.message) {
            EXPECT_EQ(boxes[0].prompt, QString::fromUtf8(c.message));
        }
    }
}

TEST_F(OtherData, DenkiFilesNewItemsWithAllTheirPrices)
{
    // Three rows are in the master before the import, so the new rows are not the first ones in
    // it.
    addRow(1, 0, 1, "一");
    addRow(2, 0, 1, "二");
    addRow(3, 0, 1, "三");
    ASSERT_EQ(AddDenki(write("denki.csv", cp932Lines({QStringLiteral("h"), denkiLine("A001", "\"m\"", "25")}))), 0);
    // Denki items are keyed "E " plus their code.
    const BuzaiRow item = rowWithKey(QStringLiteral("E A001"));
    EXPECT_EQ(text(item, "Name"), QStringLiteral("IV 1.6mm"));
    EXPECT_EQ(text(item, "Kikaku"), QStringLiteral("600V"));
    EXPECT_EQ(text(item, "Bikou"), QStringLiteral("備考"));
    EXPECT_EQ(text(item, "Tani"), QStringLiteral("m"));
    EXPECT_EQ(text(item, "Memo"), QString());
    EXPECT_EQ(number(item, "Tanka0"), 25);
    // There is no cost, so the whole price 25 is margin: Arari0 is 25 and ArariRitu0 is 100.
    EXPECT_EQ(number(item, "Arari0"), 25);
    EXPECT_EQ(number(item, "ArariRitu0"), 100);
    EXPECT_EQ(number(item, "Tanka3"), 0);
    EXPECT_EQ(number(item, "ArariRitu3"), 0);
    EXPECT_EQ(number(item, "Tanka9"), 34);
    EXPECT_EQ(number(item, "Kakari0"), 0.012);
    EXPECT_EQ(number(item, "Kakari1"), 0.015);
    // All five RituKubun fields, 0 to 4, are expected to be -1.
    for (int i = 0; i <= 4; ++i)
        EXPECT_EQ(number(item, QStringLiteral("RituKubun%1").arg(i).toLatin1().constData()), -1);
    const struct {
        const char *key, *name;
    } folders[] = {{"E 01", "電線"}, {"E 0101", "IV線"}, {"E 010101", "IV1.6"}};
    for (const auto &f : folders) {
        EXPECT_EQ(text(rowWithKey(QString::fromLatin1(f.key)), "Name"), QString::fromUtf8(f.name));
        EXPECT_EQ(number(rowWithKey(QString::fromLatin1(f.key)), "FolderNo"), 5);
    }
    EXPECT_EQ(number(rowWithKey(QStringLiteral("E 01")), "Code"), 4);

    // Again with other prices and names: nothing changes.
    const QStringList before = dumpMaster();
    // The same code with price 99 and a renamed top class: an existing denki item and its folders
    // are left exactly as they were.
    QString changed = denkiLine("A001", "\"m\"", "99");
    changed.replace(QStringLiteral("電線"), QStringLiteral("別名"));
    ASSERT_EQ(AddDenki(write("denki2.csv", cp932Lines({QStringLiteral("h"), changed}))), 0);
    EXPECT_EQ(dumpMaster(), before);
}

TEST_F(OtherData, DenkiFieldsAsTheyStand)
{
    // B1 has an unquoted unit. B2 has quotes around its code and an empty quoted unit. The fourth
    // argument of denkiLine makes the B3 line a short one.
    const QString path = write("d.csv", cp932Lines({QStringLiteral("h"), denkiLine("B1", "m", "5"), denkiLine("\"B2\"", "\"\"", "5"),
                                                    denkiLine("B3", "\"個\"", "7", 20)}));
    ASSERT_EQ(AddDenki(path), 0);
    EXPECT_EQ(text(rowWithKey(QStringLiteral("E B1")), "Tani"), QStringLiteral("m"));
    // The quotes around B2 stay in its key, while the empty quoted unit is read as empty.
    EXPECT_EQ(text(rowWithKey(QStringLiteral("E \"B2\"")), "Tani"), QString());
    const BuzaiRow shortLine = rowWithKey(QStringLiteral("E B3"));
    EXPECT_EQ(number(shortLine, "Tanka0"), 7);
    // Fields missing from the short line are read as 0.
    EXPECT_EQ(number(shortLine, "Tanka1"), 0);
    EXPECT_EQ(number(shortLine, "Kakari0"), 0);
}

TEST_F(OtherData, DamagedDenkiFileChangesNothing)
{
    const QStringList before = dumpMaster();
    QString longName = denkiLine("A001", "\"m\"", "25");
    // A name of 300 characters makes the file unreadable, so even the good line A000 before it is
    // not filed.
    longName.replace(QStringLiteral("IV 1.6mm"), QString(300, QChar(u'長')));
    EXPECT_EQ(AddDenki(write("d.csv", cp932Lines({QStringLiteral("h"), denkiLine("A000", "m", "1"), longName}))), -1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].prompt, DenkiMessage);
    EXPECT_EQ(dumpMaster(), before);
}

TEST_F(OtherData, MatusitaProductsUnderTheShownFolder)
{
    // x and y are the AutoNo values of two folders, given to AddMatusita as the folder to file
    // under.
    const double x = addRow(1, 0, 1, "X");
    const double y = addRow(2, 0, 1, "Y");
    // Quotes around code, name and unit are removed. "1,200円" is read as 1200 and an empty price
    // as 0. A line whose name is the image-code note is skipped.
    const QString path = write("m.txt", cp932Lines({QStringLiteral("h"), matusitaLine("\"NQ21001\"", "\"スイッチ\"", "1,200円", "\"個\""),
                                                    matusitaLine("\"NQ0\"", "\"この品番は画像管理コードです。\"", "", ""),
                                                    matusitaLine("AB", "a", "5円", ""), matusitaLine("CD", "c", "", "")}));
    ASSERT_EQ(AddMatusita(path, x), 0);
    const BuzaiRow item = rowWithKey(QStringLiteral("G NQ21001"));
    EXPECT_EQ(number(item, "OyaNo"), x);
    EXPECT_EQ(text(item, "Kikaku"), QStringLiteral("NQ21001"));
    // Both Kikaku and DirectCode hold the product code.
    EXPECT_EQ(text(item, "DirectCode"), QStringLiteral("NQ21001"));
    EXPECT_EQ(text(item, "Name"), QStringLiteral("スイッチ"));
    EXPECT_EQ(text(item, "Tani"), QStringLiteral("個"));
    EXPECT_EQ(text(item, "Memo"), QString());
    EXPECT_EQ(number(item, "Tanka0"), 1200);
    EXPECT_EQ(number(item, "Arari0"), 1200);
    EXPECT_EQ(number(item, "ArariRitu0"), 100);
    EXPECT_EQ(number(item, "Ritu0"), 0);
    EXPECT_TRUE(rowsWithKey(QStringLiteral("G NQ0")).empty());
    EXPECT_EQ(number(rowWithKey(QStringLiteral("G AB")), "Tanka0"), 0);
    EXPECT_EQ(number(rowWithKey(QStringLiteral("G CD")), "Code"), 3);

    // A unit typed by hand survives a line without one; prices are overwritten.
    BuzaiDB.Execute(QStringLiteral("UPDATE Buzai SET Tani = ? WHERE DataCode = ?"), {QStringLiteral("箱"), QStringLiteral("G AB")});
    const QString again = write("m2.txt", cp932Lines({QStringLiteral("h"), matusitaLine("AB", "a", "50円", "")}));
    const int rows = rowCount();
    ASSERT_EQ(AddMatusita(again, x), 0);
    // The row count does not change, because AB under folder x is found and updated.
    EXPECT_EQ(rowCount(), rows);
    EXPECT_EQ(text(rowWithKey(QStringLiteral("G AB")), "Tani"), QStringLiteral("箱"));
    EXPECT_EQ(number(rowWithKey(QStringLiteral("G AB")), "Tanka0"), 50);
    // Into another folder: filed there again.
    ASSERT_EQ(AddMatusita(again, y), 0);
    // Under folder y a second G AB row is added, so the same key can be filed in two folders.
    EXPECT_EQ(rowsWithKey(QStringLiteral("G AB")).size(), 2u);
}

TEST_F(OtherData, AMatusitaPriceThatIsNoNumberChangesNothing)
{
    const double x = addRow(1, 0, 1, "X");
    const QStringList before = dumpMaster();
    // The second line's price "abcd円" is no number, so the whole file is refused and the good line
    // A1 is not filed either.
    EXPECT_EQ(AddMatusita(write("m.txt", cp932Lines({QStringLiteral("h"), matusitaLine("A1", "a", "1円", ""),
                                                     matusitaLine("A2", "b", "abcd円", "")})),
                          x),
              -1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].prompt, MatusitaMessage);
    EXPECT_EQ(dumpMaster(), before);
}

}
