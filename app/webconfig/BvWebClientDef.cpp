#include "webconfig/BvWebClientDef.h"

#include <QDebug>

#include <atomic>
#include <cstdlib>
#include <mutex>

namespace {
std::atomic<BvWebClientDef *> g_table {nullptr};
std::atomic<bool> g_gone {false};
std::mutex g_mutex;

void destroyTable()
{
    g_gone = true;
    delete g_table.exchange(nullptr);
}
}  // namespace

BvWebClientDef::BvWebClientDef()
{
    // The customer editions' names are edition data kept apart from the program; their rows
    // hold neutral names, so that every fixed number stays where the pages expect it.
    m_names.reserve(kCount);
    for (int i = 0; i < kCount; ++i) {
        switch (i) {
        case 0: m_names << QStringLiteral("TARVO"); break;
        case 4: m_names << QStringLiteral("BREVANTO"); break;
        case kNeutral: m_names << QStringLiteral("NORMAL"); break;
        case kCount - 1: m_names << QStringLiteral("MAX_CUSTOM"); break;
        default: m_names << QStringLiteral("CUSTOM_%1").arg(i, 3, 10, QLatin1Char('0'));
        }
    }
}

BvWebClientDef *BvWebClientDef::instance()
{
    BvWebClientDef *t = g_table.load();
    if (t || g_gone)
        return t;
    std::lock_guard<std::mutex> lock(g_mutex);
    t = g_table.load();
    if (!t && !g_gone) {
        t = new BvWebClientDef;
        g_table = t;
        std::atexit(&destroyTable);
    }
    return t;
}

int BvWebClientDef::getClientType(const QString &vendor) const
{
    for (int i = 0; i < m_names.size(); ++i) {
        if (m_names.at(i) == vendor) {
            qDebug() << "getClientType" << "vendor:" << vendor << "Client Type:" << i;
            return i;
        }
    }
    return kNeutral;
}
