// The data viewer over a 1,000,000-row table on each server: how long until the first rows and the
// record count are in the grid, and the process's resident memory while the grid scrolls down a few
// screens (50 rows are read at a time). Runs on the offscreen platform; connection settings come
// from CORVANTIS_PG_* / CORVANTIS_MY_* (scripts/servers.sh env.sh).
#include "UBenchSupport.h"
#include "mainui/UPanDBGrid.h"
#include "mainui/UUniQueryModel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <cstdio>
#include <iostream>
#include <string>

namespace {

using namespace corvantis;

constexpr int kScreens = 10;

// The resident set now (not the peak), from /proc/self/statm.
long RssKb()
{
    QFile statm("/proc/self/statm");
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLong() * 4 : -1;
}

void Measure(const char* label, TUniConnection& connection, const std::string& sql)
{
    TPanDBGrid grid;
    TUniQueryModel model;
    grid.SetQueryModel(&model);
    grid.resize(900, 500);
    grid.show();
    QSignalSpy opened(&model, &TUniQueryModel::opened);
    const long before = RssKb();
    QElapsedTimer clock;
    clock.start();
    model.Open(&connection, sql, {true, false, nullptr});
    if (!opened.wait(60000) || !opened.at(0).at(0).toString().isEmpty())
        throw std::runtime_error(std::string(label) + ": the statement did not open");
    const qint64 openMs = clock.elapsed();
    const long openedKb = RssKb();

    // A screen at a time, each waiting for the rows the scroll asked for.
    QScrollBar* bar = grid.verticalScrollBar();
    clock.restart();
    long peak = openedKb;
    for (int screen = 0; screen < kScreens; ++screen) {
        const int rows = model.rowCount();
        bar->setValue(bar->maximum());
        if (!QTest::qWaitFor([&] { return model.rowCount() > rows || model.AllFetched(); }, 10000))
            throw std::runtime_error(std::string(label) + ": no rows came after scrolling");
        QApplication::processEvents();
        peak = std::max(peak, RssKb());
    }
    std::printf("%-11s open + count + first rows %5lld ms  records %ld  after %d screens: %5d rows read in %5lld ms  "
                "RSS before %6ld KB, opened %6ld KB, scrolled %6ld KB (peak %6ld KB)\n",
                label, static_cast<long long>(openMs), static_cast<long>(model.RecordCount()), kScreens,
                model.rowCount(), static_cast<long long>(clock.elapsed()), before, openedKb, RssKb(), peak);
    std::fflush(stdout);
    model.Close();
    model.WaitIdle();
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    try {
        const corvantis::bench::TBigTables tables;
        QFile load("/proc/loadavg");
        if (load.open(QIODevice::ReadOnly))
            std::printf("load: %s", load.readAll().constData());

        Measure("PostgreSQL", tables.Pg(), "select * from " + tables.Name() + ".big");
        Measure("MySQL", tables.My(), "select * from big");
        return 0;
    } catch (const std::exception& error) {
        std::cerr << error.what() << "\n";
        return 1;
    }
}
