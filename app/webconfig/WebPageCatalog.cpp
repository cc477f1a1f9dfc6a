/*
 * Builds the JSON description from which the pages draw their menu and forms. The static menu
 * table drives it: pages() walks the rows in order, finds each id in the page table, makes the
 * page object and asks it for its operations and field tables. fieldObject() turns one field into
 * a descriptor and lays the field's meaning over it. Nothing is kept between calls, so each call
 * builds the whole array again.
 */
#include "webconfig/WebPageCatalog.h"

#include "webconfig/WebFieldMeanings.h"

#include "sdkwrapper/brevanto/DeviceManager/SysParamUSer.h"
#include "sdkwrapper/brevanto/parampages/PageFields.h"
#include "sdkwrapper/brevanto/parampages/PageTable.h"
#include "sdkwrapper/brevanto/parampages/ParamPage.h"

#include <QJsonObject>
#include <QSet>
#include <QString>

#include <algorithm>
#include <cmath>

namespace {

using parampages::Field;
using parampages::Kind;

// The setup menu: each page's group and name, in the order a device's own menu shows them.
struct MenuRow
{
    // The key that ties a row to the page table, and the number by which meanings and extras are
    // looked up.
    int id;
    const char *group;
    const char *name;
};

// The order here is the order sent, as pages() does no sorting. A page of the page table without a
// row here is not offered, and a row whose id the page table lacks is skipped.
const MenuRow kMenu[] = {
    // Channel
    {530, "channel", "IP channels"}, {597, "channel", "Analog channels"}, {701, "channel", "Channel information"},
    {573, "channel", "On-screen display"}, {508, "channel", "Colour"}, {587, "channel", "Image control"},
    {509, "channel", "Privacy mask"}, {591, "channel", "Region of interest"}, {714, "channel", "Focus"},
    {715, "channel", "Live controls"}, {711, "channel", "Fish-eye"}, {838, "channel", "Flood light"},
    {592, "channel", "Lens cover detection"}, {601, "channel", "Zero channel"}, {581, "channel", "Audio"},
    // Recording
    {570, "recording", "Main stream"}, {571, "recording", "Sub stream"}, {572, "recording", "Mobile stream"},
    {815, "recording", "Alarm stream"}, {519, "recording", "Recording"}, {520, "recording", "Recording schedule"},
    {160825, "recording", "Camera recording schedule"}, {585, "recording", "Smart recording"},
    {598, "recording", "Snapshots"}, {599, "recording", "Snapshot schedule"}, {702, "recording", "Recording information"},
    // Alarm
    {516, "alarm", "Motion detection"}, {517, "alarm", "Exceptions"}, {518, "alarm", "Alarm inputs and outputs"},
    {808, "alarm", "Alarm inputs"}, {818, "alarm", "Alarm input management"}, {716, "alarm", "Alarm output schedule"},
    {723, "alarm", "PIR"}, {861, "alarm", "Sound alarm"}, {814, "alarm", "PTZ linkage"},
    {578, "alarm", "E-mail schedule"},
    // Intelligent
    {708, "intelligent", "Intelligent functions"}, {522, "intelligent", "Intelligent schedule"},
    {705, "intelligent", "Human detection"}, {706, "intelligent", "Face detection"},
    {817, "intelligent", "Face detection (camera)"}, {707, "intelligent", "People counting"},
    {703, "intelligent", "Perimeter zone"}, {566, "intelligent", "Perimeter line"},
    {725, "intelligent", "Intrusion detection"}, {568, "intelligent", "Object left or lost"},
    {724, "intelligent", "Meter recognition"}, {726, "intelligent", "Red mantle detection"},
    {826, "intelligent", "Intelligent users"},
    // Network
    {511, "network", "Network"}, {548, "network", "RTSP"}, {512, "network", "DDNS"}, {514, "network", "E-mail"},
    {813, "network", "E-mail (new)"}, {549, "network", "FTP"}, {866, "network", "FTP schedule"},
    {547, "network", "IP filter"}, {863, "network", "IP filter list"}, {809, "network", "Network filter"},
    {529, "network", "Platform"}, {709, "network", "Grid platform"}, {722, "network", "GB28181"},
    {589, "network", "Custom protocol"}, {804, "network", "HTTP upload"}, {810, "network", "Reports"},
    {563, "network", "Cloud storage"}, {564, "network", "Cloud storage e-mail"}, {805, "network", "Cloud storage (new)"},
    {596, "network", "Push"}, {728, "network", "Push subscription"}, {717, "network", "Wi-Fi"},
    {713, "network", "Switch"}, {819, "network", "802.1X"}, {822, "network", "HTTPS"},
    {827, "network", "HTTPS certificate"}, {823, "network", "Certificates"}, {825, "network", "SNMP"},
    {872, "network", "VPN"},
    // System
    {502, "system", "Device information"}, {524, "system", "General"}, {505, "system", "Users"},
    {503, "system", "Disks"}, {504, "system", "Serial port"}, {510, "system", "PTZ"},
    {868, "system", "PTZ schedule"}, {807, "system", "Video output"}, {558, "system", "System ID"},
    {556, "system", "Automatic upgrade"}, {525, "system", "Maintenance"}, {521, "system", "Factory defaults"},
};

const char *kindName(Kind k)
{
    // There is no default case, so a compiler that checks enum switches can point out a kind added
    // later without a name. The return below catches a value outside the enum.
    switch (k) {
    case Kind::Num: return "num";
    case Kind::Text: return "text";
    case Kind::Bits: return "bits";
    case Kind::Equals: return "equals";
    case Kind::Dotted: return "dotted";
    case Kind::Float: return "float";
    case Kind::DayMask: return "day";
    }
    return "num";
}

QJsonObject fieldObject(int page, const Field &f)
{
    QJsonObject o {{QStringLiteral("key"), QString::fromLatin1(f.key)}, {QStringLiteral("kind"), QString::fromLatin1(kindName(f.kind))},
                   {QStringLiteral("width"), int(f.width)}};
    // Optional properties are written just when set, so a missing "in", "count" or "inner" means
    // the field has none.
    if (f.group)
        o[QStringLiteral("in")] = QString::fromLatin1(f.group);
    if (f.count)
        o[QStringLiteral("count")] = int(f.count);
    if (f.inner)
        o[QStringLiteral("inner")] = int(f.inner);
    if (f.rule == parampages::Rule::Kept)
        o[QStringLiteral("kept")] = true;
    if (f.real)
        o[QStringLiteral("mask")] = true;
    // The range a value must lie in before it is sent (numbers beyond 2^53 are not exact in a page).
    double lo = 0, hi = 0;
    if (f.kind == Kind::Num) {
        const int bits = int(f.width) * 8;
        // The range follows from the width in bytes: 1 unsigned byte gives 0 to 255, 4 signed
        // bytes give -2147483648 to 2147483647. From 53 bits on, both ends stop at 2^53 - 1 in
        // size, the largest whole number up to which a double keeps every integer apart.
        hi = bits >= 53 ? 9007199254740991.0 : std::ldexp(1.0, f.sign ? bits - 1 : bits) - 1;
        lo = f.sign ? (bits >= 53 ? -9007199254740991.0 : -std::ldexp(1.0, bits - 1)) : 0;
    } else if (f.kind == Kind::Bits) {
        // The limit comes from the number of bits and not from the width: 3 bits give 0 to 7.
        hi = std::ldexp(1.0, f.bits) - 1;
    } else if (f.kind == Kind::DayMask) {
        hi = 4294967295.0;
    }
    // The other kinds leave hi at 0 and so get no range of their own.
    if (hi > 0) {
        o[QStringLiteral("min")] = lo;
        o[QStringLiteral("max")] = hi;
    }
    // What the key means: its range, where it has one, narrows the field's.
    const QJsonObject m = WebFieldMeanings::meaning(page, f);
    // The meaning wins over a property of the same name set above, min and max included, which is
    // why the range is cut back afterwards.
    for (auto it = m.begin(); it != m.end(); ++it)
        o[it.key()] = it.value();
    // The result is the overlap of both ranges: a field of 0 to 255 with a meaning of 1 to 300
    // ends as 1 to 255. A meaning must give min and max together, since an absent max would read
    // as 0. Where the field has no range of its own, the meaning's stands as copied.
    if (m.contains(QStringLiteral("min")) && hi > 0) {
        o[QStringLiteral("min")] = std::max(lo, m.value(QStringLiteral("min")).toDouble());
        o[QStringLiteral("max")] = std::min(hi, m.value(QStringLiteral("max")).toDouble());
    }
    return o;
}

}  // namespace

namespace WebPageCatalog {

QJsonArray pages()
{
    QJsonArray out;
    for (const MenuRow &m : kMenu) {
        const parampages::PageRow *row = nullptr;
        // The search runs to the end of the table, so if an id occurred twice the last row would
        // count.
        for (const parampages::PageRow &r : parampages::pageTable())
            if (r.id == m.id)
                row = &r;
        if (!row)
            continue;
        // The page is made just to be asked what it can do and which fields it has; it lives for
        // this one pass of the loop.
        const auto page = row->make();
        const uint32_t ops = page->operations();
        QJsonObject p {{QStringLiteral("id"), m.id}, {QStringLiteral("name"), QString::fromLatin1(m.name)},
                       {QStringLiteral("group"), QString::fromLatin1(m.group)}};
        int query = 0;
        // Reading all channels at once is preferred when a page offers both ways. With neither,
        // query stays 0 and the page is still listed.
        if (ops & CParamBase::kQueryAllDefault)
            query = 1000;
        else if (ops & CParamBase::kQueryAllCondition)
            query = 900;
        QString condition = QStringLiteral("{\"bQuerySecondParam\":true}");
        // The accounts are read masked: no password reaches the pages, and a save keeps them.
        if (m.id == 505) {
            // This replaces whatever the operations chose, because the masked read is asked for
            // through the condition, and a condition is sent along with query 900 alone.
            query = 900;
            condition = QStringLiteral("{\"nClient\":%1}").arg(userrecords::kMasked);
        }
        p[QStringLiteral("query")] = query;
        if (query == 900)
            p[QStringLiteral("condition")] = condition;
        p[QStringLiteral("save")] = (ops & CParamBase::kSaveAll) ? 2000 : 0;
        QJsonArray fields;
        QSet<QString> named;
        // A page of another class has no field tables to walk and is described by its extras
        // alone.
        if (const auto *pp = dynamic_cast<const parampages::ParamPage *>(page.get()))
            for (const parampages::FieldTable &t : pp->tables())
                for (const Field *f = t.begin; f != t.end; ++f)
                    if (!f->hidden) {
                        fields.append(fieldObject(m.id, *f));
                        // Just the fields shown are noted, by key and without their group. An
                        // extra is therefore dropped when its key matches a shown field in any
                        // group, but it can still stand in for a hidden one.
                        named.insert(QString::fromLatin1(f->key));
                    }
        for (const QJsonValue &x : WebFieldMeanings::extras(m.id))
            if (!named.contains(x.toObject().value(QStringLiteral("key")).toString()))
                fields.append(x);
        p[QStringLiteral("fields")] = fields;
        // Lists of entries whose first "count" are in use: rows are added and removed there.
        if (m.id == 863)
            p[QStringLiteral("lists")] = QJsonArray {
                QJsonObject {{QStringLiteral("key"), QStringLiteral("Blacklist")}, {QStringLiteral("count"), QStringLiteral("BlacklistCount")}},
                QJsonObject {{QStringLiteral("key"), QStringLiteral("Whitelist")}, {QStringLiteral("count"), QStringLiteral("WhitelistCount")}}};
        out.append(p);
    }
    return out;
}

}  // namespace WebPageCatalog
