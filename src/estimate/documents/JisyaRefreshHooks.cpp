/*
 * Fills the settings dialog's hooks with the width, estimate and print-form routines, then gives
 * the print-form writer the same width and estimate hooks by copying them; those copies must stay
 * after the assignments they read.
 */
#include "estimate/documents/JisyaRefreshHooks.h"

#include "core/JisyaHooks.h"
#include "estimate/documents/mdlMitu.h"
#include "estimate/documents/mdlMituReSet.h"
#include "printform/mdlPrnFormFile.h"
#include "printform/mdlPrnFormRefresh.h"

#include <QString>

void InstallJisyaRefreshHooks()
{
    JisyaHooks::ReMakeHaba = [](int16_t callerKbn) { ReMakeHaba(callerKbn); };
    JisyaHooks::ReSetMitu = [](int16_t colFlg) { ReSetMitu(colFlg); };
    JisyaHooks::ReSetPrnForm = [] { ReSetPrnForm(); };
    JisyaHooks::SetStdPrnForm = [](int16_t part, const QString &file) { SetStdPrnForm(part, file); };
    // GetMituCount yields int16_t; the hook widens it to int.
    JisyaHooks::GetMituCount = [] { return int(GetMituCount()); };
    // Saving a standard 見積書 form in the designer rebuilds the widths and flags the estimates.
    PrnFormHooks::ReMakeHaba = JisyaHooks::ReMakeHaba;
    PrnFormHooks::ReSetMitu = JisyaHooks::ReSetMitu;
}
