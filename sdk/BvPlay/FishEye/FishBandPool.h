#pragma once
// The fish-eye draw's rows in bands on a few threads: the drawing thread runs bands itself and
// helpers of the process-wide pool take the others, so a draw ends when its last band does.
// Each band writes only its own rows, and a row's values never depend on which thread made
// them: a banded draw equals a draw on one thread. A caller whose helpers are busy with another
// draw's bands runs all its own; the pool's mutex is innermost (the bands take no lock).
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace fisheye {

class FishBandPool
{
public:
    // The pool of the process: as many runners as the process may use cores, at most four, the
    // drawing thread one of them. Never destroyed: helpers may still wait on it at exit.
    static FishBandPool& shared();

    // The runners a draw is shared among (1: the drawing thread alone).
    int runners() const;
    // Runs body(band) for each band in 0 .. bands - 1 and returns when all have run.
    void run(int bands, const std::function<void(int)>& body);

    // Tests: at most `n` runners from now on (0: as many as the cores allow again).
    static void limitRunners(int n);

private:
    explicit FishBandPool(int runners);
    struct Job
    {
        const std::function<void(int)>* body;
        int bands;
        int next = 0;  // the first band nobody has taken
        int done = 0;
    };
    void helperLoop();

    const int m_runners;
    mutable std::mutex m_mutex;
    std::condition_variable m_work;      // a job was queued
    std::condition_variable m_finished;  // a band ended
    std::deque<Job*> m_jobs;             // jobs with bands nobody has taken
    std::vector<std::thread> m_helpers;  // started at the first banded draw
};

}  // namespace fisheye
