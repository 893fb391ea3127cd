// The counters of one item's run, and the events the outputers listen to.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace corvantis {

class TConvertStatus {
public:
    using TEvent = std::function<void()>;
    TEvent OnStart, OnEnd, OnError, OnMessage, OnProgress;
    // Something the run's log should tell that is neither an error nor why the run stopped: where
    // the rejected rows go, a connection that was lost and restored.
    TEvent OnNotice;

    std::int64_t Total = 0;        // the reader's row count; -1 when unknown
    std::int64_t Converted = 0;    // rows that reached the destination
    std::int64_t ErrorCount = 0;
    std::int64_t Skipped = 0;      // rows the destination skipped as duplicates of an existing key
    double StartTime = 0;          // milliseconds of a steady clock
    double EndTime = 0;
    std::string Message;           // why the run stopped early
    std::string ErrorText;         // the last error
    std::string NoticeText;        // the last notice
    std::string SourceText;
    std::string TargetText;

    void Start();
    void End();
    std::int64_t Elapsed() const;  // milliseconds since Start
    // A run that converted another number of rows than counted, without errors, takes the converted count.
    void Update();
    void RaiseError() { Raise(OnError); }
    void RaiseMessage() { Raise(OnMessage); }
    void RaiseProgress() { Raise(OnProgress); }
    void RaiseNotice(const std::string& text)
    {
        NoticeText = text;
        Raise(OnNotice);
    }

    static double TickCount();

private:
    static void Raise(const TEvent& event)
    {
        if (event)
            event();
    }
};

}  // namespace corvantis
