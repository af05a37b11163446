#pragma once
// The large estimate the estimate benchmarks share: one detail sheet of plain material rows
// with a 中科目 heading every 20 rows, written by the documents' own writer into a temporary
// folder once a program and row count. Also the headless round trip (file → working database
// → file) that the window's figures are set against.
#include "estimate/documents/mdlMitu.h"
#include "estimate/documents/mdlMituFile.h"
#include "platform/BinaryIO.h"

#include <QMap>
#include <QTemporaryDir>

namespace MituBench {

inline QTemporaryDir &scratch()
{
    static QTemporaryDir dir;
    return dir;
}

inline QString largeEstimateRowName(int n)
{
    return QStringLiteral("硬質塩化ビニル管 %1").arg(n);
}

inline MituFileData largeEstimate(int rows)
{
    MituFileData file;
    file.head.FileMark = MituFileMark;
    file.head.SheetFlg = {-1, 0, 0, 0};
    file.head.Atena = QStringLiteral("山田工務店");
    for (int n = 1; n <= rows; ++n) {
        MituFileRow row;
        row.Cnt = {n, 0, 0, 0};
        row.Kubun = n % 20 == 1 ? KubunCode::Tyuu : KubunCode::Buzai;
        row.Name = largeEstimateRowName(n);
        row.Kikaku = QStringLiteral("VP 50A");
        row.Tani = QStringLiteral("m");
        row.Kazu = Currency::fromRaw(int64_t(n) * 125);
        row.Genka = Currency(800);
        row.Tanka = Currency(1000);
        row.Kingaku = Currency(1000) * row.Kazu;
        row.RituKubun = {-1, 0, 0, 0, 0};
        file.rows.push_back(row);
    }
    return file;
}

// The path of the estimate of that many rows, written on the first call.
inline const QString &estimatePath(int rows)
{
    static QMap<int, QString> written;
    if (!written.contains(rows)) {
        const QString path = scratch().filePath(QStringLiteral("large-%1.qvk").arg(rows));
        writeWholeFile(path, MituFileBytes(largeEstimate(rows)));
        written.insert(rows, path);
    }
    return written[rows];
}

// A free slot for a headless read, its working database in the scratch folder.
inline int16_t takeSlot()
{
    QString name = QStringLiteral("large.qvk");
    return NewMituSlot(scratch().path() + QStringLiteral("/"), name);
}

// Reads source into a working database and writes it to target; false when either failed.
inline bool headlessRoundTrip(const QString &source, const QString &target)
{
    const int16_t slot = takeSlot();
    const bool done = LoadMituFile(source, slot) == MituFileResult::Read && SaveMituFile(target, slot);
    FreeMituSlot(slot, true);
    return done;
}

} // namespace MituBench
