#include "topology/bvUnknownDevList.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QTableView>

bvUnknownDevModel::bvUnknownDevModel(QObject *parent)
    : QAbstractTableModel(parent)
    , m_titles{QStringLiteral("index"), QStringLiteral("device name"), QStringLiteral("equipment type"),
               QStringLiteral("ip address"), QStringLiteral("mac address"), QStringLiteral("version")}
{
}

void bvUnknownDevModel::addDevList(const QList<_otherdevInfo> &devices)
{
    beginResetModel();
    m_devices = devices;
    endResetModel();
}

int bvUnknownDevModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_devices.size(); }

int bvUnknownDevModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_titles.size(); }

QVariant bvUnknownDevModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= m_titles.size())
        return QVariant();
    return m_titles.at(section);
}

QString bvUnknownDevModel::typeText(int type)
{
    switch (type) {
    case kTopoSwitch: return QStringLiteral("Switch");
    case kTopoNvr: return QStringLiteral("NVR");
    case kTopoDvr: return QStringLiteral("DVR");
    case kTopoIpc: return QStringLiteral("IPC");
    case kTopoSilentSwitch: return QStringLiteral("Unknown Switch");
    default: return QStringLiteral("Unknown");
    }
}

QVariant bvUnknownDevModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.column() < 0)
        return QVariant();
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    if (role != Qt::DisplayRole || index.row() >= m_devices.size())
        return QVariant();
    const _otherdevInfo &d = m_devices.at(index.row());
    switch (index.column()) {
    case 0: return index.row() + 1;
    case 1: return d.dev_name;
    case 2: return typeText(d.dev_type);
    case 3: return d.dev_ip;
    case 4: return d.dev_mac;
    case 5: return d.dev_ver;
    default: return QVariant();
    }
}

bvUnknownDevList::bvUnknownDevList(const QList<_otherdevInfo> &devices, QWidget *parent) : Widget_DialogBase(parent)
{
    setObjectName(QStringLiteral("bvUnknownDevList"));
    resize(900, 600);
    setMinimumSize(900, 600);
    m_table = new QTableView(this);
    m_table->setObjectName(QStringLiteral("tableView"));
    (new QGridLayout(this))->addWidget(m_table, 0, 0);

    m_table->verticalHeader()->hide();
    m_table->setMouseTracking(true);
    m_table->setFocusPolicy(Qt::NoFocus);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setAlternatingRowColors(true);
    m_table->setShowGrid(false);
    auto *header = new QHeaderView(Qt::Horizontal, m_table);
    header->setMouseTracking(true);
    header->setStretchLastSection(true);
    m_table->setHorizontalHeader(header);
    // Device names are the switches' texts: the model gives them as plain display values.
    m_model = new bvUnknownDevModel(this);
    m_model->addDevList(devices);
    m_table->setModel(m_model);
    const int widths[] = {50, 100, 110, 130, 150};
    for (int c = 0; c < 5; ++c)
        m_table->setColumnWidth(c, widths[c]);
}
