/*
 * Takes print-form slots for the estimate window and hands the print forms the cover values of the
 * active estimate. InstallPrnFormHooks connects the print forms' two hooks to NewPrnFormSlot and
 * PMojiMituOf, so from then on the print side calls back into these functions.
 */
#include "estimate/documents/mdlMituPrnForm.h"

#include "printform/mdlPrnForm.h"

#include <QDir>
#include <QFileInfo>

namespace {

QString canonicalPath(const QString &path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    // canonicalFilePath is empty for a file that does not exist, so a path not yet on disk falls
    // back to its cleaned absolute form and still compares.
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

bool prnFormOpen(const QString &path)
{
    const QString wanted = canonicalPath(path);
    // Slots count from 1. A free slot (FreeFlg -1) never matches, and neither does an untitled
    // form, whose FilePath is empty.
    for (int i = 1; i <= PrnFormSlots.count(); ++i) {
        const PrnFormData &form = PrnFormSlots(i);
        if (form.FreeFlg != -1 && !form.FilePath.isEmpty() && canonicalPath(form.FilePath) == wanted)
            return true;
    }
    return false;
}

} // namespace

int16_t NewPrnFormSlot(const QString &folder, QString &fileName)
{
    // Checked before GetPrnFormNo, so a file that is already open takes no slot.
    if (!fileName.isEmpty() && prnFormOpen(folder + fileName))
        return -1;
    const int16_t n = GetPrnFormNo();
    PrnFormData &form = PrnFormSlots(n);
    // An untitled form keeps an empty FilePath and reports its caption through fileName: slot 3
    // gives "印刷書式3.qvp".
    form.FilePath = fileName.isEmpty() ? QString() : folder + fileName;
    if (fileName.isEmpty()) {
        fileName = QStringLiteral("印刷書式%1.qvp").arg(n);
        ClearPrnFormHead(form);
    }
    form.SaveFlg = -1;
    return n;
}

PMojiMitu PMojiMituOf(const MituSlot &slot)
{
    PMojiMitu values;
    values.Atena = slot.Atena;
    values.Keisyou = slot.Keisyou;
    values.Nen = slot.Nen;
    values.Tuki = slot.Tuki;
    values.Hi = slot.Hi;
    values.MituNumber = slot.MituNumber;
    values.MituMemo = slot.MituMemo;
    values.HyousiKoumoku = slot.HyousiKoumoku;
    values.SumGoukei = slot.SumGoukei;
    return values;
}

void InstallPrnFormHooks()
{
    PMojiHooks::ActiveMitu = [] {
        const bool open = ActiveMituNo >= 1 && ActiveMituNo <= MituSlots.count() && MituSlots(ActiveMituNo).FreeFlg == 0;
        return open ? PMojiMituOf(MituSlots(ActiveMituNo)) : PMojiMitu{};
    };
    PrnFormHooks::NewPrnFormSlot = [](QString &caption) {
        caption.clear();
        return NewPrnFormSlot(QString(), caption);
    };
}
