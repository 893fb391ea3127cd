// The run in the window: the progress display's steps and texts, the per-item results, and a run on
// its worker thread that reaches the controls a few times a second while the window goes on
// processing events and Stop ends it at once.
#include "engine/UConvertStatus.h"
#include "ui/UUiTests.h"
#include "wizard/UBatchOutputers.h"
#include "wizard/UConvertRunner.h"
#include "wizard/UProgressConvertOutputer.h"
#include "wizard/URunEventQueue.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <memory>
#include <set>
#include <thread>

namespace corvantis::test {

namespace {

// The controls of a convert page.
struct TOutputControls {
    // Unparented widgets standing in for a convert page's controls, handed to an outputer as raw
    // pointers.
    QProgressBar bar;
    QLabel status;
    QLabel percent;
    QLabel message;
    QPlainTextEdit output;

    void BindTo(TProgressConvertOutputer& outputer) { outputer.BindControls(&bar, &status, &output, &percent, &message); }
    // Splits on '\n' and takes the last piece. If the text ends with a newline, this is an empty
    // string.
    QString LastLine() const { return output.toPlainText().split('\n').last(); }
};

// A progress outputer showing a status on the controls of a convert page.
struct TShownStatus {
    // Members are built in declaration order, so queue exists before outputer takes it, and
    // controls and status are complete before the body binds them. Controls are bound before the
    // status.
    TShownStatus()
    {
        controls.BindTo(outputer);
        outputer.Bind(status);
    }
    TRunEventQueue queue;
    TProgressConvertOutputer outputer{queue};
    TOutputControls controls;
    TConvertStatus status;
};

}  // namespace

class TConvertRunnerTest : public QObject {
    Q_OBJECT

private slots:
    void progressIsShownEveryStepOfTheTotal()
    {
        const struct {
            std::int64_t total;
            std::int64_t step;
        } cases[] = {{50, 1}, {250, 3}, {1000000, 100}};
        for (const auto& c : cases) {
            TShownStatus page;
            // The structured binding names the members in declaration order: queue, outputer,
            // controls, status.
            auto& [queue, outputer, controls, status] = page;
            std::set<int> shown;
            // A set keeps each distinct bar value once. Its size counts the positions shown, not
            // how many times valueChanged fired.
            connect(&controls.bar, &QProgressBar::valueChanged, this, [&](int value) { shown.insert(value); });
            status.Total = c.total;
            status.Start();
            for (std::int64_t row = 1; row <= c.total; ++row) {
                status.Converted = row;
                status.RaiseProgress();
            }
            // The expected step for each total: 50 rows give a step of 1, 250 give 3, and 1000000
            // give 100.
            QCOMPARE(outputer.Monitor().UpdateStep(), c.step);
            // For 250 rows with a step of 3, the bar shows 3, 6, … 249, which is 83 values, equal
            // to 250 / 3 in integer division.
            QCOMPARE(static_cast<std::int64_t>(shown.size()), c.total / c.step);   // 0 was the bar's value already
            QVERIFY(std::all_of(shown.begin(), shown.end(), [&](int value) { return value % c.step == 0; }));
            QCOMPARE(controls.percent.text(), QString("100 %"));
            // The status line shows the last multiple of the step that was reached. For 250 rows
            // with a step of 3 that is 250 / 3 * 3 = 249, shown as "249 records / 250 records
            // Elapsed: …".
            QVERIFY2(controls.status.text().startsWith(QString::number(c.total / c.step * c.step) + " records / " +
                                                       QString::number(c.total) + " records    Elapsed: "),
                     qPrintable(controls.status.text()));
        }
    }

    void anUnknownTotalGrowsTheBar()
    {
        TShownStatus page;
        auto& [queue, outputer, controls, status] = page;
        status.Total = -1;
        status.Start();
        status.Converted = 5;
        status.RaiseProgress();
        // With Total at -1 the bar's maximum is one past the converted count (5 rows give a
        // maximum of 6), so the bar never looks full. The status shows "> 5" for the total, and
        // the percent label stays empty.
        QCOMPARE(controls.bar.maximum(), 6);
        QCOMPARE(controls.bar.value(), 5);
        QVERIFY2(controls.status.text().startsWith("5 records / > 5 records"), qPrintable(controls.status.text()));
        QCOMPARE(controls.percent.text(), QString());
    }

    void theEndLineCountsRowsAndErrors()
    {
        TShownStatus page;
        auto& [queue, outputer, controls, status] = page;
        status.Total = 10;
        status.Start();
        status.Converted = 8;
        status.ErrorCount = 2;
        status.ErrorText = "Duplicate entry";
        status.Message = "Stopped";
        status.End();
        // With the error count above 0, the closing line adds "2 rows can not convert." after the
        // elapsed time. The same text becomes both the last output line and the status label.
        const QString line = "8 records,    Elapsed: 00:00:00.    2 rows can not convert.";
        QCOMPARE(controls.LastLine(), line);
        QCOMPARE(controls.status.text(), line);
        QCOMPARE(controls.message.text(), QString("Error, please see log.    Stopped"));
        QCOMPARE(controls.message.styleSheet(), QString("color: blue;"));
        QCOMPARE(controls.bar.value(), 8);
        // 8 of a Total of 10 converted rows gives 80 %.
        QCOMPARE(controls.percent.text(), QString("80 %"));
        // Clear empties both the output text and the status label.
        outputer.Clear();
        QCOMPARE(controls.output.toPlainText(), QString());
        QCOMPARE(controls.status.text(), QString());
    }

    void itemsCountOnTheBatchProgress()
    {
        TRunEventQueue queue;
        TProgressBatchOutputer outputer(queue);
        QProgressBar bar;
        QLabel status, percent, message;
        outputer.BindControls(&bar, &status, &percent, &message, "tables");
        outputer.Start();
        outputer.SetItemCount(4);
        const char* results[] = {"Success", "Failed", "Partly", "Success"};
        for (const char* result : results) {
            outputer.SetItemName(std::string("t_") + result);
            outputer.SetResult(result);
            outputer.SetConverted(10);
            outputer.SetTarget("db.t");
        }
        outputer.SetTotal(30);
        // Four items with one "Failed" result: the bar counts 3 done items, which is 75 % of 4.
        // The status text ends with the record total passed to SetTotal, not with the items'
        // 10-row counts.
        QCOMPARE(bar.value(), 3);   // a failed item is not done
        QCOMPARE(percent.text(), QString("75 %"));
        QVERIFY2(status.text().startsWith("3 tables / 4 tables    Elapsed: "), qPrintable(status.text()));
        QVERIFY2(status.text().endsWith("    Total Records: 30"), qPrintable(status.text()));
    }

    void theGridShowsEachItemsResult()
    {
        TRunEventQueue queue;
        TGridBatchOutputer outputer(queue);
        // A grid of 3 rows and 6 columns, using the default column positions of
        // TItemMapColumnConfig. Row 2's name keeps its trailing space.
        QTableWidget grid(3, 6);
        const TItemMapColumnConfig columns;
        const char* names[] = {"Album", "artist", "Artist "};
        for (int row = 0; row < 3; ++row)
            grid.setItem(row, columns.source, new QTableWidgetItem(names[row]));
        grid.setItem(0, columns.result, new QTableWidgetItem("old"));
        outputer.BindGrid(&grid, columns);
        // Start empties the result column, so the "old" text planted in row 0 is gone.
        outputer.Start();
        QCOMPARE(grid.item(0, columns.result)->text(), QString());

        const struct {
            const char* item;
            int row;
            const char* result;
            QColor colour;
        } cases[] = {
            {"Album", 0, "Success", QColor(0, 128, 0)},
            {"ARTIST", 1, "Failed", Qt::red},
            {"album", 0, "Partly", QColor(128, 0, 128)},
            {"artist", 1, "Stopped", QColor(128, 128, 0)},
            // A run names its items by their captions.
            {"DB: corvantis, Table: s.Artist", 1, "Success", QColor(0, 128, 0)},
        };
        for (const auto& c : cases) {
            outputer.SetItemName(c.item);
            outputer.SetResult(c.result);
            outputer.SetConverted(42);
            outputer.SetTarget(std::string("db.") + c.item);
            QCOMPARE(grid.item(c.row, columns.result)->text(), QString(c.result));
            QCOMPARE(grid.item(c.row, columns.result)->foreground().color(), c.colour);
            // Every matched row shows the converted count (42) and the target name set for it.
            QCOMPARE(grid.item(c.row, columns.rows)->text(), QString("42"));
            QCOMPARE(grid.item(c.row, columns.dest)->text(), QString("db.") + c.item);
        }
    }

    // A run on its worker thread reports far faster than a person reads: the window gets every
    // line in order and the last position, a few times a second, and keeps processing events.
    void aRunOnItsThreadKeepsTheWindowResponsive()
    {
        TConvertRunner runner;
        // The outputer is built on the runner's own queue, which is how the worker thread's
        // reports reach the controls.
        TProgressConvertOutputer outputer(runner.Queue());
        TOutputControls controls;
        controls.BindTo(outputer);
        TConvertStatus status;
        std::atomic<bool> stop{false};
        int barChanges = 0;
        // Bar changes and 20 ms timer ticks are both counted on the window's thread. Comparing the
        // two shows whether updates were batched.
        connect(&controls.bar, &QProgressBar::valueChanged, this, [&] { ++barChanges; });
        int ticks = 0;
        QTimer timer;
        connect(&timer, &QTimer::timeout, this, [&] { ++ticks; });
        timer.start(20);
        QSignalSpy finished(&runner, &TConvertRunner::finished);
        constexpr std::int64_t kRows = 2000000;
        // The first function runs on the worker thread, and its return value is the finished
        // signal's argument. The second function is called on Stop and sets the flag the loop
        // tests before each row.
        runner.Start(
            [&] {
                // Binding happens inside the work, so the status is bound before the first
                // progress is raised.
                outputer.Bind(status);
                outputer.OutputLine("Converting...");
                status.Total = kRows;
                status.Start();
                for (std::int64_t row = 1; row <= kRows && !stop; ++row) {
                    status.Converted = row;
                    status.RaiseProgress();
                    if (row % 500000 == 0)
                        outputer.OutputLine("at " + std::to_string(row));
                    // A 10 ms sleep every 20000 rows makes 100 sleeps, about one second in all.
                    // That should allow roughly 50 ticks at 20 ms, while the check below asks for
                    // only 20.
                    if (row % 20000 == 0)
                        std::this_thread::sleep_for(std::chrono::milliseconds(10));
                }
                status.End();
                return true;
            },
            [&] { stop = true; });
        QVERIFY(runner.IsRunning());
        QVERIFY(finished.wait(30000));
        QCOMPARE(finished[0][0].toBool(), true);
        QVERIFY2(ticks >= 20, qPrintable(QString::number(ticks)));   // the run took about a second
        QVERIFY2(barChanges <= ticks, qPrintable(QString::number(barChanges)));   // not one update a row
        const QStringList lines = controls.output.toPlainText().split('\n');
        // The first five lines must arrive in the order they were written, none of them lost among
        // two million progress reports.
        QCOMPARE(lines.mid(0, 5), QStringList({"Converting...", "at 500000", "at 1000000", "at 1500000", "at 2000000"}));
        // The bar must end on the last position, 2000000, even though most intermediate positions
        // were skipped.
        QCOMPARE(controls.bar.value(), static_cast<int>(kRows));
        QVERIFY(!runner.IsRunning());
    }

    void stopEndsARunAtOnce()
    {
        TConvertRunner runner;
        std::atomic<bool> stop{false};
        QSignalSpy finished(&runner, &TConvertRunner::finished);
        runner.Start(
            [&] {
                // The work only ends when the stop function sets the flag, polling every 5 ms. It
                // returns false, which finished must carry.
                while (!stop)
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                return false;
            },
            [&] { stop = true; });
        // Processes events for 100 ms, so the run is under way before the second Start is tried.
        QTest::qWait(100);
        // A second Start while a run is going returns false and runs nothing.
        QVERIFY(!runner.Start([] { return true; }, {}));   // one run at a time
        QElapsedTimer clock;
        clock.start();
        runner.Stop();
        // The run must finish within one second of Stop. StopRequested stays true after the end.
        QVERIFY(finished.wait(1000));
        QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(runner.StopRequested());
        QCOMPARE(finished[0][0].toBool(), false);
    }
};

CORVANTIS_UI_TEST(TConvertRunnerTest);

}  // namespace corvantis::test

#include "UConvertRunnerTest.moc"
