#pragma once
// The parts list that the CAD product ロックデザイン exports (".csv"/".prn"), turned into a new
// estimate: the user picks a template folder (FolderNo 7) of the material master, every part is
// registered in the master (kind 5, "F " keys), and the template's rows, through their call
// codes, decide which estimate rows the parts become.
//
// The run is one unit: the parts it registered are kept only when the estimate was built.
#include "platform/Currency.h"

#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <vector>

// A part of the list: its code zero-padded (or cut) to 8 characters, its name and quantity,
// and the read position after its line.
struct RookPart {
    QString code;
    QString name;
    Currency quantity;
    qint64 position = 0;
};

// The parts of a list in file order: the first line is a caption (when the file is not empty),
// blank lines are skipped. Throws 6 for a quantity too large for Currency.
std::vector<RookPart> ParseRookCsv(QByteArrayView bytes);

// The estimate rows of the template rows under templateNo (the chosen folder's AutoNo) and the
// parts, then 100 blank rows, into the open working database of the slot (sheet 0, the slot's
// page layout). The parts' items must be registered already.
void BuildRookEstimate(int16_t slot, double templateNo, const std::vector<RookPart> &parts);

namespace RookCsvResult {
inline constexpr int16_t Built = 0;
inline constexpr int16_t Failed = -3;      // reported; nothing of the run kept
inline constexpr int16_t Cancelled = -5;   // no template chosen; nothing changed
}

// Builds the estimate of the slot (taken for this file by the caller) from the parts list.
int16_t LoadRookCsv(const QString &path, int16_t slot);

// The message a damaged parts list gets.
QString RookCsvFormatMessage();
