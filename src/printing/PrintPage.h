#pragma once
// One page of a document: the text objects, pictures and lines of a print form, then its
// detail tables.
#include "printing/PrintEngine.h"

#include <cstdint>

class Recordset;

// Draws page Page of sheet Syukei with print form HyousiKbn (0 first-page form, 1 detail
// form); OutPage is the printed page number the placeholders show. Nothing is drawn when the
// forms failed to load (errflg -1) or the form is free. Returns the result of the last detail
// block drawn (-1 when the material list ended on this page), else 0.
int16_t PrintPage(PrintEngine &engine, int HyousiKbn, int Syukei, int Page, int OutPage, int MakePrnFlg, int errflg,
                  Recordset &WkSet);

// The single elements of a page, in the print form's twips.
void PrintMojiYouso(PrintEngine &engine, int HyousiKbn, int No, int OutPage, int MakePrnFlg);
void PrintLineYouso(PrintEngine &engine, int HyousiKbn, int No);
void PrintBmpYouso(PrintEngine &engine, int HyousiKbn, int No);
