#pragma once
// The fish-eye draw's rows in bands on a few threads: the drawing thread runs bands itself and
// tasks of the process-wide pool take the others, so a draw ends when its last band does. Each
// band writes only its own rows, and a row's values never depend on which thread made them: a
// banded draw equals a draw on one thread. A helper task that starts after every band was taken
// does nothing; the drawing thread never waits for a band nobody has started. The job's mutex
// is innermost (the bands take no lock).
#include <functional>

namespace fisheye {

class FishBandPool
{
public:
    // The runners a draw is shared among: as many as the process may use cores, at most four,
    // the drawing thread one of them (1: the drawing thread alone).
    static int runners();
    // Runs body(band) for each band in 0 .. bands - 1 and returns when all have run. Helpers
    // are asked for only while the CPU-step gate has places free.
    static void run(int bands, const std::function<void(int)>& body);

    // Tests: at most `n` runners from now on, the gate's free places not asked (0: as many as
    // the cores allow again).
    static void limitRunners(int n);
};

}  // namespace fisheye
