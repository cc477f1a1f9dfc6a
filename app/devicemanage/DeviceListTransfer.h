#pragma once
// Export and import of the configured installation (devices with their login data, device
// groups, the devices' own channels) as an XML document (root "tree") or a spreadsheet workbook
// saved under a name ending ".xls" (sheets "Channels", "Devices", "Groups"). Credentials travel
// in the shared reversible transform that other installations read.
//
// Reading checks every value against its column's type and range; one bad value imports
// nothing. Reading compares with the registry (duplicates by address and port, or by P2P ID)
// and the group tree (names made unique) as they are; the result goes to the group tree, which
// stores it in one "base" job.
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

class BvEquipmentModel;
class DeviceIteminfo;
class QWidget;
class bvChannelData;
class bvGroupData;
class bvTreeModel;

// One kind of record as written: its sheet (and XML tag), column titles and rows of values
// (texts as QString, numbers as qint64 or quint64).
struct DeviceListTable
{
    QString sheet;
    QStringList titles;
    QList<QVariantList> rows;
};

// What an export writes, taken from the registry and the group tree.
struct DeviceListSources
{
    QList<DeviceIteminfo *> devices;   // registry list order
    QList<bvGroupData *> groups;       // ascending ID
    QList<bvChannelData *> channels;   // the devices' own channels
    static DeviceListSources of(const BvEquipmentModel *registry, bvTreeModel *tree);
};

// The records of a file read for import, keyed by their IDs in the file; owned until handed on.
struct DeviceListImport
{
    QMap<quint64, DeviceIteminfo *> devices;
    QMap<quint64, bvGroupData *> groups;
    QMap<quint64, bvChannelData *> channels;
    QMap<quint64, quint64> skippedGroups;   // group ID of a duplicate device -> its file ID (0: dropped group)
    QMap<quint64, QString> renamed;         // file device ID -> new name
    // Devices of the older XML layout ("Group" with "NO" entries): added like found devices.
    QList<DeviceIteminfo *> older;
    // A "Group" without entries ended the reading: the records above are not to be stored.
    bool stopped = false;
    DeviceListImport() = default;
    DeviceListImport(const DeviceListImport &) = delete;
    DeviceListImport &operator=(const DeviceListImport &) = delete;
    ~DeviceListImport() { clear(); }
    void clear();
};

// What an import compares with: the registry's devices and the tree's group names.
struct DeviceListExisting
{
    QList<const DeviceIteminfo *> devices;
    QStringList groupNames;  // ascending group ID
    static DeviceListExisting of(const BvEquipmentModel *registry, bvTreeModel *tree);
};

namespace DeviceListTransfer {

QStringList getAllSheetList();
QString EncodeString(const QString &text);
QString DecodeString(const QString &text);

// The three tables in the order "Devices", "Groups", "Channels", with the skip rules applied.
QList<DeviceListTable> collect(const DeviceListSources &sources);

// Written whole or not at all, owner-only; false when anything failed.
bool writeXml(const QString &path, const DeviceListSources &sources);
bool exportByXlsx(const QString &path, const DeviceListSources &sources);
// The file an export writes for the chosen name: ".xls" keeps the name (spreadsheet), anything
// else gets the extension ".xml".
QString exportFileName(const QString &chosen, bool *spreadsheet);

// Reads a file into `out` (emptied first). False when it is not a readable device list or a
// value is outside its column's type or range: nothing is to be stored then.
// olderLayout: the edition reads "Group" elements of the older layout too.
bool readXml(const QString &path, const DeviceListExisting &existing, DeviceListImport &out,
             bool olderLayout = false);
bool importByxlsx(const QString &path, const DeviceListExisting &existing, DeviceListImport &out);
// The last steps before storing: groups under left-out groups dropped, the channels of
// left-out devices dropped, renamed devices' names on their channels.
void finishImport(DeviceListImport &in);

// The page's buttons: the file dialogs, the messages, and the import handed to the tree.
void exportDevice(QWidget *parent, const BvEquipmentModel *registry, bvTreeModel *tree);
void importDevice(QWidget *parent, const BvEquipmentModel *registry, bvTreeModel *tree);
// Hands the read records to the tree (which takes them over) and starts storing them.
void storeImport(DeviceListImport &in, bvTreeModel *tree);

}  // namespace DeviceListTransfer
