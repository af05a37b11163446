// Print forms in the estimate window: new and opened forms in their own child window, saving
// them, their sample print and preview, and the toolbar's choice between estimate and form.
#include "MituWindowFixture.h"

#include "estimate/documents/mdlRecentFile.h"
#include "printform/window/frmPrnForm.h"
#include "platform/PrintDoc.h"
#include "printform/mdlPrnForm.h"
#include "printform/mdlPrnFormFile.h"
#include "printing/window/frmPrintView.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>

#include <optional>

namespace {

// The estimate window opened from the start menu on a seeded program folder (the standard print
// forms in place), with its new estimate, and a print form "見本.qvp" in the print-form folder.
class PrintFormsInTheEstimateWindow : public MituOpenWindowFixture {
protected:
    // Set in the constructor, before SetUp runs, so the flag is already in force while the base
    // fixture opens the window.
    PrintFormsInTheEstimateWindow() { answerUnexpectedBoxesOK = true; }
    void SetUp() override
    {
        MituOpenWindowFixture::SetUp();
        // Written only after the base SetUp has run, because the form is saved under PrnPath and
        // built in PrnFormSlots.
        samplePath = writeSampleForm(QStringLiteral("見本.qvp"));
    }
    void TearDown() override
    {
        MituOpenWindowFixture::TearDown();
        // Cleared after the base teardown because tests install RunStarts lambdas that capture
        // their own locals by reference; a later print run must not call a hook whose captures are
        // gone.
        PrntHooks::RunStarts = {};
    }

    // A B5 portrait form with three objects and one line, written by the print-form writer.
    QString writeSampleForm(const QString &name) const
    {
        // Slot 1 serves as a scratch slot for building the form; it is reset again once the file
        // is written, so each test starts with slot 1 free and no form counted.
        PrnFormSlots.reset(1);
        PrnFormData &form = PrnFormSlots(1);
        // Both the head and the body are cleared so that only the fields set below differ from an
        // empty form.
        ClearPrnFormHead(form);
        ClearPrnForm(form);
        form.PaperSize = QStringLiteral("B5");
        form.Orientation = 0;
        for (int i = 0; i < 3; ++i) {
            // -1 is the set value for these flags, the same convention slotFree uses when it
            // compares FreeFlg with -1.
            form.Moji[size_t(i)].UseFlg = -1;
            form.Moji[size_t(i)].Moji = QStringLiteral("見本%1").arg(i + 1);
            // The three texts sit at Tops 600, 1200 and 1800, all at Left 600.
            form.Moji[size_t(i)].Top = float(600 * (i + 1));
            form.Moji[size_t(i)].Left = 600;
        }
        // The one line, 3000 wide at Top 3000, is the single pline box the opened-form test
        // expects to see.
        form.Lines[0].UseFlg = -1;
        form.Lines[0].Width = 3000;
        form.Lines[0].Top = 3000;
        const QString path = PrnPath + name;
        // EXPECT rather than ASSERT, because gtest's fatal assertions can only be used in
        // functions that return void.
        EXPECT_TRUE(SavePrnForm(path, 1));
        PrnFormSlots.reset(1);
        return path;
    }
    void trigger(const char *item) const { window->menuItem(QString::fromLatin1(item))->trigger(); }
    // Opens a file through 印刷形式を開く, the dialog answering with the path.
    void openThroughDialog(const QString &path)
    {
        // The hook also checks that the open dialog starts on the print-form filter and folder,
        // then answers with the given path.
        setCommonDialogHook([path](const CommonDialogRequest &request) {
            EXPECT_EQ(request.filterIndex, 2);
            EXPECT_EQ(request.initDir, PrnPath);
            return CommonDialogReply::choose(path);
        });
        trigger("mnuFileOpenPrn");
        // Cleared so that a later dialog is not answered with this path.
        setCommonDialogHook({});
    }
    QList<frmPrnForm *> forms() const
    {
        QList<frmPrnForm *> found;
        // Only subwindows that hold a print-form designer are collected; qobject_cast yields null
        // for estimate windows, so those are skipped.
        for (QMdiSubWindow *child : window->mdiArea->subWindowList())
            if (auto *form = qobject_cast<frmPrnForm *>(child->widget()))
                found << form;
        return found;
    }
    // The canvas of a sheet of w × h mm at zoom 75, in screen pixels.
    static QSize canvasPixels(const frmPrnForm *form, double w, double h)
    {
        // The sheet size in mm is converted at 56.7 twips per mm, scaled by the 0.75 zoom, then
        // divided by twips per pixel. For example, A4 landscape at 15 twips per pixel gives 297 ×
        // 0.75 × 56.7 / 15 ≈ 842 px by 210 × 0.75 × 56.7 / 15 ≈ 595 px.
        const auto px = [form](double mm) { return int(std::lround(mm * 0.75 * 56.7 / form->twipsPerPixel())); };
        return QSize(px(w), px(h));
    }
    // The object and line boxes the canvas shows.
    static std::pair<int, int> visibleBoxes(const frmPrnForm *form)
    {
        const auto shown = [](const auto &boxes) {
            // Counts only the boxes whose Visible is set; pic holds the object boxes and pline the
            // line boxes, so an opened sample gives (3, 1).
            return int(std::count_if(boxes.begin(), boxes.end(), [](const auto &box) { return box.Visible; }));
        };
        return {shown(form->pic), shown(form->pline)};
    }
    static bool slotFree(int16_t slot)
    {
        // The range check comes first, so PrnFormSlots is never indexed outside 1..count.
        return slot >= 1 && slot <= PrnFormSlots.count() && PrnFormSlots(slot).FreeFlg == -1;
    }
    QToolButton *toolWidget(const char *key) const
    {
        // Looks up the widget the toolbar made for the action with this key; the result is null if
        // that widget is not a QToolButton.
        return qobject_cast<QToolButton *>(window->tbMitu->widgetForAction(window->toolButton(QString::fromLatin1(key))));
    }

    // Full path of 見本.qvp, filled in by SetUp.
    QString samplePath;
};

TEST_F(PrintFormsInTheEstimateWindow, NewPrintFormShowsItsWindowAndClosesWithoutAQuestion)
{
    QAction *automatic = window->menuItem(QStringLiteral("mnuViewBuzaiAuto"));
    // The pane check further down relies on 自動 being on, so the test stops here if it is off.
    ASSERT_TRUE(automatic->isChecked());
    trigger("mnuFileNewPForm");

    frmPrnForm *form = window->activePrnForm();
    ASSERT_NE(form, nullptr);
    // A new form takes slot 1, and both its caption number and its Tag come out as 1.
    EXPECT_EQ(form->windowTitle(), QStringLiteral("印刷書式1.qvp"));
    EXPECT_EQ(form->Tag, QStringLiteral("1"));
    EXPECT_EQ(PrnFormSlots(1).FreeFlg, 0);
    // SaveFlg -1 on a fresh form means nothing is pending, which is why closing it below raises no
    // question.
    EXPECT_EQ(PrnFormSlots(1).SaveFlg, -1);
    EXPECT_TRUE(PrnFormSlots(1).FilePath.isEmpty());
    // An empty A4 landscape sheet at zoom 75.
    EXPECT_EQ(PrnFormSlots(1).Zoom, 75);
    EXPECT_EQ(form->picForm->size(), canvasPixels(form, 297, 210));
    EXPECT_EQ(visibleBoxes(form), std::make_pair(0, 0));
    // The designer's commands: the document's save and print on, the estimate's off, the
    // format menu on; the pane makes room under 自動.
    EXPECT_TRUE(window->mnuForm->isEnabled());
    EXPECT_TRUE(window->menuItem(QStringLiteral("mnuFileSave"))->isEnabled());
    EXPECT_TRUE(window->menuItem(QStringLiteral("mnuFilePrintPreview"))->isEnabled());
    EXPECT_FALSE(window->toolButton(QStringLiteral("Comp"))->isEnabled());
    EXPECT_FALSE(window->mnuComp->isEnabled());
    EXPECT_FALSE(window->picBuzai->isVisible());
    EXPECT_FALSE(IsBusyPointer());
    // Saves an image of the designer's subwindow under this name.
    grabForReview(qobject_cast<QMdiSubWindow *>(form->parentWidget()), QStringLiteral("frmPrnForm-new"));

    trigger("mnuFileClose");
    // The closed subwindow is removed with deleteLater; flushing DeferredDelete destroys it now,
    // so forms() can no longer find it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(forms().isEmpty());
    EXPECT_TRUE(slotFree(1));
    // No box at all: the unchanged form closed without asking to save.
    EXPECT_TRUE(boxes.isEmpty()) << boxes.value(0).prompt.toStdString();
    EXPECT_EQ(GetPrnFormCount(), 0);
    // The format menu is switched off again once no designer is left.
    EXPECT_FALSE(window->mnuForm->isEnabled());
}

TEST_F(PrintFormsInTheEstimateWindow, OpenedFormShowsWhatItHolds)
{
    openThroughDialog(samplePath);

    ASSERT_EQ(forms().size(), 1);
    frmPrnForm *form = forms().first();
    EXPECT_EQ(window->activePrnForm(), form);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("見本.qvp"));
    // The slot is read from the form itself rather than assumed to be 1.
    const int16_t slot = form->slot();
    EXPECT_EQ(PrnFormSlots(slot).FilePath, samplePath);
    EXPECT_EQ(PrnFormSlots(slot).SaveFlg, -1);
    // The B5 portrait sheet at zoom 75 with its three objects and its line.
    EXPECT_EQ(PrnFormSlots(slot).Zoom, 75);
    EXPECT_EQ(form->picForm->size(), canvasPixels(form, 182, 257));
    EXPECT_EQ(visibleBoxes(form), std::make_pair(3, 1));
    // The opened file becomes the first entry in the recent-file list.
    EXPECT_EQ(RecentFile(1), samplePath);
    EXPECT_TRUE(window->panelText(QStringLiteral("Memo")).isEmpty());
    EXPECT_TRUE(boxes.isEmpty()) << boxes.value(0).prompt.toStdString();
    grabForReview(qobject_cast<QMdiSubWindow *>(form->parentWidget()), QStringLiteral("frmPrnForm-opened"));

    // The same file a second time: its message, and still one window.
    openThroughDialog(samplePath);
    EXPECT_EQ(forms().size(), 1);
    ASSERT_EQ(boxes.size(), 1);
    // The message is the path, a carriage return, and then the already-being-edited text.
    EXPECT_EQ(boxes[0].prompt, samplePath + QStringLiteral("\rこのファイルはすでに編集中です。"));
}

TEST_F(PrintFormsInTheEstimateWindow, FormThatCannotBeReadLeavesNothingBehind)
{
    // The sample's real bytes are read so that the second case can be a copy of a valid file cut
    // short.
    QFile sample(samplePath);
    ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
    const QByteArray bytes = sample.readAll();
    const struct {
        const char *name;
        QByteArray bytes;
        const char *message;
    } cases[] = {
        {"他人.qvp", QByteArray(400, 'x'), "見積工房かなめまるのファイルではありません。"},
        {"途中まで.qvp", bytes.left(bytes.size() - 40), "ファイル形式が不正です。"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared on each pass so that exactly one box per case can be asserted.
        boxes.clear();
        const QString path = PrnPath + QString::fromUtf8(c.name);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes);
        file.close();

        openThroughDialog(path);

        EXPECT_TRUE(forms().isEmpty());
        // A failed read must leave no form counted and slot 1 still free, so nothing of the
        // half-read file remains.
        EXPECT_EQ(GetPrnFormCount(), 0);
        EXPECT_TRUE(slotFree(1));
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_TRUE(boxes[0].prompt.startsWith(QString::fromUtf8(c.message))) << boxes[0].prompt.toStdString();
        // The button flags are masked, so only the Critical bit is tested and any other bits are
        // ignored.
        EXPECT_EQ(boxes[0].buttons & Vb::Critical, Vb::Critical);
        // A file that could not be read is not added to the recent-file list.
        EXPECT_TRUE(RecentFiles().isEmpty());
        EXPECT_TRUE(window->panelText(QStringLiteral("Memo")).isEmpty());
    }
}

TEST_F(PrintFormsInTheEstimateWindow, SaveAsWritesAFormTheReaderTakes)
{
    // 名前をつけて保存, and 保存 of a form whose name is blanks, both ask for a name.
    const struct {
        const char *item;
        const char *storedPath;
        const char *chosen;
    } cases[] = {
        {"mnuFileSaveAs", "", "請求書A.qvp"},
        {"mnuFileSave", "   ", "請求書B.qvp"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.item);
        trigger("mnuFileNewPForm");
        frmPrnForm *form = window->activePrnForm();
        ASSERT_NE(form, nullptr);
        const int16_t slot = form->slot();
        const QString caption = form->windowTitle();
        // An empty path and a path of blanks both count as untitled, so plain 保存 falls through to
        // the save-as dialog.
        PrnFormSlots(slot).FilePath = QString::fromUtf8(c.storedPath);
        // Orientation 0 is set in the slot so that the read-back below shows the file was written
        // from the slot.
        PrnFormSlots(slot).Orientation = 0;
        // SaveFlg 0 marks the form as changed, so a save is actually carried out.
        PrnFormSlots(slot).SaveFlg = 0;
        const QString path = PrnPath + QString::fromUtf8(c.chosen);
        std::optional<CommonDialogRequest> asked;
        // The request is captured by reference so the test can check everything the dialog was
        // asked.
        setCommonDialogHook([&](const CommonDialogRequest &request) {
            asked = request;
            return CommonDialogReply::choose(path);
        });

        trigger(c.item);

        ASSERT_TRUE(asked.has_value());
        EXPECT_EQ(asked->mode, CommonDialogRequest::Mode::Save);
        EXPECT_EQ(asked->title, QStringLiteral("ﾌｧｲﾙ名を付けて保存"));
        // The dialog proposes the form's caption, for example 印刷書式1.qvp, as the file name.
        EXPECT_EQ(asked->fileName, caption);
        EXPECT_EQ(asked->defaultExt, QStringLiteral("qvp"));
        EXPECT_EQ(asked->filterIndex, 2);
        EXPECT_EQ(asked->initDir, PrnPath);
        PrnFormData read;
        // LoadPrnForm returns 0 when it succeeds, so the file that was written can be read back.
        EXPECT_EQ(LoadPrnForm(path, read), 0);
        EXPECT_EQ(read.Orientation, 0);
        // After the save the caption takes the chosen file name, and the slot is marked as saved.
        EXPECT_EQ(form->windowTitle(), QString::fromUtf8(c.chosen));
        EXPECT_EQ(PrnFormSlots(slot).FilePath, path);
        EXPECT_EQ(PrnFormSlots(slot).SaveFlg, -1);
        EXPECT_EQ(RecentFile(1), path);
        EXPECT_TRUE(boxes.isEmpty()) << boxes.value(0).prompt.toStdString();
        EXPECT_FALSE(IsBusyPointer());
    }
}

TEST_F(PrintFormsInTheEstimateWindow, SaveAllWritesEstimatesAndForms)
{
    openThroughDialog(samplePath);
    const int16_t opened = window->activePrnForm()->slot();
    // Marked as changed so that Save All has to write it.
    PrnFormSlots(opened).SaveFlg = 0;
    // The file is deleted so that finding it again below proves Save All rewrote it.
    ASSERT_TRUE(QFile::remove(samplePath));
    trigger("mnuFileNewPForm");
    const int16_t untitled = window->activePrnForm()->slot();
    QStringList chosen;
    // Each dialog is answered with the folder and name it proposed, and the list records the order
    // in which the dialogs were asked.
    setCommonDialogHook([&](const CommonDialogRequest &request) {
        chosen << request.initDir + request.fileName;
        return CommonDialogReply::choose(chosen.last());
    });

    trigger("mnuFileAll");

    // The untitled estimate and the untitled form each asked for their name, in that order.
    ASSERT_EQ(chosen.size(), 2);
    // The estimate's dialog came first and its file was written.
    EXPECT_EQ(MituSlots(1).FilePath, chosen[0]);
    EXPECT_EQ(MituSlots(1).SaveFlg, -1);
    EXPECT_TRUE(QFileInfo::exists(chosen[0]));
    // The untitled form was the second form opened, so its proposed name is 印刷書式2.qvp in the
    // print-form folder.
    EXPECT_EQ(chosen[1], PrnPath + QStringLiteral("印刷書式2.qvp"));
    EXPECT_EQ(PrnFormSlots(untitled).FilePath, chosen[1]);
    PrnFormData read;
    EXPECT_EQ(LoadPrnForm(chosen[1], read), 0);
    // The titled form is written under its own name without a dialog.
    EXPECT_EQ(PrnFormSlots(opened).SaveFlg, -1);
    // Reading the file back with its B5 paper shows that the opened form's own content was
    // written.
    EXPECT_EQ(LoadPrnForm(samplePath, read), 0);
    EXPECT_EQ(read.PaperSize, QStringLiteral("B5"));
}

TEST_F(PrintFormsInTheEstimateWindow, BackupCopiesOfFormsLeaveTheirStateAlone)
{
    // The backup of 見本.qvp keeps the stem and uses the .@vp extension.
    const QString backupOpened = PrnPath + QStringLiteral("見本.@vp");
    openThroughDialog(samplePath);
    const int16_t opened = window->activePrnForm()->slot();
    trigger("mnuFileNewPForm");
    const int16_t untitled = window->activePrnForm()->slot();
    // Both forms are marked as changed so that the backup pass has something to copy.
    for (int16_t slot : {opened, untitled})
        PrnFormSlots(slot).SaveFlg = 0;

    // Called with -1, this pass only writes backup copies and leaves the forms' paths, flags and
    // recent files as they were, as the checks below show.
    window->SaveAll(-1);

    EXPECT_TRUE(QFileInfo::exists(backupOpened));
    // An untitled form's copy goes to the estimate folder, under its caption's stem.
    EXPECT_TRUE(QFileInfo::exists(MituPath + QStringLiteral("印刷書式2.@vp")));
    EXPECT_EQ(PrnFormSlots(opened).FilePath, samplePath);
    EXPECT_TRUE(PrnFormSlots(untitled).FilePath.isEmpty());
    for (int16_t slot : {opened, untitled})
        EXPECT_EQ(PrnFormSlots(slot).SaveFlg, 0);
    // Backups are not added to the recent-file list; only the sample opened earlier is in it.
    EXPECT_EQ(RecentFiles(), QStringList{samplePath});
    PrnFormData read;
    EXPECT_EQ(LoadPrnForm(backupOpened, read), 0);

    // A form opened from its backup copy is not saved under that name, and gets no copy.
    // (The two forms are closed as unchanged ones, without the save question.)
    for (frmPrnForm *form : forms()) {
        PrnFormSlots(form->slot()).SaveFlg = -1;
        form->parentWidget()->close();
    }
    // The closed designers are destroyed now, so the next open starts with no form windows.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    openThroughDialog(backupOpened);
    const int16_t fromBackup = window->activePrnForm()->slot();
    EXPECT_EQ(window->activePrnForm()->windowTitle(), QStringLiteral("見本.@vp"));
    // The backup is deleted so that its absence at the end proves nothing wrote to that name
    // again.
    ASSERT_TRUE(QFile::remove(backupOpened));
    PrnFormSlots(fromBackup).SaveFlg = 0;
    // 保存 of a form loaded from a .@vp file is refused, and the form stays marked as changed.
    trigger("mnuFileSave");
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].prompt.startsWith(QStringLiteral("バックアップファイルは保存できません。")));
    EXPECT_EQ(PrnFormSlots(fromBackup).SaveFlg, 0);
    // A second backup pass writes no copy for the form opened from a backup.
    window->SaveAll(-1);
    EXPECT_FALSE(QFileInfo::exists(backupOpened));
}

TEST_F(PrintFormsInTheEstimateWindow, SampleOutputPrintsATemporaryCopyThatIsNoWorkingDatabase)
{
    // A form named like the estimate's working database ("qvk" + the form's stem + ".tmp" is
    // "qvkMitu<n>.tmp"): the copy must not touch the estimate.
    const QString workingDb = MituSlots(1).MituDbPath;
    // mid(3) drops the "qvk" prefix; for example "qvkMitu1.tmp" has the complete base name
    // "qvkMitu1", which gives the stem "Mitu1".
    const QString stem = QFileInfo(workingDb).completeBaseName().mid(3);
    ASSERT_TRUE(stem.startsWith(QStringLiteral("Mitu"))) << workingDb.toStdString();
    // The form is then called Mitu1.qvp, so a temporary name built from the form's stem would
    // collide with the estimate's working database.
    const QString formPath = writeSampleForm(stem + QStringLiteral(".qvp"));
    const QString pdf = home + QStringLiteral("sample.pdf");
    const struct {
        const char *item;
        int previewFlg;
    } cases[] = {{"mnuFilePrintPreview", -1}, {"mnuFilePrint", 0}};
    openThroughDialog(formPath);
    frmPrnForm *form = window->activePrnForm();
    ASSERT_NE(form, nullptr);
    const int16_t slot = form->slot();
    // Snapshot of the working database's bytes, or empty if it cannot be read, to compare with
    // after each run.
    const QByteArray workingBytes = [&] {
        QFile f(workingDb);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    // Every temporary copy has to match qvk*.tmp, the same shape as the working database's name.
    const QRegularExpression pattern(QRegularExpression::wildcardToRegularExpression(QStringLiteral("qvk*.tmp")));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.item);
        // The designer has a change that is not saved: the sample keeps it that way.
        PrnFormSlots(slot).SaveFlg = 0;
        // Cleared so that the check further down proves this run set FormParam.
        FormParam.clear();
        struct Run {
            PrintRunArgs args;
            int previewFlg = 0;
            bool fileThere = false;
            bool stopVisible = false;
        };
        std::optional<Run> run;
        // The hook records the run's arguments, whether the temporary copy existed at that moment,
        // and whether the stop item was visible while printing.
        PrntHooks::RunStarts = [&](const PrintRunArgs &args, int previewFlg) {
            run = Run{args, previewFlg, QFileInfo::exists(args.Page1File),
                      window->menuItem(QStringLiteral("mnuFilePrintExit"))->isVisible()};
        };
        int previews = 0;
        // Counts the previews that were shown and checks that each one has at least one page.
        PrntHooks::ShowPreview = [&](frmPrintView &view) {
            ++previews;
            EXPECT_GE(view.vsprnMain().PageCount(), 1);
        };
        // Output goes to the PDF device's file, so the run needs no real printer.
        PrintView().vsprnMain().Device = PrintDoc::pdfDeviceName();
        PrintView().vsprnMain().OutputFile = pdf;

        trigger(c.item);

        ASSERT_TRUE(run.has_value());
        const QFileInfo copy(run->args.Page1File);
        // Both page files name the same single temporary copy.
        EXPECT_EQ(run->args.Page2File, run->args.Page1File);
        EXPECT_EQ(QDir(copy.absolutePath()), QDir(MituTempFolder()));
        EXPECT_TRUE(pattern.match(copy.fileName()).hasMatch()) << copy.fileName().toStdString();
        EXPECT_NE(copy.absoluteFilePath(), QFileInfo(workingDb).absoluteFilePath());
        EXPECT_TRUE(run->fileThere);
        EXPECT_FALSE(copy.exists());   // removed once the run has ended
        EXPECT_EQ(run->previewFlg, c.previewFlg);
        EXPECT_EQ(run->args.StartPage, (SheetPages{0, 0, 0, 0}));
        EXPECT_EQ(run->args.EndPage, (SheetPages{0, 0, 0, 0}));
        EXPECT_EQ(run->args.MaxPage, (SheetPages{0, 0, 0, 0}));
        // Every one of the four sheets is flagged -1 for output, while the start, end and max
        // pages stay 0.
        EXPECT_EQ(run->args.OutPage, (SheetPages{-1, -1, -1, -1}));
        EXPECT_EQ(run->args.Busu, 1);
        EXPECT_EQ(run->args.HyousiFlg, -1);
        EXPECT_EQ(run->args.MakePrnFlg, -1);
        EXPECT_TRUE(run->stopVisible);
        // The stop item is visible during the run and hidden again afterwards.
        EXPECT_FALSE(window->menuItem(QStringLiteral("mnuFilePrintExit"))->isVisible());
        EXPECT_EQ(FormParam, QStringLiteral("見積"));
        // The preview is shown only for 印刷プレビュー; the print run shows none.
        EXPECT_EQ(previews, c.previewFlg != 0 ? 1 : 0);
        EXPECT_EQ(PrnFormSlots(slot).FilePath, formPath);
        // The sample leaves the designer's path, its unsaved flag and its caption as they were.
        EXPECT_EQ(PrnFormSlots(slot).SaveFlg, 0);
        EXPECT_EQ(form->windowTitle(), stem + QStringLiteral(".qvp"));
        EXPECT_FALSE(IsBusyPointer());
        EXPECT_TRUE(boxes.isEmpty()) << boxes.value(0).prompt.toStdString();
        QFile db(workingDb);
        ASSERT_TRUE(db.open(QIODevice::ReadOnly));
        // The working database is byte for byte unchanged, so the copy never overwrote it.
        EXPECT_EQ(db.readAll(), workingBytes);
    }
    // The print run wrote its pages to the PDF printer's file.
    EXPECT_TRUE(QFileInfo(pdf).size() > 0);
}

TEST_F(PrintFormsInTheEstimateWindow, SamplePreviewNeedsTheSettingsOfTheQuickPreview)
{
    trigger("mnuFileNewPForm");
    // Zeroing this entry makes the preview refuse to start, with the settings message checked
    // below.
    Kankyo.MeisaiRows[1] = 0;
    bool ran = false;
    PrntHooks::RunStarts = [&](const PrintRunArgs &, int) { ran = true; };

    trigger("mnuFilePrintPreview");

    EXPECT_FALSE(ran);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].prompt.startsWith(QStringLiteral("環境マスタで、有効な明細のファイルが指定されていないか、")));
    EXPECT_FALSE(window->menuItem(QStringLiteral("mnuFilePrintExit"))->isVisible());
    // A refused preview leaves no qvkPrn*.tmp copy behind in the temp folder.
    EXPECT_EQ(QDir(MituTempFolder()).entryList({QStringLiteral("qvkPrn*.tmp")}, QDir::Files), QStringList{});
}

TEST_F(PrintFormsInTheEstimateWindow, ShiftOnNewPicksTheOtherKindOfDocument)
{
    enum class Active { Estimate, Form, Nothing };
    const struct {
        const char *name;
        Active active;
        Qt::KeyboardModifiers modifiers;
        bool opensForm;
    } cases[] = {
        {"estimate active, Shift", Active::Estimate, Qt::ShiftModifier, true},
        {"designer active, Shift", Active::Form, Qt::ShiftModifier, false},
        {"nothing open, plain", Active::Nothing, Qt::NoModifier, false},
        {"nothing open, Shift", Active::Nothing, Qt::ShiftModifier, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each closed child is flushed from the deferred-delete queue before currentChild is asked
        // again, so the loop ends once no child is left.
        while (QMdiSubWindow *child = window->currentChild()) {
            child->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        ASSERT_EQ(window->mdiArea->subWindowList().size(), 0);
        if (c.active == Active::Estimate)
            trigger("mnuFileNewMitu");
        else if (c.active == Active::Form)
            trigger("mnuFileNewPForm");
        const int formsBefore = GetPrnFormCount();
        const int estimatesBefore = GetMituCount();

        // Shift switches the default kind: with an estimate active it opens a form, with a
        // designer active it opens an estimate, and with nothing open plain New opens an estimate
        // while Shift New opens a form.
        QTest::mouseClick(toolWidget("New"), Qt::LeftButton, c.modifiers);

        EXPECT_EQ(GetPrnFormCount(), formsBefore + (c.opensForm ? 1 : 0));
        EXPECT_EQ(GetMituCount(), estimatesBefore + (c.opensForm ? 0 : 1));
        EXPECT_EQ(window->activePrnForm() != nullptr, c.opensForm);
        // The Shift state is cleared again after the click.
        EXPECT_EQ(window->TbShift, 0);
    }
    EXPECT_TRUE(boxes.isEmpty()) << boxes.value(0).prompt.toStdString();
}

TEST_F(PrintFormsInTheEstimateWindow, ActivationShowsOnlyASelectedCurrentTextInPanel1)
{
    openThroughDialog(samplePath);
    ASSERT_EQ(forms().size(), 1);
    frmPrnForm *form = forms().first();
    auto *designer = qobject_cast<QMdiSubWindow *>(form->parentWidget());
    auto *estimate = qobject_cast<QMdiSubWindow *>(doc->parentWidget());
    // Gives the centre of a box in canvas pixels, with the box given in twips; for example Left
    // 600 and Width 1200 at 15 twips per pixel put x at (600 + 600) / 15 = 80.
    const auto at = [form](const PrnBox &b) {
        const double tpp = form->twipsPerPixel();
        return QPoint(int((b.Left + b.Width / 2) / tpp), int((b.Top + b.Height / 2) / tpp));
    };
    const auto click = [form](QPoint where, Qt::KeyboardModifiers keys = {}) {
        QTest::mouseClick(form->picForm, Qt::LeftButton, keys, where);
    };
    // A marker written while the estimate is active shows whether activating the designer
    // overwrote Panel 1.
    const QString before = QStringLiteral("前の表示");
    const struct {
        const char *name;
        std::function<void()> select;
        QString panel;
    } cases[] = {
        {"nothing selected", [&] { click(QPoint(3, 3)); }, before},
        // The text stays selected, but the line is current.
        {"a line current",
         [&] {
             // The text is clicked first, and the Shift-click on the line then adds the line and
             // makes it current.
             click(at(form->pic[0].box));
             click(at(form->pline[0].box), Qt::ShiftModifier);
         },
         before},
        {"a text selected", [&] { click(at(form->pic[1].box)); }, QStringLiteral("見本2")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case selects on the designer, switches to the estimate to set the marker, and comes
        // back, so that only the activation can change the panel.
        window->mdiArea->setActiveSubWindow(designer);
        QApplication::processEvents();
        c.select();
        window->mdiArea->setActiveSubWindow(estimate);
        QApplication::processEvents();
        ASSERT_EQ(window->activePrnForm(), nullptr);
        // The marker is set while the estimate is active, after the selection has been made.
        window->setPanelText(QStringLiteral("Memo"), before);
        window->mdiArea->setActiveSubWindow(designer);
        QApplication::processEvents();
        ASSERT_EQ(window->activePrnForm(), form);
        // Only a selected text that is also current replaces the marker with its own string, here
        // 見本2.
        EXPECT_EQ(window->panelText(QStringLiteral("Memo")), c.panel);
    }
    // The last case leaves NowKind at 1.
    EXPECT_EQ(form->st.NowKind, 1);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.value(0).prompt.toStdString();
}

TEST_F(PrintFormsInTheEstimateWindow, OpenedFormSitsCentredInTheShownWindow)
{
    // The estimate window at a fixed size with its estimate maximised, as users keep it.
    window->setWindowState(Qt::WindowNoState);
    window->resize(1280, 900);
    QApplication::processEvents();
    // The estimate is maximised, so the form opened next opens maximised as well.
    ASSERT_TRUE(qobject_cast<QMdiSubWindow *>(doc->parentWidget())->isMaximized());
    // One of the seeded forms and the sample, so two different sheet sizes are checked.
    for (const char *file : {"A4実行表紙横.qvp", "見本.qvp"}) {
        SCOPED_TRACE(file);
        openThroughDialog(PrnPath + QString::fromUtf8(file));
        frmPrnForm *form = window->activePrnForm();
        ASSERT_NE(form, nullptr);
        QApplication::processEvents();
        EXPECT_TRUE(qobject_cast<QMdiSubWindow *>(form->parentWidget())->isMaximized());
        // The sheet lies in the middle of the viewport's width, unscrolled.
        const int viewport = form->scrForm->width();
        // In a maximised designer the scroll area's viewport is as wide as the MDI area's
        // viewport.
        EXPECT_EQ(viewport, window->mdiArea->viewport()->width());
        EXPECT_EQ(form->scrForm->horizontalScrollBar()->value(), 0);
        // A 1-pixel tolerance allows for rounding; a 1000 px viewport with an 841 px sheet gives
        // an exact middle of 79.5.
        EXPECT_NEAR(form->picForm->x(), (viewport - form->picForm->width()) / 2.0, 1.0)
            << viewport << " " << form->picForm->width();
    }
    grabForReview(window, QStringLiteral("frmPrnForm-centred"));
}

TEST_F(PrintFormsInTheEstimateWindow, TiledFormScrollsToTheFarEdgesOfItsSheet)
{
    window->setWindowState(Qt::WindowNoState);
    window->resize(1280, 900);
    QApplication::processEvents();
    openThroughDialog(PrnPath + QStringLiteral("A4実行表紙横.qvp"));
    frmPrnForm *form = window->activePrnForm();
    ASSERT_NE(form, nullptr);
    const struct {
        const char *item;
        Qt::Orientation bar;
    } cases[] = {{"mnuWinTileVertical", Qt::Horizontal}, {"mnuWinTileHorizontal", Qt::Vertical}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.item);
        trigger(c.item);
        QApplication::processEvents();
        const bool across = c.bar == Qt::Horizontal;
        if (across) {
            // Tiling two children side by side in a 1280-wide window gives each about 640 px,
            // within 2 px.
            EXPECT_NEAR(form->parentWidget()->width(), 640, 2);
        }
        // Maps a child widget's rectangle into the form's coordinates so it can be compared with
        // form->rect().
        const auto onForm = [form](const QWidget *widget) { return QRect(widget->mapTo(form, QPoint(0, 0)), widget->size()); };
        // The sheet does not fit: the scroll bar shows, wholly inside the window.
        QScrollBar *bar = across ? form->scrForm->horizontalScrollBar() : form->scrForm->verticalScrollBar();
        ASSERT_TRUE(bar->isVisible());
        // The scroll bar must lie wholly inside the form window; on failure the bar's bottom and
        // the form's height are printed.
        EXPECT_TRUE(form->rect().contains(onForm(bar))) << onForm(bar).bottom() << " " << form->height();
        grabForReview(window, QStringLiteral("frmPrnForm-") + QString::fromLatin1(c.item));
        // Scrolled to its end, the sheet's far edge lies in what the window shows of the viewport.
        bar->setValue(bar->maximum());
        // What can actually be seen of the viewport is its rectangle clipped to the form window.
        const QRect shown = form->rect() & onForm(form->scrForm->viewport());
        const QRect sheet = onForm(form->picForm);
        // The sheet's right or bottom edge, depending on the bar, lies inside that visible area
        // once the bar is at its maximum.
        EXPECT_LE(across ? sheet.right() : sheet.bottom(), across ? shown.right() : shown.bottom());
        // Scrolled back to 0 so the next case starts unscrolled.
        bar->setValue(0);
    }
}

} // namespace
