#include "devicemanage/DeviceListTransfer.h"

#include "base/XmlLanguage.h"
#include "devicemanage/DeviceManageEnv.h"
#include "devicemanage/Widget_Device_Add.h"
#include "devicemanage/widget_device_table.h"
#include "devices/DeviceIteminfo.h"
#include "model/bvChannelData.h"
#include "model/bvGroupData.h"
#include "tree/BvEquipmentModel.h"
#include "tree/bvTreeModel.h"
#include "utils/BvSpreadsheet.h"
#include "utils/CredentialTransform.h"
#include "widgets/delegates/BvItemDelegate.h"
#include "widgets/dialogs/BvFileDialog.h"
#include "widgets/messages/Model_MsgHelper.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <cmath>
#include <limits>

namespace {

constexpr int kNotSavedText = 2015;
constexpr int kBadSpreadsheetText = 2037;
constexpr qint64 kMaxListFileBytes = 64LL * 1024 * 1024;

// The type of a column: how it is written and which values it accepts when read.
enum class ListKind { Text, U64, U64Text, I32, U32, U16, Encode };

struct ListColumn
{
    const char *title;
    ListKind kind;
};

const ListColumn kDeviceColumns[] = {
    {"AgreementType", ListKind::Text}, {"IP", ListKind::Text},       {"nID", ListKind::U64},
    {"DeviceName", ListKind::Text},    {"P2PID", ListKind::Text},    {"Protocol", ListKind::I32},
    {"MediaPort", ListKind::U16},      {"ChannelNum", ListKind::U32}, {"DevType", ListKind::I32},
    {"m_nLoginType", ListKind::I32},   {"DeviceType", ListKind::Text}, {"GroupID", ListKind::U64},
    {"encode", ListKind::Encode},      {"UserName", ListKind::Text}, {"Password", ListKind::Text},
};
const ListColumn kGroupColumns[] = {
    {"GroupName", ListKind::Text}, {"ParentID", ListKind::U64}, {"ID", ListKind::U64}};
const ListColumn kChannelColumns[] = {
    {"StreamType", ListKind::U64}, {"DeviceID", ListKind::U64}, {"ID", ListKind::U64Text},
    {"GroupID", ListKind::U64Text}, {"ChannelName", ListKind::Text}, {"number", ListKind::U64}};

// Column positions of the Devices table.
enum { DAgreement, DIp, DId, DName, DP2p, DProtocol, DPort, DChannels, DDevType, DLoginType, DEquipment,
       DGroup, DEncode, DUser, DPassword };

struct ListLayout
{
    const char *sheet;
    const ListColumn *columns;
    int count;
};

const ListLayout kListLayouts[] = {
    {"Devices", kDeviceColumns, int(std::size(kDeviceColumns))},
    {"Groups", kGroupColumns, int(std::size(kGroupColumns))},
    {"Channels", kChannelColumns, int(std::size(kChannelColumns))},
};

QStringList listTitles(const ListLayout &layout)
{
    QStringList t;
    for (int i = 0; i < layout.count; ++i)
        t << QLatin1String(layout.columns[i].title);
    return t;
}

bool listIsCustom(const bvGroupData *g)
{
    return g && g->isCustom();
}

// A value as the column takes it: texts stay texts; numbers come as integral numbers or texts
// of decimal digits within the column's range, and an empty cell is 0. Anything else fails.
bool listValue(const QVariant &cell, ListKind kind, QVariant &out)
{
    if (kind == ListKind::Text) {
        if (cell.isValid() && cell.type() != QVariant::String)
            return false;
        out = cell.toString();
        return true;
    }
    qint64 low = 0;
    quint64 high = std::numeric_limits<quint64>::max();
    switch (kind) {
    case ListKind::I32:
        low = std::numeric_limits<qint32>::min();
        high = quint64(std::numeric_limits<qint32>::max());
        break;
    case ListKind::U32:
        high = std::numeric_limits<quint32>::max();
        break;
    case ListKind::U16:
        high = std::numeric_limits<quint16>::max();
        break;
    case ListKind::Encode:
        high = 1;
        break;
    default:
        break;
    }
    bool negative = false;
    quint64 magnitude = 0;
    if (!cell.isValid()) {
        magnitude = 0;
    } else if (cell.type() == QVariant::Double) {
        const double d = cell.toDouble();
        // Beyond 2^53 a number cell no longer holds one integer exactly.
        if (!std::isfinite(d) || std::floor(d) != d || std::fabs(d) > 9007199254740992.0)
            return false;
        negative = d < 0;
        magnitude = quint64(std::fabs(d));
    } else if (cell.type() == QVariant::String) {
        QString text = cell.toString().trimmed();
        if (text.startsWith(QLatin1Char('-'))) {
            negative = true;
            text.remove(0, 1);
        }
        if (!text.isEmpty()) {
            for (const QChar c : text)
                if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                    return false;
            bool ok = false;
            magnitude = text.toULongLong(&ok);
            if (!ok)
                return false;
        } else if (negative) {
            return false;
        }
    } else {
        return false;
    }
    if (negative) {
        if (low == 0 || magnitude > quint64(-(low + 1)) + 1)
            return false;
        out = magnitude == 0 ? qint64(0) : -qint64(magnitude - 1) - 1;
        return true;
    }
    if (magnitude > high)
        return false;
    out = magnitude;
    return true;
}

// The values of one row by column, checked; false at the first one that does not fit.
bool listRow(const ListLayout &layout, const QVariantList &cells, QVariantList &typed)
{
    typed.clear();
    for (int i = 0; i < layout.count; ++i) {
        QVariant v;
        if (!listValue(cells.value(i), layout.columns[i].kind, v))
            return false;
        typed << v;
    }
    return true;
}

QString listSuffixedName(const QString &name)
{
    return name + QStringLiteral("(%1)").arg(QRandomGenerator::global()->bounded(10000));
}

// The duplicate check and, for a device to import, the new device object.
void listTakeDevice(const QVariantList &v, bool decode, const DeviceListExisting &existing, DeviceListImport &out)
{
    const quint64 fileId = v.at(DId).toULongLong();
    const QString address = v.at(DIp).toString();
    const quint16 port = quint16(v.at(DPort).toULongLong());
    const qint32 loginType = qint32(v.at(DLoginType).toLongLong());
    const QString p2p = v.at(DP2p).toString();
    const QString fileName = v.at(DName).toString();
    QString name = fileName;
    bool duplicate = false;
    for (const DeviceIteminfo *d : existing.devices) {
        if (!d)
            continue;
        if (d->Address == address && d->Port == port) {
            duplicate = true;
        } else if (loginType != 0 && d->P2PID == p2p) {
            duplicate = true;
        } else if (d->Name == name) {
            name = listSuffixedName(fileName);
            out.renamed.insert(fileId, name);
            continue;
        }
        if (duplicate)
            break;
    }
    if (duplicate) {
        out.skippedGroups.insert(v.at(DGroup).toULongLong(), fileId);
        out.renamed.remove(fileId);
        return;
    }
    auto *dev = new DeviceIteminfo(true, nullptr);
    dev->Name = name;
    dev->Address = address;
    dev->Port = port;
    const QString user = v.at(DUser).toString();
    const QString password = v.at(DPassword).toString();
    dev->User = decode ? DeviceListTransfer::DecodeString(user) : user;
    dev->Password = decode ? DeviceListTransfer::DecodeString(password) : password;
    dev->ChannelNum = quint32(v.at(DChannels).toULongLong());
    dev->FactoryType = qint32(v.at(DProtocol).toLongLong());
    dev->AgreementType = v.at(DAgreement).toString();
    dev->P2PID = p2p;
    dev->EquipmentType = v.at(DEquipment).toString();
    dev->LoginType = loginType;
    dev->GroupID = v.at(DGroup).toULongLong();
    dev->ID = qint64(fileId);
    dev->DevType = qint32(v.at(DDevType).toLongLong());
    delete out.devices.value(fileId);
    out.devices.insert(fileId, dev);
}

void listTakeGroup(const QVariantList &v, const DeviceListExisting &existing, DeviceListImport &out)
{
    const quint64 id = v.at(2).toULongLong();
    if (id == 1 || out.skippedGroups.contains(id))
        return;
    QString name = v.at(0).toString();
    for (const QString &other : existing.groupNames)
        if (other == name)
            name = listSuffixedName(name);
    auto *g = new bvGroupData;
    g->setTreeItemName(name);
    g->m_id = id;
    g->m_parentID = v.at(1).toULongLong();
    delete out.groups.value(id);
    out.groups.insert(id, g);
}

void listTakeChannel(const QVariantList &v, DeviceListImport &out)
{
    auto *c = new bvChannelData;
    c->m_streamType = v.at(0).toULongLong();
    c->m_deviceID = v.at(1).toULongLong();
    c->m_id = v.at(2).toULongLong();
    c->m_groupID = v.at(3).toULongLong();
    c->setTreeItemName(v.at(4).toString());
    c->m_chNo = v.at(5).toULongLong();
    c->m_sortNo = c->m_chNo;
    delete out.channels.value(c->m_id);
    out.channels.insert(c->m_id, c);
}

// One "NO" entry of the older layout: a device added as the LAN search adds one.
bool listTakeOlderEntry(const QXmlStreamAttributes &a, const DeviceListExisting &existing, DeviceListImport &out)
{
    auto text = [&a](const char *name) { return a.value(QLatin1String(name)).toString(); };
    QVariant port, factory, devType, encode;
    if (!listValue(text("MediaPort"), ListKind::U16, port) || !listValue(text("Factory"), ListKind::I32, factory) ||
        !listValue(text("DevType"), ListKind::I32, devType) || !listValue(text("encode"), ListKind::Encode, encode))
        return false;
    const QString ip = text("IP");
    for (const DeviceIteminfo *d : existing.devices)
        if (d && d->Address == ip && d->Port == port.toULongLong())
            return true;
    auto *dev = new DeviceIteminfo(true, nullptr);
    int loginType = 0;
    int devPort = int(port.toULongLong());
    if (!ip.contains(QLatin1Char('.'))) {
        QString id = ip;
        QString unused;
        bool isAddress = true;
        dev->P2PID = ip;
        dev->m_bHasP2PID = true;
        Widget_Device_Add::setDeviceLoginType(isAddress, loginType, devPort, unused, id);
    } else {
        dev->Address = ip;
        dev->m_bHasP2PID = false;
    }
    dev->m_strDdnsServer = DeviceObjectServices::settings().ddnsServer(false);
    dev->LoginType = loginType;
    dev->Port = quint16(devPort);
    dev->Name = text("DeviceName");
    dev->User = text("UserName");
    dev->Password = a.hasAttribute(QLatin1String("encode")) && encode.toULongLong() == 1
                        ? DeviceListTransfer::DecodeString(text("Password"))
                        : text("Password");
    dev->FactoryType = qint32(factory.toLongLong());
    dev->AgreementType = LoadStringFromID(584);
    dev->EquipmentType.clear();
    dev->DevType = qint32(devType.toLongLong());
    out.older << dev;
    return true;
}

void impDelGroup(DeviceListImport &in, QList<quint64> &dropped)
{
    for (bool changed = true; changed;) {
        changed = false;
        for (auto it = in.groups.begin(); it != in.groups.end(); ++it) {
            bvGroupData *g = it.value();
            if (!in.skippedGroups.contains(g->m_parentID))
                continue;
            bool used = false;
            for (const DeviceIteminfo *d : qAsConst(in.devices))
                used = used || d->GroupID == it.key();
            if (used) {
                if (g->m_parentID != 1) {
                    g->m_parentID = 1;
                    changed = true;
                }
                continue;
            }
            in.skippedGroups.insert(it.key(), 0);
            dropped << it.key();
            delete g;
            in.groups.erase(it);
            changed = true;
            break;
        }
    }
}

}  // namespace

void DeviceListImport::clear()
{
    qDeleteAll(older);
    older.clear();
    stopped = false;
    qDeleteAll(devices);
    qDeleteAll(groups);
    qDeleteAll(channels);
    devices.clear();
    groups.clear();
    channels.clear();
    skippedGroups.clear();
    renamed.clear();
}

DeviceListSources DeviceListSources::of(const BvEquipmentModel *registry, bvTreeModel *tree)
{
    DeviceListSources s;
    if (registry)
        s.devices = registry->allDevices();
    if (tree) {
        s.groups = tree->getAllGroup();  // the map's values, in ascending ID
        s.channels = tree->getAllChannel(2);
    }
    return s;
}

DeviceListExisting DeviceListExisting::of(const BvEquipmentModel *registry, bvTreeModel *tree)
{
    DeviceListExisting e;
    if (registry)
        for (DeviceIteminfo *d : registry->allDevices())
            e.devices << d;
    if (tree)
        for (const bvGroupData *g : tree->getAllGroup())
            if (g)
                e.groupNames << g->itemName();
    return e;
}

namespace DeviceListTransfer {

QStringList getAllSheetList()
{
    QStringList names;
    for (const ListLayout &s : kListLayouts)
        names << QLatin1String(s.sheet);
    return names;
}

QString EncodeString(const QString &text)
{
    const QString t = CredentialTransform::MEncrypt(text);
    return t.isNull() ? QString(QLatin1String("")) : t;
}

QString DecodeString(const QString &text)
{
    const QString t = CredentialTransform::MDecrypt(text);
    return t.isNull() ? QString(QLatin1String("")) : t;
}

QList<DeviceListTable> collect(const DeviceListSources &sources)
{
    QList<DeviceListTable> tables;
    for (const ListLayout &s : kListLayouts)
        tables.append(DeviceListTable{QLatin1String(s.sheet), listTitles(s), {}});
    for (const DeviceIteminfo *d : sources.devices) {
        if (!d)
            continue;
        tables[0].rows.append(QVariantList{
            d->AgreementType, d->Address, quint64(d->ID), d->Name, d->P2PID, qint64(d->FactoryType),
            quint64(d->Port), quint64(d->ChannelNum), qint64(d->DevType), qint64(d->LoginType),
            d->EquipmentType, quint64(d->GroupID), qint64(1), EncodeString(d->User), EncodeString(d->Password)});
    }
    for (const bvGroupData *g : sources.groups) {
        if (!g || listIsCustom(g))
            continue;
        tables[1].rows.append(QVariantList{g->itemName(), quint64(g->m_parentID), quint64(g->m_id)});
    }
    for (const bvChannelData *c : sources.channels) {
        if (!c || listIsCustom(c->getGroup()))
            continue;
        tables[2].rows.append(QVariantList{quint64(c->m_streamType), quint64(c->m_deviceID),
                                           QString::number(c->m_id), QString::number(c->m_groupID),
                                           c->itemName(), quint64(c->m_chNo)});
    }
    return tables;
}

bool writeXml(const QString &path, const DeviceListSources &sources)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // The file holds device credentials: only its owner reads it.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QXmlStreamWriter xml(&file);
    xml.setAutoFormatting(true);
    xml.writeStartElement(QStringLiteral("tree"));
    for (const DeviceListTable &t : collect(sources)) {
        for (const QVariantList &row : t.rows) {
            xml.writeStartElement(t.sheet);
            for (int i = 0; i < t.titles.size(); ++i)
                xml.writeAttribute(t.titles.at(i), row.at(i).toString());
            xml.writeEndElement();
        }
    }
    xml.writeEndElement();
    return !xml.hasError() && file.commit();
}

bool exportByXlsx(const QString &path, const DeviceListSources &sources)
{
    QList<DeviceListTable> tables = collect(sources);
    // Sheets go in name order: Channels, Devices, Groups.
    std::sort(tables.begin(), tables.end(),
              [](const DeviceListTable &a, const DeviceListTable &b) { return a.sheet < b.sheet; });
    BvSpreadsheet book;
    for (const DeviceListTable &t : tables) {
        if (!book.addSheet(t.sheet))
            return false;
        for (int c = 0; c < t.titles.size(); ++c)
            book.write(1, c + 1, t.titles.at(c));
        int r = 2;
        for (const QVariantList &row : t.rows) {
            for (int c = 0; c < row.size(); ++c)
                if (!book.write(r, c + 1, row.at(c)))
                    return false;
            ++r;
        }
    }
    return book.saveAs(path);
}

QString exportFileName(const QString &chosen, bool *spreadsheet)
{
    const QFileInfo info(chosen);
    const QString name = info.fileName();
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    const bool xls = dot >= 0 && name.mid(dot + 1) == QLatin1String("xls");
    if (spreadsheet)
        *spreadsheet = xls;
    if (xls)
        return chosen;
    const QString base = dot >= 0 ? name.left(dot) : name;
    const QString folder = chosen.left(chosen.size() - name.size());
    return folder + base + QStringLiteral(".xml");
}

bool readXml(const QString &path, const DeviceListExisting &existing, DeviceListImport &out, bool olderLayout)
{
    out.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxListFileBytes)
        return false;
    QXmlStreamReader xml(&file);
    int depth = 0;
    bool ok = true;
    bool inGroup = false;   // inside an older-layout "Group"
    int groupChildren = 0;
    while (ok && !xml.atEnd()) {
        const QXmlStreamReader::TokenType t = xml.readNext();
        if (t == QXmlStreamReader::DTD || t == QXmlStreamReader::EntityReference) {
            ok = false;
            break;
        }
        const bool groupText =
            t == QXmlStreamReader::Comment || (t == QXmlStreamReader::Characters && !xml.isWhitespace());
        if (inGroup && depth == 2 && groupText)
            ++groupChildren;
        if (t == QXmlStreamReader::EndElement) {
            if (inGroup && depth == 2) {
                inGroup = false;
                if (groupChildren == 0) {
                    // An empty group ends the import: what was read in the current layout stays
                    // unstored; the older entries read so far are added.
                    qDeleteAll(out.devices);
                    qDeleteAll(out.groups);
                    qDeleteAll(out.channels);
                    out.devices.clear();
                    out.groups.clear();
                    out.channels.clear();
                    out.stopped = true;
                    return true;
                }
            }
            --depth;
            continue;
        }
        if (t != QXmlStreamReader::StartElement)
            continue;
        ++depth;
        if (inGroup && depth == 3) {
            ++groupChildren;
            if (xml.name() == QLatin1String("NO") && !listTakeOlderEntry(xml.attributes(), existing, out)) {
                ok = false;
                break;
            }
            continue;
        }
        if (depth != 2)
            continue;
        const QString tag = xml.name().toString();
        if (tag == QLatin1String("Group")) {
            inGroup = olderLayout;
            groupChildren = 0;
            continue;
        }
        const ListLayout *layout = nullptr;
        for (const ListLayout &s : kListLayouts)
            if (tag == QLatin1String(s.sheet))
                layout = &s;
        if (!layout)
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        QVariantList cells;
        for (int i = 0; i < layout->count; ++i) {
            const QString title = QLatin1String(layout->columns[i].title);
            cells << (a.hasAttribute(title) ? QVariant(a.value(title).toString()) : QVariant());
        }
        QVariantList v;
        if (!listRow(*layout, cells, v)) {
            ok = false;
            break;
        }
        if (layout == &kListLayouts[0])
            listTakeDevice(v, a.hasAttribute(QLatin1String("encode")) && v.at(DEncode).toULongLong() == 1, existing, out);
        else if (layout == &kListLayouts[1])
            listTakeGroup(v, existing, out);
        else
            listTakeChannel(v, out);
    }
    if (!ok || xml.hasError()) {
        out.clear();
        return false;
    }
    return true;
}

bool importByxlsx(const QString &path, const DeviceListExisting &existing, DeviceListImport &out)
{
    out.clear();
    BvSpreadsheet book;
    QString why;
    if (!book.load(path, &why)) {
        qDebug() << "device list import:" << why;
        return false;
    }
    for (const ListLayout &layout : kListLayouts) {
        const BvSpreadsheet::Worksheet *sheet = book.sheet(QLatin1String(layout.sheet));
        if (!sheet) {
            out.clear();
            return false;
        }
        if (sheet->lastRow() <= 1)
            continue;
        if (sheet->lastColumn() < layout.count) {
            out.clear();
            return false;
        }
        for (int r = 2; r <= sheet->lastRow(); ++r) {
            QVariantList cells;
            for (int c = 1; c <= layout.count; ++c)
                cells << sheet->cellAt(r, c);
            QVariantList v;
            if (!listRow(layout, cells, v)) {
                qDebug() << "device list import: bad value in" << layout.sheet << "row" << r;
                out.clear();
                return false;
            }
            if (&layout == &kListLayouts[0])
                listTakeDevice(v, true, existing, out);
            else if (&layout == &kListLayouts[1])
                listTakeGroup(v, existing, out);
            else
                listTakeChannel(v, out);
        }
    }
    return true;
}

void finishImport(DeviceListImport &in)
{
    if (!in.groups.isEmpty()) {
        QList<quint64> dropped;
        impDelGroup(in, dropped);
    }
    const QList<quint64> leftOut = in.skippedGroups.values();
    for (auto it = in.channels.begin(); it != in.channels.end();) {
        if (it.value()->m_deviceID != 0 && leftOut.contains(it.value()->m_deviceID)) {
            delete it.value();
            it = in.channels.erase(it);
            continue;
        }
        const auto renamed = in.renamed.constFind(it.value()->m_deviceID);
        if (renamed != in.renamed.cend())
            it.value()->m_deviceName = *renamed;
        ++it;
    }
    qDebug() << "import dev:" << in.devices.size() << "import group:" << in.groups.size()
             << "import chs:" << in.channels.size();
}

void storeImport(DeviceListImport &in, bvTreeModel *tree)
{
    if (!tree)
        return;
    tree->m_impGroups = in.groups;
    tree->m_impDevices = in.devices;
    tree->m_impChannels = in.channels;
    // The tree owns them now.
    in.groups.clear();
    in.devices.clear();
    in.channels.clear();
    tree->importDev();
}

void exportDevice(QWidget *parent, const BvEquipmentModel *registry, bvTreeModel *tree)
{
    QFileDialog dlg(parent, QString(), QString(), QString());
    dlg.setFileMode(QFileDialog::AnyFile);
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setNameFilters({QStringLiteral("*.xml"), QStringLiteral("*.xls")});
    auto *delegate = new BvItemDelegate;
    delegate->setParent(&dlg);
    dlg.setItemDelegate(delegate);
    dlg.setViewMode(QFileDialog::Detail);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return;
    bool spreadsheet = false;
    const QString path = exportFileName(dlg.selectedFiles().first(), &spreadsheet);
    const DeviceListSources sources = DeviceListSources::of(registry, tree);
    const bool ok = spreadsheet ? exportByXlsx(path, sources) : writeXml(path, sources);
    if (ok)
        Msg().Popup(path, 3, true, false, 3000, true);
    else
        Msg() << LoadStringFromID(kNotSavedText);
}

void importDevice(QWidget *parent, const BvEquipmentModel *registry, bvTreeModel *tree)
{
    BvFileDialog chooser(parent);
    chooser.fileMode = QFileDialog::ExistingFile;
    chooser.directory = QDir::homePath();
    chooser.nameFilters = QStringList{QStringLiteral("*.xml"), QStringLiteral("*.xls")};
    chooser.showDialog();
    if (chooser.selectedFiles.isEmpty())
        return;
    const QString path = chooser.selectedFiles.first();
    DeviceListImport in;
    const DeviceListExisting existing = DeviceListExisting::of(registry, tree);
    const bool spreadsheet = QFileInfo(path).suffix() == QLatin1String("xls");
    const bool ok = spreadsheet ? importByxlsx(path, existing, in)
                                : readXml(path, existing, in, DeviceManageEnv::edition(1));
    if (!ok) {
        Msg() << LoadStringFromID(kBadSpreadsheetText);
        return;
    }
    // Older-layout devices join the list's batch of new devices, as found devices do.
    if (!in.older.isEmpty()) {
        if (auto *table = qobject_cast<widget_device_table *>(parent)) {
            for (DeviceIteminfo *d : qAsConst(in.older))
                table->addDeviceItem(d);
            in.older.clear();
            table->storePending();
        }
    }
    if (in.stopped)
        return;
    finishImport(in);
    storeImport(in, tree);
}

}  // namespace DeviceListTransfer
