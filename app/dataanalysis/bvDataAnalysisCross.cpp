/*
 * Lets the user pick one channel, asks its device for crossing counts and shows them as a chart
 * and a table. A search takes two requests: the first asks whether the channel supports counting,
 * and its reply, if good, triggers the second, which fetches the counts. Both replies come in
 * through recHttpResp(), told apart by the index sent along. The counts are kept in m_listCount
 * and the axis labels in m_listAxisText, and the bar chart, line chart, table and export all draw
 * on these. Channel and device follow the check signals of the shared tree.
 */
#include "dataanalysis/bvDataAnalysisCross.h"

#include "dataanalysis/StatsChannelTree.h"
#include "dataanalysis/StatsReplyCheck.h"

#include "base/XmlLanguage.h"
#include "charts/BvChartLook.h"
#include "charts/BvReportPeriod.h"
#include "charts/BvStatsExport.h"
#include "charts/BvStatsReplies.h"
#include "charts/selfMultiBarChart.h"
#include "devices/DeviceIteminfo.h"
#include "devices/httpObj.h"
#include "model/bvChannelData.h"
#include "model/bvTreeKinds.h"
#include "tree/BvTreeView.h"
#include "tree/bvTreeModel.h"
#include "widgets/datetime/BvDateTimeEdit.h"
#include "widgets/inputs/BvXPComboBox.h"
#include "widgets/inputs/bvBaseLineEdit.h"
#include "widgets/messages/Model_MsgHelper.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include <qwt_plot.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_grid.h>

namespace {

// Handed to postAPI() with both requests. It is well below the 90 s after which the parent page
// closes the waiting dialog by itself.
constexpr int kTimeoutSec = 20;
// Sent to the device as they stand, so they are not translated. The index is the position in
// comboBox_4, whose items must keep this order.
const char *const kCrossTypes[] = {"Cross In", "Cross Out"};
// Likewise indexed by the position in comboBox_3, filled at the end of init().
const char *const kDetections[] = {"Person", "Motion", "Vehicle"};

// Both requests of this page travel in this wrapper, with their own content under "data".
QJsonObject envelope(const QJsonObject &data)
{
    return QJsonObject{{QStringLiteral("version"), QStringLiteral("1.0")}, {QStringLiteral("data"), data}};
}

BvXPComboBox *box(QWidget *parent, const char *name, int minWidth)
{
    auto *b = new BvXPComboBox(parent);
    b->setObjectName(QLatin1String(name));
    b->setMinimumSize(minWidth, 35);
    b->setMaximumWidth(180);
    return b;
}

}  // namespace

bvDataAnalysisCross::bvDataAnalysisCross(QWidget *parent, bvTreeModel *tree) : QWidget(parent), m_tree(tree)
{
    buildForm();
    init();
    CreateConnect();
}

bvDataAnalysisCross::~bvDataAnalysisCross()
{
    // Cut first, so that no reply can reach the page while its chart items are being deleted.
    disconnect(m_replies);
    // The plots would delete attached items; detach them first, they are ours.
    m_pBarChart->detach();
    m_pLineCurve->detach();
    m_pGrid->detach();
    m_pLineGrid->detach();
    delete m_pBarChart;
    delete m_pLineCurve;
    delete m_pGrid;
    delete m_pLineGrid;
}

void bvDataAnalysisCross::buildForm()
{
    setWindowTitle(QStringLiteral("Form"));
    resize(776, 647);
    auto *grid2 = new QGridLayout(this);
    grid2->setObjectName(QStringLiteral("gridLayout_2"));
    auto *columns = new QHBoxLayout;
    columns->setObjectName(QStringLiteral("horizontalLayout_2"));
    auto *left = new QVBoxLayout;
    left->setObjectName(QStringLiteral("verticalLayout_2"));
    auto *filterRow = new QHBoxLayout;
    filterRow->setObjectName(QStringLiteral("horizontalLayout_16"));
    m_FilterHeapEdit = new bvBaseLineEdit(this);
    m_FilterHeapEdit->setObjectName(QStringLiteral("m_FilterHeapEdit"));
    m_FilterHeapEdit->setMinimumHeight(35);
    filterRow->addWidget(m_FilterHeapEdit);
    left->addLayout(filterRow);
    m_pGrpTree = new BvTreeView(this);
    m_pGrpTree->setObjectName(QStringLiteral("m_pGrpTree"));
    left->addWidget(m_pGrpTree);
    auto *criteria = new QVBoxLayout;
    criteria->setObjectName(QStringLiteral("verticalLayout"));
    // Puts a label and its input side by side and adds the pair to the criteria, so the order of
    // the calls is the order on screen.
    auto row = [&](QLabel *l, QWidget *w) {
        auto *r = new QHBoxLayout;
        r->addWidget(l);
        r->addWidget(w);
        criteria->addLayout(r);
    };
    m_labChartType = dataanalysis::namedLabel(this, "m_labChartType");
    m_comboBox5 = box(this, "comboBox_5", 180);
    row(m_labChartType, m_comboBox5);
    m_labType = dataanalysis::namedLabel(this, "m_labType");
    m_comboBox = box(this, "comboBox", 180);
    row(m_labType, m_comboBox);
    m_labDetectionType = dataanalysis::namedLabel(this, "m_labDetectionType");
    m_comboBox3 = box(this, "comboBox_3", 0);
    row(m_labDetectionType, m_comboBox3);
    m_labCrossType = dataanalysis::namedLabel(this, "m_labCrossType");
    m_comboBox4 = box(this, "comboBox_4", 0);
    row(m_labCrossType, m_comboBox4);
    m_labTime = dataanalysis::namedLabel(this, "m_labTime");
    m_dateTimeEdit = new BvDateTimeEdit(this);
    m_dateTimeEdit->setObjectName(QStringLiteral("dateTimeEdit"));
    m_dateTimeEdit->setMinimumHeight(35);
    m_dateTimeEdit->setMaximumWidth(180);
    m_dateTimeEdit->setLocale(QLocale(QLocale::English));
    m_dateTimeEdit->setCalendarPopup(true);
    m_dateTimeEdit->setDisplayFormat(QStringLiteral("yyyy-M-d"));
    row(m_labTime, m_dateTimeEdit);
    m_SearchBtn = new QPushButton(this);
    m_SearchBtn->setObjectName(QStringLiteral("m_SearchBtn"));
    m_SearchBtn->setMinimumHeight(35);
    m_SearchBtn->setMaximumWidth(325);
    criteria->addWidget(m_SearchBtn);
    left->addLayout(criteria);

    auto *right = new QVBoxLayout;
    right->setObjectName(QStringLiteral("verticalLayout_4"));
    right->setSpacing(0);
    auto *exportRow = new QHBoxLayout;
    exportRow->setObjectName(QStringLiteral("horizontalLayout_8"));
    exportRow->addStretch();
    m_ExportBtn = new QPushButton(this);
    m_ExportBtn->setObjectName(QStringLiteral("m_ExportBtn"));
    m_ExportBtn->setMinimumHeight(35);
    exportRow->addWidget(m_ExportBtn);
    right->addLayout(exportRow);
    m_pheatMapChart = new QWidget(this);
    m_pheatMapChart->setObjectName(QStringLiteral("m_pheatMapChart"));
    auto *chartGrid = new QGridLayout(m_pheatMapChart);
    chartGrid->setSpacing(0);
    chartGrid->setContentsMargins(0, 0, 0, 0);
    m_stackedWidget = new QStackedWidget(m_pheatMapChart);
    m_stackedWidget->setObjectName(QStringLiteral("stackedWidget"));
    auto *page = new QWidget;
    auto *pageGrid = new QGridLayout(page);
    m_qwtPlotBar = new QwtPlot(page);
    m_qwtPlotBar->setObjectName(QStringLiteral("qwtPlotBar"));
    pageGrid->addWidget(m_qwtPlotBar, 0, 0);
    auto *page2 = new QWidget;
    auto *page2Grid = new QGridLayout(page2);
    m_qwtPlotLine = new QwtPlot(page2);
    m_qwtPlotLine->setObjectName(QStringLiteral("qwtPlotLine"));
    m_qwtPlotLine->setFrameShape(QFrame::StyledPanel);
    m_qwtPlotLine->setFrameShadow(QFrame::Raised);
    page2Grid->addWidget(m_qwtPlotLine, 0, 0);
    // Bars must be page 0 and the line page 1: setHistogram() selects them by these numbers.
    m_stackedWidget->addWidget(page);
    m_stackedWidget->addWidget(page2);
    chartGrid->addWidget(m_stackedWidget);
    right->addWidget(m_pheatMapChart, 1);
    m_tableView = new QTableView(this);
    m_tableView->setObjectName(QStringLiteral("tableView"));
    right->addWidget(m_tableView);

    columns->addLayout(left, 0);
    columns->addLayout(right, 1);
    grid2->addLayout(columns, 0, 0);
}

// Runs before CreateConnect(), so filling the boxes and setting the date call none of this page's
// slots.
void bvDataAnalysisCross::init()
{
    // count() is read before the item goes in, so the items carry 0, 1, 2 and 3 as data, the same
    // as their positions.
    for (int id : {1487, 1488, 1489, 1490})
        m_comboBox->addItem(LoadStringFromID(id), m_comboBox->count());
    for (int id : {1493, 1494})
        m_comboBox4->addItem(LoadStringFromID(id), m_comboBox4->count());
    for (int id : {1495, 1496})
        m_comboBox5->addItem(LoadStringFromID(id), m_comboBox5->count());
    m_SearchBtn->setText(LoadStringFromID(781));
    m_ExportBtn->setText(LoadStringFromID(1375));
    m_labType->setText(LoadStringFromID(1499));
    m_labTime->setText(LoadStringFromID(1500));
    m_labDetectionType->setText(LoadStringFromID(1554));
    m_labCrossType->setText(LoadStringFromID(1555));
    m_labChartType->setText(LoadStringFromID(1556));

    m_pProxyModel = dataanalysis::showChannelTree(m_pGrpTree, m_tree, CrossCheckRole, this);
    m_pSearchAction = dataanalysis::addTreeFilter(m_FilterHeapEdit, m_pGrpTree, m_pProxyModel, this);

    m_pTableModel = new QStandardItemModel(this);
    // Nothing to show yet: chart, table and export button stay hidden until setHistogram() runs.
    showResult(false);
    m_dateTimeEdit->setonlydate(true);
    m_dateTimeEdit->setDate(QDate::currentDate());

    m_tableView->verticalHeader()->hide();
    m_tableView->horizontalHeader()->setMouseTracking(true);
    m_tableView->setMouseTracking(true);
    m_tableView->setFocusPolicy(Qt::NoFocus);
    m_tableView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tableView->setAlternatingRowColors(true);
    m_tableView->setShowGrid(false);
    m_tableView->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_tableView->horizontalHeader()->setStretchLastSection(true);

    // Called by hand because the signals are not connected yet. It needs the date set above, and
    // gives the labels for the first period.
    heatMapTimeChange(0);
    for (int i = 0; i < 3; ++i)
        m_comboBox3->addItem(LoadStringFromID(i == 0 ? 1507 : i == 1 ? 146 : 1007), i);

    for (QwtPlot *plot : {m_qwtPlotBar, m_qwtPlotLine})
        BvChartLook::style(plot, LoadStringFromID(1502));
    m_pBarChart = BvChartLook::newBarChart(BvChartLook::barColor());
    m_pGrid = BvChartLook::newGrid(m_qwtPlotBar);
    m_pLineGrid = BvChartLook::newGrid(m_qwtPlotLine);
    m_pLineCurve = new QwtPlotCurve(QStringLiteral("Line Chart"));
}

void bvDataAnalysisCross::CreateConnect()
{
    connect(m_ExportBtn, &QPushButton::clicked, this, &bvDataAnalysisCross::OnBtnExportClick);
    connect(m_comboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &bvDataAnalysisCross::heatMapTimeChange);
    connect(m_comboBox5, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &bvDataAnalysisCross::corssChartChange);
    connect(m_SearchBtn, &QPushButton::clicked, this, &bvDataAnalysisCross::onSreachClicked);
    connect(m_pGrpTree, &QTreeView::doubleClicked, this, &bvDataAnalysisCross::onTreeViewDoubleClicked);
    // Without a tree no channel can be reported, and a search then ends at the missing device.
    if (m_tree)
        connect(m_tree, &bvTreeModel::updataCross, this, &bvDataAnalysisCross::onChannelChecked);
    // The labels depend on the date as well as on the period, so a change of either works them out
    // again.
    connect(m_dateTimeEdit, &BvDateTimeEdit::dateChangeEvent, this,
            [this](const QDateTime &) { heatMapTimeChange(m_comboBox->currentIndex()); });
}

// Keeps m_pCurChannel in step with the tree. If A is current and B gets checked, A is released
// first and B stored afterwards. Should the release report A as unchecked, that nested call finds
// A still current, skips the release and clears the member, so it cannot go round in circles.
void bvDataAnalysisCross::onChannelChecked(bvChannelData *channel, bool checked)
{
    // At most one channel is checked: the previous one lets go first.
    if (m_tree && m_pCurChannel && m_pCurChannel != channel)
        m_tree->updateCrossTree(m_pCurChannel);
    m_pGrpTree->viewport()->update();
    if (!checked) {
        // Only the channel is forgotten. The device stays, so a reply under way can still come in
        // and has to cope with a null channel.
        if (channel == m_pCurChannel)
            m_pCurChannel = nullptr;
        return;
    }
    // The same channel checked again needs no new connection to its device.
    if (channel == m_pCurChannel)
        return;
    m_pCurChannel = channel;
    // Device and reply connection are handed over together, since the replies read here must come
    // from the device that the next search asks.
    dataanalysis::followDevice(this, m_pDevice, m_replies, channel ? channel->getDevice() : nullptr);
}

void bvDataAnalysisCross::onTreeViewDoubleClicked(const QModelIndex &index)
{
    dataanalysis::toggleGroupRow(m_pGrpTree, m_pProxyModel, index);
}

// The index is the position in comboBox, 0 to 3. Of the range only the labels are kept; the
// request sends the chosen date and the report type instead.
void bvDataAnalysisCross::heatMapTimeChange(int index)
{
    m_listAxisText = BvReportPeriod::range(BvReportPeriod::periodOfReportKind(index), m_dateTimeEdit->dateTime()).labels;
}

// The index comes back with the reply and tells recHttpResp() what was asked: 4 for the support
// question, 3 for the counts. Returns false, with nothing sent, if there is no device or it has no
// HTTP client.
bool bvDataAnalysisCross::post(const QString &path, const QJsonObject &data, int index)
{
    httpObj *http = m_pDevice ? m_pDevice->http() : nullptr;
    if (!http)
        return false;
    http->postAPI(path, envelope(data), index, kTimeoutSec, -1);
    return true;
}

// First half of the search. The criteria are not read here but in getCCInfo(), once the device has
// confirmed its support.
void bvDataAnalysisCross::onSreachClicked()
{
    // A search that cannot go out says why rather than doing nothing or waiting for nothing.
    if (!dataanalysis::canAsk(m_pDevice))
        return;
    post(QStringLiteral("/API/AI/CCStatistics/Get"), QJsonObject{{QStringLiteral("page_type"), QStringLiteral("ChannelConfig")}},
         4);
    // Must follow the post: the connected slot runs the modal dialog and returns only when that
    // closes, so a request placed after it would leave too late.
    emit startWaitsig();
}

void bvDataAnalysisCross::recHttpResp(int index, QJsonObject obj, int res)
{
    // The dialog closes before anything else, whatever the reply says. A message then does not
    // appear behind it, and the second request can open a fresh dialog with its full 90 s; with
    // the old one still open, its start would be ignored.
    emit stopWaitsig();
    if (dataanalysis::replyFailed(res, obj))
        return;
    if (index == 3)
        analyzeCross(obj);
    else if (index == 4)
        analyzeSuport(obj);
}

void bvDataAnalysisCross::analyzeSuport(const QJsonObject &obj)
{
    // A reply without "result" gives an empty string here and is refused like any other answer but
    // "success".
    if (obj.value(QLatin1String("result")).toString() != QLatin1String("success")) {
        Msg() << LoadStringFromID(1592);
        return;
    }
    // The channel may have been unchecked while the device was answering, or before the search, as
    // unchecking leaves the device set.
    if (!m_pCurChannel || !m_pDevice) {
        Msg() << LoadStringFromID(626);
        return;
    }
    // The device knows the channel by its board name, not by the number alone; getCCInfo() uses
    // the same name as the key of its query.
    if (BvStatsReplies::crossSupported(obj, m_pDevice->getBoardChName(int(m_pCurChannel->m_chNo))))
        getCCInfo();
    else
        Msg() << LoadStringFromID(1592);
}

// Second half of the search, reached from analyzeSuport() once the channel is found to support
// counting.
void bvDataAnalysisCross::getCCInfo()
{
    if (!m_pCurChannel || !m_pDevice) {
        Msg() << LoadStringFromID(626);
        return;
    }
    // The old result goes before the remaining checks, so a search that is refused or fails from
    // here on does not leave earlier counts on screen.
    showResult(false);
    if (m_pDevice->m_IsHttps == 2) {
        Msg() << LoadStringFromID(1637);
        return;
    }
    if (!m_pDevice->m_bSupportAiCc) {
        Msg() << LoadStringFromID(1592);
        return;
    }
    // An empty combo box has index -1, which qBound turns into 0, so the query would ask for
    // "Cross In" and "Person" rather than read outside the arrays.
    const int direction = qBound(0, m_comboBox4->currentIndex(), 1);
    const int detection = qBound(0, m_comboBox3->currentIndex(), 2);
    const QJsonObject query{
        {QStringLiteral("cross_type"), QLatin1String(kCrossTypes[direction])},
        {QStringLiteral("report_type"), BvReportPeriod::reportTypeName(m_comboBox->currentIndex())},
        {QStringLiteral("detection_type"), QLatin1String(kDetections[detection])},
        {QStringLiteral("search_date"), m_dateTimeEdit->date().toString(QStringLiteral("yyyy-MM-dd"))}};
    // "channel_info" maps channel names to queries; this page puts in a single entry, for the
    // checked channel.
    const QJsonObject data{{QStringLiteral("channel_info"),
                            QJsonObject{{m_pDevice->getBoardChName(int(m_pCurChannel->m_chNo)), query}}}};
    post(QStringLiteral("/API/AI/CCStatistics/Set"), data, 3);
    emit startWaitsig();
}

void bvDataAnalysisCross::analyzeCross(const QJsonObject &obj)
{
    // On failure the chart stays hidden, as getCCInfo() left it, and m_listCount keeps its
    // previous content.
    if (BvStatsReplies::crossSearchFailed(obj)) {
        emit stopWaitsig();
        Msg() << LoadStringFromID(1592);
        return;
    }
    // The channel may have been unchecked meanwhile: the reply is read for no channel then.
    m_listCount = m_pCurChannel ? BvStatsReplies::crossCounts(obj, int(m_pCurChannel->m_chNo)) : QList<int>();
    setHistogram();
    // recHttpResp() has already closed the dialog, so the parent page finds none open and does
    // nothing.
    emit stopWaitsig();
}

void bvDataAnalysisCross::showResult(bool shown)
{
    m_pheatMapChart->setVisible(shown);
    m_tableView->setVisible(shown);
    m_ExportBtn->setVisible(shown);
}

// Redraws the counts already held in the other form; no request goes out.
void bvDataAnalysisCross::corssChartChange(int) { setHistogram(); }

// Shows whatever m_listCount holds. An empty list still brings up the result area, with a table
// that has headings but no rows.
void bvDataAnalysisCross::setHistogram()
{
    settablemodel();
    m_tableView->setModel(m_pTableModel);
    showResult(true);
    // Position 0 means bars; any other position draws the line.
    if (m_comboBox5->currentIndex() != 0) {
        m_stackedWidget->setCurrentIndex(1);
        BvChartLook::drawLine(m_qwtPlotLine, m_pLineCurve, m_listCount, m_listAxisText);
    } else {
        m_stackedWidget->setCurrentIndex(0);
        BvChartLook::drawBars(m_qwtPlotBar, m_pBarChart, m_listCount, m_listAxisText);
    }
}

void bvDataAnalysisCross::settablemodel()
{
    // clear() also removes columns and headings, which is why both are set again on each call.
    m_pTableModel->clear();
    m_pTableModel->setColumnCount(3);
    const int kind = m_comboBox->currentIndex();
    static const int periodHeads[] = {1781, 1001, 1002, 1484};
    // Kind 2 gives text 1002, for example. Without counts, or with a kind outside 0 to 3, the
    // first heading is used, which also keeps the index inside the array.
    const int head = m_listCount.isEmpty() || kind < 0 || kind > 3 ? 1781 : periodHeads[kind];
    m_pTableModel->setHorizontalHeaderLabels({LoadStringFromID(157), LoadStringFromID(head),
                                              LoadStringFromID(m_comboBox4->currentIndex() == 1 ? 1494 : 1493)});
    const QDate chosen = m_dateTimeEdit->date();
    // n counts from 0 for the period text and from 1 in the first column: counts of 4, 0 and 7
    // give rows numbered 1, 2 and 3 with those values last.
    for (int n = 0; n < m_listCount.size(); ++n) {
        QList<QStandardItem *> row{new QStandardItem(QString::number(n + 1)),
                                   new QStandardItem(BvReportPeriod::tableRowText(kind, chosen, n)),
                                   new QStandardItem(QString::number(m_listCount.at(n)))};
        for (QStandardItem *item : row)
            item->setTextAlignment(Qt::AlignCenter);
        // The model takes ownership of the items, and the next clear() deletes them.
        m_pTableModel->appendRow(row);
    }
}

// The rows are built from the stored counts and the chosen period, not read back from the table.
// The number of axis labels goes along as well.
void bvDataAnalysisCross::OnBtnExportClick()
{
    BvStatsExport::saveWithDialog(BvStatsExport::countRows(m_comboBox->currentIndex(), m_dateTimeEdit->date(),
                                                           m_listCount, m_listAxisText.size()));
}
