#include "repeatvisitors/BvRepeatVisitorsTableModel.h"

#include "base/XmlLanguage.h"
#include "devices/DeviceIteminfo.h"
#include "model/bvChannelData.h"
#include "tree/bvTreeServices.h"

BvRepeatVisitorsTableModel *BvRepeatVisitorsTableModel::instance()
{
    static BvRepeatVisitorsTableModel *model = new BvRepeatVisitorsTableModel(nullptr);
    return model;
}

std::function<QString(DeviceIteminfo *, int)> &BvRepeatVisitorsTableModel::channelNameSeam()
{
    static std::function<QString(DeviceIteminfo *, int)> seam;
    return seam;
}

BvRepeatVisitorsTableModel::BvRepeatVisitorsTableModel(QObject *parent) : QAbstractTableModel(parent)
{
    setHorizontalHeaderList();
}

BvRepeatVisitorsTableModel::~BvRepeatVisitorsTableModel() = default;

void BvRepeatVisitorsTableModel::setHorizontalHeaderList()
{
    m_header.clear();
    for (int id : {157, 808, 267, 77, 1354})
        m_header << LoadStringFromID(id);
}

int BvRepeatVisitorsTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int BvRepeatVisitorsTableModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : kColumns; }

const BvRepeatVisitorsBaseObj *BvRepeatVisitorsTableModel::row(int r) const
{
    return r >= 0 && r < int(m_rows.size()) ? m_rows[size_t(r)].get() : nullptr;
}

QModelIndex BvRepeatVisitorsTableModel::index(int row, int column, const QModelIndex &parent) const
{
    if (parent.isValid() || !hasIndex(row, column, parent))
        return QModelIndex();
    return createIndex(row, column, const_cast<BvRepeatVisitorsBaseObj *>(this->row(row)));
}

QVariant BvRepeatVisitorsTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return QVariant();
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    const BvRepeatVisitorsBaseObj *r = row(index.row());
    if (role != Qt::DisplayRole || !r)
        return QVariant();
    switch (index.column()) {
    case 0:
        return index.row() + 1;
    case 1:
        return r->m_chName;
    case 2:
        return r->m_startTime.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    case 3:
        return r->m_endTime.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    default:
        return QVariant();
    }
}

QVariant BvRepeatVisitorsTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    if (role == Qt::DisplayRole && orientation == Qt::Horizontal && section >= 0 && section < m_header.size())
        return m_header.at(section);
    return QVariant();
}

void BvRepeatVisitorsTableModel::setInfo(const QList<QJsonObject> &records, DeviceIteminfo *device)
{
    beginResetModel();
    m_rows.clear();
    m_records = records;
    for (const QJsonObject &rec : records) {
        auto r = std::make_unique<BvRepeatVisitorsBaseObj>();
        r->m_startTime = BvRepeatVisitorsObj::timeOf(rec.value(QLatin1String("StartTime")));
        r->m_endTime = BvRepeatVisitorsObj::timeOf(rec.value(QLatin1String("EndTime")));
        if (rec.contains(QLatin1String("UUId")))  // else the row keeps its -1
            r->m_UUId = rec.value(QLatin1String("UUId")).toVariant();
        const int chn = rec.value(QLatin1String("Chn")).toInt();
        if (channelNameSeam()) {
            r->m_chName = channelNameSeam()(device, chn);
        } else if (bvChannelData *ch = bvTreeServices::ownChannel(device, chn)) {
            r->m_chName = ch->itemName();
        }
        m_rows.push_back(std::move(r));
    }
    endResetModel();
}

void BvRepeatVisitorsTableModel::ClearModel()
{
    beginResetModel();
    m_rows.clear();
    endResetModel();
}
