/*
 * Builds the statistics page, sends its search to the bound device and shows the reply as three
 * pies, a bar plot, a line plot and a table. A search stores its date and point count in members,
 * because the time labels and averages of the later reply are worked out from them. The reply
 * fills one of two maps, from zero-based id to the array of points, and then the series box. A
 * choice in that box runs through curChartChnChange and setCurChart to setCurChartData, which
 * redraws both plots and the table and keeps the three number lists that the export reads.
 */
#include "aiscenepage/bvSceneSearch.h"

#include "aiscenepage/SceneCaption.h"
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
#include "widgets/datetime/BvDateTimeEdit.h"
#include "widgets/inputs/BvXPComboBox.h"
#include "widgets/messages/Model_MsgHelper.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <qwt_plot.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_grid.h>
#include <qwt_plot_layout.h>

#include <algorithm>

namespace {

constexpr int kTimeoutSec = 20;
// Channels and groups one reply may list, and points per series: more is a broken reply.
constexpr int kMaxEntries = 256;
// Ids count from zero, so the highest accepted id, 1023, is shown to the user as number 1024.
constexpr int kMaxId = 1023;

// The legend, the bars and the curves all take these three colours, so a change here keeps them in
// agreement.
const QColor kEnterColor(65, 240, 133);
const QColor kStayColor(88, 145, 231);
const QColor kExitColor(209, 169, 83);

const char kCheckStyle[] =
    "QListWidget:indicator{image: url(:/png/res/darkgreen/png/playback/Checkbox_unselected.svg);}"
    "QListWidget:indicator:checked{image: url(:/png/res/darkgreen/png/playback/Checkbox_selected.svg);}"
    "QListWidget:indicator:indeterminate{image: url(:/png/res/darkgreen/png/playback/Checkbox_partialselected.svg);}";

// Turns a JSON number into an int without an out-of-range conversion, which C++ leaves undefined.
// A missing or non-numeric value gives 0, and so does one that does not fit: 3000000000 becomes 0,
// not a wrapped negative number.
int countOf(const QJsonValue &v)
{
    // The bounds lie one beyond the int limits and are exclusive, so 2147483647.5 still passes and
    // is cut to 2147483647. NaN fails both comparisons and gives 0.
    const double d = v.toDouble(0);
    return d > -2147483649.0 && d < 2147483648.0 ? int(d) : 0;
}

QPushButton *viewButton(QWidget *parent, const char *name, const char *picture)
{
    auto *b = new QPushButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setIconSize(QSize(24, 24));
    b->setIcon(QIcon(ResFun::GetPngResUrlByName(QLatin1String(picture), true)));
    return b;
}

// Puts the day number into the text without building a date, so n is not checked against the
// month's length. A date in May 2024 with n = 5 gives "2024-05-05".
QString monthDay(const QDate &d, int n)
{
    return QStringLiteral("%1-%2").arg(d.toString(QStringLiteral("yyyy-MM")), QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')));
}

}  // namespace

// The order matters: init fills the widgets that buildForm creates, and the signals are connected
// last, so the set-up itself triggers none of this page's slots.
bvSceneSearch::bvSceneSearch(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("m_pSearchScene"));
    buildForm();
    init();
    CreateConnect();
}

// A QwtPlot by default deletes the items still attached to it, and the plots die later, as child
// widgets. Each item is therefore detached before it is deleted here, which prevents a second
// delete. It also frees the bar chart and curves when no data was ever drawn, since they then
// belong to no plot.
bvSceneSearch::~bvSceneSearch()
{
    for (QwtPlotItem *item : std::initializer_list<QwtPlotItem *>{m_pBarChart, m_pGridBar, m_pGridLine, m_pEnterCurve,
                                                                   m_pStayCurve, m_pExitCurve}) {
        item->detach();
        delete item;
    }
}

// Creates and arranges the widgets only; init sets their texts and contents. Widgets made without
// a parent here get one when they are added to the tab widget or the stack.
void bvSceneSearch::buildForm()
{
    setWindowTitle(QStringLiteral("Form"));
    resize(949, 675);
    setLocale(QLocale(QLocale::English));
    auto *outer = new QGridLayout(this);
    outer->setObjectName(QStringLiteral("gridLayout_7"));
    outer->setSpacing(0);
    // Keeps the top margin that the style gives and removes the other three.
    outer->setContentsMargins(0, outer->contentsMargins().top(), 0, 0);
    auto *grid = new QGridLayout;
    grid->setObjectName(QStringLiteral("gridLayout_6"));
    grid->setVerticalSpacing(9);
    auto *pies = new QWidget(this);
    pies->setObjectName(QStringLiteral("widget"));
    auto *pieRow = new QHBoxLayout(pies);
    pieRow->setSpacing(0);
    pieRow->setContentsMargins(0, 0, 0, 0);
    m_pWidEnter = new bvHollowPieChart(pies);
    m_pWidEnter->setObjectName(QStringLiteral("m_pWidEnter"));
    m_pWidExit = new bvHollowPieChart(pies);
    m_pWidExit->setObjectName(QStringLiteral("m_pWidExit"));
    m_pWidInside = new bvHollowPieChart(pies);
    m_pWidInside->setObjectName(QStringLiteral("m_pWidInside"));
    for (bvHollowPieChart *pie : {m_pWidEnter, m_pWidExit, m_pWidInside}) {
        pie->setMinimumHeight(284);
        pieRow->addWidget(pie);
    }
    grid->addWidget(pies, 0, 0);
    grid->setRowStretch(0, 1);

    auto *bottom = new QHBoxLayout;
    bottom->setSpacing(6);
    auto *left = new QVBoxLayout;
    left->setSpacing(6);
    left->setContentsMargins(0, 0, 0, 6);
    m_tabWidget = new QTabWidget(this);
    m_tabWidget->setObjectName(QStringLiteral("tabWidget"));
    m_tabWidget->setTabPosition(QTabWidget::South);
    m_tabWidget->setElideMode(Qt::ElideMiddle);
    m_pListWidgetChannel = new QListWidget;
    m_pListWidgetChannel->setObjectName(QStringLiteral("m_pListWidgetChannel"));
    m_pListWidgetGroup = new QListWidget;
    m_pListWidgetGroup->setObjectName(QStringLiteral("m_pListWidgetGroup"));
    m_pListWidgetGroup->setMinimumWidth(255);
    // The tab order is part of the logic: onSearchClicked and analyseSearchCCScenario take index 0
    // for channels and index 1 for groups.
    m_tabWidget->addTab(m_pListWidgetChannel, QString());
    m_tabWidget->addTab(m_pListWidgetGroup, QString());
    left->addWidget(m_tabWidget);
    auto *criteria = new QGridLayout;
    criteria->setVerticalSpacing(7);
    m_pLabDate = new QLabel(this);
    m_pLabDate->setObjectName(QStringLiteral("m_pLabDate"));
    m_pComDate = new BvXPComboBox(this);
    m_pComDate->setObjectName(QStringLiteral("m_pComDate"));
    m_pDateTimeEdit = new BvDateTimeEdit(this);
    m_pDateTimeEdit->setObjectName(QStringLiteral("m_pDateTimeEdit"));
    m_pDateTimeEdit->setCalendarPopup(true);
    m_pDateTimeEdit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    m_pLabType = new QLabel(this);
    m_pLabType->setObjectName(QStringLiteral("m_pLabType"));
    m_pComType = new BvXPComboBox(this);
    m_pComType->setObjectName(QStringLiteral("m_pComType"));
    m_pBtnSearch = new QPushButton(this);
    m_pBtnSearch->setObjectName(QStringLiteral("m_pBtnSearch"));
    for (QWidget *w : std::initializer_list<QWidget *>{m_pComDate, m_pDateTimeEdit, m_pComType, m_pBtnSearch})
        w->setMinimumHeight(35);
    criteria->addWidget(m_pLabDate, 1, 0);
    criteria->addWidget(m_pComDate, 1, 1);
    criteria->addWidget(m_pDateTimeEdit, 2, 1);
    criteria->addWidget(m_pLabType, 3, 0);
    criteria->addWidget(m_pComType, 3, 1);
    criteria->addWidget(m_pBtnSearch, 4, 0, 1, 2);
    left->addLayout(criteria);
    bottom->addLayout(left);

    auto *right = new QVBoxLayout;
    auto *tools = new QHBoxLayout;
    tools->setSpacing(7);
    m_pColorList = new QWidget(this);
    m_pColorList->setObjectName(QStringLiteral("m_pColorList"));
    tools->addWidget(m_pColorList);
    tools->addStretch();
    m_pLabSelect = new QLabel(this);
    m_pLabSelect->setObjectName(QStringLiteral("m_pLabSelect"));
    m_pComSelect = new BvXPComboBox(this);
    m_pComSelect->setObjectName(QStringLiteral("m_pComSelect"));
    m_pComSelect->setMinimumHeight(35);
    tools->addWidget(m_pLabSelect);
    tools->addWidget(m_pComSelect);
    m_pBtnBarChart = viewButton(this, "m_pBtnBarChart", "faceID/barChart");
    m_pBtnLineChart = viewButton(this, "m_pBtnLineChart", "faceID/lineChart");
    m_pBtnTable = viewButton(this, "m_pBtnTable", "faceID/table");
    m_pBtnExport = viewButton(this, "m_pBtnExport", "faceID/export");
    for (QPushButton *b : {m_pBtnBarChart, m_pBtnLineChart, m_pBtnTable, m_pBtnExport})
        tools->addWidget(b);
    right->addLayout(tools);
    m_stackedWidget = new QStackedWidget(this);
    m_stackedWidget->setObjectName(QStringLiteral("stackedWidget"));
    m_qwtPlotBar = new QwtPlot;
    m_qwtPlotBar->setObjectName(QStringLiteral("qwtPlotBar"));
    m_qwtPlotLine = new QwtPlot;
    m_qwtPlotLine->setObjectName(QStringLiteral("qwtPlotLine"));
    for (QwtPlot *plot : {m_qwtPlotBar, m_qwtPlotLine}) {
        plot->setFrameShape(QFrame::StyledPanel);
        plot->setFrameShadow(QFrame::Raised);
        m_stackedWidget->addWidget(plot);
    }
    m_tableView = new QTableView;
    m_tableView->setObjectName(QStringLiteral("tableView"));
    m_stackedWidget->addWidget(m_tableView);
    right->addWidget(m_stackedWidget);
    bottom->addLayout(right, 1);
    grid->addLayout(bottom, 1, 0);
    outer->addLayout(grid, 0, 0);
    m_tabWidget->setCurrentIndex(0);
    m_stackedWidget->setCurrentIndex(0);
}

void bvSceneSearch::init()
{
    m_pDateTimeEdit->setonlydate(true);
    m_pDateTimeEdit->setDate(QDate::currentDate());
    m_pLabDate->setText(LoadStringFromID(1345));
    m_pLabType->setText(LoadStringFromID(1418));
    m_pLabSelect->setText(LoadStringFromID(1647));
    m_pBtnSearch->setText(LoadStringFromID(486));
    m_tabWidget->setTabText(0, LoadStringFromID(1647));
    m_tabWidget->setTabText(1, LoadStringFromID(1648));
    m_tabWidget->setAttribute(Qt::WA_SetStyle);
    m_tabWidget->setStyleSheet(QStringLiteral("QTabBar::tab{width:129;height:32; border:1px solid #9cb7c4;}"));
    // The order must match reportTypes in onSearchClicked, which turns the box's index into Day,
    // Week, Month or Year.
    for (int id : {999, 1001, 1002, 1484})
        m_pComDate->addItem(LoadStringFromID(id));
    // onSearchClicked recognises the choice by its text, not its index: string 1507 sends 1,
    // string 1627 sends 2 and anything else 0. A changed string id has to be changed there too.
    for (int id : {146, 1507, 1627})
        m_pComType->addItem(LoadStringFromID(id));

    auto *legend = new QHBoxLayout(m_pColorList);
    legend->setSpacing(6);
    for (const auto &entry : {qMakePair(kEnterColor, 1649), qMakePair(kStayColor, 1650), qMakePair(kExitColor, 1685)}) {
        auto *item = new BvPieProportionItem(entry.first, LoadStringFromID(entry.second), this);
        // The legend's texts would take the theme's dark text colour on the dark page.
        for (QLabel *l : {item->nameLabel(), item->percentageLabel(), item->countLabel()})
            l->setStyleSheet(QStringLiteral("color:%1;").arg(SceneCaption::colour()));
        legend->addWidget(item);
    }

    for (QwtPlot *plot : {m_qwtPlotBar, m_qwtPlotLine})
        BvChartLook::style(plot, QString());
    // The bar chart and the three curves stay unattached until setCurChartData first runs, so the
    // plots hold no series before then.
    m_pBarChart = new selfMultiBarChart;
    m_pBarChart->setLayoutPolicy(QwtPlotMultiBarChart::AutoAdjustSamples);
    m_pBarChart->setSpacing(10);
    m_pBarChart->setMargin(5);
    m_pBarChart->setColors({kEnterColor, kStayColor, kExitColor});
    m_pGridBar = BvChartLook::newGrid(m_qwtPlotBar);
    m_pGridLine = BvChartLook::newGrid(m_qwtPlotLine);
    m_pEnterCurve = new QwtPlotCurve(QString());
    m_pStayCurve = new QwtPlotCurve(QString());
    m_pExitCurve = new QwtPlotCurve(QString());

    static const int colours[23][3] = {{66, 233, 125}, {13, 142, 154}, {209, 169, 83}, {228, 238, 118}, {88, 145, 231},
                                       {82, 98, 168},  {102, 0, 102},  {0, 0, 102},    {0, 51, 102},    {255, 0, 0},
                                       {133, 123, 255}, {204, 153, 0}, {153, 51, 153}, {102, 104, 0},   {51, 102, 204},
                                       {102, 153, 0},  {255, 153, 102}, {0, 204, 102}, {51, 0, 51},     {0, 153, 153},
                                       {153, 255, 21}, {201, 103, 41}, {102, 102, 153}};
    for (const auto &c : colours)
        m_listPieColor << QColor(c[0], c[1], c[2]);
    const struct
    {
        bvHollowPieChart *pie;
        int title;
    } pies[] = {{m_pWidEnter, 1649}, {m_pWidInside, 1650}, {m_pWidExit, 1685}};
    // Each pie starts with a single zero entry and a total of 0, so it has data before the first
    // reply arrives.
    for (const auto &p : pies) {
        p.pie->setColorList(m_listPieColor);
        p.pie->setTitle(LoadStringFromID(p.title));
        p.pie->setData({{0, 0.0}}, 0.0, true);
    }

    m_tableView->verticalHeader()->hide();
    m_tableView->setFocusPolicy(Qt::NoFocus);
    m_tableView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tableView->setShowGrid(true);
    m_tableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tableView->setAlternatingRowColors(true);
    m_tableView->horizontalHeader()->setStretchLastSection(true);
    fitColumns();
    m_pWidInside->hideTotal();

    // An item's type carries its meaning: -1 marks the row that stands for all groups, while the
    // other rows hold the zero-based group id that a search sends. Group g sits in row g + 1,
    // which is why loops over real groups start at 1.
    auto *all = new QListWidgetItem(LoadStringFromID(14), m_pListWidgetGroup, -1);
    all->setCheckState(Qt::Unchecked);
    for (int g = 0; g < kGroups; ++g)
        (new QListWidgetItem(LoadStringFromID(1648) + QString::number(g + 1), m_pListWidgetGroup, g))
            ->setCheckState(Qt::Unchecked);
    m_pListWidgetChannel->setStyleSheet(QLatin1String(kCheckStyle));
    m_pListWidgetGroup->setStyleSheet(QLatin1String(kCheckStyle));
}

// Wires the buttons, lists, series box and pies to their handlers. It is called once, from the
// constructor; a second call would make the handlers run twice per signal.
void bvSceneSearch::CreateConnect()
{
    connect(m_pBtnBarChart, &QPushButton::clicked, this, [this] { m_stackedWidget->setCurrentIndex(0); });
    connect(m_pBtnLineChart, &QPushButton::clicked, this, [this] { m_stackedWidget->setCurrentIndex(1); });
    // A stack page that is not showing may not have its final width yet, so the columns are
    // measured again once the table is in front.
    connect(m_pBtnTable, &QPushButton::clicked, this, [this] {
        m_stackedWidget->setCurrentIndex(2);
        fitColumns();
    });
    connect(m_pBtnSearch, &QPushButton::clicked, this, &bvSceneSearch::onSearchClicked);
    // This also fires when code changes the box. Clearing a filled box reports index -1, whose
    // text is empty, and the first item added to an empty box becomes current at once, so
    // analyseSearchCCScenario draws its first series through this connection.
    connect(m_pComSelect, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this](int index) { curChartChnChange(m_pComSelect->itemText(index)); });
    connect(m_pBtnExport, &QPushButton::clicked, this, &bvSceneSearch::onExportClicked);
    connect(m_pListWidgetGroup, &QListWidget::itemClicked, this, &bvSceneSearch::selectGroupList);
    connect(m_pListWidgetChannel, &QListWidget::itemClicked, this, &bvSceneSearch::selectChannelList);
    // setAverageData finds the pie to update through sender(), so it works only when reached by a
    // signal such as this one.
    for (bvHollowPieChart *pie : {m_pWidEnter, m_pWidExit, m_pWidInside})
        connect(pie, &bvHollowPieChart::getAverage, this, &bvSceneSearch::setAverageData);
}

// A valid time given through setNow replaces the system clock, which lets averages for a current
// period be computed for a fixed moment.
QDateTime bvSceneSearch::now() const { return m_now.isValid() ? m_now : QDateTime::currentDateTime(); }

// Gives the four columns equal widths; the stretched last section takes up what the integer
// division drops. Widths set while the view has no model are ignored, so setCurChartData calls
// this again after setting one.
void bvSceneSearch::fitColumns()
{
    for (int c = 0; c < 4; ++c)
        m_tableView->setColumnWidth(c, m_tableView->width() / 4);
}

void bvSceneSearch::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fitColumns();
}

// Takes the channel ids from a real-time reply and rebuilds the list when they differ. An empty
// reply, a null data value or a failed result leaves the current list as it is.
void bvSceneSearch::analyseAppealobj(const QJsonObject &reply)
{
    if (reply.isEmpty() || reply.value(QLatin1String("data")).isNull() ||
        reply.value(QLatin1String("result")).toString() == QLatin1String("failed"))
        return;
    QList<int> ids;
    const QJsonArray scenarios = reply.value(QLatin1String("data")).toObject().value(QLatin1String("CCScenarioRTInfo")).toArray();
    for (const QJsonValue &s : scenarios) {
        // Collection starts afresh for each scenario entry, so ids from different entries are not
        // mixed and the last entry decides the list.
        ids.clear();
        const QJsonObject scenario = s.toObject();
        if (scenario.isEmpty())
            continue;
        for (const QJsonValue &c : scenario.value(QLatin1String("Channels")).toArray()) {
            const QJsonObject channel = c.toObject();
            if (channel.isEmpty())
                continue;
            // A device lists its own channels: ids outside any recorder, or more of them than a
            // list can hold, are a broken reply and are left out.
            const int id = countOf(channel.value(QLatin1String("ChnId")));
            if (id >= 0 && id <= kMaxId && ids.size() < kMaxEntries)
                ids << id;
        }
    }
    // These replies can come repeatedly with the same channels. Rebuilding the list would drop the
    // user's ticks, so equal ids in the same order end here.
    if (ids == m_listChannelId)
        return;
    m_listChannelId = ids;
    setItemdate();
}

// Replaces the rows, which also clears every tick. The item's type holds the zero-based id that a
// search sends, while the text shows one more: id 0 appears as channel 1.
void bvSceneSearch::setItemdate()
{
    m_pListWidgetChannel->clear();
    for (int id : qAsConst(m_listChannelId))
        (new QListWidgetItem(LoadStringFromID(1573) + QString::number(id + 1), m_pListWidgetChannel, id))
            ->setCheckState(Qt::Unchecked);
}

// Enforces kMaxChannels after a click. With the eighth tick the unticked rows lose their enabled
// flag and cannot be clicked, while ticked rows stay usable; unticking one brings the count to 7
// and opens the others again.
void bvSceneSearch::selectChannelList(QListWidgetItem *item)
{
    if (!item)
        return;
    int checked = 0;
    for (int i = 0; i < m_pListWidgetChannel->count(); ++i)
        checked += m_pListWidgetChannel->item(i)->checkState() == Qt::Checked;
    const bool full = checked >= kMaxChannels;
    // The clicked row must have been enabled, so its flags serve as the pattern for reopening the
    // disabled rows, which were left with nothing but the checkable flag.
    const Qt::ItemFlags open = item->flags() | Qt::ItemIsEnabled;
    for (int i = 0; i < m_pListWidgetChannel->count(); ++i) {
        QListWidgetItem *it = m_pListWidgetChannel->item(i);
        if (it->checkState() != Qt::Checked)
            it->setFlags(full ? Qt::ItemFlags(Qt::ItemIsUserCheckable) : open);
    }
}

// Keeps the row for all groups in step with the single rows. Setting check states from code does
// not emit itemClicked, so this slot does not call itself.
void bvSceneSearch::selectGroupList(QListWidgetItem *item)
{
    if (!item)
        return;
    QListWidgetItem *all = m_pListWidgetGroup->item(0);
    if (item->type() == -1) {
        for (int i = 0; i < m_pListWidgetGroup->count(); ++i)
            m_pListWidgetGroup->item(i)->setCheckState(item->checkState());
        return;
    }
    // Ticking the last open group ticks the row for all as well; unticking any group clears it,
    // while the other groups keep their state.
    if (item->checkState() == Qt::Checked) {
        bool every = true;
        for (int i = 1; i < m_pListWidgetGroup->count(); ++i)
            every = every && m_pListWidgetGroup->item(i)->checkState() == Qt::Checked;
        if (every)
            all->setCheckState(Qt::Checked);
    } else {
        all->setCheckState(Qt::Unchecked);
    }
}

// Checks the selection, records what the later reply will need and posts the request. Only the tab
// in front must have something ticked, but the ticks of both lists are sent.
void bvSceneSearch::onSearchClicked()
{
    const QString typeText = m_pComType->currentText();
    // Compared by text in the current language, with 0 as the fallback for the first entry or an
    // unknown text.
    const int objectType = typeText == LoadStringFromID(1507) ? 1 : typeText == LoadStringFromID(1627) ? 2 : 0;
    QJsonArray channels, channelTypes, groups, groupTypes;
    for (int i = 0; i < m_pListWidgetChannel->count(); ++i)
        if (m_pListWidgetChannel->item(i)->checkState() == Qt::Checked) {
            // The two arrays run in parallel: each channel id has its object type at the same
            // position, and every position gets the one type chosen for the page. The groups
            // follow the same scheme below.
            channels.append(m_pListWidgetChannel->item(i)->type());
            channelTypes.append(objectType);
        }
    // m_pCurDevice is a QPointer, so it is null both before a device is bound and after the device
    // object is destroyed.
    if (!m_pCurDevice) {
        Msg() << LoadStringFromID(485);
        return;
    }
    if (m_tabWidget->currentIndex() == 0 && channels.isEmpty()) {
        Msg() << LoadStringFromID(626);
        return;
    }
    for (int i = 1; i < m_pListWidgetGroup->count(); ++i)
        if (m_pListWidgetGroup->item(i)->checkState() == Qt::Checked) {
            groups.append(m_pListWidgetGroup->item(i)->type());
            groupTypes.append(objectType);
        }
    if (m_tabWidget->currentIndex() == 1 && groups.isEmpty()) {
        Msg() << LoadStringFromID(196);
        return;
    }
    static const char *const reportTypes[] = {"Day", "Week", "Month", "Year"};
    // An empty box reports index -1; the clamp makes that Day and keeps the index inside
    // reportTypes.
    const int kind = qBound(0, m_pComDate->currentIndex(), 3);
    const QDate date = m_pDateTimeEdit->date();
    // The number of points the period has: 24 hours, 7 days, the days of the chosen month (29 for
    // February 2024) or 12 months. setAverageData divides by it later.
    m_nPointCount = kind == 0 ? 24 : kind == 1 ? 7 : kind == 2 ? date.daysInMonth() : 12;
    // Stored as text because the user may change the date field before the reply arrives; labels
    // and averages must use the date that was asked for.
    m_strSearchDate = date.toString(QStringLiteral("yyyy-MM-dd"));
    const QJsonObject body{{QStringLiteral("Channels"), channels},
                           {QStringLiteral("Groups"), groups},
                           {QStringLiteral("ReportType"), QLatin1String(reportTypes[kind])},
                           {QStringLiteral("Date"), m_strSearchDate},
                           {QStringLiteral("ChnObjType"), channelTypes},
                           {QStringLiteral("GrpObjType"), groupTypes}};
    httpObj *http = m_pCurDevice->http();
    if (!http)
        return;
    http->postAPI(QStringLiteral("/API/AI/Scenario/CC/Statistics/Set"), QJsonObject{{QStringLiteral("data"), body}}, 90,
                  kTimeoutSec, -1);
    emit startWaitsig(this);
}

// Turns a statistics reply into pie data and series entries. The tab in front when the reply is
// handled decides whether Groups or Channels is read, and an empty reply leaves the page
// unchanged.
void bvSceneSearch::analyseSearchCCScenario(const QJsonObject &reply)
{
    if (reply.isEmpty())
        return;
    const QJsonObject data = reply.value(QLatin1String("data")).toObject();
    // Both maps are emptied before the box is cleared, because clearing a filled box redraws the
    // chart at once, and that redraw must find no old points. Emptying both also matters to
    // setCurChart, which prefers the channel map whenever it holds something.
    m_mapChannelNum.clear();
    m_mapGroupNum.clear();
    m_pComSelect->clear();
    QMap<quint64, double> enter, exit, stay;
    double enterTotal = 0, exitTotal = 0, stayTotal = 0;
    const bool byGroup = m_tabWidget->currentIndex() == 1;
    const QJsonArray entries = data.value(QLatin1String(byGroup ? "Groups" : "Channels")).toArray();
    const QLatin1String idKey(byGroup ? "GroupId" : "ChnId");
    QMap<quint64, QJsonArray> &nums = byGroup ? m_mapGroupNum : m_mapChannelNum;
    const QString itemWord = LoadStringFromID(byGroup ? 1648 : 1573);
    const QString kindWord = LoadStringFromID(byGroup ? 1034 : 808);
    int taken = 0;
    for (const QJsonValue &v : entries) {
        const QJsonObject e = v.toObject();
        if (e.isEmpty())
            continue;
        const int id = countOf(e.value(idKey));
        // Entries with an id outside 0 to kMaxId are skipped without using up a place in the
        // limit.
        if (id < 0 || id > kMaxId || taken >= kMaxEntries)
            continue;
        ++taken;
        QJsonArray num = e.value(QLatin1String("Num")).toArray();
        while (num.size() > BvStatsReplies::kMaxPoints)
            num.removeLast();
        // The points must be in the map before addItem below: the first item added becomes current
        // immediately, and its handler reads this map.
        nums.insert(quint64(id), num);
        double e1 = 0, x1 = 0, s1 = 0;
        for (const QJsonValue &p : qAsConst(num)) {
            const QJsonObject point = p.toObject();
            e1 += point.value(QLatin1String("EnterCnt")).toDouble(0);
            x1 += point.value(QLatin1String("ExitCnt")).toDouble(0);
            s1 += point.value(QLatin1String("StayCnt")).toDouble(0);
        }
        // Entries and exits stay sums, but the staying count is shown as a mean per point. For a
        // past day, 24 values adding up to 240 give 10.
        s1 = setAverage(s1, num.size());
        enter.insert(quint64(id), e1);
        exit.insert(quint64(id), x1);
        stay.insert(quint64(id), s1);
        // The text must be the item word followed by id + 1, since curChartChnChange works the id
        // out from it again.
        m_pComSelect->addItem(itemWord + QString::number(id + 1), id);
        enterTotal += e1;
        exitTotal += x1;
        stayTotal += s1;
    }
    m_pLabSelect->setText(kindWord);
    for (bvHollowPieChart *pie : {m_pWidEnter, m_pWidExit, m_pWidInside})
        pie->m_strLegendPrefix = kindWord;
    m_pWidEnter->setData(enter, enterTotal, true);
    m_pWidExit->setData(exit, exitTotal, true);
    m_pWidInside->setData(stay, stayTotal, true);
    // Without an entry no item is added and no signal follows, so the plots and the table are
    // emptied here.
    if (m_pComSelect->count() == 0)
        setCurChartData({}, {}, {});
}

// Reverses the naming of the series box: it removes the channel or group word and subtracts 1, so
// number 3 gives id 2. An empty text, as after clearing the box, leaves id 0. If no number remains
// the result is -1, which is in neither map and draws an empty chart.
void bvSceneSearch::curChartChnChange(const QString &text)
{
    int n = 0;
    for (int id : {1573, 1648}) {
        const QString word = LoadStringFromID(id);
        // Every text contains the empty string, so an empty word has to be excluded or it would
        // match before the right one.
        if (!word.isEmpty() && text.contains(word)) {
            QString rest = text;
            n = rest.remove(word).toInt() - 1;
            break;
        }
    }
    setCurChart(n);
}

// Splits the stored points of one id into three lists. An id that is not in the map yields an
// empty array and therefore an empty chart.
void bvSceneSearch::setCurChart(int id)
{
    const QJsonArray num = !m_mapChannelNum.isEmpty() ? m_mapChannelNum.value(quint64(id)) : m_mapGroupNum.value(quint64(id));
    QList<int> enter, exit, stay;
    for (const QJsonValue &v : num) {
        const QJsonObject p = v.toObject();
        if (p.isEmpty())
            continue;
        // The three lists grow together, and an empty point is skipped for all of them.
        // setCurChartData indexes exits and stays by the length of the entries, so they must stay
        // equally long.
        enter << countOf(p.value(QLatin1String("EnterCnt")));
        exit << countOf(p.value(QLatin1String("ExitCnt")));
        stay << countOf(p.value(QLatin1String("StayCnt")));
    }
    setCurChartData(enter, exit, stay);
}

// The horizontal scale runs from 1 to the number of points, matching the positions setCurChartData
// gives to bars and curve points. Both plots get the same largest value, so their vertical scales
// agree.
void bvSceneSearch::setAxes(QwtPlot *plot, int maxValue, int points)
{
    const BvReportPeriod::Scale s = BvReportPeriod::verticalScale(maxValue);
    plot->setAxisScale(QwtPlot::yLeft, 0, s.top, s.step);
    plot->setAxisScale(QwtPlot::xBottom, 1, points, 1);
    // Qwt ignores a canvas margin on an axis aligned to its scale, so alignment is switched off
    // before the margins are set.
    plot->plotLayout()->setAlignCanvasToScale(QwtPlot::xBottom, false);
    plot->plotLayout()->setAlignCanvasToScale(QwtPlot::yLeft, false);
    for (int axis = 0; axis < QwtPlot::axisCnt; ++axis)
        plot->plotLayout()->setCanvasMargin(5, axis);
    // setAxisScale only stores the limits. updateAxes makes scales of them, and
    // updateCanvasMargins needs those scales to work out the room that attached items ask for.
    plot->updateAxes();
    plot->updateCanvasMargins();
    plot->replot();
}

// Redraws the table, the bars and the curves from one series and keeps the lists for the export.
// The parameters come as entries, exits, stays, whereas the table and bars show entries, stays,
// exits; take care with the order when changing either.
void bvSceneSearch::setCurChartData(QList<int> enter, QList<int> exit, QList<int> stay)
{
    // A view does not own its model, so the old one is deleted here, after the view has let go of
    // it. Otherwise each redraw would leave one more model alive until the page is destroyed.
    if (QAbstractItemModel *old = m_tableView->model()) {
        m_tableView->setModel(nullptr);
        delete old;
    }
    m_listEnter = enter;
    m_listExit = exit;
    m_listStay = stay;
    const int n = enter.size();
    auto *model = new QStandardItemModel(this);
    model->setColumnCount(4);
    model->setHorizontalHeaderLabels(
        {LoadStringFromID(1345), LoadStringFromID(1649), LoadStringFromID(1650), LoadStringFromID(1685)});
    const QStringList times = getTypeTime(n);
    // Collects the largest value of all three series, from which both plots take their height.
    int top = 0;
    for (int i = 0; i < n; ++i) {
        QList<QStandardItem *> row{new QStandardItem(times.value(i)), new QStandardItem(QString::number(enter.at(i))),
                                   new QStandardItem(QString::number(stay.at(i))),
                                   new QStandardItem(QString::number(exit.at(i)))};
        for (QStandardItem *item : row)
            item->setData(int(Qt::AlignCenter), Qt::TextAlignmentRole);
        model->appendRow(row);
        top = std::max({top, enter.at(i), exit.at(i), stay.at(i)});
    }
    m_tableView->setModel(model);
    fitColumns();

    m_pBarChart->attach(m_qwtPlotBar);
    // Sample 0 is a filler at position 0, left of the visible scale. With it, point i has both
    // list index and position i + 1, and samples and values remain equally long.
    QVector<QwtSetSample> samples{QwtSetSample(0, {0})};
    QVector<QVector<double>> values{{0}};
    for (int i = 0; i < n; ++i) {
        const QVector<double> one{double(enter.at(i)), double(stay.at(i)), double(exit.at(i))};
        samples << QwtSetSample(i + 1, one);
        values << one;
    }
    m_pBarChart->setSamples(samples);
    m_pBarChart->setValues(values);
    setAxes(m_qwtPlotBar, top, n);

    const struct
    {
        QwtPlotCurve *curve;
        const QList<int> &series;
        QColor color;
    } curves[] = {{m_pEnterCurve, enter, kEnterColor}, {m_pStayCurve, stay, kStayColor}, {m_pExitCurve, exit, kExitColor}};
    for (const auto &c : curves) {
        c.curve->setRenderHint(QwtPlotItem::RenderAntialiased, true);
        c.curve->setLegendAttribute(QwtPlotCurve::LegendShowLine, true);
        c.curve->setPen(QPen(QBrush(c.color), 3, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        // Attaching to the plot an item already belongs to does nothing, so repeating this on
        // every redraw is harmless.
        c.curve->attach(m_qwtPlotLine);
        QPolygonF points;
        for (int i = 0; i < c.series.size(); ++i)
            points << QPointF(i + 1, c.series.at(i));
        c.curve->setSamples(points);
    }
    setAxes(m_qwtPlotLine, top, n);
}

// Infers the kind of report from the number of points: 24 is a day, 7 a week, 12 a year and
// anything else a month, which works because no month has 24, 7 or 12 days. The labels belong to
// the stored search date.
QStringList bvSceneSearch::getTypeTime(int points) const
{
    QStringList out;
    const QDate d = QDate::fromString(m_strSearchDate, QStringLiteral("yyyy-MM-dd"));
    for (int i = 0; i < points; ++i) {
        if (points == 24)
            out << QStringLiteral("%1 %2:00").arg(d.toString(QStringLiteral("yyyy-MM-dd"))).arg(i);
        else if (points == 7)
            out << d.addDays(i + 1 - d.dayOfWeek()).toString(QStringLiteral("yyyy-MM-dd"));
        else if (points == 12)
            out << QStringLiteral("%1-%2").arg(d.toString(QStringLiteral("yyyy"))).arg(i + 1, 2, 10, QLatin1Char('0'));
        else
            out << monthDay(d, i + 1);
    }
    return out;
}

// Divides a sum by the number of points, or by fewer when the period is still running, so that
// hours or days yet to come do not pull the mean down.
double bvSceneSearch::setAverage(double value, int points) const
{
    if (value == 0)
        return 0;
    const QDateTime current = now();
    const QDate today = current.date();
    const QDate searched = QDate::fromString(m_strSearchDate, QStringLiteral("yyyy-MM-dd"));
    int divisor = points;
    if (points == 24) {
        if (searched == today) {
            const QTime t = current.time();
            // An hour that has begun counts as whole: at 14:30 the divisor is 15, at exactly 14:00
            // it is 14.
            divisor = t.minute() == 0 && t.second() == 0 ? t.hour() : t.hour() + 1;
        }
    } else if (points == 7) {
        // Two dates lie in the same week when their Mondays are equal. On a Wednesday of the
        // current week the divisor is 3.
        if (searched.isValid() && searched.addDays(1 - searched.dayOfWeek()) == today.addDays(1 - today.dayOfWeek()))
            divisor = today.dayOfWeek();
    } else if (points == 12) {
        if (m_strSearchDate.left(m_strSearchDate.size() - 3) == today.toString(QStringLiteral("yyyy-MM")))
            divisor = today.month();
    }
    // Today at midnight no hour has begun yet: the count stands for the first hour.
    return value / std::max(divisor, 1);
}

// Replaces a pie's sums by averages when that pie asks for them. Values and total go through the
// same divisor, so the shares stay as they were: 48 of 96 over a past day becomes 2 of 4.
void bvSceneSearch::setAverageData(QMap<quint64, double> values, double total)
{
    if (total <= 0 || values.isEmpty())
        return;
    // sender() is null when this is called directly and not through a signal; nothing happens
    // then.
    auto *pie = qobject_cast<bvHollowPieChart *>(sender());
    if (!pie)
        return;
    QMap<quint64, double> averages;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        averages.insert(it.key(), it.value() == 0 ? 0 : setAverage(it.value(), m_nPointCount));
    pie->setData(averages, setAverage(total, m_nPointCount), false);
}

// Exports the series drawn last, with the table's headings and column order. Before any data was
// drawn, the lists are empty and only the heading row is passed on.
void bvSceneSearch::onExportClicked()
{
    QList<QList<QVariant>> rows;
    rows << QList<QVariant>{LoadStringFromID(1345), LoadStringFromID(1649), LoadStringFromID(1650), LoadStringFromID(1685)};
    const QStringList times = getTypeTime(m_listEnter.size());
    for (int j = 0; j < times.size(); ++j)
        rows << QList<QVariant>{times.at(j), double(m_listEnter.value(j)), double(m_listStay.value(j)),
                                double(m_listExit.value(j))};
    BvStatsExport::saveWithDialog(rows);
}
