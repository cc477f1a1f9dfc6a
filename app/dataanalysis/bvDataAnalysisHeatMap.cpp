/*
 * Shows the heat map statistics of one checked channel, either as a coloured layer over a picture
 * or as bars per time slot that can be exported. A search runs in two requests: the first asks the
 * device which channels support heat maps, and its reply triggers the second, which carries the
 * settings of the form. Checking a channel in the tree sets both the channel and the device whose
 * replies recHttpResp receives. The report box and the date together determine the slot labels in
 * m_listTime, which the bars and the export share.
 */
#include "dataanalysis/bvDataAnalysisHeatMap.h"

#include "dataanalysis/StatsChannelTree.h"
#include "dataanalysis/StatsReplyCheck.h"

#include "base/XmlLanguage.h"
#include "charts/BvChartLook.h"
#include "charts/BvReportPeriod.h"
#include "charts/BvStatsExport.h"
#include "charts/BvStatsReplies.h"
#include "charts/bvHeatMapViewer.h"
#include "charts/selfMultiBarChart.h"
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
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QRegExpValidator>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <qwt_plot.h>
#include <qwt_plot_grid.h>

namespace {

// In seconds, for both requests.
constexpr int kHeatTimeoutSec = 20;

// Makes a combo box in the common style of the left column; the parent owns it.
BvXPComboBox *heatBox(QWidget *parent, const char *name)
{
    auto *b = new BvXPComboBox(parent);
    b->setObjectName(QLatin1String(name));
    b->setMinimumHeight(35);
    // The narrow left column cut "Space Heat Map": the box asks for the width of its texts.
    b->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    return b;
}

// Makes an hour field with its starting text. The validator is added later, in init.
bvBaseLineEdit *hourEdit(QWidget *parent, const char *name, const char *text)
{
    auto *e = new bvBaseLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setMinimumHeight(35);
    e->setText(QLatin1String(text));
    return e;
}

}  // namespace

// buildForm must come first, as init fills its widgets. CreateConnect comes last so that filling
// the boxes and setting the date in init don't run the slots on a half-prepared form.
bvDataAnalysisHeatMap::bvDataAnalysisHeatMap(QWidget *parent, bvTreeModel *tree) : QWidget(parent), m_tree(tree)
{
    buildForm();
    init();
    CreateConnect();
}

// Stops the replies, then removes the bars and the grid from the plot while it still exists; a
// QwtPlot by default deletes the items left attached to it, so detaching first keeps them from
// being deleted twice.
bvDataAnalysisHeatMap::~bvDataAnalysisHeatMap()
{
    disconnect(m_replies);
    m_pBarChart->detach();
    m_pGrid->detach();
    delete m_pBarChart;
    delete m_pGrid;
    // The tree is shared and outlives the page, so the channel still checked here is handed back
    // to it.
    if (m_tree && m_pCurChannel)
        m_tree->updateHeatMapTree(m_pCurChannel);
}

// Lays out the search column on the left and a stack of two pages on the right, without texts or
// data.
void bvDataAnalysisHeatMap::buildForm()
{
    setWindowTitle(QStringLiteral("Form"));
    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout_3"));
    auto *columns = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    m_FilterHeapEdit = new bvBaseLineEdit(this);
    m_FilterHeapEdit->setObjectName(QStringLiteral("m_FilterHeapEdit"));
    m_FilterHeapEdit->setMinimumHeight(35);
    left->addWidget(m_FilterHeapEdit);
    m_pGrpTree = new BvTreeView(this);
    m_pGrpTree->setObjectName(QStringLiteral("m_pGrpTree"));
    left->addWidget(m_pGrpTree);
    // Puts a label and its control side by side as the next line of the left column; the calls
    // below therefore fix the order on screen.
    auto row = [&](QLabel *l, QWidget *w) {
        auto *r = new QHBoxLayout;
        r->addWidget(l);
        r->addWidget(w);
        left->addLayout(r);
    };
    m_labType = dataanalysis::namedLabel(this, "m_labType");
    m_comboBox = heatBox(this, "comboBox");
    row(m_labType, m_comboBox);
    m_labMapType = dataanalysis::namedLabel(this, "m_labMapType");
    m_comboBox2 = heatBox(this, "comboBox_2");
    row(m_labMapType, m_comboBox2);
    m_labDetectionType = dataanalysis::namedLabel(this, "m_labDetectionType");
    m_comboBox3 = heatBox(this, "comboBox_3");
    row(m_labDetectionType, m_comboBox3);
    m_labTime = dataanalysis::namedLabel(this, "m_labTime");
    m_dateTimeEdit = new BvDateTimeEdit(this);
    m_dateTimeEdit->setObjectName(QStringLiteral("dateTimeEdit"));
    m_dateTimeEdit->setMinimumHeight(35);
    m_dateTimeEdit->setCalendarPopup(true);
    m_dateTimeEdit->setDisplayFormat(QStringLiteral("yyyy-M-d"));
    row(m_labTime, m_dateTimeEdit);
    auto *hours = new QGridLayout;
    m_labStartTime = dataanalysis::namedLabel(this, "m_labStartTime");
    m_LineStartTime = hourEdit(this, "m_LineStartTime", "0");
    m_labEndTime = dataanalysis::namedLabel(this, "m_labEndTime");
    m_LineEndTime = hourEdit(this, "m_LineEndTime", "23");
    hours->addWidget(m_labStartTime, 0, 0);
    hours->addWidget(m_LineStartTime, 0, 1);
    hours->addWidget(m_labEndTime, 1, 0);
    hours->addWidget(m_LineEndTime, 1, 1);
    left->addLayout(hours);
    m_SearchBtn = new QPushButton(this);
    m_SearchBtn->setObjectName(QStringLiteral("m_SearchBtn"));
    m_SearchBtn->setMinimumHeight(35);
    left->addWidget(m_SearchBtn);

    m_stackedWidget = new QStackedWidget(this);
    m_stackedWidget->setObjectName(QStringLiteral("stackedWidget"));
    auto *page = new QWidget;
    auto *pageColumn = new QVBoxLayout(page);
    auto *exportRow = new QHBoxLayout;
    exportRow->addStretch();
    m_ExportBtn = new QPushButton(page);
    m_ExportBtn->setObjectName(QStringLiteral("m_ExportBtn"));
    m_ExportBtn->setMinimumHeight(35);
    exportRow->addWidget(m_ExportBtn);
    pageColumn->addLayout(exportRow);
    m_pheatMapChart = new QWidget(page);
    m_pheatMapChart->setObjectName(QStringLiteral("m_pheatMapChart"));
    auto *chartGrid = new QGridLayout(m_pheatMapChart);
    m_qwtPlot = new QwtPlot(m_pheatMapChart);
    m_qwtPlot->setObjectName(QStringLiteral("qwtPlot"));
    chartGrid->addWidget(m_qwtPlot, 0, 0);
    pageColumn->addWidget(m_pheatMapChart, 1);
    auto *page2 = new QWidget;
    auto *page2Grid = new QGridLayout(page2);
    m_pheatMapWidget = new bvHeatMapViewer(page2);
    m_pheatMapWidget->setObjectName(QStringLiteral("m_pheatMapWidget"));
    page2Grid->addWidget(m_pheatMapWidget, 0, 0);
    // The order matters: page 0 holds the bars with the export button and page 1 the picture, and
    // curHeatTypeChange and init select them by these numbers.
    m_stackedWidget->addWidget(page);
    m_stackedWidget->addWidget(page2);
    columns->addLayout(left, 0);
    columns->addWidget(m_stackedWidget, 1);
    grid->addLayout(columns, 0, 0);
}

// Fills the boxes, labels and tree and brings the form to its starting state: a picture page, no
// chart and the labels of the first report kind.
void bvDataAnalysisHeatMap::init()
{
    // Rows are used by position: the row number goes to periodOfReportKind for the labels and to
    // reportTypeName for the request, so the texts can't be reordered on their own.
    for (int id : {1487, 1488, 1489, 1490})
        m_comboBox->addItem(LoadStringFromID(id), m_comboBox->count());
    for (int id : {1491, 1492})
        m_comboBox2->addItem(LoadStringFromID(id), m_comboBox2->count());
    for (int id : {146, 1431})
        m_comboBox3->addItem(LoadStringFromID(id), m_comboBox3->count());
    m_SearchBtn->setText(LoadStringFromID(781));
    m_ExportBtn->setText(LoadStringFromID(1375));
    // Hours 0 to 23 only (no leading zero): the device takes the number as typed.
    for (bvBaseLineEdit *hour : {m_LineStartTime, m_LineEndTime})
        hour->setValidator(new QRegExpValidator(QRegExp(QStringLiteral("^[0-9]|([1][0-9])|([2][0-3])$")), hour));
    m_labType->setText(LoadStringFromID(1499));
    m_labMapType->setText(LoadStringFromID(1498));
    m_labDetectionType->setText(LoadStringFromID(1554));
    m_labTime->setText(LoadStringFromID(1500));
    m_labStartTime->setText(LoadStringFromID(1029));
    m_labEndTime->setText(LoadStringFromID(799));

    m_pProxyModel = dataanalysis::showChannelTree(m_pGrpTree, m_tree, HeatMapCheckRole, this);
    m_pSearchAction = dataanalysis::addTreeFilter(m_FilterHeapEdit, m_pGrpTree, m_pProxyModel, this);
    m_dateTimeEdit->setonlydate(true);
    m_dateTimeEdit->setDate(QDate::currentDate());
    BvChartLook::style(m_qwtPlot, LoadStringFromID(1501));
    m_pBarChart = BvChartLook::newBarChart(BvChartLook::barColor());
    m_pGrid = BvChartLook::newGrid(m_qwtPlot);
    m_pheatMapChart->hide();
    m_ExportBtn->hide();
    // Matches row 0 of the map type box, which is the picture.
    m_stackedWidget->setCurrentIndex(1);
    // Called by hand because the box isn't connected yet; without it m_listTime would stay empty
    // until the operator changed the report or the date.
    heatMapTimeChange(0);
}

// Wires the controls, once, after init. The replies are connected elsewhere, by followDevice,
// since they depend on the checked channel's device.
void bvDataAnalysisHeatMap::CreateConnect()
{
    connect(m_ExportBtn, &QPushButton::clicked, this, &bvDataAnalysisHeatMap::OnBtnExportClick);
    // QOverload picks the int version, as Qt 5 also has a currentIndexChanged that passes the
    // text.
    connect(m_comboBox2, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &bvDataAnalysisHeatMap::curHeatTypeChange);
    connect(m_comboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &bvDataAnalysisHeatMap::heatMapTimeChange);
    connect(m_SearchBtn, &QPushButton::clicked, this, &bvDataAnalysisHeatMap::SearchHeatMap);
    connect(m_pGrpTree, &QTreeView::doubleClicked, this, &bvDataAnalysisHeatMap::onTreeViewDoubleClicked);
    if (m_tree)
        connect(m_tree, &bvTreeModel::updataHeatMap, this, &bvDataAnalysisHeatMap::onChannelChecked);
    // The labels depend on the date as well as on the report kind, so a new date recomputes them
    // with the kind left as it is.
    connect(m_dateTimeEdit, &BvDateTimeEdit::dateChangeEvent, this,
            [this](const QDateTime &) { heatMapTimeChange(m_comboBox->currentIndex()); });
}

// Makes the checked channel the page's channel and follows its device. Checking the same channel
// again changes nothing, so the connection to the device stays as it is.
void bvDataAnalysisHeatMap::onChannelChecked(bvChannelData *channel, bool checked)
{
    // At most one channel is checked: the previous one lets go first.
    if (m_tree && m_pCurChannel && m_pCurChannel != channel)
        m_tree->updateHeatMapTree(m_pCurChannel);
    m_pGrpTree->viewport()->update();
    if (!checked) {
        // Unticked, the page holds no channel: it lets go of the device and stops hearing its
        // replies, so the next search asks for a channel.
        m_pCurChannel = nullptr;
        dataanalysis::followDevice(this, m_pCurDevice, m_replies, nullptr);
        return;
    }
    if (channel == m_pCurChannel)
        return;
    // A null channel is followed as no device, which leaves nothing to search.
    m_pCurChannel = channel;
    dataanalysis::followDevice(this, m_pCurDevice, m_replies, channel ? channel->getDevice() : nullptr);
}

void bvDataAnalysisHeatMap::onTreeViewDoubleClicked(const QModelIndex &index)
{
    dataanalysis::toggleGroupRow(m_pGrpTree, m_pProxyModel, index);
}

void bvDataAnalysisHeatMap::showHours(bool shown)
{
    for (QWidget *w : std::initializer_list<QWidget *>{m_LineStartTime, m_LineEndTime, m_labStartTime, m_labEndTime})
        w->setVisible(shown);
}

// Recomputes the slot labels for the chosen report kind and the current date. The hour fields
// belong to row 0 alone, the one report narrowed by a start and an end hour.
void bvDataAnalysisHeatMap::heatMapTimeChange(int index)
{
    showHours(index == 0);
    m_listTime = BvReportPeriod::range(BvReportPeriod::periodOfReportKind(index), m_dateTimeEdit->dateTime()).labels;
}

// Switches the right side to the page of the chosen map type. Row 0 shows the picture page, with
// the hour fields if the first report kind is selected; another row shows the bars, where hours
// aren't asked for.
void bvDataAnalysisHeatMap::curHeatTypeChange(int index)
{
    if (index != 0) {
        m_stackedWidget->setCurrentIndex(0);
        showHours(false);
    } else {
        m_stackedWidget->setCurrentIndex(1);
        if (m_comboBox->currentIndex() == 0)
            showHours(true);
    }
}

// First request: asks which channels support heat maps. The settings aren't read yet;
// getheatMapInfo takes them from the form when the reply arrives, so a change made while waiting
// still counts.
void bvDataAnalysisHeatMap::SearchHeatMap()
{
    if (!dataanalysis::canAsk(m_pCurDevice))
        return;
    m_pCurDevice->http()->postAPI(QStringLiteral("/API/AI/HeatMapStatistics/Get"),
                  QJsonObject{{QStringLiteral("version"), QStringLiteral("1.0")},
                              {QStringLiteral("data"), QJsonObject{{QStringLiteral("page_type"), QStringLiteral("ChannelConfig")}}}},
                  2, kHeatTimeoutSec, -1);
    emit startWaitsig();
}

// Receives both replies: 2 is the support check and comes first, 1 is the heat map itself. The
// wait ends before the reply is examined, so an error closes the dialog as well, and the second
// request opens it again.
void bvDataAnalysisHeatMap::recHttpResp(int index, QJsonObject obj, int res)
{
    emit stopWaitsig();
    if (dataanalysis::replyFailed(res, obj))
        return;
    if (index == 1)
        analyzeHeatMap(obj);
    else if (index == 2)
        analyzeSuport(obj);
}

// Goes on to the second request if the device lists the channel as supported. The channel may have
// been unticked or its device lost since the search, so both are checked again here.
void bvDataAnalysisHeatMap::analyzeSuport(const QJsonObject &obj)
{
    if (obj.value(QLatin1String("result")).toString() != QLatin1String("success")) {
        Msg() << LoadStringFromID(1591);
        return;
    }
    if (!m_pCurChannel || !m_pCurDevice) {
        Msg() << LoadStringFromID(626);
        return;
    }
    if (BvStatsReplies::heatMapSupported(obj, m_pCurDevice->getBoardChName(int(m_pCurChannel->m_chNo))))
        getheatMapInfo();
    else
        Msg() << LoadStringFromID(1591);
}

// Second request: sends the form's settings for the one channel. It is called after analyzeSuport
// has checked the channel and the device, and uses both without testing them again. The old chart
// and its export button are hidden first, so a refusal doesn't leave a former result on show.
void bvDataAnalysisHeatMap::getheatMapInfo()
{
    m_pheatMapChart->hide();
    m_ExportBtn->hide();
    if (m_pCurDevice->m_IsHttps == 2) {
        Msg() << LoadStringFromID(1637);
        return;
    }
    if (!m_pCurDevice->m_bSupportHeatMap) {
        Msg() << LoadStringFromID(1591);
        return;
    }
    // The hours are sent as numbers, and an empty field becomes 0. The map type runs opposite to
    // the box: row 0 sends 1 and row 1 sends 0, and analyzeHeatMap reads type 1 in the reply as
    // the picture.
    const QJsonObject query{
        {QStringLiteral("date"), m_dateTimeEdit->date().toString(QStringLiteral("yyyy-MM-dd"))},
        {QStringLiteral("start_hour"), m_LineStartTime->text().toInt()},
        {QStringLiteral("end_hour"), m_LineEndTime->text().toInt()},
        {QStringLiteral("report_type"), BvReportPeriod::reportTypeName(m_comboBox->currentIndex())},
        {QStringLiteral("detection_type"), m_comboBox3->currentIndex() == 0 ? QStringLiteral("Motion") : QStringLiteral("Face")},
        {QStringLiteral("heat_map_type"), m_comboBox2->currentIndex() == 0 ? 1 : 0}};
    // The channel is named by the key, counted from 1 while m_chNo counts from 0: m_chNo 4 becomes
    // CH5.
    const QJsonObject body{
        {QStringLiteral("data"),
         QJsonObject{{QStringLiteral("channel_info"),
                      QJsonObject{{QStringLiteral("CH%1").arg(m_pCurChannel->m_chNo + 1), query}}}}}};
    // The wait is announced just when something was posted; otherwise no reply would come to end
    // it.
    if (httpObj *http = m_pCurDevice->http()) {
        http->postAPI(QStringLiteral("/API/AI/HeatMapStatistics/Set"), body, 1, kHeatTimeoutSec, -1);
        emit startWaitsig();
    }
}

// Shows the reply according to the type it carries: type 1 goes to the viewer as a background with
// cells, another type gives the counts per slot for the bars.
void bvDataAnalysisHeatMap::analyzeHeatMap(const QJsonObject &obj)
{
    if (BvStatsReplies::crossSearchFailed(obj)) {
        emit stopWaitsig();
        Msg() << LoadStringFromID(1591);
        return;
    }
    const BvStatsReplies::HeatMap m =
        BvStatsReplies::heatMap(obj, m_pCurChannel ? int(m_pCurChannel->m_chNo) : -1);
    if (m.type == 1) {
        // A grid refused by its bounds (its values do not fill its sizes) would look like an
        // empty map: the layer is dropped and the failure shown.
        if (m.cells.isEmpty())
            Msg() << LoadStringFromID(1515);
        // Stays a null pixmap when the reply has no background or its bytes can't be decoded, and
        // is passed to the viewer in either case.
        QPixmap picture;
        if (!m.background.isEmpty())
            picture.loadFromData(m.background);
        m_pheatMapWidget->setBackgroundImage(picture);
        m_pheatMapWidget->setHeatMapSize(m.width, m.height);
        m_pheatMapWidget->setHeatMapData(m.cells);
    } else {
        // Kept in a member because the export reads the counts again later.
        m_listHeatValue = m.timeMap;
        setHistogram();
    }
    emit stopWaitsig();
}

// Draws the counts against the labels of the period, and brings back the chart and the export
// button that getheatMapInfo hid, so exporting is offered once counts have arrived.
void bvDataAnalysisHeatMap::setHistogram()
{
    m_pheatMapChart->show();
    m_ExportBtn->show();
    BvChartLook::drawBars(m_qwtPlot, m_pBarChart, m_listHeatValue, m_listTime);
}

// The counts carry no times of their own, so the report kind, the date and the number of slots go
// with them to build the rows.
void bvDataAnalysisHeatMap::OnBtnExportClick()
{
    BvStatsExport::saveWithDialog(BvStatsExport::countRows(m_comboBox->currentIndex(), m_dateTimeEdit->date(),
                                                           m_listHeatValue, m_listTime.size()));
}
