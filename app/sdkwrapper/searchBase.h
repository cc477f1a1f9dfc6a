#pragma once
// LAN search objects: one per page that searches, registered from devBase::searchDev to
// devBase::searchDevStop. Results come on the search's threads to a static callback, which posts
// each as event 1001 to the owner only while the object is registered.
#include "base/BvDelivery.h"
#include "sdkwrapper/VendorType.h"

#include <QMap>
#include <QMutex>
#include <QObject>

// A search request of the device object: who receives the results and the request JSON.
struct _Search_Params_
{
    VendorType vendor = VendorBrevanto;
    QObject* owner = nullptr;   // receives event 1001 (QDevDataEvent: the result text, `user`)
    void* user = nullptr;
    const char* json = nullptr;
};

class searchBase : public QObject
{
public:
    searchBase(const _Search_Params_* params, QObject* parent);
    virtual int searchStart(const char* json) = 0;
    virtual int modefyDev(const char* json) = 0;
    virtual int searchStop() = 0;
    // Posts one result (or the end, a null text) to the owner.
    virtual void searchDevs(const char* json);
    // What searchStart answered when devBase::searchDev started it (0 started; -3 refused, and no
    // result nor end comes).
    int startResult() const { return m_startResult; }

    static QMap<searchBase*, int> s_searchMaps;
    static QMutex s_searchMutex;

protected:
    VendorType vendor;
    QObject* owner;
    void* user;
    // The owner as the delivery road knows it: a result for an owner that is gone is dropped.
    BvDelivery::ReceiverId m_ownerId = 0;
    int m_startResult = 0;

    friend class devBase;
};

class bvDevSearch : public searchBase
{
public:
    using searchBase::searchBase;
    int searchStart(const char* json) override;
    int modefyDev(const char* json) override;
    int searchStop() override;
    static void SearchDevCallback(const char* json, void* user);
};
