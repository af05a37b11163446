#pragma once
// The estimate window as the user reaches it: the start menu's estimate button on a program
// folder of the test's own (seeded with the standard print forms, an empty material master),
// with a settings folder of its own (the recent list starts empty). Message boxes and file
// dialogs go to answerBox / answerDialog; by default any of them fails the test, unless the
// fixture sets answerUnexpectedBoxesOK. Every message box is kept in `boxes`.
// MituOpenWindowFixture below starts each test with the window already open.
#include "estimate/window/frmDoc.h"
#include "estimate/window/frmMitu.h"

#include "core/MdlMain.h"
#include "core/window/WindowOpeners.h"
#include "core/window/frmMenu.h"
#include "core/mdlKankyo.h"
#include "core/shared/Folders.h"
#include "estimate/calc/MituColumns.h"
#include "estimate/documents/mdlMitu.h"
#include "masters/mdlBuzaiDB.h"
#include "platform/AppFolders.h"
#include "platform/CommonDialog.h"
#include "platform/DbGrid.h"
#include "platform/MsgBox.h"
#include "platform/UiSupport.h"
#include "printing/window/frmPrintView.h"

#include "TestSupport.h"
#include "WindowTesting.h"

#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

class MituWindowFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        closeAllWindows();
        ProgramEnding = false;
        AppEnding = false;
        ShowSysCol = false;
        SetBusyPointer(false);
        FormParam.clear();
        CommandFile.clear();
        PrnCancel = 0;
        home = testTempDir(QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        programHome = std::make_unique<ScopedEnv>("TAMARO_HOME", home.toUtf8());
        configHome = std::make_unique<ScopedEnv>("XDG_CONFIG_HOME", (home + QStringLiteral("config")).toUtf8());
        routeBoxesAndDialogs();
        ASSERT_TRUE(AppFolders::seedProgramFolder(home));
        StandPath = home + QStringLiteral("Standard/");
        PrnPath = home + QStringLiteral("PrnForm/");
        MituPath = home + QStringLiteral("Data/");
        SetKankyoDefault();
        SetJisyaDefault();
        Kankyo.BuzaiPath = StandPath + BuzaiDefaultFileName;
        MakeBuzaiDB(Kankyo.BuzaiPath);
        BuzaiDB.Close();
        InstallFrmMituOpeners();
    }
    void TearDown() override
    {
        SetBusyPointer(false);
        UnloadPrintView();
        closeAllWindows();
        ProgramEnding = false;
        AppEnding = false;
        ShowSysCol = false;
        setMsgBoxHook({});
        setCommonDialogHook({});
        PrntHooks::ShowPreview = {};
        PrnCancel = 0;
        configHome.reset();
        programHome.reset();
    }

    // Message boxes to answerBox and file dialogs to answerDialog (again, after a test put in a
    // hook of its own); one they leave alone fails the test, but for a message box while
    // answerUnexpectedBoxesOK is set (answered OK).
    void routeBoxesAndDialogs()
    {
        setMsgBoxHook([this](const MsgBoxCall &call) {
            boxes << call;
            if (answerBox)
                return answerBox(call);
            if (answerUnexpectedBoxesOK)
                return int(Vb::OK);
            ADD_FAILURE() << "unexpected message: " << call.prompt.toStdString();
            return int(Vb::Cancel);
        });
        setCommonDialogHook([this](const CommonDialogRequest &request) {
            if (answerDialog)
                return answerDialog(request);
            ADD_FAILURE() << "unexpected file dialog: " << request.title.toStdString();
            return CommonDialogReply::cancel();
        });
    }
    // The texts of the message boxes shown so far.
    QStringList prompts() const
    {
        QStringList texts;
        for (const MsgBoxCall &call : boxes)
            texts << call.prompt;
        return texts;
    }

    // Every window closed (quietly, as when the program ends) and the ending undone, for the
    // next case of a table.
    static void closeEverything()
    {
        closeAllWindows();
        ProgramEnding = false;
        AppEnding = false;
        SetBusyPointer(false);
    }

    // The working databases of the open estimates ("qvk*.tmp" in their temporary folder).
    static QStringList workingDatabases()
    {
        return QDir(MituTempFolder()).entryList({QStringLiteral("qvk*.tmp")}, QDir::Files);
    }

    // Presses the start menu's estimate button; the estimate window it opened.
    static frmMitu *openFromMenu()
    {
        ShowStartMenu();
        frmMenu *menu = frmMenu::Loaded();
        EXPECT_NE(menu, nullptr);
        if (!menu)
            return nullptr;
        QTest::mouseClick(menu->cmdMitu, Qt::LeftButton);
        return frmMitu::Loaded();
    }
    static QList<frmDoc *> documents(frmMitu *window)
    {
        QList<frmDoc *> docs;
        for (QMdiSubWindow *child : window->mdiArea->subWindowList())
            if (auto *doc = qobject_cast<frmDoc *>(child->widget()))
                docs << doc;
        return docs;
    }
    static QAction *recentItem(frmMitu *window, int index)
    {
        for (QAction *item : window->mnuFile->actions())
            if (item->objectName() == QLatin1String("mnuFileMRU") && item->property("Index").toInt() == index)
                return item;
        return nullptr;
    }
    // The names on the rows of the material pane, top down.
    static QStringList paneNames(frmMitu *window)
    {
        QStringList names;
        DbGrid *grid = window->tdbgrdBuzai;
        const int name = grid->columnIndex(u"Name");
        for (int r = 0; r < grid->rowCount(); ++r)
            if (const GridBookmark mark = grid->rowBookmark(r))
                names << grid->cellValue(*mark, name).toString();
        return names;
    }
    static QToolButton *toolButtonWidget(frmMitu *window, const char *key)
    {
        QAction *button = window->toolButton(QString::fromLatin1(key));
        return button ? qobject_cast<QToolButton *>(window->tbMitu->widgetForAction(button)) : nullptr;
    }
    static void clickTab(frmDoc *doc, int tab)
    {
        QTest::mouseClick(doc->sstMitu, Qt::LeftButton, Qt::NoModifier, doc->sstMitu->tabRect(tab).center());
    }

    // Ctrl+clicks on the record selectors of the estimate grid's rows at these positions (the
    // rows follow their positions from 1 on), in this order; the window's commands then follow
    // the selection as a key or focus change would refresh them.
    static void clickRowSelectors(frmMitu *window, frmDoc *d, std::initializer_list<int32_t> positions)
    {
        DbGrid *grid = d->tdbgrdMitu;
        int split = 0;
        while (split < grid->splitCount() - 1 && !grid->rowSelectors(split))
            ++split;
        QHeaderView *selectors = grid->splitView(split)->verticalHeader();
        for (const int32_t position : positions) {
            const int row = position - 1;
            const int y = selectors->sectionViewportPosition(row) + selectors->sectionSize(row) / 2;
            ASSERT_GE(y, 0) << position;
            ASSERT_LT(y, selectors->viewport()->height()) << position;
            QTest::mouseClick(selectors->viewport(), Qt::LeftButton, Qt::ControlModifier, QPoint(selectors->width() / 2, y));
        }
        window->SetCommandALL(-1);
    }

    // Types the text into the widget key by key (QTest::keyClicks takes only ASCII).
    static void typeText(QWidget *widget, const QString &text)
    {
        for (QChar c : text)
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }

    // Types the text into a cell of the grid as the user does: keys on the grid start the cell
    // editor, which takes the rest, and Return stores it. row counts from the grid's top row;
    // without one the text goes into the current row.
    static void typeInto(frmDoc *doc, std::optional<int> row, int16_t column, const QString &text)
    {
        DbGrid *grid = doc->tdbgrdMitu;
        const int gridColumn = ColNoToGridCol(column);
        int split = 0;
        while (split < grid->splitCount() - 1 && !grid->columnVisible(split, gridColumn))
            ++split;
        grid->setCurrentSplit(split);
        if (row)
            grid->setRow(*row);
        grid->setCol(gridColumn);
        QWidget *view = grid->splitView(split);
        view->setFocus();
        for (QChar c : text)
            QTest::sendKeyEvent(QTest::Click, grid->editActive() ? static_cast<QWidget *>(grid->editor()) : view,
                                Qt::Key_unknown, QString(c), Qt::NoModifier);
        if (grid->editActive())
            QTest::keyClick(grid->editor(), Qt::Key_Return);
    }

    // Runs `act` on the first modal dialog that opens while the caller's command runs.
    void onModalDialog(QObject *context, std::function<void(QWidget &)> act)
    {
        auto *poll = new QTimer(context);
        poll->setInterval(0);
        QObject::connect(poll, &QTimer::timeout, poll, [poll, act] {
            QWidget *dialog = QApplication::activeModalWidget();
            if (!dialog)
                return;
            poll->stop();
            poll->deleteLater();
            act(*dialog);
        });
        poll->start();
    }

    // Runs `act` at the first moment status panel 1 shows `text`: a long command lets events
    // through while it writes its progress there.
    static void whenPanelShows(frmMitu *window, const QString &text, std::function<void()> act)
    {
        auto *poll = new QTimer(window);
        poll->setInterval(0);
        QObject::connect(poll, &QTimer::timeout, poll, [window, poll, text, act] {
            if (!window->panelText(QStringLiteral("Memo")).contains(text))
                return;
            poll->stop();
            poll->deleteLater();
            act();
        });
        poll->start();
    }

    QString home;
    std::function<int(const MsgBoxCall &)> answerBox;
    std::function<CommonDialogReply(const CommonDialogRequest &)> answerDialog;
    // Every message box shown, in order.
    QList<MsgBoxCall> boxes;
    // A fixture whose tests look at `boxes` afterwards sets this: a box answerBox leaves alone
    // is then answered OK instead of failing the test.
    bool answerUnexpectedBoxesOK = false;

private:
    std::unique_ptr<ScopedEnv> programHome;
    std::unique_ptr<ScopedEnv> configHome;

protected:
    // Runs `start`, a command of the window `context` that opens a modal dialog of type Dialog,
    // with `act` working the dialog; another dialog is closed and fails the test, as does none at
    // all (`what` names the command in the failure).
    template <typename Dialog>
    void withModalDialog(QObject *context, const std::string &what, const std::function<void()> &start,
                         std::function<void(Dialog &)> act)
    {
        bool seen = false;
        QPointer<QTimer> poll = new QTimer(context);
        poll->setInterval(0);
        QObject::connect(poll, &QTimer::timeout, poll, [&seen, &act, poll] {
            QWidget *dialog = QApplication::activeModalWidget();
            if (!dialog)
                return;
            poll->stop();
            seen = true;
            auto *typed = qobject_cast<Dialog *>(dialog);
            if (!typed) {
                ADD_FAILURE() << "another dialog: " << dialog->objectName().toStdString();
                dialog->close();
                return;
            }
            act(*typed);
        });
        poll->start();
        start();
        // Nothing may answer a later dialog from this call's frame.
        delete poll.data();
        EXPECT_TRUE(seen) << what << " opened no dialog";
    }
};

// The same, with the estimate window open and its one new estimate as `doc` when each test
// begins: opened by the start menu's estimate button, or loaded directly as the program does
// when it starts on the estimates.
class MituOpenWindowFixture : public MituWindowFixture {
protected:
    enum class Opening { FromStartMenu, Directly };
    explicit MituOpenWindowFixture(Opening how = Opening::FromStartMenu) : opening(how) {}

    void SetUp() override
    {
        MituWindowFixture::SetUp();
        if (HasFatalFailure())
            return;
        if (opening == Opening::FromStartMenu) {
            window = openFromMenu();
        } else {
            LoadFrmMitu();
            window = frmMitu::Loaded();
            if (window)
                window->resize(1280, 800);
        }
        ASSERT_NE(window, nullptr);
        ASSERT_EQ(documents().size(), 1);
        doc = documents().first();
    }

    using MituWindowFixture::documents;
    QList<frmDoc *> documents() const { return documents(window); }

    frmMitu *window = nullptr;
    frmDoc *doc = nullptr;

private:
    Opening opening;
};
