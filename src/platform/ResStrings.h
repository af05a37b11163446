#pragma once
// The program's string table, compiled in from resources/strings.txt.
#include <QString>

// The text with that number; an empty text when the table has none.
QString LoadResString(int id);
// True when the table has an entry with that number.
bool HasResString(int id);
// Registers the compiled-in resources (string table, pictures, seed files); call before
// reading any ":/" path. Idempotent.
void InitProgramResources();
