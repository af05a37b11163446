#pragma once
// The console report, followed by the real time of one benchmark as a multiple of another's, for
// each argument the two share: the figure to watch, as both depend alike on the machine's load.
// A program with several such pairs adds each one. A limit measured in several set-ups (one
// benchmark with several arguments) may instead be its fastest: for each statistic, the least of
// its arguments' times, whichever argument that is.
//
// With repetitions the ratio is that of the two medians: a mean or a single repetition is pulled
// by whichever run another program's build happened to slow down. Without repetitions it is that
// of the one run each (its mean over the run's iterations). The CPU times' ratio follows, as the
// real times of a loaded machine include waiting for a processor. RatioArguments gives every such
// program its repetitions.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

// The command line of a program that reports ratios, for benchmark::Initialize: five repetitions
// of every benchmark, each repetition taking its turn among those of the others, unless the
// command line asks otherwise. One run on a shared machine says more about the other programs
// than about the code, and taking turns lets a change of load weigh on both sides of a ratio.
class RatioArguments {
public:
    RatioArguments(int argc, char **argv) : m_values(argv, argv + argc)
    {
        // After the program's name, so that the command line's own flags, read later, win.
        m_values.insert(m_values.begin() + (argc > 0 ? 1 : 0), {m_repetitions, m_interleaved});
        m_count = int(m_values.size());
        m_values.push_back(nullptr);
    }
    RatioArguments(const RatioArguments &) = delete;
    RatioArguments &operator=(const RatioArguments &) = delete;

    int *count() { return &m_count; }
    char **values() { return m_values.data(); }

private:
    char m_repetitions[26] = "--benchmark_repetitions=5";
    char m_interleaved[44] = "--benchmark_enable_random_interleaving=true";
    std::vector<char *> m_values;
    int m_count = 0;
};

class RatioReporter : public benchmark::ConsoleReporter {
public:
    // "<caption>: <ratio>", or for benchmarks with an argument "<caption>, <argument> rows: <ratio>"
    // (or with the words given around the argument).
    RatioReporter(std::string numerator, std::string denominator, std::string caption, std::string beforeArgument = "",
                  std::string afterArgument = " rows")
        : RatioReporter()
    {
        addRatio(std::move(numerator), std::move(denominator), std::move(caption), std::move(beforeArgument),
                 std::move(afterArgument));
    }
    // With the ratios added afterwards.
    RatioReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}
    void addRatio(std::string numerator, std::string denominator, std::string caption, std::string beforeArgument = "",
                  std::string afterArgument = " rows")
    {
        m_ratios.push_back({std::move(numerator), std::move(denominator), std::move(caption), std::move(beforeArgument),
                            std::move(afterArgument), {}, {}, false});
    }
    // Each argument of `numerator` against the fastest of `denominator`'s arguments.
    void addRatioToFastest(std::string numerator, std::string denominator, std::string caption,
                           std::string beforeArgument = "", std::string afterArgument = " rows")
    {
        addRatio(std::move(numerator), std::move(denominator), std::move(caption), std::move(beforeArgument),
                 std::move(afterArgument));
        m_ratios.back().toFastest = true;
    }
    // Also, for each argument of `name`, its time per unit of the argument (per row) as a
    // multiple of that at the argument `reference`: how the cost scales with the size.
    void addScaling(std::string name, std::string reference, std::string caption, std::string afterArgument = " rows")
    {
        m_scalings.push_back({std::move(name), std::move(reference), std::move(caption), std::move(afterArgument), {}});
    }
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (run.error_occurred)
                continue;
            const bool repeated = run.repetitions > 1;
            const bool wanted = run.run_type == Run::RT_Aggregate ? repeated && run.aggregate_name == "median"
                                                                  : !repeated;
            if (!wanted)
                continue;
            const double toSeconds = 1.0 / benchmark::GetTimeUnitMultiplier(run.time_unit);
            const Times times{run.GetAdjustedRealTime() * toSeconds, run.GetAdjustedCPUTime() * toSeconds,
                              repeated ? run.repetitions : 1};
            for (Ratio &ratio : m_ratios) {
                if (run.run_name.function_name == ratio.numeratorName)
                    ratio.numerator[run.run_name.args] = times;
                else if (run.run_name.function_name == ratio.denominatorName)
                    ratio.denominator[run.run_name.args] = times;
            }
            for (Scaling &scaling : m_scalings)
                if (run.run_name.function_name == scaling.name)
                    scaling.times[run.run_name.args] = times;
        }
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        for (const Ratio &ratio : m_ratios)
            report(ratio);
        for (const Scaling &scaling : m_scalings)
            report(scaling);
    }

private:
    struct Times {
        double real = 0;
        double cpu = 0;
        int64_t repetitions = 1;
    };
    struct Ratio {
        std::string numeratorName;
        std::string denominatorName;
        std::string caption;
        std::string beforeArgument;
        std::string afterArgument;
        std::map<std::string, Times> numerator;
        std::map<std::string, Times> denominator;
        bool toFastest;
    };

    struct Scaling {
        std::string name;
        std::string reference;
        std::string caption;
        std::string afterArgument;
        std::map<std::string, Times> times;
    };

    void report(const Scaling &scaling)
    {
        const auto reference = scaling.times.find(scaling.reference);
        const double referenceUnits = std::atof(scaling.reference.c_str());
        if (reference == scaling.times.end() || reference->second.real <= 0 || referenceUnits <= 0)
            return;
        const Times &per = reference->second;
        for (const auto &[argument, time] : scaling.times) {
            const double units = std::atof(argument.c_str());
            if (units <= 0 || argument == scaling.reference)
                continue;
            char figures[96];
            std::snprintf(figures, sizeof figures, "%.3g (CPU time: %.3g)",
                          (time.real / units) / (per.real / referenceUnits),
                          per.cpu > 0 ? (time.cpu / units) / (per.cpu / referenceUnits) : 0.0);
            const int64_t repetitions = std::min(time.repetitions, per.repetitions);
            GetOutputStream() << scaling.caption << ", " << argument << scaling.afterArgument << ": " << figures
                              << basis(repetitions) << "\n";
        }
    }

    static std::string basis(int64_t repetitions)
    {
        return repetitions > 1 ? " [medians of " + std::to_string(repetitions) + " repetitions]" : std::string();
    }

    // The least real and the least CPU time among the times, and the arguments they belong to.
    static std::pair<Times, std::string> fastest(const std::map<std::string, Times> &times)
    {
        Times best;
        std::string real, cpu;
        for (const auto &[argument, time] : times) {
            if (time.real <= 0)
                continue;
            best.repetitions = real.empty() ? time.repetitions : std::min(best.repetitions, time.repetitions);
            if (real.empty() || time.real < best.real)
                best.real = time.real, real = argument;
            if (cpu.empty() || time.cpu < best.cpu)
                best.cpu = time.cpu, cpu = argument;
        }
        return {best, real.empty() ? std::string() : " [limit: " + real + ", CPU: " + cpu + "]"};
    }

    void report(const Ratio &ratio)
    {
        const auto [best, limit] = ratio.toFastest ? fastest(ratio.denominator) : std::pair<Times, std::string>();
        for (const auto &[argument, time] : ratio.numerator) {
            const auto found = ratio.denominator.find(argument);
            const Times *below = ratio.toFastest ? &best : found == ratio.denominator.end() ? nullptr : &found->second;
            if (time.real <= 0 || !below || below->real <= 0)
                continue;
            char figures[96];
            std::snprintf(figures, sizeof figures, "%.3g (CPU time: %.3g)", time.real / below->real,
                          below->cpu > 0 ? time.cpu / below->cpu : 0.0);
            const int64_t repetitions = std::min(time.repetitions, below->repetitions);
            GetOutputStream() << ratio.caption << (argument.empty() ? "" : ", " + ratio.beforeArgument + argument + ratio.afterArgument) << ": "
                              << figures << basis(repetitions) << limit << "\n";
        }
    }

    std::vector<Ratio> m_ratios;
    std::vector<Scaling> m_scalings;
};
