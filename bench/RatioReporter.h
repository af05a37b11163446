#pragma once
// The console report, followed by the real time of one benchmark as a multiple of another's, for
// each argument the two share: the figure to watch, as both depend alike on the machine's load.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <map>
#include <string>

class RatioReporter : public benchmark::ConsoleReporter {
public:
    // "<caption>: <ratio>", or "<caption>, <argument> rows: <ratio>" for benchmarks with one.
    RatioReporter(std::string numerator, std::string denominator, std::string caption)
        : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular), m_numeratorName(std::move(numerator)),
          m_denominatorName(std::move(denominator)), m_caption(std::move(caption))
    {
    }
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (run.run_name.function_name == m_numeratorName)
                m_numerator[run.run_name.args] = run.GetAdjustedRealTime();
            else if (run.run_name.function_name == m_denominatorName)
                m_denominator[run.run_name.args] = run.GetAdjustedRealTime();
        }
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        for (const auto &[argument, time] : m_numerator) {
            const auto below = m_denominator.find(argument);
            if (time <= 0 || below == m_denominator.end() || below->second <= 0)
                continue;
            GetOutputStream() << m_caption << (argument.empty() ? "" : ", " + argument + " rows") << ": "
                              << time / below->second << "\n";
        }
    }

private:
    std::string m_numeratorName;
    std::string m_denominatorName;
    std::string m_caption;
    std::map<std::string, double> m_numerator;
    std::map<std::string, double> m_denominator;
};
