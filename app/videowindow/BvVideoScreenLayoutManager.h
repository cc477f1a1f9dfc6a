#pragma once
// The process-wide catalogue of the 26 split-screen layouts. A layout's index is its identity
// everywhere (menus, saved status, fixed picks): 0 to 18 standard, 19 and 20 two plain grids,
// 21 to 25 the slots of the five custom layouts. Every page uses this one instance, so a custom
// slot set by one menu is the slot all walls see.
#include <QObject>
#include <QVector>

class BvVideoScreenLayout;

class BvVideoScreenLayoutManager : public QObject
{
    Q_OBJECT
public:
    static constexpr int kFirstCustomSlot = 21;
    static constexpr int kCustomSlots = 5;

    // Created on the first call (safe from any thread); null once the process is exiting.
    static BvVideoScreenLayoutManager *instance();

    int count() const;
    BvVideoScreenLayout *getLayout(int index) const;

private:
    explicit BvVideoScreenLayoutManager(QObject *parent = nullptr);
    static void destroyAtExit();

    QVector<BvVideoScreenLayout *> m_layouts;
};
