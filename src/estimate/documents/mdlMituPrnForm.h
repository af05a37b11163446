#pragma once
// What the print forms take from the estimate documents: the slots of print forms opened or
// created from the estimate window, and the cover values of the estimate being printed.
#include "estimate/documents/MituSlot.h"

#include "printform/mdlPMoji.h"

#include <QString>
#include <cstdint>

// Takes a print-form slot for folder + fileName, or -1 when that file is open in another slot
// (compared as canonical absolute paths). An empty fileName becomes "印刷書式<n>.qvp" and the
// slot gets the defaults of a new print form.
int16_t NewPrnFormSlot(const QString &folder, QString &fileName);
// The placeholder values of an estimate slot.
PMojiMitu PMojiMituOf(const MituSlot &slot);
// Connects the print forms to the documents: the placeholders read the active estimate
// (ActiveMituNo), and untitled print forms take their slot through NewPrnFormSlot.
void InstallPrnFormHooks();
