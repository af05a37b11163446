/*
 * Defines a macro that expands to a complete main() for Google Benchmark programs that need Qt.
 */
#pragma once
// main() of a benchmark program that needs a QApplication (fonts, printing, pictures).
#include <QApplication>
#include <benchmark/benchmark.h>

// The offscreen platform must be set before QApplication is constructed, because Qt chooses its
// platform then. The program returns 0 whatever the benchmarks report.
#define TAMARO_QT_BENCHMARK_MAIN()                                                                                     \
    int main(int argc, char **argv)                                                                                    \
    {                                                                                                                  \
        qputenv("QT_QPA_PLATFORM", "offscreen");                                                                       \
        QApplication app(argc, argv);                                                                                  \
        benchmark::Initialize(&argc, argv);                                                                            \
        benchmark::RunSpecifiedBenchmarks();                                                                           \
        benchmark::Shutdown();                                                                                         \
        return 0;                                                                                                      \
    }
