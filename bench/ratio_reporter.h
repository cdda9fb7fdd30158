// The console reporter of a benchmark program that prints ratios once every benchmark has run:
// it keeps each benchmark's time per iteration and each counter (the ratios measured in pairs),
// from the single run, or from the median where there are repetitions.
#pragma once

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        // With repetitions the median, reported after the single runs, is the one kept.
        for (const Run& run : runs) {
            const bool single = run.run_type == Run::RT_Iteration;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (single || median) {
                times[run.run_name.function_name] = run.GetAdjustedRealTime();
                for (const auto& [name, counter] : run.counters) {
                    ratios[name] = counter.value;
                }
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // The ratio a counter holds, against its goal, when that benchmark ran.
    void PrintPaired(const char* what, const char* counter, double goal) const {
        const auto ratio = ratios.find(counter);
        if (ratio != ratios.end()) {
            std::printf("%s, measured in pairs: %s = %.3f (goal <= %g)\n", what, counter,
                        ratio->second, goal);
        }
    }

    std::map<std::string, double> times;
    std::map<std::string, double> ratios;
};
