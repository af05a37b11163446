#pragma once
// The estimate window with print forms opened in designers, as the user's road tests drive it:
// open and save under a name through the file menu (the chooser answered), the designer's toolbar
// buttons, and objects found by their text.
#include "MituWindowFixture.h"

#include "printform/window/frmPrnForm.h"
#include "printform/mdlPrnForm.h"

#include <QToolBar>
#include <QToolButton>

class DesignerRoadFixture : public MituOpenWindowFixture {
protected:
    // ﾌｧｲﾙ > 印刷形式を開く with the chooser answering `path`: the designer then active.
    frmPrnForm *open(const QString &path)
    {
        answerDialog = [path](const CommonDialogRequest &) { return CommonDialogReply::choose(path); };
        window->menuItem(QStringLiteral("mnuFileOpenPrn"))->trigger();
        answerDialog = {};
        return window->activePrnForm();
    }
    // ﾌｧｲﾙ > 名前をつけて保存 of the active designer's form under `path`.
    void saveAs(const QString &path)
    {
        answerDialog = [path](const CommonDialogRequest &) { return CommonDialogReply::choose(path); };
        window->menuItem(QStringLiteral("mnuFileSaveAs"))->trigger();
        answerDialog = {};
    }
    static QToolButton *toolButton(frmPrnForm *form, const char *key)
    {
        for (QAction *action : form->tbPform->actions())
            if (action->objectName() == QLatin1String(key))
                return qobject_cast<QToolButton *>(form->tbPform->widgetForAction(action));
        return nullptr;
    }
    // The first object in use whose text is `text` (blanks at the end ignored).
    static int objectNamed(const PrnFormData &form, const QString &text)
    {
        for (int i = 0; i < PrnMojiCount; ++i) {
            const PrnMoji &m = form.Moji[size_t(i)];
            if (m.UseFlg != 0 && m.Moji.trimmed() == text)
                return i;
        }
        return -1;
    }
};
