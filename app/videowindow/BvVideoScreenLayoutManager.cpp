#include "videowindow/BvVideoScreenLayoutManager.h"

#include "videowindow/BvVideoScreenLayout.h"

#include <cstdlib>
#include <mutex>

namespace {
BvVideoScreenLayoutManager *g_catalogue = nullptr;
bool g_gone = false;
std::mutex g_lock;

struct Enlarged
{
    uint8_t row, column, size;
};

// An entry's enlarged windows, in the order they are grown; size 0 ends the list.
struct Entry
{
    uint8_t rows, columns;
    Enlarged enlarged[4];
};
} // namespace

BvVideoScreenLayoutManager *BvVideoScreenLayoutManager::instance()
{
    std::lock_guard<std::mutex> guard(g_lock);
    if (!g_catalogue && !g_gone) {
        g_catalogue = new BvVideoScreenLayoutManager();
        std::atexit(&BvVideoScreenLayoutManager::destroyAtExit);
    }
    return g_catalogue;
}

void BvVideoScreenLayoutManager::destroyAtExit()
{
    std::lock_guard<std::mutex> guard(g_lock);
    delete g_catalogue;
    g_catalogue = nullptr;
    g_gone = true;
}

BvVideoScreenLayoutManager::BvVideoScreenLayoutManager(QObject *parent)
    : QObject(parent)
{
    // The order is the layouts' identity: never reorder.
    static const Entry table[] = {
        {1, 1, {}},
        {2, 2, {}},
        {3, 3, {{0, 0, 2}}},
        {4, 4, {{0, 0, 3}}},
        {3, 3, {}},
        {4, 4, {{0, 0, 2}, {0, 2, 2}}},
        {5, 5, {{0, 0, 4}}},
        {4, 4, {{1, 1, 2}}},
        {5, 5, {{0, 0, 2}, {0, 2, 2}, {2, 0, 2}, {2, 2, 2}}},
        {5, 5, {{0, 0, 3}, {0, 3, 2}}},
        {4, 4, {}},
        {5, 5, {{0, 0, 3}}},
        {5, 5, {{0, 0, 2}, {0, 2, 2}}},
        {5, 5, {{0, 0, 2}}},
        {5, 5, {}},
        {7, 7, {{0, 0, 2}, {0, 2, 2}, {2, 0, 2}, {2, 2, 3}}},
        {6, 8, {}},
        {8, 8, {}},
        {12, 12, {{0, 0, 3}, {0, 3, 3}}},
        {5, 7, {}},
        {7, 8, {}},
        {3, 3, {}},
        {4, 4, {}},
        {5, 5, {}},
        {6, 6, {}},
        {7, 7, {}},
    };
    for (const Entry &entry : table) {
        auto *layout = new BvVideoScreenLayout(entry.rows, entry.columns, this);
        for (const Enlarged &e : entry.enlarged)
            if (e.size > 0)
                layout->expandCell(e.row, e.column, e.size);
        m_layouts.append(layout);
    }
}

int BvVideoScreenLayoutManager::count() const
{
    return m_layouts.size();
}

BvVideoScreenLayout *BvVideoScreenLayoutManager::getLayout(int index) const
{
    return index >= 0 && index < m_layouts.size() ? m_layouts[index] : nullptr;
}
