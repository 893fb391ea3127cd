/*
 * Keeps the counters and texts of one item's run and raises the event callbacks the outputers
 * attach, skipping any that are unset. Start resets the counters, stamps the start time from a
 * steady clock and raises OnStart.
 */
#include "engine/UConvertStatus.h"

#include <chrono>

namespace corvantis {

double TConvertStatus::TickCount()
{
    using namespace std::chrono;
    return static_cast<double>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void TConvertStatus::Start()
{
    Converted = 0;
    ErrorCount = 0;
    Skipped = 0;
    Message.clear();
    ErrorText.clear();
    // The counters are reset before OnStart fires, so handlers see zeros; Total and NoticeText are
    // kept.
    StartTime = TickCount();
    Raise(OnStart);
}

void TConvertStatus::End()
{
    EndTime = TickCount();
    Raise(OnEnd);
}

std::int64_t TConvertStatus::Elapsed() const { return static_cast<std::int64_t>(TickCount() - StartTime); }

void TConvertStatus::Update()
{
    // With no errors, a mismatch makes Total the converted count: Total -1 and Converted 500 give
    // 500.
    if (Converted != Total && ErrorCount == 0)
        Total = Converted;
}

}  // namespace corvantis
