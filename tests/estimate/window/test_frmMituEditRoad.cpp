// The estimate window's editing on the user's road, in one go: a small estimate file opened
// beside the new estimate, typed quantities and codes, a transfer from the material pane, rows
// dragged, copied and pasted into the other estimate, the row commands, the properties dialog,
// the calculation rows, rounding, the summary sheets, 再計算 and the save question at the end.
#include "BuzaiMasterTesting.h"
#include "MituEditFixture.h"

#include "core/window/frmCounter.h"
#include "estimate/calc/KeisanWords.h"
#include "estimate/calc/MituClipRows.h"
#include "estimate/calc/mdlKeisan.h"
#include "estimate/documents/mdlMituFile.h"
#include "estimate/documents/mdlMituOpen.h"
#include "estimate/window/frmKeisan.h"
#include "estimate/window/frmMaru.h"
#include "estimate/window/frmProperti.h"
#include "estimate/window/frmSyuukei.h"
#include "masters/window/clsBuzai.h"

#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>

namespace {

const QString FileName = QStringLiteral("road.qvk");
constexpr double Tanka = 100;
constexpr double Genka = 80;
constexpr double OddTanka = 1234;   // r5's price, rounded to 1230 by 金額丸め

class EditingRoad : public MituEditFixture {
protected:
    void SetUp() override
    {
        MituEditFixture::SetUp();
        if (HasFatalFailure())
            return;
        setBeepHook([this] { ++beeps; });
        Kankyo.MeisaiRows = {0, 17};
        Kankyo.KeisanTiming = 1;
        Kankyo.KeisanLag = 1;   // 100 ms
        Kankyo.CodeInput = 2;   // CodeAbsolute
        Kankyo.TensyaMove = 1;  // the next row, on 数量
        for (std::size_t id = 0; id < Kankyo.ColOrder.size(); ++id) {
            Kankyo.ColVisible[id] = true;
            Kankyo.ColOrder[id] = int16_t(std::abs(Kankyo.ColOrder[id]));
        }
        seedMaster();
        writeEstimateFile();
        // The new estimate becomes the other estimate of the road: r1 … r40, unchanged.
        layRows(doc, 40);
    }
    void TearDown() override
    {
        if (frmCounter *counter = frmCounter::Loaded())
            counter->Unload();
        setBeepHook({});
        MituEditFixture::TearDown();
    }

    // 電気 > 動力 > 配管 with VP管 ("VP-1") and 継手 ("K-2").
    void seedMaster()
    {
        const double denki = addBuzaiRow(1, 0, 1, "電気", "", QStringLiteral("E"));
        const double douryoku = addBuzaiRow(1, denki, 2, "動力", "", QStringLiteral("E-1"));
        haikan = addBuzaiRow(1, douryoku, 3, "配管", "", QStringLiteral("E-1-1"));
        addBuzaiRow(1, haikan, 4, "VP管", "20A", QStringLiteral("VP-1"), 300, 400);
        addBuzaiRow(2, haikan, 4, "継手", "20A", QStringLiteral("K-2"), 50, 80);
        window->engine()->ReOpen();
        QApplication::processEvents();
    }

    // The estimate file of the road: 大科目 A工事 at 1, then r2 … r30 one each at 100 (cost 80),
    // r5 at 1234; written from the new estimate's slot.
    void writeEstimateFile()
    {
        layRows(doc, 30);
        Recordset rs = MituSlots(doc->slot()).MituDb.OpenRecordset(SheetQuery(0));
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
            if (RowInt(rs, MituFld::Kubun) != KubunCode::Buzai)
                continue;
            const bool heading = RowLong(rs, MituFld::Cnt0) == 1;
            const double tanka = RowText(rs, MituFld::Name) == QLatin1String("r5") ? OddTanka : Tanka;
            rs.Edit();
            if (heading) {
                rs.setField(MituFld::Kubun, int16_t(1));
                rs.setField(MituFld::Name, QStringLiteral("A工事"));
            } else {
                rs.setField(MituFld::Kazu, Currency::fromDouble(1));
                rs.setField(MituFld::Tanka, Currency::fromDouble(tanka));
                rs.setField(MituFld::Kingaku, Currency::fromDouble(tanka));
                rs.setField(MituFld::Genka, Currency::fromDouble(Genka));
                rs.setField(MituFld::Yosan, Currency::fromDouble(Genka));
            }
            rs.Update();
        }
        path = MituPath + FileName;
        ASSERT_TRUE(QDir().mkpath(MituPath));
        ASSERT_TRUE(SaveMituFile(path, doc->slot()));
    }

    // Brings an estimate to the front through the Window menu's list of children, maximised.
    void activate(frmDoc *d)
    {
        window->mnuWin->popup(QPoint(0, 0));
        for (QAction *item : window->mnuWin->actions())
            if (!item->isSeparator() && item->text().endsWith(d->windowTitle())) {
                item->trigger();
                break;
            }
        window->mnuWin->hide();
        QApplication::processEvents();
        ASSERT_EQ(window->activeDoc(), d);
        qobject_cast<QMdiSubWindow *>(d->parentWidget())->showMaximized();
        QApplication::processEvents();
    }

    // Puts the cursor on a position of the detail sheet (top row 1), the focus in the grid.
    static void goTo(frmDoc *d, int32_t position)
    {
        // A dialog that closed may have left no window active; the user's click brings it back.
        d->window()->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(d->window()));
        DbGrid *grid = d->tdbgrdMitu;
        grid->setTopRow(0);
        grid->setRow(position - 1);
        grid->splitView(grid->splitCount() - 1)->setFocus();
        QApplication::processEvents();
    }
    static int32_t cursorPosition(frmDoc *d) { return d->tdbgrdMitu->columnValue(u"Cnt0").toInt(); }

    // Drags over the record selectors from the row at position `from` to `to` (both in view).
    static void dragSelect(frmDoc *d, int32_t from, int32_t to)
    {
        DbGrid *grid = d->tdbgrdMitu;
        int split = 0;
        while (split < grid->splitCount() - 1 && !grid->rowSelectors(split))
            ++split;
        QHeaderView *selectors = grid->splitView(split)->verticalHeader();
        auto over = [&](int32_t position) { return QPoint(5, selectors->sectionViewportPosition(position - 1) + 3); };
        QTest::mousePress(selectors->viewport(), Qt::LeftButton, {}, over(from));
        for (int32_t p = from; p <= to; ++p)
            QTest::mouseMove(selectors->viewport(), over(p));
        QTest::mouseRelease(selectors->viewport(), Qt::LeftButton, {}, over(to));
    }

    // Presses a shortcut; `act` works the modal dialog it opens.
    template <typename Dialog>
    void pressWithDialog(frmDoc *d, int key, std::function<void(Dialog &)> act)
    {
        withModalDialog<Dialog>(window, "key " + std::to_string(key), [d, key] { press(d, key, Qt::ControlModifier); }, std::move(act));
    }
    static void clickOption(QAbstractButton *option)
    {
        QTest::mouseClick(option, Qt::LeftButton, Qt::NoModifier, QPoint(6, option->height() / 2));
    }

    static Currency money(frmDoc *d, int32_t position, int fieldNo) { return field(d, position, fieldNo).toCurrency(); }
    static QString text(frmDoc *d, int32_t position, int fieldNo) { return field(d, position, fieldNo).toString().trimmed(); }
    static bool recalculated(frmDoc *d)
    {
        return QTest::qWaitFor([d] { return MituSlots(d->slot()).KeisanFlg == 0; }, 10000);
    }
    // The names of the rows on the clipboard, line by line.
    static QStringList clipboardNames()
    {
        QStringList names;
        for (const QString &line : ClipboardGetText().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
            names << line.split(u'\t').value(2);
        return names;
    }

    QString path;
    double haikan = 0;
    int beeps = 0;
};

TEST_F(EditingRoad, FromTypingThroughRowsCalculationRowsAndSummariesToTheSaveQuestion)
{
    frmDoc *other = doc;
    ASSERT_EQ(window->OpenMituFile(path), OpenResult::Opened);
    frmDoc *road = window->activeDoc();
    ASSERT_NE(road, other);
    ASSERT_EQ(MituSlots(road->slot()).SaveFlg, -1);
    qobject_cast<QMdiSubWindow *>(road->parentWidget())->showMaximized();
    const QByteArray fileBefore = [&] {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();

    // 3 into 数量 of r2: its amount at once, the heading and the status bar after the lag.
    const Currency headingBefore = money(road, 1, MituFld::Kingaku);
    typeInto(road, 1, MituCol::Kazu, QStringLiteral("3"));
    EXPECT_EQ(money(road, 2, MituFld::Kingaku), Currency::fromDouble(3 * Tanka));
    EXPECT_EQ(money(road, 1, MituFld::Kingaku), headingBefore);
    EXPECT_EQ(MituSlots(road->slot()).KeisanFlg, -1);
    ASSERT_TRUE(recalculated(road));
    const Currency total = Currency::fromDouble(3 * Tanka + 27 * Tanka + OddTanka);
    const Currency budget = Currency::fromDouble(3 * Genka + 28 * Genka);
    EXPECT_EQ(money(road, 1, MituFld::Kingaku), total);
    const GoukeiPanelTexts panels = MakeGoukeiPanelTexts(total, budget);
    EXPECT_EQ(window->panelText(QStringLiteral("Mitu")), panels.mitu);
    EXPECT_EQ(window->panelText(QStringLiteral("Yosan")), panels.yosan);
    EXPECT_EQ(window->panelText(QStringLiteral("Arari")), panels.arari);

    // A code typed into コード of r3 fills it from the master.
    typeInto(road, 2, MituCol::DirectCode, QStringLiteral("VP-1"));
    EXPECT_EQ(text(road, 3, MituFld::Name), QStringLiteral("VP管"));
    EXPECT_EQ(money(road, 3, MituFld::Tanka), Currency::fromDouble(400));

    // 継手 transferred from the pane onto r4; the cursor goes to the next row's 数量.
    window->engine()->SetNewRecord(4, haikan, 1);
    QApplication::processEvents();
    goTo(road, 4);
    clickPaneTransfer(window, 1);
    EXPECT_EQ(text(road, 4, MituFld::Name), QStringLiteral("継手"));
    EXPECT_EQ(money(road, 4, MituFld::Tanka), Currency::fromDouble(80));
    EXPECT_EQ(cursorPosition(road), 5);
    EXPECT_EQ(road->tdbgrdMitu->col(), ColNoToGridCol(MituCol::Kazu));
    ASSERT_TRUE(recalculated(road));

    // r5 … r7 dragged in the record-selector strip and copied.
    goTo(road, 1);
    dragSelect(road, 5, 7);
    EXPECT_EQ(road->tdbgrdMitu->selectedCount(), 3);
    window->SetCommandALL(-1);
    press(road, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboardNames(), (QStringList{"r5", "r6", "r7"}));

    // Pasted in front of row 17 of the other estimate: the carry rows stay at the page ends.
    activate(other);
    selectRows(other, {17});
    press(other, Qt::Key_V, Qt::ControlModifier);
    QStringList rows = names(1, 16) << "r5" << "r6" << "r7" << names(17, 40);
    EXPECT_EQ(layout(other), paged(rows));
    EXPECT_EQ(money(other, 17, MituFld::Tanka), Currency::fromDouble(OddTanka));
    EXPECT_EQ(MituSlots(other->slot()).SaveFlg, 0);

    // Ctrl+D, Ctrl+I over five rows, Shift+Del.
    selectRows(other, {2});
    press(other, Qt::Key_D, Qt::ControlModifier);
    rows.removeAt(1);
    EXPECT_EQ(layout(other), paged(rows));
    selectRows(other, {3, 4, 5, 6, 7});
    press(other, Qt::Key_I, Qt::ControlModifier);
    for (int i = 0; i < 5; ++i)
        rows.insert(2, QString());
    EXPECT_EQ(layout(other), paged(rows));
    selectRows(other, {10});
    press(other, Qt::Key_Delete, Qt::ShiftModifier);
    rows[9] = QString();
    EXPECT_EQ(layout(other), paged(rows));

    // ﾌﾟﾛﾊﾟﾃｨｰ makes r1 a 大科目 whose 名称 is not printed.
    selectRows(other, {1});
    withModalDialog<frmProperti>(
        window, "ﾌﾟﾛﾊﾟﾃｨｰ", [this] { window->menuItem(QStringLiteral("mnuEditPro"))->trigger(); },
        [](frmProperti &properti) {
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&properti));
            clickOption(properti.optKamoku[1]);
            QTableView *view = properti.tdbgrdProp->splitView(0);
            for (std::size_t line = 0; line < properti.entries().size(); ++line)
                if (properti.entries()[line].column == MituCol::Name)
                    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                                      view->visualRect(view->model()->index(int(line), PropPrintColumn)).center());
            QTest::mouseClick(properti.comOk, Qt::LeftButton);
        });
    EXPECT_EQ(field(other, 1, MituFld::Kubun).toInt(), 1);
    EXPECT_NE(field(other, 1, MituFld::Print).toInt() & (1 << MituCol::Name), 0);

    // The five calculation rows on the blank rows 3 … 7, each with its registered word.
    const struct {
        int key;
        int16_t kind;
        const char *word;
    } calculations[] = {{Qt::Key_Q, 1, "工事計"}, {Qt::Key_W, 2, "端数値引"}, {Qt::Key_R, 3, "消費税等"},
                        {Qt::Key_E, 4, "現場経費"}, {Qt::Key_T, 5, "労務費"}};
    int32_t position = 3;
    for (const auto &c : calculations) {
        SCOPED_TRACE(c.word);
        SaveKeisan(c.kind, {QString::fromUtf8(c.word)});
        goTo(other, position);
        pressWithDialog<frmKeisan>(other, c.key, [&](frmKeisan &dialog) {
            EXPECT_EQ(dialog.lstKeisan->currentRow(), 0);
            QTest::mouseClick(dialog.cmdOk, Qt::LeftButton);
        });
        EXPECT_EQ(field(other, position, MituFld::KeisanKbn).toInt(), c.kind);
        EXPECT_TRUE((text(other, position, MituFld::Name) + text(other, position, MituFld::Kikaku))
                        .contains(QString::fromUtf8(c.word)));
        ++position;
    }

    // 金額丸め over A工事 rounds r5's price.
    activate(road);
    goTo(road, 2);
    withModalDialog<frmMaru>(
        window, "金額丸め", [this] { window->menuItem(QStringLiteral("mnuEditMarume"))->trigger(); },
        [](frmMaru &maru) {
            clickOption(maru.optMarume[1]);
            clickOption(maru.optTaisyou[1]);
            QTest::mouseClick(maru.cmdOk, Qt::LeftButton);
        });
    EXPECT_EQ(money(road, 5, MituFld::Tanka), Currency::fromDouble(1230));
    EXPECT_EQ(money(road, 6, MituFld::Tanka), Currency::fromDouble(Tanka));

    // Ctrl+A builds the summary sheets in the progress window; 大科目集計 shows its sheet.
    goTo(road, 2);
    pressWithDialog<frmSyuukei>(road, Qt::Key_A, [](frmSyuukei &dialog) { QTest::mouseClick(dialog.cmdOk, Qt::LeftButton); });
    frmCounter *counter = frmCounter::Loaded();
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter->lblMsg->text(), QStringLiteral("終了しました"));
    QTest::mouseClick(counter->comOk, Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    clickTab(road, 2);
    EXPECT_EQ(MituSlots(road->slot()).SheetNo, 1);
    const int summaryRows = MituSlots(road->slot()).MituDb.OpenRecordset(SheetQuery(1)).RecordCount();
    EXPECT_GT(summaryRows, 0);
    EXPECT_EQ(road->tdbgrdMitu->rowCount(), summaryRows);
    clickTab(road, 1);
    goTo(road, 2);

    // With recalculation on request, a typed quantity waits for F5.
    Kankyo.KeisanTiming = 2;
    const Currency headingBeforeF5 = money(road, 1, MituFld::Kingaku);
    typeInto(road, 5, MituCol::Kazu, QStringLiteral("5"));   // r6
    EXPECT_EQ(money(road, 6, MituFld::Kingaku), Currency::fromDouble(5 * Tanka));
    EXPECT_EQ(money(road, 1, MituFld::Kingaku), headingBeforeF5);
    press(road, Qt::Key_F5, Qt::NoModifier);
    EXPECT_EQ(money(road, 1, MituFld::Kingaku), headingBeforeF5 + Currency::fromDouble(4 * Tanka));
    EXPECT_EQ(beeps, 0);

    // Closing asks for each changed estimate; No keeps the file as it was.
    QStringList asked;
    answerBox = [&](const MsgBoxCall &call) {
        asked << call.prompt;
        return int(Vb::No);
    };
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    asked.sort();
    EXPECT_EQ(asked, (QStringList{FileName + QStringLiteral("は 変更されています。保存しますか？"),
                                  QStringLiteral("見積1.qvkは 変更されています。保存しますか？")}));
    EXPECT_EQ(frmMitu::Loaded(), nullptr);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), fileBefore);
}

} // namespace
