#pragma once
// The comma-separated 電気 price data of 全日出版社 (kind 4, its own writer) and the
// tab-separated product data of 松下電工 (kind 6, filed under the folder the window shows).
#include "import/ImportRecords.h"

void ParseDenki(QByteArrayView bytes, const RecordSink<DenkiLine> &sink);
void ParseMatusita(QByteArrayView bytes, const RecordSink<ImportItemRecord> &sink);

// 0 when the whole file was filed, -1 after the reader's message.
int16_t AddDenki(const QString &path);
// parent: the AutoNo of the folder that receives the products (0 at the top level).
int16_t AddMatusita(const QString &path, double parent);
