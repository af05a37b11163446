// Throughput of the CP932 codec and of fixed-record reading, each beside a plain copy of the
// same bytes, which is the limit any reader can reach.
#include "platform/BinaryIO.h"
#include "platform/SjisCodec.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

// About 1 MB of the kind of text estimates and price lists hold: kanji, kana, full-width
// digits and signs, half-width kana and ASCII.
QString realisticText()
{
    const QString lines[] = {
        QStringLiteral("ＶＶＦケーブル　２．０ｍｍ－３Ｃ\t100\tｍ\t\\12,345\t①\r\n"),
        QStringLiteral("合成樹脂製可とう電線管（ＰＦ管）２２ｍｍ　露出配管\t35.5\t本\r\n"),
        QStringLiteral("見積工房かなめまる 見積書ﾌｧｲﾙ ㈱山田電設 №123～456\r\n"),
        QStringLiteral("Panel board 3P 100A, type B-12 (outdoor)\t1\tset\t980000\r\n"),
        QStringLiteral("照明器具取付　ＬＥＤダウンライト　φ１００　電球色▲値引き\r\n"),
    };
    QString text;
    qsizetype bytes = 0;
    // Lines are appended in turn until their CP932 size reaches 1 MB, so the last line can carry
    // the total slightly past 1,048,576 bytes; the size is counted in encoded bytes, not in
    // QChars.
    for (int i = 0; bytes < 1024 * 1024; ++i) {
        const QString &line = lines[i % std::size(lines)];
        text += line;
        bytes += SjisCodec::byteLength(line);
    }
    return text;
}

const QString &sampleText()
{
    // Built once on first use and kept, so building the text stays out of every timed loop after
    // the first call.
    static const QString text = realisticText();
    return text;
}

const QByteArray &sampleBytes()
{
    // The encoding of the same text, so decoding and encoding work on equal content.
    static const QByteArray bytes = SjisCodec::encode(sampleText());
    return bytes;
}

void BM_Cp932Decode(benchmark::State &state)
{
    const QByteArray &bytes = sampleBytes();
    for (auto _ : state)
        benchmark::DoNotOptimize(SjisCodec::decode(bytes));
    // Throughput counts the CP932 input bytes of each pass.
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
}
BENCHMARK(BM_Cp932Decode);

void BM_Cp932Encode(benchmark::State &state)
{
    const QString &text = sampleText();
    for (auto _ : state)
        benchmark::DoNotOptimize(SjisCodec::encode(text));
    // Counted in encoded bytes rather than the text's UTF-16 size, so the rate compares directly
    // with decoding and the plain copy.
    state.SetBytesProcessed(int64_t(state.iterations()) * sampleBytes().size());
}
BENCHMARK(BM_Cp932Encode);

void BM_CopyLimitOfText(benchmark::State &state)
{
    const QByteArray &bytes = sampleBytes();
    // Allocated once before the loop; left uninitialized because each memcpy overwrites all of it.
    QByteArray copy(bytes.size(), Qt::Uninitialized);
    for (auto _ : state) {
        std::memcpy(copy.data(), bytes.constData(), size_t(bytes.size()));
        // Together with ClobberMemory this keeps the copy from being dropped as a store nobody
        // reads.
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
}
BENCHMARK(BM_CopyLimitOfText);

// 10,000 records as an estimate file holds them: a number, two fixed texts, an amount and a note.
constexpr int RecordCount = 10000;

QByteArray buildRecords()
{
    BinaryWriter writer;
    for (int i = 0; i < RecordCount; ++i) {
        // The modulus keeps the number within int16_t range.
        writer.writeInt16(int16_t(i % 30000));
        writer.writeFixedText(QStringLiteral("ＶＶＦケーブル%1").arg(i), 20);
        writer.writeFixedText(QStringLiteral("2.0mm-3C ﾌｧｲﾙ"), 30);
        writer.writeCurrency(Currency::fromRaw(int64_t(i) * 12345));
        // Every third record has a note and the rest an empty one, so the variable-length field
        // varies in size.
        writer.writeVarText(i % 3 == 0 ? QStringLiteral("備考あり") : QString());
    }
    return writer.data();
}

const QByteArray &sampleRecords()
{
    static const QByteArray bytes = buildRecords();
    return bytes;
}

void BM_ReadFixedRecords(benchmark::State &state)
{
    const QByteArray &bytes = sampleRecords();
    for (auto _ : state) {
        // A fresh reader each pass starts again at the first byte.
        BinaryReader reader(bytes);
        // Fields are read in the order and widths buildRecords writes them; a mismatch would shift
        // every field after it.
        for (int i = 0; i < RecordCount; ++i) {
            benchmark::DoNotOptimize(reader.readInt16());
            benchmark::DoNotOptimize(reader.readFixedText(20));
            benchmark::DoNotOptimize(reader.readFixedText(30));
            benchmark::DoNotOptimize(reader.readCurrency());
            benchmark::DoNotOptimize(reader.readVarText());
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
    state.SetItemsProcessed(int64_t(state.iterations()) * RecordCount);
}
BENCHMARK(BM_ReadFixedRecords);

void BM_WriteFixedRecords(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(buildRecords());
    // buildRecords always yields the same bytes, so the stored sample's size is each pass's output
    // size.
    state.SetBytesProcessed(int64_t(state.iterations()) * sampleRecords().size());
    state.SetItemsProcessed(int64_t(state.iterations()) * RecordCount);
}
BENCHMARK(BM_WriteFixedRecords);

void BM_CopyLimitOfRecords(benchmark::State &state)
{
    const QByteArray &bytes = sampleRecords();
    QByteArray copy(bytes.size(), Qt::Uninitialized);
    for (auto _ : state) {
        std::memcpy(copy.data(), bytes.constData(), size_t(bytes.size()));
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
}
BENCHMARK(BM_CopyLimitOfRecords);

} // namespace

BENCHMARK_MAIN();
