#include "sdkwrapper/searchBase.h"

#include "sdkwrapper/DevEventTypes.h"
#include "sdkwrapper/QDevDataEvent.h"
#include "sdkwrapper/devBase.h"
#include "sdkwrapper/qt_dispatch.h"

#include <QHash>
#include <QMutexLocker>

QMap<searchBase*, int> searchBase::s_searchMaps;
QMutex searchBase::s_searchMutex;

namespace {

// A vendor library runs one search at a time and its stop ends whichever runs; a later start
// replaces the one before. So only the search that started last may stop the library's: the
// stop of one that was replaced would end another owner's search, which then never ends.
QMutex s_lastStartedMutex;
QHash<int, const searchBase*> s_lastStarted;

}  // namespace

searchBase::searchBase(const _Search_Params_* params, QObject* parent)
    : QObject(parent), vendor(params->vendor), owner(params->owner), user(params->user),
      m_ownerId(params->owner ? BvDelivery::idOf(params->owner) : 0)
{
}

void searchBase::searchDevs(const char* json)
{
    if (m_ownerId)
        BvDelivery::post(m_ownerId, new QDevDataEvent(int(DevEvent::LanSearch), json, user));
}

int bvDevSearch::searchStart(const char* json)
{
    {
        QMutexLocker lock(&s_lastStartedMutex);
        s_lastStarted.insert(int(vendor), this);
    }
    return qt_search_device(int(vendor), json, &bvDevSearch::SearchDevCallback, this);
}

int bvDevSearch::modefyDev(const char* json) { return qt_modify_device(int(vendor), json); }

int bvDevSearch::searchStop()
{
    {
        QMutexLocker lock(&s_lastStartedMutex);
        const auto it = s_lastStarted.constFind(int(vendor));
        if (it == s_lastStarted.cend() || it.value() != this)
            return 0;
        s_lastStarted.erase(it);
    }
    return qt_search_device_stop(int(vendor));
}

void bvDevSearch::SearchDevCallback(const char* json, void* user)
{
    if (!user)
        return;
    // Held from the look-up to the end of the posting: a stop cannot delete the object meanwhile.
    QMutexLocker lock(&s_searchMutex);
    auto it = s_searchMaps.find(static_cast<searchBase*>(user));
    if (it == s_searchMaps.end())
        return;
    it.key()->searchDevs(json);
}

searchBase* devBase::searchDev(const _Search_Params_* params)
{
    auto* s = new bvDevSearch(params, nullptr);
    {
        QMutexLocker lock(&searchBase::s_searchMutex);
        searchBase::s_searchMaps.insert(s, 1);
    }
    s->m_startResult = s->searchStart(params->json);
    return s;
}

int devBase::modifyDev(void* search, const char* json)
{
    searchBase* s = static_cast<searchBase*>(search);
    {
        QMutexLocker lock(&searchBase::s_searchMutex);
        if (!searchBase::s_searchMaps.contains(s))
            return -1;
    }
    // The change blocks up to 10 s; holding the mutex would hold back every search's results.
    // Stops run on this (the GUI) thread too, so the object stays until the change returns.
    return s->modefyDev(json);
}

void devBase::searchDevStop(void** search)
{
    if (!search || !*search)
        return;
    searchBase* s = static_cast<searchBase*>(*search);
    {
        QMutexLocker lock(&searchBase::s_searchMutex);
        searchBase::s_searchMaps.remove(s);
    }
    s->searchStop();
    *search = nullptr;
    delete s;
}
