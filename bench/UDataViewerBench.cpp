// The data viewer over a 1,000,000-row table on each server: how long until the first rows and the
// record count are in the grid, and the process's resident memory while the grid scrolls down a few
// screens (50 rows are read at a time). Runs on the offscreen platform; connection settings come
// from CORVANTIS_PG_* / CORVANTIS_MY_* (scripts/servers.sh env.sh).
#include "db/UUniConnection.h"
#include "mainui/UPanDBGrid.h"
#include "mainui/UUniQueryModel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <random>
#include <string>

namespace {

using namespace corvantis;

constexpr long kRows = 1000000;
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

std::string Env(const std::string& name)
{
    const char* value = std::getenv(name.c_str());
    if (value == nullptr)
        throw std::runtime_error(name + " is not set: source the env.sh of scripts/servers.sh");
    return value;
}

std::unique_ptr<TUniConnection> Connect(const char* provider, const std::string& prefix, const std::string& database)
{
    auto connection = std::make_unique<TUniConnection>(provider);
    connection->SetServer(Env(prefix + "HOST"));
    connection->SetPort(std::atoi(Env(prefix + "PORT").c_str()));
    connection->SetUsername(Env(prefix + "USER"));
    connection->SetPassword(Env(prefix + "PASSWORD"));
    connection->SetDatabase(database.empty() ? Env(prefix + "DATABASE") : database);
    connection->Connect();
    return connection;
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
        std::mt19937_64 random{std::random_device{}()};
        const std::string name = "bench_" + std::to_string(random() % 1000000000);
        auto pg = Connect("PostgreSQL", "CORVANTIS_PG_", "");
        pg->ExecSQL("create schema " + name);
        pg->ExecSQL("create table " + name + ".big as select g as id, md5(g::text) as label, "
                    "(g * 1.5)::numeric(12,2) as amount, timestamp '2020-01-01' + g * interval '1 second' as ts "
                    "from generate_series(1, " + std::to_string(kRows) + ") g");
        pg->ExecSQL("analyze " + name + ".big");
        auto admin = Connect("MySQL", "CORVANTIS_MY_", "");
        admin->ExecSQL("create database " + name);
        auto my = Connect("MySQL", "CORVANTIS_MY_", name);
        my->ExecSQL("create table big (id int primary key, label varchar(32), amount decimal(12,2), ts datetime)");
        my->ExecSQL("insert into big select seq, md5(seq), seq * 1.5, '2020-01-01' + interval seq second "
                    "from seq_1_to_" + std::to_string(kRows));
        QFile load("/proc/loadavg");
        if (load.open(QIODevice::ReadOnly))
            std::printf("load: %s", load.readAll().constData());

        Measure("PostgreSQL", *pg, "select * from " + name + ".big");
        Measure("MySQL", *my, "select * from big");

        pg->ExecSQL("drop schema " + name + " cascade");
        admin->ExecSQL("drop database " + name);
        return 0;
    } catch (const std::exception& error) {
        std::cerr << error.what() << "\n";
        return 1;
    }
}
