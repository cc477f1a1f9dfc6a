#include "faceui/BvFaceConfigDateBaseModel.h"

#include "base/XmlLanguage.h"
#include "devices/DeviceIteminfo.h"
#include "face/FaceOperateObj.h"

BvFaceConfigDateBaseModel::BvFaceConfigDateBaseModel(QObject *parent)
    : QAbstractTableModel(parent),
      m_header{LoadStringFromID(157), LoadStringFromID(491), LoadStringFromID(268), LoadStringFromID(817)}
{
}

void BvFaceConfigDateBaseModel::initData(const QList<DeviceIteminfo *> &devices)
{
    beginResetModel();
    m_rows.clear();
    for (DeviceIteminfo *d : devices) {
        if (!d || !d->SupportFaceOP || d->isIPCDevice())
            continue;
        m_rows << Row{quint64(d->ID), d->Name, FaceOperateObj::ofDevice(d) && d->m_bLogined ? 1 : 0};
    }
    endResetModel();
}

int BvFaceConfigDateBaseModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_rows.size(); }

int BvFaceConfigDateBaseModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_header.size();
}

QVariant BvFaceConfigDateBaseModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return QVariant();
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    if (role != Qt::DisplayRole)
        return QVariant();
    const Row &r = m_rows.at(index.row());
    switch (index.column()) {
    case 0: return index.row() + 1;
    case 1: return r.name;
    case 2: return r.state;
    default: return QVariant();
    }
}

QVariant BvFaceConfigDateBaseModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    if (o == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_header.size())
        return m_header.at(section);
    return QVariant();
}
