#pragma once
// Material files of the program's first edition (".qvb") are never opened in place: the file
// is copied to a new ".barx" file beside it, and the copy becomes the master once it has
// opened and its rows have been read.
#include <QString>
#include <functional>

class ErrorFlow;

// True when the file name's extension is "qvb", in any letter case.
bool IsFirstEditionMaster(const QString &path);
// The name of the copy: the path with its file name's extension replaced by ".barx"; while a
// file of that name exists, 1, 2, … goes before ".barx".
QString FirstEditionCopyName(const QString &path,
                             const std::function<bool(const QString &)> &exists = {});
// The notice shown before the copy is made.
QString FirstEditionNotice(const QString &copyName);

// Converts the first-edition master at path: tells the user the new name, copies the file
// (the old one stays) and opens the copy into BuzaiDB. The copy's path, or an empty text when
// it could not be made or opened: then it is removed again and BuzaiDB is closed, and the
// failure has been reported once through the flow. The copy becomes the master in use (in
// BuzaiPath and the settings file) only once its rows have been read, which is the opener's
// part; an opener that refuses it after all removes it.
QString ConvertFirstEdition(ErrorFlow &flow, const QString &path);
