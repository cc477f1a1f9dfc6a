#include "dataanalysis/bvDataAnalysisHumanVehicle.h"

#include "dataanalysis/StatsCheckDelegates.h"
#include "dataanalysis/StatsReplyCheck.h"

#include "base/ResFun.h"
#include "base/XmlLanguage.h"
#include "charts/BvChartLook.h"
#include "charts/BvReportPeriod.h"
#include "charts/BvStatsExport.h"
#include "charts/BvStatsReplies.h"
#include "charts/selfMultiBarChart.h"
#include "dataanalysis/bvIntelligentWidget.h"
#include "devices/httpObj.h"
#include "model/bvChannelData.h"
#include "model/bvTreeKinds.h"
#include "tree/BvTreeView.h"
#include "tree/bvTreeModel.h"
#include "tree/bvTreeModelProxy.h"
#include "widgets/datetime/BvDateTimeEdit.h"
#include "widgets/inputs/BvXPComboBox.h"
#include "widgets/inputs/bvBaseLineEdit.h"
#include "widgets/messages/Model_MsgHelper.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QJsonArray>
#include <QPushButton>
#include <QVBoxLayout>

#include <qwt_plot.h>
#include <qwt_plot_grid.h>

#include <algorithm>

namespace {
constexpr int kVehicleTimeoutSec = 20;
const QString kTimeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");
}  // namespace

bvDataAnalysisHumanVehicle::bvDataAnalysisHumanVehicle(QWidget *parent, bvTreeModel *tree)
    : QWidget(parent), m_tree(tree)
{
    if (m_tree)
        m_checked = [this] { return m_tree->faceStatisticsList(); };
    buildForm();
    init();
    CreateConnect();
}

bvDataAnalysisHumanVehicle::~bvDataAnalysisHumanVehicle()
{
    disconnect(m_replies);
    m_pBarChart->detach();
    m_pGrid->detach();
    delete m_pBarChart;
    delete m_pGrid;
    if (m_tree)
        m_tree->clearChkForFaceStatistics();
}

void bvDataAnalysisHumanVehicle::buildForm()
{
    setObjectName(QStringLiteral("bvDataAnalysisHumanVehicle"));
    setWindowTitle(QStringLiteral("Form"));
    resize(999, 783);
    auto *columns = new QHBoxLayout(this);
    auto *left = new QGridLayout;
    m_FilterVehicleEdit = new bvBaseLineEdit(this);
    m_FilterVehicleEdit->setObjectName(QStringLiteral("m_FilterVehicleEdit"));
    m_FilterVehicleEdit->setMinimumHeight(35);
    left->addWidget(m_FilterVehicleEdit, 0, 0, 1, 2);
    m_pVehicleTree = new BvTreeView(this);
    m_pVehicleTree->setObjectName(QStringLiteral("m_pVehicleTree"));
    left->addWidget(m_pVehicleTree, 1, 0, 1, 2);
    m_comboBoxVehicleType = new BvXPComboBox(this);
    m_comboBoxVehicleType->setObjectName(QStringLiteral("comboBox_VehicleType"));
    m_comboBoxVehicleType->setMinimumHeight(35);
    left->addWidget(m_comboBoxVehicleType, 2, 0);
    m_btnVehicleIntelligent = new QPushButton(this);
    m_btnVehicleIntelligent->setObjectName(QStringLiteral("m_btnVehicleIntelligent"));
    m_btnVehicleIntelligent->setMinimumHeight(35);
    left->addWidget(m_btnVehicleIntelligent, 2, 1);
    m_dateTimeEdit = new BvDateTimeEdit(this);
    m_dateTimeEdit->setObjectName(QStringLiteral("dateTimeEdit_Vehicle"));
    m_dateTimeEdit->setMinimumHeight(35);
    m_dateTimeEdit->setCalendarPopup(true);
    m_dateTimeEdit->setDisplayFormat(QStringLiteral("yyyy-M-d"));
    left->addWidget(m_dateTimeEdit, 3, 0, 1, 2);
    m_BtnVehicleSearch = new QPushButton(this);
    m_BtnVehicleSearch->setObjectName(QStringLiteral("m_BtnVehicleSearch"));
    m_BtnVehicleSearch->setMinimumHeight(35);
    left->addWidget(m_BtnVehicleSearch, 4, 0, 1, 2);
    auto *right = new QVBoxLayout;
    auto *exportRow = new QHBoxLayout;
    exportRow->addStretch();
    m_ExportVehicle = new QPushButton(this);
    m_ExportVehicle->setObjectName(QStringLiteral("m_ExportVehicle"));
    m_ExportVehicle->setMinimumHeight(25);
    exportRow->addWidget(m_ExportVehicle);
    right->addLayout(exportRow);
    m_pHumanChart = new QWidget(this);
    m_pHumanChart->setObjectName(QStringLiteral("m_pHumanChart"));
    auto *chartGrid = new QGridLayout(m_pHumanChart);
    m_qwtPlot = new QwtPlot(m_pHumanChart);
    chartGrid->addWidget(m_qwtPlot, 0, 0);
    right->addWidget(m_pHumanChart, 1);
    columns->addLayout(left, 0);
    columns->addLayout(right, 1);
}

void bvDataAnalysisHumanVehicle::init()
{
    m_FilterVehicleEdit->setPlaceholderText(LoadStringFromID(764));
    m_FilterVehicleEdit->setClearButtonEnabled(true);
    auto *filter = new QAction(m_FilterVehicleEdit);
    filter->setIcon(QIcon(ResFun::GetPngResUrlByName(QStringLiteral("preview/Zoom"), true)));
    m_FilterVehicleEdit->addAction(filter, QLineEdit::TrailingPosition);
    connect(filter, &QAction::triggered, this, [this] {
        if (!m_pTreeProxy)
            return;
        m_pTreeProxy->setRegExp(QRegExp(m_FilterVehicleEdit->text(), Qt::CaseInsensitive, QRegExp::Wildcard));
        m_pTreeProxy->update();
        m_pVehicleTree->expandAll();
    });
    m_pIntelligentWidget = new bvIntelligentWidget(this);
    m_pIntelligentWidget->hide();
    setVehicleWidgetType();
    m_BtnVehicleSearch->setText(LoadStringFromID(781));
    m_ExportVehicle->setText(LoadStringFromID(1375));
    m_ExportVehicle->hide();
    m_pHumanChart->hide();
    for (int id : {999, 1001, 1002, 1483, 1484})
        m_comboBoxVehicleType->addItem(LoadStringFromID(id), m_comboBoxVehicleType->count());
    m_pVehicleTree->setFocusPolicy(Qt::NoFocus);
    m_pVehicleTree->setHeaderHidden(true);
    m_pVehicleTree->header()->setStretchLastSection(true);
    m_pVehicleTree->setItemDelegate(new BvFaceStatisticsDelegate(this));
    if (m_tree) {
        m_pTreeProxy = new bvTreeModelProxy(true, this);
        m_pTreeProxy->setRexType(bvTreeKind::REXTYPE_HEATMAP);
        m_pTreeProxy->setSourceModel(m_tree);
        m_pTreeProxy->setDynamicSortFilter(true);
        m_pVehicleTree->setModel(m_pTreeProxy);
        m_pTreeProxy->update();
    }
    m_dateTimeEdit->setonlydate(true);
    m_dateTimeEdit->setDate(QDate::currentDate());
    m_btnVehicleIntelligent->setText(LoadStringFromID(110));
    BvChartLook::style(m_qwtPlot, LoadStringFromID(1504));
    m_pBarChart = BvChartLook::newBarChart(BvChartLook::barColor());
    m_pGrid = BvChartLook::newGrid(m_qwtPlot);
    m_pBarChart->attach(m_qwtPlot);
}

void bvDataAnalysisHumanVehicle::CreateConnect()
{
    connect(m_BtnVehicleSearch, &QPushButton::clicked, this, &bvDataAnalysisHumanVehicle::VehicleSearchRes);
    connect(m_btnVehicleIntelligent, &QPushButton::clicked, this, &bvDataAnalysisHumanVehicle::OnFaceBtnIntelligent);
    connect(m_pIntelligentWidget, &bvIntelligentWidget::clickedGroup, this, &bvDataAnalysisHumanVehicle::getIntelligentType);
    connect(m_ExportVehicle, &QPushButton::clicked, this, &bvDataAnalysisHumanVehicle::OnExportVehicle);
    if (m_tree)
        connect(m_tree, &bvTreeModel::UpdataFaceStatistics, this, &bvDataAnalysisHumanVehicle::onFaceStatisticsChanged);
}

void bvDataAnalysisHumanVehicle::setVehicleWidgetType()
{
    QMap<QString, qint64> types;
    const int ids[] = {1513, 1514, 1509, 1510, 1511, 1512};
    for (int i = 0; i < 6; ++i)
        types.insert(LoadStringFromID(ids[i]), i + 1);
    m_pIntelligentWidget->updateListItem(types);
    m_mapIntelligentType = types;
}

void bvDataAnalysisHumanVehicle::onFaceStatisticsChanged(DeviceIteminfo *device)
{
    m_pVehicleTree->viewport()->update();
    m_pCurDevice = device;
}

void bvDataAnalysisHumanVehicle::setCurDevice()
{
    disconnect(m_replies);
    m_pReplyDevice = nullptr;
    if (m_tree)
        m_tree->clearChkForFaceStatistics();
}

void bvDataAnalysisHumanVehicle::OnFaceBtnIntelligent()
{
    const QPoint p = mapToGlobal(m_btnVehicleIntelligent->pos());
    m_pIntelligentWidget->move(p.x() + m_btnVehicleIntelligent->width(),
                               p.y() + m_btnVehicleIntelligent->height() - m_pIntelligentWidget->height());
    m_pIntelligentWidget->show();
}

void bvDataAnalysisHumanVehicle::getIntelligentType(QMap<QString, qint64> types) { m_mapIntelligentType = types; }

QDateTime bvDataAnalysisHumanVehicle::slotStart(int i) const
{
    if (m_nReportType == 0)
        return m_startTime.addSecs(qint64(i) * 3600);
    if (m_nReportType == 1 || m_nReportType == 2)
        return m_startTime.addDays(i);
    return m_startTime.addMonths(i);
}

void bvDataAnalysisHumanVehicle::VehicleSearchRes()
{
    if (!dataanalysis::canAsk(m_pCurDevice))
        return;
    if (!m_pCurDevice->m_bSupportHumanVehicle) {
        Msg() << LoadStringFromID(1792);
        return;
    }
    disconnect(m_replies);
    m_pReplyDevice = m_pCurDevice;
    m_replies = connect(m_pReplyDevice.data(), &DeviceIteminfo::sendHttpObjSigConfig, this,
                        &bvDataAnalysisHumanVehicle::recHttpResp);
    const QList<bvChannelData *> checked = m_checked ? m_checked() : QList<bvChannelData *>();
    if (checked.isEmpty()) {
        Msg() << LoadStringFromID(626);
        emit stopWaitsig();
        return;
    }
    m_pHumanChart->hide();
    m_ExportVehicle->hide();
    m_nReportType = m_comboBoxVehicleType->currentIndex();
    const BvReportPeriod::Range r =
        BvReportPeriod::range(m_nReportType, m_dateTimeEdit->dateTime(), true);
    m_listTimeLabel = r.labels;
    m_startTime = r.start;
    QJsonArray points, types, chans;
    for (int i = 0; i <= m_listTimeLabel.size(); ++i)
        points.append(slotStart(i).toString(kTimeFormat));
    for (qint64 t : qAsConst(m_mapIntelligentType))
        types.append(t);
    for (bvChannelData *c : checked)
        if (c && c->getDevice() == m_pReplyDevice)
            chans.append(double(c->m_chNo));
    const QJsonObject body{{QStringLiteral("data"), QJsonObject{{QStringLiteral("Engine"), 1},
                                                                {QStringLiteral("TimePoints"), points},
                                                                {QStringLiteral("Type"), types},
                                                                {QStringLiteral("Chn"), chans}}}};
    httpObj *http = m_pReplyDevice->http();
    if (!http) {
        Msg() << LoadStringFromID(1515);
        return;
    }
    m_strDevName = m_pReplyDevice->Name;
    http->postAPI(QStringLiteral("/API/AI/ObjectStatistics/Get"), body, 7, kVehicleTimeoutSec, -1);
    emit startWaitsig(nullptr);
}

void bvDataAnalysisHumanVehicle::recHttpResp(int index, QJsonObject obj, int res)
{
    emit stopWaitsig();
    if (dataanalysis::replyFailed(res, obj))
        return;
    if (index == 7)
        analyzeHumanAndVehicleinfo(obj);
}

void bvDataAnalysisHumanVehicle::analyzeHumanAndVehicleinfo(const QJsonObject &obj)
{
    const QJsonObject data = obj.value(QLatin1String("data")).toObject();
    // A reply without "Result" counts as success.
    if (data.contains(QLatin1String("Result")) && BvStatsReplies::objectCounts(obj).result != 0) {
        Msg() << LoadStringFromID(1521);
        return;
    }
    m_listCount = BvStatsReplies::objectCounts(obj).counts;
    const int max = m_listCount.isEmpty() ? 0 : *std::max_element(m_listCount.cbegin(), m_listCount.cend());
    if (max == 0) {
        Msg() << LoadStringFromID(1520);
        return;
    }
    m_pHumanChart->show();
    m_ExportVehicle->show();
    BvChartLook::drawBars(m_qwtPlot, m_pBarChart, m_listCount, m_listTimeLabel);
}

void bvDataAnalysisHumanVehicle::OnExportVehicle()
{
    if (!m_pReplyDevice)
        return;
    QList<QList<QVariant>> rows;
    rows << QList<QVariant>{QStringLiteral("Start Time"), QStringLiteral("End Time"),
                            QStringList(m_mapIntelligentType.keys()).join(QLatin1Char('&')), QStringLiteral("Device Name")};
    for (int i = 0; i < m_listCount.size(); ++i) {
        const QDateTime start = slotStart(i);
        const QDateTime end = m_nReportType == 0 ? start.addSecs(3599)
                              : m_nReportType <= 2 ? start.addDays(1).addSecs(-1)
                                                   : start.addMonths(1).addSecs(-1);
        rows << QList<QVariant>{start.toString(kTimeFormat), end.toString(kTimeFormat), double(m_listCount.at(i)), m_strDevName};
    }
    BvStatsExport::saveWithDialog(rows);
}
