#pragma once
// Choosing the material master in the material window: the name proposed for a new master,
// the two set-ups of the window's file dialog, and which master stays in use once the choice
// has been tried.
#include <QString>

#include <functional>

class CommonDialog;

// The bare file name proposed for a new master: "Buzai" & n & ".barx" for the first n from 1
// whose file is not in standPath and that is not buzaiPath itself (a master named without
// its folder). exists defaults to the file system.
QString NewBuzaiFileName(const QString &standPath, const QString &buzaiPath,
                         const std::function<bool(const QString &)> &exists = {});

// Sets the dialog up for choosing a master, starting in standPath. An empty name opens an
// existing master of any of the four kinds ("ﾌｧｲﾙを開く": file and folder must exist); a
// name proposes a new master by that name ("新規部材ﾏｽﾀの作成": only the folder must exist).
// A cancel raises the dialog's cancel error.
void SetUpBuzaiFileDialog(CommonDialog &dialog, const QString &name, const QString &standPath);

// What becomes of the master in use after the chosen file was tried.
struct BuzaiMasterChoice {
    QString path;                 // BuzaiPath from now on
    bool save = false;            // rewrite the settings file with it
    bool reopenPrevious = false;  // the choice failed: open the master in use again
};

// previous: BuzaiPath before the choice; opened: BuzaiPath once the file was opened (a
// first-edition file becomes its copy); chosen: false after a cancel; openedOk: the master
// opened. A file is named in the settings only once it has opened, so a file that is no
// material master never becomes the master of the next start.
BuzaiMasterChoice MasterAfterChoice(const QString &previous, const QString &opened, bool chosen, bool openedOk);
