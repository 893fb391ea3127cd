// Throughput and heap allocations of the date parser on the per-value paths of a conversion.
#include "engine/UMysqlDateFormatParser.h"
#include "engine/UPostgresDateFormatParser.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

namespace {
// Counts every call of the replaced global operator new, across all threads; Measure reads it
// before and after its loop.
std::atomic<long long> g_allocations{0};
}

void* operator new(std::size_t size)
{
    ++g_allocations;
    // A zero-byte request asks malloc for 1 byte, so a successful call never returns null and only
    // a real failure throws bad_alloc.
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
// Both forms release memory from the malloc above, keeping allocation and release paired.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

constexpr int kRows = 1000000;

// Calls perValue kRows times. Nanoseconds per value are elapsed time divided by 1,000,000, and
// allocations per value are the counter's growth divided by the same, so 2,000,000 new calls print
// 2.00. The results are summed into sink and printed so every call's result is used.
template <class F>
void Measure(const char* name, F&& perValue)
{
    const long long allocationsBefore = g_allocations.load();
    const auto start = std::chrono::steady_clock::now();
    std::size_t sink = 0;
    for (int i = 0; i < kRows; ++i)
        sink += perValue(i);
    const auto elapsed = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    std::printf("%-52s %8.1f ns/value  %5.2f allocations/value  (%zu)\n", name, elapsed / kRows,
                static_cast<double>(g_allocations.load() - allocationsBefore) / kRows, sink);
}

}  // namespace

int main()
{
    using namespace corvantis;
    std::vector<std::string> timestamps;
    timestamps.reserve(1000);
    for (int i = 0; i < 1000; ++i) {
        char buffer[64];
        // For i = 1 this gives "2001-02-02 01:01:07.000997", and the varying fields make the 1,000
        // strings differ from one another.
        std::snprintf(buffer, sizeof buffer, "20%02d-%02d-%02d %02d:%02d:%02d.%06d", i % 100, i % 12 + 1, i % 28 + 1,
                      i % 24, i % 60, (i * 7) % 60, i * 997 % 1000000);
        timestamps.emplace_back(buffer);
    }
    TMysqlDateFormatParser mysql;
    TPostgresDateFormatParser postgres;
    // The display form is detected once from a single sample, timestamps[1], column 0, and reused
    // by the stored-form runs.
    const std::string mysqlForm = mysql.DetectFromSample({{timestamps[1]}}, 0);
    const std::string postgresForm = postgres.DetectFromSample({{timestamps[1]}}, 0);
    mysql.FormatValue(timestamps[0], mysqlForm);   // warm up the prepared tables
    postgres.FormatValue(timestamps[0], postgresForm);

    Measure("MySQL FormatValue, stored display form", [&](int i) {
        return mysql.FormatValue(timestamps[static_cast<std::size_t>(i % 1000)], mysqlForm).size();
    });
    Measure("PostgreSQL FormatValue, stored display form", [&](int i) {
        return postgres.FormatValue(timestamps[static_cast<std::size_t>(i % 1000)], postgresForm).size();
    });
    // Passes the literal "detect per record" as the form, to time that path against the stored
    // form.
    Measure("MySQL FormatValue, detect per record", [&](int i) {
        return mysql.FormatValue(timestamps[static_cast<std::size_t>(i % 1000)], "detect per record").size();
    });
    Measure("ParseValue (bulk loader), stored display form", [&](int i) {
        // The microsecond field stands in for a size so that the parsed result feeds sink.
        return static_cast<std::size_t>(
            mysql.ParseValue(timestamps[static_cast<std::size_t>(i % 1000)], mysqlForm).microsecond);
    });
    Measure("DetectFormatOfValue", [&](int i) {
        return mysql.DetectFormatOfValue(timestamps[static_cast<std::size_t>(i % 1000)]).size();
    });
    return 0;
}
