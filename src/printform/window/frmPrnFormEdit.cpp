// The designer's content commands: inserting texts, tables, pictures and lines, the text styles
// and colours, the alignment of the selected objects and the redraws the frame and width
// dialog asks for. The rules that change the records live in PrnDesignCommands; here they are
// applied to the window's boxes and canvas.
#include "printform/window/frmPrnForm.h"

#include "core/MdlMain.h"
#include "core/shared/ErrorMsg.h"
#include "core/shared/Folders.h"
#include "platform/CommonDialog.h"
#include "platform/MsgBox.h"
#include "platform/PrintDoc.h"
#include "printform/PrnDesignCommands.h"
#include "printform/window/PrnFormMituHooks.h"
#include "printform/mdlPMoji.h"

#include <QFileInfo>
#include <QScrollArea>
#include <QScrollBar>

namespace {

const QString BmpLimitMessage = QStringLiteral("挿入できる絵の最大数は 5 個です。\rそれ以上の登録はできません。");
const QString LineLimitMessage = QStringLiteral("挿入できる線の最大数は 40 個です。\rそれ以上の登録はできません。");
const QString LineCaption = QStringLiteral("直線");
const QString InsertLimitMessage = QStringLiteral("挿入できる最大文字は 40 文字です。\rそれ以上の登録はできません。");
const QString InsertCaption = QStringLiteral("文字挿入");

// The 書式設定 items that show the pressed state of a toolbar style button.
struct StyleItem {
    const char *key;
    const char *item;
};
constexpr StyleItem StyleItems[] = {
    {"Bold", "mnuFormFontBold"},   {"Italic", "mnuFormFontItalic"}, {"Under", "mnuFormFontUnder"},
    {"LeftM", "mnuFormMLeft"},     {"SenterM", "mnuFormMSenter"},   {"RightM", "mnuFormMRight"},
};

bool isAlignKey(const QString &key)
{
    return key == QLatin1String("LeftM") || key == QLatin1String("SenterM") || key == QLatin1String("RightM");
}

void checkFormItem(const char *item, bool checked)
{
    if (PrnFormMituHooks::CheckFormItem)
        PrnFormMituHooks::CheckFormItem(QString::fromLatin1(item), checked);
}

// The menu checks a style key sets: a toggle follows its button, an alignment checks its own
// item and clears the other two.
void checkStyleItems(const frmPrnForm &w, const QString &Kbn)
{
    for (const StyleItem &s : StyleItems) {
        const QString key = QString::fromLatin1(s.key);
        if (isAlignKey(Kbn) && isAlignKey(key))
            checkFormItem(s.item, key == Kbn);
        else if (key == Kbn)
            checkFormItem(s.item, w.toolButtonValue(key) == 1);
    }
}

// A bitmap file read for a holder; a missing file or one that is no picture is a run-time
// error.
QImage readPicture(const QString &path)
{
    QImage image(path);
    if (image.isNull())
        throw VbError(QFileInfo::exists(path) ? PrintErrors::InvalidPicture : VbErr::FileNotFound);
    return image;
}

// Every selected object takes the width, height or edge of the current object.
void alignSelection(frmPrnForm &w, PrnAlign command)
{
    ErrorFlow flow;
    std::vector<int> changed;
    if (!flow.step([&] { changed = SetSelAlign(w.form(), w.st.NowMoji, command); }))
        return;
    for (int i : changed)
        if (!flow.step([&] { w.pic[size_t(i)].SetChar(w); }))
            return;
    w.picForm->update();
}

} // namespace

// ---- Redraws after the frame and line-width dialog --------------------------------------------

void frmPrnForm::SetKakomi()
{
    ErrorFlow flow;
    const PrnFormData &f = form();
    for (int i = 0; i < PrnMojiCount; ++i) {
        const PrnMoji &m = f.Moji[size_t(i)];
        if (m.UseFlg != 0 && m.SelFlg != 0 && !flow.step([&] { pic[size_t(i)].SetChar(*this); }))
            return;
    }
    picForm->update();
}

void frmPrnForm::SetSensyu()
{
    ErrorFlow flow;
    const PrnFormData &f = form();
    for (int i = 0; i < PrnLineCount; ++i) {
        const PrnLine &l = f.Lines[size_t(i)];
        if (l.UseFlg != 0 && l.SelFlg != 0 && !flow.step([&] { pline[size_t(i)].SetChar(*this); }))
            return;
    }
    // A wider line moves its end handles with its box.
    if (st.NowKind == 2 && !PicSize.empty())
        LineVisible(st.NowLine, true);
    picForm->update();
}

// ---- Pictures -----------------------------------------------------------------------------------

void frmPrnForm::SetBmp(int16_t &LoadNo)
{
    PrnFormData &f = form();
    const bool inserting = LoadNo == -1;
    if (inserting) {
        LoadNo = GetFreeBmpNo(f);
        if (LoadNo < 0) {
            MsgBox(BmpLimitMessage, Vb::Exclamation | Vb::OKOnly);
            return;
        }
    }
    if (LoadNo < 0 || LoadNo >= PrnBmpCount)
        return;
    const int n = LoadNo;
    ErrorFlow flow;
    QString path;
    QImage image;
    const bool chosen = flow.step([&] { path = LoadBmp(); }) && !path.isEmpty()
                        && flow.step([&] { image = readPicture(path); });
    if (!chosen) {
        // The picture being replaced shows again as it was.
        if (!inserting && st.NowKind == 1) {
            pic[size_t(st.NowMoji)].SetChar(*this);
            picForm->update();
        }
        return;
    }
    // The file may have changed since the canvas last read it.
    m_pictures.erase(path);
    // The holder shows the picture at its natural size at the window's zoom.
    const double natural = twipsPerPixel();
    PicBmp[size_t(n)] = PrnBox{0, 0, float(image.width() * natural * z()), float(image.height() * natural * z())};
    if (inserting) {
        FormParam = QStringLiteral("{Bmp%1}").arg(n);
        const bool room = GetFreeMojiNo(f) < PrnMojiCount;
        flow.step([&] { SetInsert(); });
        if (!room || !flow.running())
            return;
        f.Moji[size_t(st.NowMoji)].DispMoji = path;
    } else {
        const int i = st.NowMoji;
        flow.step([&] { pic[size_t(i)].SetChar(*this); }) && flow.step([&] { PicVisible(i, true); })
            && flow.step([&] {
                   f.Moji[size_t(i)].DispMoji = path;
                   f.SaveFlg = 0;
               });
    }
    picForm->update();
}

QString frmPrnForm::LoadBmp()
{
    CommonDialog dlgPform;
    dlgPform.DialogTitle = QStringLiteral("ﾋﾞｯﾄﾏｯﾌﾟを開く");
    dlgPform.CancelError = true;
    dlgPform.Flags = CdlFlags::LongNames | CdlFlags::FileMustExist | CdlFlags::HideReadOnly;
    dlgPform.InitDir = MituPath;
    dlgPform.Filter = QStringLiteral("ﾋﾞｯﾄﾏｯﾌﾟﾌｧｲﾙ (*.bmp)|*.bmp|全てのデータ (*.*)|*.*");
    dlgPform.FilterIndex = 1;
    dlgPform.FileName.clear();
    dlgPform.DefaultExt = QStringLiteral(".bmp");
    QString chosen;
    ErrorFlow flow([](const VbError &error) {
        // A cancel is the user's answer, not a failure: no message, and no file.
        return error.number() == VbErr::CdlCancel ? ErrAnswer::End : ErrorMsg(error);
    });
    flow.step([&] { chosen = dlgPform.ShowOpen(); });
    return flow.running() ? chosen : QString();
}

// ---- Alignment ----------------------------------------------------------------------------------

void frmPrnForm::SetSelWidth()
{
    alignSelection(*this, PrnAlign::Width);
}

void frmPrnForm::SetSelHeight()
{
    alignSelection(*this, PrnAlign::Height);
}

void frmPrnForm::SetSelLeft()
{
    alignSelection(*this, PrnAlign::Left);
}

void frmPrnForm::SetSelSenter()
{
    alignSelection(*this, PrnAlign::Senter);
}

void frmPrnForm::SetSelRight()
{
    alignSelection(*this, PrnAlign::Right);
}

void frmPrnForm::SetSelUp()
{
    alignSelection(*this, PrnAlign::Up);
}

void frmPrnForm::SetSelDown()
{
    alignSelection(*this, PrnAlign::Down);
}

// ---- Text styles and colours --------------------------------------------------------------------

void frmPrnForm::SetFontStile(const QString &Kbn, int32_t Wk)
{
    ErrorFlow flow;
    std::vector<int> changed;
    if (!flow.step([&] { changed = SetFontStileRecords(form(), Kbn, toolButtonValue(Kbn) == 1, Wk); }))
        return;
    for (int i : changed)
        if (!flow.step([&] { pic[size_t(i)].SetChar(*this); }))
            return;
    // With nothing styled the menu keeps its checks.
    if (!changed.empty())
        flow.step([&] { checkStyleItems(*this, Kbn); });
    picForm->update();
}

void frmPrnForm::SetPrnColor(const QString &kind)
{
    ErrorFlow flow;
    int32_t current = -2;
    if (!flow.step([&] { current = SelectedObjectsColor(form(), kind); }) || current == -2)
        return;
    int32_t colour = -1;
    if (flow.step([&] { colour = SelectColor(current); }) && colour != -1)
        SetFontStile(kind, colour);
}

// ---- Inserting ----------------------------------------------------------------------------------

RecordPoint frmPrnForm::newItemPlace() const
{
    const double tpp = twipsPerPixel();
    return NewItemPlace(float(scrForm->horizontalScrollBar()->value() * tpp),
                        float(scrForm->verticalScrollBar()->value() * tpp), z());
}

void frmPrnForm::SetLine()
{
    PrnFormData &f = form();
    const int n = GetFreeLineNo(f);
    if (n >= PrnLineCount) {
        MsgBox(LineLimitMessage, Vb::Exclamation | Vb::OKOnly, LineCaption);
        return;
    }
    ErrorFlow flow;
    PrnLine &l = f.Lines[size_t(n)];
    flow.step([&] {
        ClearPrnLine(f, n);
        l.UseFlg = -1;
        // A new line is a change of the form, from the menu as from the toolbar.
        f.SaveFlg = 0;
    }) && flow.step([&] { DelFoucus(); })
        && flow.step([&] {
               // Nothing but the new item stays selected: objects that look unselected must
               // not be changed by the style and alignment commands or removed by Delete.
               ClearSelection(f);
               l.SelFlg = -1;
               const RecordPoint place = newItemPlace();
               l.Left = place.Left;
               l.Top = place.Top;
           })
        && flow.step([&] { pline[size_t(n)].SetChar(*this); }) && flow.step([&] { PicVisible(st.NowMoji, false); })
        && flow.step([&] { LineVisible(n, true); })
        && flow.step([&] {
               st.NowLine = int16_t(n);
               // The new line is the current item for 内容編集 and the drag.
               st.NowKind = 2;
           })
        && flow.step([&] { SetIcomMoji(); });
    picForm->update();
}

void frmPrnForm::SetInsert()
{
    PrnFormData &f = form();
    f.SaveFlg = 0;
    const int n = GetFreeMojiNo(f);
    if (n >= PrnMojiCount) {
        MsgBox(InsertLimitMessage, Vb::Exclamation | Vb::OKOnly, InsertCaption);
        return;
    }
    ErrorFlow flow;
    PrnMoji &m = f.Moji[size_t(n)];
    const float zoom = z();
    flow.step([&] { DelFoucus(); })
        && flow.step([&] {
               ClearSelection(f);
               ClearPrnMoji(f, n);
               m.Moji = FormParam.left(MojiChars);
           })
        && flow.step([&] {
               const PrnObjectClass kind = PrnObjectClassOf(m.Moji);
               if (m.Moji.startsWith(QLatin1String("{Bmp"))) {
                   // The picture's own size; SetBmp gives it its path afterwards.
                   if (kind.kind == PrnObjectKind::Picture && kind.number >= 0) {
                       const PrnBox &holder = PicBmp[size_t(kind.number)];
                       m.Height = holder.Height / zoom + 100;
                       m.Width = holder.Width / zoom + 100;
                   }
               } else {
                   m.DispMoji = ChangePMoji(m.Moji, 0, 0).left(MojiChars);
               }
           })
        && flow.step([&] {
               m.SelFlg = -1;
               m.UseFlg = -1;
               const RecordPoint place = newItemPlace();
               m.Left = place.Left;
               m.Top = place.Top;
               // A table prints where its block says: the block starts at its object's place.
               const PrnObjectClass kind = PrnObjectClassOf(m.Moji);
               if (kind.kind == PrnObjectKind::Table && kind.number >= 0) {
                   f.Meisai[size_t(kind.number)].Top = m.Top;
                   f.Meisai[size_t(kind.number)].Left = m.Left;
               }
           })
        && flow.step([&] {
               st.NowKind = 1;
               pic[size_t(n)].SetChar(*this);
           })
        && flow.step([&] { LineVisible(st.NowLine, false); }) && flow.step([&] { PicVisible(n, true); })
        && flow.step([&] { st.NowMoji = int16_t(n); })
        // The toolbar, the boxes and the format menu's checks show the new object's own style,
        // as a click on it does; otherwise they would keep the previous selection's.
        && flow.step([&] { SetToolState(); }) && flow.step([&] { SetIcomMoji(); });
    picForm->update();
}

// ---- Selection and editing ----------------------------------------------------------------------

void frmPrnForm::DelFoucus()
{
    const PrnFormData &f = form();
    for (int i = 0; i < PrnMojiCount; ++i)
        if (f.Moji[size_t(i)].UseFlg == -1)
            pic[size_t(i)].SelectOff();
    for (int i = 0; i < PrnLineCount; ++i)
        if (f.Lines[size_t(i)].UseFlg == -1)
            pline[size_t(i)].SelectOff();
    picForm->update();
}

void frmPrnForm::formEdit()
{
    if (st.NowKind == 1)
        ObjectDblClick(st.NowMoji);
}
