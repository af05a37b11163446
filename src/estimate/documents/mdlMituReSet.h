#pragma once
// The open estimates after a settings change.
#include <cstdint>

// Flags every open estimate for a refill of its cover page and, when ColFlg is true (-1), for
// a rebuild of its grid columns; the active estimate document is refreshed at once through
// the estimate window's hooks (its cover, or on a sheet the recalculation unless it is done on
// request, the columns and the sheet's page-position column). The other estimates refresh
// themselves when next shown. Errors reach the caller.
void ReSetMitu(int16_t ColFlg);
