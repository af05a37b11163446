#pragma once
// The console report, followed by the real time of one benchmark as a multiple of another's, for
// each argument the two share: the figure to watch, as both depend alike on the machine's load.
// A program with several such pairs adds each one.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <map>
#include <string>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter {
public:
    // "<caption>: <ratio>", or "<caption>, <argument> rows: <ratio>" for benchmarks with one.
    RatioReporter(std::string numerator, std::string denominator, std::string caption)
        : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular)
    {
        addRatio(std::move(numerator), std::move(denominator), std::move(caption));
    }
    void addRatio(std::string numerator, std::string denominator, std::string caption)
    {
        m_ratios.push_back({std::move(numerator), std::move(denominator), std::move(caption), {}, {}});
    }
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            for (Ratio &ratio : m_ratios) {
                if (run.run_name.function_name == ratio.numeratorName)
                    ratio.numerator[run.run_name.args] = run.GetAdjustedRealTime();
                else if (run.run_name.function_name == ratio.denominatorName)
                    ratio.denominator[run.run_name.args] = run.GetAdjustedRealTime();
            }
        }
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        for (const Ratio &ratio : m_ratios)
            report(ratio);
    }

private:
    struct Ratio {
        std::string numeratorName;
        std::string denominatorName;
        std::string caption;
        std::map<std::string, double> numerator;
        std::map<std::string, double> denominator;
    };

    void report(const Ratio &ratio)
    {
        for (const auto &[argument, time] : ratio.numerator) {
            const auto below = ratio.denominator.find(argument);
            if (time <= 0 || below == ratio.denominator.end() || below->second <= 0)
                continue;
            GetOutputStream() << ratio.caption << (argument.empty() ? "" : ", " + argument + " rows") << ": "
                              << time / below->second << "\n";
        }
    }

    std::vector<Ratio> m_ratios;
};
