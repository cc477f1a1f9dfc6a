#include "faceui/BvFaceConfigModel.h"

BvFaceConfigModel::BvFaceConfigModel(QObject *parent)
    : QAbstractTableModel(parent),
      m_header{QStringLiteral("No"), QStringLiteral("Name"), QStringLiteral("ID Code"), QStringLiteral("Phone Number"),
               QStringLiteral("Operation")}
{
}

void BvFaceConfigModel::setInfo(const QList<QJsonObject> &persons)
{
    beginResetModel();
    m_rows = persons;
    QList<int> kept;
    for (int r : qAsConst(m_chkLs))
        if (r >= 0 && r < m_rows.size())
            kept << r;
    m_chkLs = kept;
    endResetModel();
}

QJsonObject BvFaceConfigModel::person(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows.at(row) : QJsonObject();
}

int BvFaceConfigModel::headerState() const
{
    if (m_chkLs.isEmpty())
        return 0;
    return m_chkLs.size() == m_rows.size() ? 2 : 1;
}

void BvFaceConfigModel::updateHeaderView() { emit checkStateToHeaderView(headerState()); }

void BvFaceConfigModel::headerViewStateToTable(int state)
{
    beginResetModel();
    m_chkLs.clear();
    if (state == 2)
        for (int r = 0; r < m_rows.size(); ++r)
            m_chkLs << r;
    endResetModel();
}

int BvFaceConfigModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_rows.size(); }

int BvFaceConfigModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_header.size(); }

QVariant BvFaceConfigModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return QVariant();
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    if (role == CheckRole && index.column() == 0)
        return m_chkLs.contains(index.row());
    if (role != Qt::DisplayRole)
        return QVariant();
    static const char *const members[] = {nullptr, "Name", "IdCode", "Phone", nullptr};
    const char *member = index.column() < 5 ? members[index.column()] : nullptr;
    return member ? QVariant(m_rows.at(index.row()).value(QLatin1String(member)).toString()) : QVariant();
}

bool BvFaceConfigModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != CheckRole || index.row() >= m_rows.size())
        return true;
    if (value.toInt() == 2) {
        if (!m_chkLs.contains(index.row()))
            m_chkLs << index.row();
    } else {
        m_chkLs.removeOne(index.row());
    }
    emit dataChanged(index, index);
    emit checkStateToHeaderView(headerState());
    return true;
}

QVariant BvFaceConfigModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    if (o == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_header.size())
        return m_header.at(section);
    return QVariant();
}

Qt::ItemFlags BvFaceConfigModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    if (index.column() == 0)
        f |= Qt::ItemIsUserCheckable;
    return f;
}
