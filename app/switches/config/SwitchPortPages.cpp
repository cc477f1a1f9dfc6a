#include "switches/config/SwitchPortPages.h"

#include "switches/config/BvPortSwControlHeaderView.h"
#include "switches/config/SwitchPageParts.h"
#include "switches/config/SwitchPortModels.h"
#include "widgets/messages/Model_MsgHelper.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

namespace {

void setUpPortTable(QTableView *table, BvPortSwControlHeaderView *header, QAbstractItemModel *model,
                    QAbstractItemDelegate *delegate)
{
    table->verticalHeader()->hide();
    table->setFocusPolicy(Qt::NoFocus);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setAlternatingRowColors(true);
    table->setShowGrid(false);
    table->setMouseTracking(true);
    table->setHorizontalHeader(header);
    header->setMouseTracking(true);
    header->setStretchLastSection(true);
    table->setModel(model);
    table->setItemDelegate(delegate);
    table->verticalHeader()->setDefaultSectionSize(40);
}

// Editors on columns first..last of every row; a reload that kept the rows keeps their editors.
void openEditors(QTableView *table, int first, int last)
{
    const QAbstractItemModel *model = table->model();
    for (int row = 0; row < model->rowCount(); ++row)
        for (int c = first; c <= last; ++c)
            if (!table->isPersistentEditorOpen(model->index(row, c)))
                table->openPersistentEditor(model->index(row, c));
}

// A row of Save, Refresh, the info label and a spacer.
QHBoxLayout *portButtonRow(QWidget *page, QPushButton *&save, QPushButton *&refresh)
{
    auto *row = new QHBoxLayout;
    save = switchTableButton(QStringLiteral("Save"), page);
    refresh = switchTableButton(QStringLiteral("Refresh"), page);
    row->addWidget(save);
    row->addWidget(refresh);
    auto *info = new QLabel(page);
    info->setObjectName(QStringLiteral("m_pLabInfo"));
    row->addWidget(info);
    row->addStretch(1);
    return row;
}

}  // namespace

bvRemoteSwitchSettingAttriConfig::bvRemoteSwitchSettingAttriConfig(QWidget *parent) : QWidget(parent)
{
    auto *grid = new QGridLayout(this);
    m_pTableViewAttri = new QTableView(this);
    m_pTableViewAttri->setObjectName(QStringLiteral("m_pTableViewAttri"));
    grid->addWidget(m_pTableViewAttri, 0, 0);
    grid->setRowStretch(0, 1);
    grid->addLayout(portButtonRow(this, m_pBtnSave, m_pBtnRefresh), 1, 0);
    grid->addItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Fixed), 2, 0);
    m_header = new BvPortSwControlHeaderView(0, Qt::Horizontal);
    m_model = new bvPropertyConfigModel(this);
    setUpPortTable(m_pTableViewAttri, m_header, m_model, new bvPropertyConfigDelegate(this));
    connect(m_pBtnSave, &QPushButton::clicked, this, &bvRemoteSwitchSettingAttriConfig::SaveAttriConfigInfo);
    connect(m_pBtnRefresh, &QPushButton::clicked, this, [this] {
        m_refresh = true;
        emit refreshAttriConfig();
    });
    connect(m_header, &BvPortSwControlHeaderView::ChangeSwStateSig, m_model, &bvPropertyConfigModel::setBatchdropdown);
}

void bvRemoteSwitchSettingAttriConfig::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int n = m_header->count();
    if (n <= 0)
        return;
    const int t = m_pTableViewAttri->width();
    m_pTableViewAttri->setColumnWidth(0, 100);
    for (int c = 1; c < n; ++c)
        m_pTableViewAttri->setColumnWidth(c, c <= 2 ? 200 : (t - 100) / n);
}

void bvRemoteSwitchSettingAttriConfig::setPortAttriconfiginfo(const QJsonObject &reply)
{
    if (m_refresh) {
        Msg() << tr("Refresh Success");
        m_refresh = false;
    }
    m_model->addPortInfo(readPortProperties(reply));
    openEditors(m_pTableViewAttri, 1, 4);
}

QJsonObject bvRemoteSwitchSettingAttriConfig::getAttriConfigSaveInfo() const
{
    return portPropertiesBody(m_model->ports());
}

bvRemoteSwitchSettingOnOffPorts::bvRemoteSwitchSettingOnOffPorts(int kind, QWidget *parent)
    : QWidget(parent), m_kind(kind)
{
    m_table = new QTableView(this);
    m_table->setObjectName(kind == 1 ? QStringLiteral("m_pTableViewPOE") : QStringLiteral("m_pTableViewLongDist"));
    auto *outer = new QVBoxLayout(this);
    outer->addWidget(m_table, 1);
    outer->addLayout(portButtonRow(this, m_pBtnSave, m_pBtnRefresh));
    outer->addSpacing(10);
    m_header = new BvPortSwControlHeaderView(kind == 1 ? 2 : 1, Qt::Horizontal);
    m_model = new bvPOEorLongDistanceConfigModel(this, kind);
    setUpPortTable(m_table, m_header, m_model, new bvPOEorLongConfigDelegate(this));
    connect(m_pBtnSave, &QPushButton::clicked, this, &bvRemoteSwitchSettingOnOffPorts::saveRequested);
    connect(m_pBtnRefresh, &QPushButton::clicked, this, [this] {
        m_refresh = true;
        emit refreshRequested();
    });
    connect(m_header, &BvPortSwControlHeaderView::ChangeSwStateSig, m_model,
            &bvPOEorLongDistanceConfigModel::setBatchdropdown);
}

void bvRemoteSwitchSettingOnOffPorts::load(const QJsonObject &reply)
{
    if (m_refresh) {
        m_refresh = false;
        Msg() << tr("Refresh Success");
    }
    m_model->setdataInfo(readOnOffPorts(reply, m_kind));
    openEditors(m_table, 1, 1);
}

QJsonObject bvRemoteSwitchSettingOnOffPorts::body() const { return onOffPortsBody(m_model->ports(), m_kind); }

bvRemoteSwitchSettingPOEportConfig::bvRemoteSwitchSettingPOEportConfig(QWidget *parent)
    : bvRemoteSwitchSettingOnOffPorts(1, parent)
{
    connect(this, &bvRemoteSwitchSettingOnOffPorts::saveRequested, this, &bvRemoteSwitchSettingPOEportConfig::SavePOEportInfo);
    connect(this, &bvRemoteSwitchSettingOnOffPorts::refreshRequested, this,
            &bvRemoteSwitchSettingPOEportConfig::refreshPOEPort);
}

bvRemoteSwitchSettingLongDistance::bvRemoteSwitchSettingLongDistance(QWidget *parent)
    : bvRemoteSwitchSettingOnOffPorts(2, parent)
{
    connect(this, &bvRemoteSwitchSettingOnOffPorts::saveRequested, this, &bvRemoteSwitchSettingLongDistance::SaveLongDisInfo);
    connect(this, &bvRemoteSwitchSettingOnOffPorts::refreshRequested, this,
            &bvRemoteSwitchSettingLongDistance::refreshLongDistance);
}
