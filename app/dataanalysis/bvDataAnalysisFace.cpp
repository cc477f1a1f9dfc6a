/*
 * Counts face recognitions on one device in two requests: a search that returns how many records
 * match, then a fetch of those records, which are split into time slots and face groups for bars,
 * a pie with a legend, and a spreadsheet. The tree's check sets m_curDevice, and a search copies
 * it to m_searchDevice together with the report type, labels and start of the range, so drawing
 * and export follow the search and not later clicks. Replies from the device enter through
 * recHttpResp, which sorts them by the number given when posting. A result stays hidden until a
 * fetch brings a total above zero.
 */
#include "dataanalysis/bvDataAnalysisFace.h"

#include "dataanalysis/StatsCheckDelegates.h"
#include "dataanalysis/StatsReplyCheck.h"

#include "base/ResFun.h"
#include "base/XmlLanguage.h"
#include "charts/BvChartLook.h"
#include "charts/BvPieProportionItem.h"
#include "charts/BvReportPeriod.h"
#include "charts/BvStatsExport.h"
#include "charts/BvStatsReplies.h"
#include "charts/bvHollowPieChart.h"
#include "charts/selfMultiBarChart.h"
#include "devices/httpObj.h"
#include "settings/BvAppSettings.h"
#include "settings/EditionFlags.h"
#include "face/FaceOperateObj.h"
#include "faceui/AlarmGrpWidget.h"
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
#include <QJsonArray>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <qwt_plot.h>
#include <qwt_plot_grid.h>

#include <algorithm>

namespace {
// In seconds, given to both requests of a search.
constexpr int kFaceTimeoutSec = 20;
// Shared by the request's StartTime and EndTime and by the exported slot times, so a spreadsheet
// row reads in the same form as the range the device was asked for.
const QString kFaceTimeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");
}  // namespace

// The three steps depend on their order: init fills the widgets buildForm made, and CreateConnect
// needs the group chooser that init creates.
bvDataAnalysisFace::bvDataAnalysisFace(QWidget *parent, bvTreeModel *tree) : QWidget(parent), m_tree(tree)
{
    // The default source of checked channels; setCheckedChannels can replace it, which lets a page
    // built without a tree still search.
    if (m_tree)
        m_checked = [this] { return m_tree->faceStatisticsList(); };
    buildForm();
    init();
    CreateConnect();
}

// Takes down what the child widgets don't own before QWidget's destructor removes them. The
// replies are cut first so that nothing arrives in a half-destroyed page.
bvDataAnalysisFace::~bvDataAnalysisFace()
{
    disconnect(m_replies);
    // The plot is a child and outlives this body, and a QwtPlot by default deletes the items still
    // attached to it. Bars and grid are therefore detached before they are deleted here, so each
    // has one owner at a time.
    m_barChart->detach();
    m_pGrid->detach();
    delete m_barChart;
    delete m_pGrid;
    // The face-statistics checks of the shared tree go with the page.
    if (m_tree)
        m_tree->clearChkForFaceStatistics();
}

// Creates the widgets and their layout without texts or data. The left column has stretch 0 and
// keeps its own width, while the right one has stretch 1 and takes the rest; there the bars and
// the pie row share the height equally.
void bvDataAnalysisFace::buildForm()
{
    setObjectName(QStringLiteral("bvDataAnalysisFace"));
    setWindowTitle(QStringLiteral("Form"));
    auto *columns = new QHBoxLayout(this);
    auto *left = new QGridLayout;
    m_FilterFaceEdit = new bvBaseLineEdit(this);
    m_FilterFaceEdit->setObjectName(QStringLiteral("m_FilterFaceEdit"));
    m_FilterFaceEdit->setMinimumHeight(35);
    left->addWidget(m_FilterFaceEdit, 0, 0, 1, 2);
    m_pFaceTree = new BvTreeView(this);
    m_pFaceTree->setObjectName(QStringLiteral("m_pFaceTree"));
    left->addWidget(m_pFaceTree, 1, 0, 1, 2);
    m_comboBoxFaceType = new BvXPComboBox(this);
    m_comboBoxFaceType->setObjectName(QStringLiteral("comboBox_FaceType"));
    m_comboBoxFaceType->setMaximumWidth(255);
    m_comboBoxFaceType->setMinimumHeight(35);
    left->addWidget(m_comboBoxFaceType, 2, 0);
    m_btnGroup = new QPushButton(this);
    m_btnGroup->setObjectName(QStringLiteral("m_btnGroup"));
    m_btnGroup->setMinimumHeight(35);
    left->addWidget(m_btnGroup, 2, 1);
    m_dateTimeEdit = new BvDateTimeEdit(this);
    m_dateTimeEdit->setObjectName(QStringLiteral("dateTimeEdit_Face"));
    m_dateTimeEdit->setMinimumHeight(35);
    m_dateTimeEdit->setCalendarPopup(true);
    m_dateTimeEdit->setDisplayFormat(QStringLiteral("yyyy-M-d"));
    left->addWidget(m_dateTimeEdit, 3, 0, 1, 2);
    m_FaceSearch = new QPushButton(this);
    m_FaceSearch->setObjectName(QStringLiteral("m_FaceSearch"));
    m_FaceSearch->setMinimumHeight(35);
    left->addWidget(m_FaceSearch, 4, 0, 1, 2);
    auto *right = new QVBoxLayout;
    auto *exportRow = new QHBoxLayout;
    exportRow->addStretch();
    m_ExportFace = new QPushButton(this);
    m_ExportFace->setObjectName(QStringLiteral("m_ExportFace"));
    exportRow->addWidget(m_ExportFace);
    right->addLayout(exportRow);
    // The bars first, then the legend rows (left) beside the pie (right).
    m_pFaceChart = new QwtPlot(this);
    m_pFaceChart->setObjectName(QStringLiteral("m_pFaceChart"));
    right->addWidget(m_pFaceChart, 1);
    auto *pieRow = new QHBoxLayout;
    m_pFacePieChart = new bvHollowPieChart(this);
    m_pFacePieChart->setObjectName(QStringLiteral("m_pFacePieChart"));
    m_pieListWidget = new QListWidget(this);
    m_pieListWidget->setObjectName(QStringLiteral("m_pieListWidget"));
    pieRow->addWidget(m_pieListWidget, 1);
    pieRow->addWidget(m_pFacePieChart, 1);
    right->addLayout(pieRow, 1);
    columns->addLayout(left, 0);
    columns->addLayout(right, 1);
}

// Fills the form and creates the parts that aren't laid out in it: the tree proxy, the bars, the
// grid and the popup of groups.
void bvDataAnalysisFace::init()
{
    // The order of these texts is the report type: the row number is stored in m_reportType and
    // decides the slot length in slotStart, so row 0 means hours, rows 1 and 2 days, and the later
    // rows months. A new entry in the middle would shift the slots.
    for (int id : {999, 1001, 1002, 1483, 1484})
        m_comboBoxFaceType->addItem(LoadStringFromID(id), m_comboBoxFaceType->count());
    m_FaceSearch->setText(LoadStringFromID(781));
    m_ExportFace->setText(LoadStringFromID(1375));
    m_btnGroup->setText(LoadStringFromID(1648));
    m_FilterFaceEdit->setPlaceholderText(LoadStringFromID(764));
    m_FilterFaceEdit->setClearButtonEnabled(true);
    auto *filter = new QAction(m_FilterFaceEdit);
    filter->setIcon(QIcon(ResFun::GetPngResUrlByName(QStringLiteral("preview/Zoom"), true)));
    m_FilterFaceEdit->addAction(filter, QLineEdit::TrailingPosition);
    // The filter works when the icon is clicked, not while typing. FixedString takes the text
    // literally, so a dot or a star in a channel name matches itself. Without a tree there is no
    // proxy, hence the check.
    connect(filter, &QAction::triggered, this, [this] {
        if (!m_pTreeProxy)
            return;
        m_pTreeProxy->setRegExp(QRegExp(m_FilterFaceEdit->text(), Qt::CaseInsensitive, QRegExp::FixedString));
        m_pTreeProxy->update();
        m_pFaceTree->expandAll();
    });
    m_pFaceTree->setFocusPolicy(Qt::NoFocus);
    m_pFaceTree->setHeaderHidden(true);
    m_pFaceTree->setItemDelegate(new BvFaceStatisticsDelegate(this));
    if (m_tree) {
        m_pTreeProxy = new bvTreeModelProxy(true, this);
        m_pTreeProxy->setRexType(bvTreeKind::REXTYPE_HEATMAP);
        m_pTreeProxy->setSourceModel(m_tree);
        m_pTreeProxy->setDynamicSortFilter(true);
        m_pFaceTree->setModel(m_pTreeProxy);
        m_pTreeProxy->update();
    }
    m_dateTimeEdit->setonlydate(true);
    m_dateTimeEdit->setDate(QDate::currentDate());
    BvChartLook::style(m_pFaceChart, LoadStringFromID(1503));
    m_barChart = BvChartLook::newBarChart(BvChartLook::barColor());
    m_pGrid = BvChartLook::newGrid(m_pFaceChart);
    m_pFacePieChart->showLegend(false);
    m_pFacePieChart->hideAllChoose();
    // The same list colours the pie and, in DrawPieRes, the legend rows; both go by position, so
    // they must keep sharing it.
    m_colorList = groupPalette();
    m_pFacePieChart->setColorList(m_colorList);
    // Parented to the page, which deletes it, but shown as a popup window of its own, so
    // OnFaceBtnGroup places it in screen coordinates.
    m_groupChooser = new AlarmGrpWidget(this);
    m_groupChooser->setObjectName(QStringLiteral("AlarmAttendance"));
    m_groupChooser->setWindowFlags(Qt::Popup);
    m_groupChooser->setItemStatus(true);
    m_groupChooser->hide();
    // The result widgets stay hidden until analyzeFaceStatisticsInfo has something to show.
    for (QWidget *w : std::initializer_list<QWidget *>{m_pFacePieChart, m_pieListWidget, m_pFaceChart, m_ExportFace})
        w->hide();
}

// Builds the sixteen group colours afresh from the settings. Without settings, or in an edition
// with neither flag, the third one is (133, 123, 255); if both flags were set, grey would win
// because it is tested first.
QList<QColor> bvDataAnalysisFace::groupPalette()
{
    // The third colour is the edition's.
    const BvAppSettings *settings = BvAppSettings::instance();
    QColor third(133, 123, 255);
    if (settings && settings->isEdition(EditionFlag::kPaletteGrey))
        third = QColor(200, 200, 200);
    else if (settings && settings->isEdition(EditionFlag::kPaletteCyan))
        third = QColor(0, 255, 255);
    return {QColor(0, 51, 102),    QColor(255, 0, 0),     third,                 QColor(204, 153, 0),
            QColor(153, 51, 153),  QColor(102, 104, 0),   QColor(51, 102, 204),  QColor(102, 153, 0),
            QColor(255, 153, 102), QColor(0, 204, 102),   QColor(51, 0, 51),     QColor(0, 153, 153),
            QColor(153, 255, 21),  QColor(201, 103, 41),  QColor(102, 102, 153), QColor(153, 102, 153)};
}

// Wires the controls once, after init. The connection for replies isn't made here but by each
// search, since it belongs to the device being searched.
void bvDataAnalysisFace::CreateConnect()
{
    connect(m_FaceSearch, &QPushButton::clicked, this, &bvDataAnalysisFace::FaceSearchRes);
    connect(m_btnGroup, &QPushButton::clicked, this, &bvDataAnalysisFace::OnFaceBtnGroup);
    connect(m_groupChooser, &AlarmGrpWidget::clickedGroup, this, &bvDataAnalysisFace::getFaceGroupId);
    // A refresh of the groups runs in two halves: the label changes and the groups are requested
    // here, and updateFaceGrpInfo rebuilds the rows and changes the label again when the client
    // signals this device's id.
    connect(m_groupChooser, &AlarmGrpWidget::updateGroup, this, [this] {
        m_groupChooser->setLabText(LoadStringFromID(1347));
        if (m_curDevice)
            if (FaceOperateObj *client = FaceOperateObj::ofDevice(m_curDevice))
                client->getGroupInfo(m_curDevice, QStringLiteral("FDGroup_getGroupConfig_VMS"), 98);
    });
    connect(m_ExportFace, &QPushButton::clicked, this, &bvDataAnalysisFace::OnExportFacePie);
    if (m_tree) {
        connect(m_tree, &bvTreeModel::UpdataFaceStatistics, this, &bvDataAnalysisFace::onFaceStatisticsChanged);
        connect(m_tree, &bvTreeModel::delDevByIDSig, this, [this](qulonglong id) { delFaceDevByIDRes(quint64(id)); });
    }
}

// Moves the page to the device whose channels are now checked, or to none when device is null. The
// watch on the former device's client is cut first, so that repeated checks don't pile up
// connections and rebuild the rows several times.
void bvDataAnalysisFace::onFaceStatisticsChanged(DeviceIteminfo *device)
{
    m_pFaceTree->viewport()->update();
    disconnect(m_groupWatch);
    m_curDevice = device;
    if (m_curDevice)
        if (FaceOperateObj *client = FaceOperateObj::ofDevice(m_curDevice))
            m_groupWatch = connect(client, &FaceOperateObj::updateAlarmGrpReq, this, &bvDataAnalysisFace::updateFaceGrpInfo);
}

// Opens the group chooser for the current device, reusing the rows built earlier when the device
// Name is unchanged.
void bvDataAnalysisFace::OnFaceBtnGroup()
{
    if (!m_curDevice) {
        Msg() << LoadStringFromID(642);
        return;
    }
    // Rows of another device carry other groups, so they are dropped; the empty list then makes
    // the code below build new ones.
    if (m_groupItemsDevice != m_curDevice->Name) {
        m_groupItems.clear();
        m_groupItemsDevice = m_curDevice->Name;
    }
    // Beside the button, its bottom edge level with the button's: the chooser opens upwards.
    m_groupChooser->adjustSize();
    // Taken after adjustSize, because the chooser's final height enters the sum. With the button
    // at (100, 700), 80 wide and 35 high, and a chooser 300 high, it goes to (180, 435) and both
    // bottom edges lie at 735.
    const QPoint p = m_btnGroup->mapToGlobal(QPoint(0, 0));
    m_groupChooser->move(p.x() + m_btnGroup->width(), p.y() + m_btnGroup->height() - m_groupChooser->height());
    if (m_curDevice->m_faceGroupMap.isEmpty()) {
        Msg() << LoadStringFromID(1296);
        return;
    }
    if (FaceOperateObj::ofDevice(m_curDevice)) {
        if (m_groupItems.isEmpty()) {
            m_groupChooser->updateAlarmGrpItem(m_curDevice->m_faceGroupMap, true, true, true);
            m_groupItems = m_groupChooser->getItems();
        } else {
            // Hands back the kept rows instead of rebuilding them, since a rebuild would lose the
            // ticks.
            m_groupChooser->haveItemList(m_groupItems);
        }
    }
    m_groupChooser->show();
}

// Rebuilds the chooser's rows from the device's refreshed group map. A signal for another device
// is ignored, as its groups don't belong in this chooser.
void bvDataAnalysisFace::updateFaceGrpInfo(quint64 id)
{
    if (!m_curDevice || quint64(m_curDevice->ID) != id)
        return;
    m_groupItems.clear();
    m_groupChooser->updateAlarmGrpItem(m_curDevice->m_faceGroupMap, true, true, true);
    m_groupItems = m_groupChooser->getItems();
    m_groupChooser->setLabText(LoadStringFromID(1348));
}

// Lets go of the current device when it is deleted; other ids change nothing. The watch is cut
// before the pointer is cleared, and afterwards the group button answers with a message until
// another device is checked.
void bvDataAnalysisFace::delFaceDevByIDRes(quint64 id)
{
    if (!m_curDevice || quint64(m_curDevice->ID) != id)
        return;
    if (m_tree)
        m_tree->removeRepeatvisitorsChForDev(id);
    m_pFaceChart->hide();
    disconnect(m_groupWatch);
    m_curDevice = nullptr;
}

// Turns the ticked rows into the group Ids for the next search. Rows hold just a text, so the Id
// is found by comparing that text with the Name of each group; two groups of the same Name are
// both taken. The list is cleared first, so a call replaces the former choice.
void bvDataAnalysisFace::getFaceGroupId(QList<QListWidgetItem *> rows)
{
    m_groupIds.clear();
    if (!m_curDevice)
        return;
    for (QListWidgetItem *row : rows) {
        if (!row || row->checkState() != Qt::Checked)
            continue;
        for (auto it = m_curDevice->m_faceGroupMap.cbegin(); it != m_curDevice->m_faceGroupMap.cend(); ++it)
            if (it.value().value(QLatin1String("Name")).toString() == row->text())
                m_groupIds << qint64(it.value().value(QLatin1String("Id")).toDouble());
    }
}

// Sends the first of the two requests and freezes what the later steps need. Results of the
// previous search are hidden and m_total is zeroed before posting, so a failed search leaves
// nothing to export.
void bvDataAnalysisFace::FaceSearchRes()
{
    if (!dataanalysis::canAsk(m_curDevice))
        return;
    if (!m_curDevice->m_bSupportFaceConfig) {
        Msg() << LoadStringFromID(1791);
        return;
    }
    // The former connection goes before the new one is made; otherwise a second search on the same
    // device would handle each reply twice, and a former device could still answer into this page.
    disconnect(m_replies);
    m_searchDevice = m_curDevice;
    m_replies = connect(m_searchDevice.data(), &DeviceIteminfo::sendHttpObjSigConfig, this, &bvDataAnalysisFace::recHttpResp);
    const QList<bvChannelData *> checked = m_checked ? m_checked() : QList<bvChannelData *>();
    if (checked.isEmpty()) {
        Msg() << LoadStringFromID(626);
        emit stopWaitsig();
        return;
    }
    for (QWidget *w : std::initializer_list<QWidget *>{m_pFacePieChart, m_pieListWidget, m_pFaceChart, m_ExportFace})
        w->hide();
    m_total = 0;
    // Kept apart from the box, because the operator may pick another report while the replies are
    // under way or before exporting.
    m_reportType = m_comboBoxFaceType->currentIndex();
    const BvReportPeriod::Range r = BvReportPeriod::range(m_reportType, m_dateTimeEdit->dateTime(), true);
    m_xLabels = r.labels;
    m_rangeStart = r.start;
    QJsonArray chans, groups;
    // Only the searched device's own channels: a number means nothing to another device.
    for (bvChannelData *c : checked)
        if (c && c->m_deviceID == quint64(m_searchDevice->ID))
            chans.append(double(c->m_chNo));
    for (qint64 g : qAsConst(m_groupIds))
        groups.append(double(g));
    const QJsonObject body{{QStringLiteral("data"), QJsonObject{{QStringLiteral("Engine"), 1},
                                                                {QStringLiteral("StartTime"), r.start.toString(kFaceTimeFormat)},
                                                                {QStringLiteral("EndTime"), r.end.toString(kFaceTimeFormat)},
                                                                {QStringLiteral("Chn"), chans},
                                                                {QStringLiteral("Group"), groups}}}};
    httpObj *http = m_searchDevice->http();
    if (!http) {
        // Nothing goes out, so no reply would close a waiting dialog.
        Msg() << LoadStringFromID(1515);
        return;
    }
    // The 5 comes back as the index in recHttpResp and leads to analyzeFaceSearch; the fetch uses
    // 6.
    http->postAPI(QStringLiteral("/API/AI/FaceStatistics/Search"), body, 5, kFaceTimeoutSec, -1);
    emit startWaitsig(nullptr);
}

// Sorts the replies of both steps. The waiting dialog is closed before anything else, so failed
// replies close it too, and the fetch that follows a good search opens it again.
void bvDataAnalysisFace::recHttpResp(int index, QJsonObject obj, int res)
{
    emit stopWaitsig();
    if (dataanalysis::replyFailed(res, obj))
        return;
    if (index == 6)
        analyzeFaceStatisticsInfo(obj);
    else if (index == 5)
        analyzeFaceSearch(obj);
}

// Second step: asks for the records the search found, from index 0. The device may have gone in
// the meantime, which the guarded pointer shows as null.
void bvDataAnalysisFace::analyzeFaceSearch(const QJsonObject &obj)
{
    const BvStatsReplies::FaceSearch s = BvStatsReplies::faceSearch(obj);
    if (s.result != 0) {
        Msg() << LoadStringFromID(1518);
        return;
    }
    httpObj *http = m_searchDevice ? m_searchDevice->http() : nullptr;
    if (!http) {
        Msg() << LoadStringFromID(1515);
        return;
    }
    // The count asked for is held to what one reply may carry.
    http->postAPI(QStringLiteral("/API/AI/FaceStatistics/Get"),
                  QJsonObject{{QStringLiteral("data"), QJsonObject{{QStringLiteral("StartIndex"), 0},
                                                                  {QStringLiteral("Count"), s.count},
                                                                  {QStringLiteral("Engine"), 1}}}},
                  6, kFaceTimeoutSec, -1);
    emit startWaitsig(nullptr);
}

// Turns the fetched records into the slot and group counts and draws them. The result widgets are
// shown after the checks, so an error or an empty result leaves them hidden.
void bvDataAnalysisFace::analyzeFaceStatisticsInfo(const QJsonObject &obj)
{
    const QJsonObject data = obj.value(QLatin1String("data")).toObject();
    if (BvStatsReplies::faceSearch(obj).result != 0) {
        Msg() << LoadStringFromID(1519);
        return;
    }
    m_total = BvStatsReplies::unsignedCount(data.value(QLatin1String("Count")));
    // DrawPieRes divides by m_total, so zero must not get past this point.
    if (m_total <= 0 || !m_searchDevice) {
        Msg() << LoadStringFromID(1520);
        return;
    }
    for (QWidget *w : std::initializer_list<QWidget *>{m_pFacePieChart, m_pieListWidget, m_pFaceChart, m_ExportFace})
        w->show();
    QList<int> groups;
    for (qint64 id : m_searchDevice->m_faceGroupMap.keys())
        groups << int(id);
    // The number of labels sets the number of slots, which keeps the bars and their axis texts in
    // step.
    const BvStatsReplies::FaceStatistics f =
        BvStatsReplies::faceStatistics(obj, m_reportType, m_xLabels.size(), groups);
    m_slotCounts = f.slotCounts;
    m_slotGroupCounts = f.slotGroups;
    m_groupCounts = f.groupCounts;
    DrawPieRes();
    BvChartLook::drawBars(m_pFaceChart, m_barChart, m_slotCounts.toList(), m_xLabels);
}

// Fills the legend and the pie from m_groupCounts in one pass, so both number the groups alike.
void bvDataAnalysisFace::DrawPieRes()
{
    if (!m_searchDevice)
        return;
    // Clearing the list destroys its rows and their widgets, so the pointers kept in m_legendRows
    // must be dropped with them.
    m_pieListWidget->clear();
    m_legendRows.clear();
    QMap<quint64, double> shares;
    int i = 0;
    for (auto it = m_groupCounts.cbegin(); it != m_groupCounts.cend(); ++it, ++i) {
        const QString name =
            m_searchDevice->m_faceGroupMap.value(it.key()).value(QLatin1String("Name")).toString();
        const QColor color = i < m_colorList.size() ? m_colorList.at(i) : QColor(153, 102, 153);
        // The cast keeps the division from being done in whole numbers: 30 of 120 gives a share of
        // 0.25, where int division would give 0.
        auto *row = new BvPieProportionItem(color, name, double(it.value()) / m_total, it.value());
        auto *item = new QListWidgetItem(m_pieListWidget);
        // A list item doesn't take its height from the widget set on it, so the row height is
        // given here.
        item->setSizeHint(QSize(0, 30));
        m_pieListWidget->setItemWidget(item, row);
        m_legendRows << row;
        shares.insert(quint64(i), it.value());
    }
    m_pFacePieChart->setData(shares, m_total, false);
}

// Start of slot s, counted from 0 at the start of the searched range. For hours, slot 13 of a day
// beginning at 00:00:00 starts at 13:00:00; for months, slot 2 of a range beginning on 1 January
// starts on 1 March.
QDateTime bvDataAnalysisFace::slotStart(int s) const
{
    if (m_reportType == 0)
        return m_rangeStart.addSecs(qint64(s) * 3600);
    if (m_reportType == 1 || m_reportType == 2)
        return m_rangeStart.addDays(s);
    return m_rangeStart.addMonths(s);
}

// Last second belonging to slot s, so neighbouring slots don't overlap: the hour from 13:00:00
// ends at 13:59:59. For months the end is one second before the next month, which suits any month
// length.
QDateTime bvDataAnalysisFace::slotEnd(int s) const
{
    if (m_reportType == 0)
        return slotStart(s).addSecs(3599);
    if (m_reportType == 1 || m_reportType == 2)
        return slotStart(s).addDays(1).addSecs(-1);
    return slotStart(s).addMonths(1).addSecs(-1);
}

// Writes one row per slot, then an empty row and the totals. With two groups a row has six cells:
// start, end, the two counts, a blank and the sum. Nothing happens without a result or once the
// searched device is gone.
void bvDataAnalysisFace::OnExportFacePie()
{
    if (!m_searchDevice || m_total == 0)
        return;
    const QList<qint64> ids = m_searchDevice->m_faceGroupMap.keys();
    QList<QList<QVariant>> rows;
    QList<QVariant> head{QStringLiteral("Start Time"), QStringLiteral("End Time")};
    for (qint64 id : ids)
        head << m_searchDevice->m_faceGroupMap.value(id).value(QLatin1String("Name")).toString();
    head << QVariant() << QStringLiteral("Summary");
    rows << head;
    for (int s = 0; s < m_slotGroupCounts.size(); ++s) {
        QList<QVariant> row{slotStart(s).toString(kFaceTimeFormat), slotEnd(s).toString(kFaceTimeFormat)};
        for (qint64 id : ids)
            row << double(m_slotGroupCounts.at(s).value(int(id), 0));
        row << QVariant() << double(m_slotCounts.value(s));
        rows << row;
    }
    rows << QList<QVariant>();
    QList<QVariant> summary{QStringLiteral("Summary"), QVariant()};
    // These totals stand under the right names as long as m_groupCounts holds one entry per group
    // in the same order as ids.
    for (int c : qAsConst(m_groupCounts))
        summary << double(c);
    summary << QVariant() << double(m_total);
    rows << summary;
    BvStatsExport::saveWithDialog(rows);
}
