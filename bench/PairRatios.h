#pragma once
// A reporter that prints, after the runs, the time of each benchmark against the peer it is
// paired with (names match whole, or up to a "/" argument).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace bench_support {

class PairRatioReporter : public benchmark::ConsoleReporter {
public:
    explicit PairRatioReporter(std::vector<std::pair<std::string, std::string>> pairs) : pairs_(std::move(pairs)) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration) times_[r.benchmark_name()] = r.GetAdjustedRealTime();
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("\n%-26s %-26s %11s %11s %12s\n", "grabbo", "peer", "grabbo", "peer", "grabbo/peer");
        for (const auto& [a, b] : pairs_) {
            const double ta = find(a), tb = find(b);
            if (ta > 0 && tb > 0) std::printf("%-26s %-26s %11.3f %11.3f %12.3f\n", a.c_str(), b.c_str(), ta, tb, ta / tb);
        }
    }
    // The time of a benchmark in its unit, or -1 when it did not run.
    double find(const std::string& prefix) const
    {
        for (const auto& [name, t] : times_)
            if (name.rfind(prefix, 0) == 0 && (name.size() == prefix.size() || name[prefix.size()] == '/')) return t;
        return -1;
    }

private:
    std::vector<std::pair<std::string, std::string>> pairs_;
    std::map<std::string, double> times_;
};

} // namespace bench_support
