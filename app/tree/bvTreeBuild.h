#pragma once
// Long tree work cut into slices of the GUI thread's event loop: each step does a bounded piece
// and answers whether it is finished; a slice runs steps until its time is used up, so the
// window keeps painting (the splash animates) while thousands of nodes are made and placed.
#include <QObject>
#include <QTimer>

#include <deque>
#include <functional>

class bvTreeBuild : public QObject
{
    Q_OBJECT
public:
    // Longest time a slice keeps the GUI thread.
    static constexpr int kSliceMs = 40;

    explicit bvTreeBuild(QObject *parent = nullptr);

    // Queues a step; it is called again until it answers true.
    void add(std::function<bool()> step);
    // Queues a step that runs after the steps queued before it, alone in every slice it takes
    // (nothing before or after it in that slice), until it answers true.
    void addAlone(std::function<bool()> step);
    bool busy() const { return !m_steps.empty(); }
    // Runs every queued step now, without slicing (tests and shut-down).
    void finishNow();
    // Longest slice so far, in milliseconds.
    qint64 longestSliceMs() const { return m_longest; }
    // Slices begun so far.
    int slicesRun() const { return m_slices; }

private:
    void schedule();
    void runSlice();

    struct Step
    {
        std::function<bool()> run;
        bool alone = false;
    };
    std::deque<Step> m_steps;
    QTimer m_next;
    qint64 m_longest = 0;
    int m_slices = 0;
};
