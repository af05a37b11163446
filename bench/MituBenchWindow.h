#pragma once
// The estimate window as the window benchmarks drive it: the program's folders in the scratch
// folder, the window loaded once with an empty material master, estimates opened from copies of
// the shared large estimate, and values typed into the grid with keys as a user types them.
#include "MituBenchFile.h"
#include "core/MdlMain.h"
#include "core/mdlKankyo.h"
#include "core/shared/Folders.h"
#include "estimate/calc/KeisanRules.h"
#include "estimate/calc/MituColumns.h"
#include "estimate/window/frmDoc.h"
#include "estimate/window/frmMitu.h"
#include "masters/mdlBuzaiDB.h"
#include "platform/CommonDialog.h"
#include "platform/DbGrid.h"
#include "platform/MsgBox.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QTableView>
#include <QTest>

namespace MituBench {

// Messages the window showed during a run: a benchmark that met one did not take the road.
inline QStringList &messages()
{
    static QStringList shown;
    return shown;
}

// The program's folders, settings and temporary files in the scratch folder, as on a fresh
// machine: set before the application starts.
inline void useScratchHome()
{
    for (const char *name : {"TAMARO_HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR"}) {
        const QString folder = scratch().filePath(QString::fromLatin1(name).toLower());
        QDir().mkpath(folder);
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv(name, QFile::encodeName(folder));
    }
}

// Message boxes are answered No and kept in messages(): a document closed after an edit is
// closed without saving, and any other message shows there. The one answer for every benchmark
// of a program: one that answered otherwise would keep the window's edited documents open.
inline void answerMessagesNo()
{
    setMsgBoxHook([](const MsgBoxCall &call) {
        messages() << call.prompt;
        return Vb::No;
    });
}

// The default settings and an empty material master in the scratch folder; a file dialog is
// cancelled and kept in messages(). What every window benchmark starts from.
inline void useEmptyMasterInScratch()
{
    StandPath = scratch().path() + QStringLiteral("/");
    MituPath = StandPath;
    SetJisyaDefault();
    SetKankyoDefault();
    Kankyo.BuzaiPath = StandPath + BuzaiDefaultFileName;
    MakeBuzaiDB(Kankyo.BuzaiPath);
    BuzaiDB.Close();
    setCommonDialogHook([](const CommonDialogRequest &) {
        messages() << QStringLiteral("file dialog");
        return CommonDialogReply::cancel();
    });
    InstallFrmMituOpeners();
}

// The estimate window with an empty material master, loaded once.
inline frmMitu *window()
{
    static frmMitu *loaded = [] {
        useEmptyMasterInScratch();
        answerMessagesNo();
        return frmMitu::Load();
    }();
    return loaded;
}

// A fresh copy of the estimate for the window to open and save over.
inline QString windowCopy(int rows)
{
    const QString copy = scratch().filePath(QStringLiteral("window-%1.qvk").arg(rows));
    QFile::remove(copy);
    QFile::copy(estimatePath(rows), copy);
    return copy;
}

inline void closeDocument(frmDoc *doc)
{
    if (auto *child = qobject_cast<QMdiSubWindow *>(doc->parentWidget()))
        child->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Types text into a cell of the grid's current row as a user does: the cell made current, the
// characters sent to the grid's view (the first opens the editor), Return to store the value.
inline void typeIntoCurrentRow(frmDoc *doc, int16_t column, const QString &text)
{
    DbGrid *grid = doc->tdbgrdMitu;
    const int gridColumn = ColNoToGridCol(column);
    int split = 0;
    while (split < grid->splitCount() - 1 && !grid->columnVisible(split, gridColumn))
        ++split;
    grid->setCurrentSplit(split);
    grid->setCol(gridColumn);
    QWidget *view = grid->splitView(split);
    view->setFocus();
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::Click, grid->editActive() ? static_cast<QWidget *>(grid->editor()) : view,
                            Qt::Key_unknown, QString(c), Qt::NoModifier);
    if (grid->editActive())
        QTest::keyClick(grid->editor(), Qt::Key_Return);
}

// Closes the window at the program's end, as the benchmarks leave it open between runs.
inline void closeWindow()
{
    ProgramEnding = true;
    if (frmMitu *mitu = frmMitu::Loaded())
        mitu->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace MituBench
