/*
 * Picks the calculator's target letter from the window's state. With no estimate open only the
 * pane grid counts, and an estimate's own grid comes before the pane.
 */
#include "estimate/window/MituCalcTarget.h"

QString CalcTarget(const CalcTargetInputs &in)
{
    if (in.mituCount < 1)
        return in.paneGridCurrent ? QStringLiteral("B") : QString();
    if (in.activeIsEstimate) {
        if (in.mituGridCurrent)
            return QStringLiteral("D");
        return in.paneGridCurrent ? QStringLiteral("B") : QStringLiteral("A");
    }
    if (in.activeIsPrnForm)
        return in.paneGridCurrent ? QStringLiteral("B") : QStringLiteral("A");
    return QString();
}
