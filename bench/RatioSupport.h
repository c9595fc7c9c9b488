#pragma once
// For benchmarks that report one case's time as a multiple of another's from
// the same run: a console reporter that keeps each case's median (or single
// run) of processor time, and a main body that runs the cases with random
// interleaving over repeated runs unless the command line says otherwise,
// so that a loaded machine slows them alike.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

class MedianReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // "Name", or "Name/argument" for a case with an argument.
            std::string name = run.run_name.function_name;
            if (!run.run_name.args.empty()) name += "/" + run.run_name.args;
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                m_medians[name] = run.GetAdjustedCPUTime();
            } else if (run.run_type == Run::RT_Iteration && !m_medians.count(name)) {
                m_single[name] = run.GetAdjustedCPUTime();
            }
        }
    }

    // Processor time (in the case's unit) of the case: its median over the
    // repetitions, else its one run; 0 when it did not run. Processor time,
    // as on a shared machine the wall time also holds other programs' time.
    double TimeOf(const std::string& name) const {
        const auto median = m_medians.find(name);
        if (median != m_medians.end()) return median->second;
        const auto single = m_single.find(name);
        return single != m_single.end() ? single->second : 0.0;
    }

private:
    std::map<std::string, double> m_medians;
    std::map<std::string, double> m_single;
};

// The benchmark program's main: interleaved runs and 12 repetitions unless
// the command line sets them, reported through reporter.
inline int RunInterleaved(int argc, char** argv, benchmark::BenchmarkReporter& reporter) {
    std::vector<char*> arguments(argv, argv + argc);
    auto given = [&](const char* flag) {
        return std::any_of(arguments.begin(), arguments.end(),
                           [flag](const char* a) { return std::strncmp(a, flag, std::strlen(flag)) == 0; });
    };
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    static char repetitions[] = "--benchmark_repetitions=12";
    if (!given("--benchmark_enable_random_interleaving")) arguments.push_back(interleave);
    if (!given("--benchmark_repetitions")) arguments.push_back(repetitions);
    int count = static_cast<int>(arguments.size());
    arguments.push_back(nullptr);
    benchmark::Initialize(&count, arguments.data());
    if (benchmark::ReportUnrecognizedArguments(count, arguments.data())) return 1;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
