#pragma once
// Paint work cut into bands that the painting thread and one helper thread of its own take (the
// caller from the first band on, the helper from the last one back), for pictures large enough
// that handing work over pays. The caller waits only for a band the helper has already begun: a
// helper that is not scheduled leaves the bands to the caller. After a job the helper polls for
// the next one for a short while before it sleeps, so frames painted one after another cost no
// wake-up. Used from one thread at a time (the GUI thread); the helper is made with the first
// shared run.
#include <functional>
#include <memory>

class PaintBands
{
public:
    PaintBands();
    // Stops and joins the helper thread.
    ~PaintBands();
    PaintBands(const PaintBands &) = delete;
    PaintBands &operator=(const PaintBands &) = delete;

    // Runs band(0) .. band(bands - 1), each once, and returns when all have run: on this thread
    // alone when `share` is false, there is one band, or the process may run on one processor.
    void run(int bands, bool share, const std::function<void(int)> &band);

    // Whether this process may run on two processors or more.
    static bool twoProcessors();

private:
    struct Helper;
    std::unique_ptr<Helper> m_helper;
};
