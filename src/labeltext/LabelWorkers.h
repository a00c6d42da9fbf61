#pragma once

#include <QtGlobal>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

// Threads that prepare label documents (read a label's RTF, fill a merged label) for
// the one thread that lays them out and draws them. Fonts are the drawing thread's
// alone: Qt keeps font engines per thread, and a line shaped on one thread and drawn
// on another would share one thread's engine with the other while both use it. So a
// job builds documents and lays out nothing; a document it builds is no one else's
// while it runs (made by the job, or handed to it and not touched meanwhile), and
// anything else it reads stays unchanged while it runs.
//
// Jobs run in the order posted, each on one of the threads. The workers belong to
// their owner (a page, a merge run): destroying them drops the jobs not started and
// waits for the running ones.
class TLabelWorkers {
public:
    // The threads worth starting for items of work beside the drawing thread: one per
    // core beyond it, at most most, and none where fewer than itemsEach items would
    // fall to each (starting threads would cost more than they save).
    static int CountFor(qsizetype items, qsizetype itemsEach, int most);

    explicit TLabelWorkers(int threads);
    ~TLabelWorkers();
    TLabelWorkers(const TLabelWorkers&) = delete;
    TLabelWorkers& operator=(const TLabelWorkers&) = delete;

    int Threads() const { return int(Pool.size()); }

    using TJob = std::function<void()>;
    // Posts a job; the number returned names it to Finish. The threads take jobs once
    // told to Go, so that many are posted at the cost of one wake-up; without threads
    // a job waits for Finish (or is dropped).
    std::uint64_t Post(TJob job);
    void Go();
    // When it returns, the job is done: run here when no thread has taken it yet,
    // else waited for. An exception the job throws reaches the thread that runs it:
    // jobs catch their own.
    void Finish(std::uint64_t job);
    // Drops the jobs not started and waits for the running ones.
    void Cancel();

private:
    void Work();

    std::mutex Mutex;
    std::condition_variable Posted;
    std::condition_variable Done;
    struct TQueued {
        std::uint64_t Number;
        TJob Job;
    };
    std::deque<TQueued> Queue;
    std::set<std::uint64_t> Running;
    std::uint64_t Next = 1;
    // Told to go, and jobs left.
    bool Going = false;
    bool Stop = false;
    std::vector<std::thread> Pool;
};
