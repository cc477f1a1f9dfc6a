/*
 * Builds the alarm table of one switch on top of an event model shared with other code. Init
 * creates header and model, then the constructor wires them in both directions: a tick in the
 * header reaches the rows, and row changes reach the header.
 */
#include "switches/config/bvEventHandling.h"

#include "base/XmlLanguage.h"
#include "switches/bvEventHandlingModel.h"
#include "switches/config/SwitchPageParts.h"
#include "tree/BvEquipmentHeadView.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QTableView>

bvEventHandling::bvEventHandling(quint64 deviceId, const QString &name, QWidget *parent)
    : Widget_DialogBase(parent), m_deviceId(deviceId), m_name(name)
{
    setObjectName(QStringLiteral("bvEventHandling"));
    resize(800, 618);
    setMinimumSize(800, 600);
    setWindowTitle(tr("Form"));
    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    auto *row = new QHBoxLayout;
    row->setObjectName(QStringLiteral("horizontalLayout"));
    row->addStretch(1);
    m_clear = switchTableButton(LoadStringFromID(2008), this);
    row->addWidget(m_clear);
    grid->addLayout(row, 0, 0);
    m_table = new QTableView(this);
    m_table->setObjectName(QStringLiteral("m_pTableViewEvent"));
    grid->addWidget(m_table, 1, 0);
    // Sets m_header and m_model, which the connections below need.
    Init();
    connect(m_model, &bvEventHandlingModel::checkstatetoheadview, m_header, &BvEquipmentHeadView::onCheckStateChangeToTable);
    connect(m_header, &BvEquipmentHeadView::checkStateChange, m_model, &bvEventHandlingModel::oncheckstatechange);
    connect(m_clear, &QPushButton::clicked, m_model, &bvEventHandlingModel::clearSelectData);
}

void bvEventHandling::Init()
{
    m_header = new BvEquipmentHeadView(0, Qt::Horizontal, this);
    m_table->setHorizontalHeader(m_header);
    m_header->setStretchLastSection(true);
    // The model is a shared instance that this dialog does not own and must not delete.
    m_model = bvEventHandlingModel::instance();
    m_table->setModel(m_model);
    m_table->verticalHeader()->hide();
    m_header->setMouseTracking(true);
    m_table->setMouseTracking(true);
    m_table->setFocusPolicy(Qt::NoFocus);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setAlternatingRowColors(true);
    m_table->setShowGrid(false);
    m_table->resizeColumnsToContents();
    // Column widths can be set only once the model has supplied the columns. They replace the
    // fitted widths: 20 pixels for the first two columns, 170 for the rest.
    for (int c = 0; c < m_model->columnCount(); ++c)
        m_table->setColumnWidth(c, c < 2 ? 20 : 170);
    // Changes the shared model itself, so the chosen device applies to its other users too.
    m_model->setCurShowDevice({}, m_deviceId);
}
