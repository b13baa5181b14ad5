// The one way the measuring benchmarks time a call: the median of its runs on this
// thread, in milliseconds.
#pragma once

#include <algorithm>
#include <chrono>
#include <vector>

// The median of `times` (seconds, reordered) in milliseconds.
inline double median_ms(std::vector<double> &times)
{
    std::sort(times.begin(), times.end());
    return 1e3 * times[times.size() / 2];
}

template <typename Call> double median_time_ms(int runs, Call call)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        call();
        times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return median_ms(times);
}
