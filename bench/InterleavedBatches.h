#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <vector>

namespace PelmoraBench {

struct PairedTimes {
    double baseline; // microseconds per call
    double measured;
};

// Each batch's microseconds per call, in the order the batches ran.
struct BatchSeries {
    std::vector<double> baseline;
    std::vector<double> measured;
};

template <typename Work> double batchMicroseconds(Work& work, int calls) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < calls; ++i) {
        work();
    }
    const std::chrono::duration<double, std::micro> elapsed = std::chrono::steady_clock::now() - start;
    return elapsed.count() / calls;
}

// Batches of the two take turns, so that a slow spell of the machine weighs on both alike.
template <typename Baseline, typename Measured>
BatchSeries interleavedBatches(Baseline baseline, Measured measured, int rounds, int calls) {
    BatchSeries series;
    for (int round = 0; round < rounds; ++round) {
        series.baseline.push_back(batchMicroseconds(baseline, calls));
        series.measured.push_back(batchMicroseconds(measured, calls));
    }
    return series;
}

inline double lowest(const std::vector<double>& times) {
    return times.empty() ? 0 : *std::min_element(times.begin(), times.end());
}

inline double middle(std::vector<double> times) {
    if (times.empty()) {
        return 0;
    }
    const auto half = times.begin() + static_cast<std::ptrdiff_t>(times.size() / 2);
    std::nth_element(times.begin(), half, times.end());
    return *half;
}

// The median of the rounds' ratios measured/baseline: each round's two batches ran side by side,
// so a slow spell of the machine that spans a round cancels out of its ratio.
inline double medianRoundRatio(const BatchSeries& series) {
    std::vector<double> ratios;
    for (std::size_t i = 0; i < series.baseline.size() && i < series.measured.size(); ++i) {
        ratios.push_back(series.measured[i] / series.baseline[i]);
    }
    return middle(ratios);
}

// The best batch of each stands for it.
template <typename Baseline, typename Measured>
PairedTimes bestOfInterleavedBatches(Baseline baseline, Measured measured, int rounds, int calls) {
    const BatchSeries series = interleavedBatches(baseline, measured, rounds, calls);
    return PairedTimes{lowest(series.baseline), lowest(series.measured)};
}

} // namespace PelmoraBench
