#pragma once
// How the hand-over commands of the estimate window set up their file dialogs and which
// estimates they act on, apart from the window.
#include <QString>
#include <cstdint>

class CommonDialog;

inline const QString UkewatasiFilter = QStringLiteral("見積受渡しデータ (*.ukw)|*.ukw");
inline const QString UkewatasiOpenTitle = QStringLiteral("受渡しファイル追加");

// The name the hand-over save proposes: the document's caption without its extension, ".ukw".
QString UkewatasiFileName(const QString &caption);

// The save dialog of 受渡しﾃﾞｰﾀ保存 for the document of that caption: in MituPath, the proposed
// name, cancel reported as an error. The overwrite question is the caller's.
void PrepareUkewatasiSaveDialog(CommonDialog &dialog, const QString &caption);
// The open dialog of 受渡しﾃﾞｰﾀ読込み: in MituPath, no proposed name, the file must exist.
void PrepareUkewatasiOpenDialog(CommonDialog &dialog);

// True when the slot holds an estimate showing one of its sheets: only then is there a sheet
// to write a hand-over file of, or to insert one into (the cover page has none).
bool UkewatasiSheetShown(int16_t slot);
