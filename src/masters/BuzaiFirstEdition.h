#pragma once
// Material files of the program's first edition (".qvb") are never opened in place: the
// master named in the settings is copied to a new ".barx" file beside it, and the copy becomes
// the master once it has opened.
#include <QString>
#include <cstdint>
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

enum class FirstEditionResult : uint8_t { Converted, Failed };

// Converts the first-edition master named by Kankyo.BuzaiPath: tells the user the new name,
// copies the file (the old one stays) and opens the copy into BuzaiDB. Only then does the
// copy's name go into BuzaiPath and the settings file, so a copy that cannot be opened never
// becomes the master: it is removed again and BuzaiPath keeps the old name. A failure is
// reported once through the flow; Failed means BuzaiDB is closed.
FirstEditionResult ConvertFirstEdition(ErrorFlow &flow);
