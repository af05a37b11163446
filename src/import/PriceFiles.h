#pragma once
// The publishers' fixed-length price files: 経済調査会 名称付き単価 (kind 0) and 施工単価
// (kind 1), 建設物価調査会 漢字名称付き (kind 2) and its 分類名称マスタ, which names the
// folders of kind 2 one level at a time. Positions count characters of the decoded line.
#include "import/ImportRecords.h"

// Parsers: each record of a file's bytes handed to the sink as soon as its line is read (format
// errors thrown as run-time errors; a sink answering false stops the parsing). The two
// 経済調査会 parsers take a new batch number for the file, so each import makes its own
// level-1 folder.
void ParseKeizaiTanka(QByteArrayView bytes, const RecordSink<ImportItemRecord> &sink);
void ParseKeizaiSekou(QByteArrayView bytes, const RecordSink<ImportItemRecord> &sink);
void ParseBukkaTanka(QByteArrayView bytes, const RecordSink<ImportItemRecord> &sink);
void ParseBukkaBunrui(QByteArrayView bytes, int16_t level, const RecordSink<ImportFolderName> &sink);

// The readers: 0 when the whole file was filed, -1 after the reader's message.
int16_t AddKeizaiTanka(const QString &path);
int16_t AddKeizaiSekou(const QString &path);
int16_t AddBukkaTanka(const QString &path);
// level 1 大分類, 2 中分類, 3 小分類.
int16_t AddBukkaBunrui(const QString &path, int16_t level);

// The level name "大", "中" or "小" of level 1-3.
QString ImportLevelName(int16_t level);
