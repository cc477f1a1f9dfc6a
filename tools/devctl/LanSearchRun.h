// bv-devctl's LAN search run, shared by "search" and "modify": starts a search object whose
// results reach the session's watcher, printing each.
#pragma once

#include "DevCtl.h"

#include "base/DeviceJson.h"
#include "sdkwrapper/DevEventTypes.h"
#include "sdkwrapper/QDevDataEvent.h"
#include "sdkwrapper/devBase.h"
#include "sdkwrapper/searchBase.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace devctl {

// Runs one search to its end; every result is printed and kept.
struct SearchRun
{
    QList<QJsonObject> found;
    bool ended = false;

    // Starts the search; the caller stops it with devBase::searchDevStop.
    void* start(Watcher& w, const QString& first, const QString& last, VendorType vendor = VendorBrevanto)
    {
        w.onEvent = [this](QEvent* e) {
            if (int(e->type()) != DevEvent::LanSearch)
                return false;
            auto* d = dynamic_cast<QDevDataEvent*>(e);
            if (!d || !d->m_data) {
                ended = true;
                printLine("end " + QByteArray::number(found.size()) + '\n');
                return true;
            }
            const QJsonObject o = DeviceJson::parse(QByteArray(d->m_data, d->m_len)).object();
            found << o;
            printLine("device " + QJsonDocument(o).toJson(QJsonDocument::Compact) + '\n');
            return true;
        };
        QJsonObject req{{"oem type", "default"}};
        if (!first.isEmpty()) {
            req["start ip"] = first;
            req["stop ip"] = last;
        }
        const QByteArray json = QJsonDocument(req).toJson(QJsonDocument::Compact);
        _Search_Params_ p;
        p.vendor = vendor;
        p.owner = &w;
        p.json = json.constData();
        return devBase::searchDev(&p);
    }
};

}  // namespace devctl
