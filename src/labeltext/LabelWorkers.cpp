/*
 * Runs posted jobs on a fixed set of threads that share one queue under one mutex. Post only
 * queues; Go wakes the threads, which take jobs from the front and keep the numbers of running
 * ones in a set. Finish and Cancel wait on that set, so a number leaves it only once its job has
 * returned.
 */
#include "LabelWorkers.h"

#include <QThread>

#include <algorithm>

int TLabelWorkers::CountFor(qsizetype items, qsizetype itemsEach, int most) {
    const int beside = QThread::idealThreadCount() - 1;
    const qsizetype worth = itemsEach > 0 ? items / itemsEach : 0;
    // With 100 items, 30 each, 8 cores and most 4, worth is 3 and beside 7, giving 3 threads; a
    // single core gives 0.
    return int(std::clamp<qsizetype>(std::min<qsizetype>(worth, beside), 0, most));
}

TLabelWorkers::TLabelWorkers(int threads) {
    for (int t = 0; t < threads; ++t)
        Pool.emplace_back([this] { Work(); });
}

TLabelWorkers::~TLabelWorkers() {
    {
        const std::lock_guard<std::mutex> lock(Mutex);
        Stop = true;
        Queue.clear();
    }
    Posted.notify_all();
    for (std::thread& thread : Pool)
        thread.join();
}

std::uint64_t TLabelWorkers::Post(TJob job) {
    const std::lock_guard<std::mutex> lock(Mutex);
    const std::uint64_t number = Next++;
    Queue.push_back({number, std::move(job)});
    return number;
}

void TLabelWorkers::Go() {
    {
        const std::lock_guard<std::mutex> lock(Mutex);
        Going = !Queue.empty();
    }
    Posted.notify_all();
}

void TLabelWorkers::Finish(std::uint64_t job) {
    TJob here;
    {
        std::unique_lock<std::mutex> lock(Mutex);
        const auto queued = std::find_if(Queue.begin(), Queue.end(),
                                         [job](const TQueued& q) { return q.Number == job; });
        if (queued != Queue.end()) {
            // Taken out under the lock, so no thread can run it too.
            here = std::move(queued->Job);
            Queue.erase(queued);
        } else {
            // A number neither queued nor running, such as a finished job's, returns at once.
            Done.wait(lock, [&] { return !Running.contains(job); });
        }
    }
    if (here)
        here();
}

void TLabelWorkers::Cancel() {
    std::unique_lock<std::mutex> lock(Mutex);
    Queue.clear();
    Done.wait(lock, [&] { return Running.empty(); });
}

void TLabelWorkers::Work() {
    std::unique_lock<std::mutex> lock(Mutex);
    for (;;) {
        Posted.wait(lock, [&] { return Stop || (Going && !Queue.empty()); });
        if (Stop)
            return;
        TQueued taken = std::move(Queue.front());
        Queue.pop_front();
        Running.insert(taken.Number);
        lock.unlock();
        taken.Job();
        // The job's captures go before it counts as done.
        taken.Job = nullptr;
        lock.lock();
        Running.erase(taken.Number);
        Going = !Queue.empty();
        // Finish and Cancel wait here for different conditions, so all waiters are woken.
        Done.notify_all();
    }
}
