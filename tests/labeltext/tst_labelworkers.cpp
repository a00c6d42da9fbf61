#include "labeltext/LabelWorkers.h"

#include <QTest>

#include <atomic>
#include <thread>
#include <vector>

class TestLabelWorkers : public QObject {
    Q_OBJECT
private slots:
    // Every job runs once, and what it did is seen once Finish returns, whichever
    // thread ran it: those the threads had taken and those Finish took first.
    void eachJobRunsOnceAndIsDoneWhenFinished() {
        constexpr int Jobs = 400;
        std::vector<int> done(Jobs, 0);
        std::atomic<int> runs = 0;
        TLabelWorkers workers(3);
        std::vector<std::uint64_t> numbers;
        for (int j = 0; j < Jobs; ++j)
            numbers.push_back(workers.Post([&done, &runs, j] {
                ++done[size_t(j)];
                ++runs;
            }));
        workers.Go();
        // From the end: the last jobs are the ones the threads have not reached.
        for (int j = Jobs - 1; j >= 0; --j) {
            workers.Finish(numbers[size_t(j)]);
            QCOMPARE(done[size_t(j)], 1);
        }
        QCOMPARE(runs.load(), Jobs);
    }

    // Without threads, or before they are told to go, a job is run by the thread that
    // finishes it.
    void jobNotTakenRunsWhereItIsFinished_data() {
        QTest::addColumn<int>("threads");
        QTest::newRow("no threads") << 0;
        QTest::newRow("threads not told to go") << 2;
    }
    void jobNotTakenRunsWhereItIsFinished() {
        QFETCH(int, threads);
        TLabelWorkers workers(threads);
        std::thread::id ranOn;
        const std::uint64_t job = workers.Post([&ranOn] { ranOn = std::this_thread::get_id(); });
        workers.Finish(job);
        QCOMPARE(ranOn, std::this_thread::get_id());
        // Finished once, a job is not run again.
        ranOn = {};
        workers.Finish(job);
        QCOMPARE(ranOn, std::thread::id());
    }

    // Cancel drops what no thread has begun; destroying the workers waits for the
    // running jobs and drops the rest.
    void cancelDropsJobsNotBegun() {
        bool ran = false;
        {
            TLabelWorkers workers(0);
            const std::uint64_t job = workers.Post([&ran] { ran = true; });
            workers.Cancel();
            workers.Finish(job);
            workers.Post([&ran] { ran = true; });
        }
        QVERIFY(!ran);
        std::atomic<int> begun = 0;
        std::atomic<int> ended = 0;
        {
            TLabelWorkers workers(2);
            for (int j = 0; j < 50; ++j)
                workers.Post([&] {
                    ++begun;
                    std::this_thread::yield();
                    ++ended;
                });
            workers.Go();
        }
        QCOMPARE(ended.load(), begun.load());
    }
};

QTEST_MAIN(TestLabelWorkers)
#include "tst_labelworkers.moc"
