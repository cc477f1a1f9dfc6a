#pragma once
// Long tree work cut into slices of the GUI thread's event loop: each step does a bounded piece
// and answers whether it is finished; a slice runs steps until its time is used up, so the
// window keeps painting (the splash animates) while thousands of nodes are made and placed.
#include <QObject>

#include <deque>
#include <functional>

class bvTreeBuild : public QObject
{
    Q_OBJECT
public:
    // Longest time a slice keeps the GUI thread.
    static constexpr int kSliceMs = 40;

    explicit bvTreeBuild(QObject *parent = nullptr) : QObject(parent) {}

    // Queues a step; it is called again until it answers true.
    void add(std::function<bool()> step);
    bool busy() const { return !m_steps.empty(); }
    // Runs every queued step now, without slicing (tests and shut-down).
    void finishNow();
    // Longest slice so far, in milliseconds.
    qint64 longestSliceMs() const { return m_longest; }

private:
    void schedule();
    void runSlice();

    std::deque<std::function<bool()>> m_steps;
    bool m_scheduled = false;
    qint64 m_longest = 0;
};
