#include "switches/config/BvDeviceStatusPage.h"

#include "base/XmlLanguage.h"
#include "devices/DeviceIteminfo.h"
#include "devices/httpObj.h"
#include "switches/SwitchJson.h"
#include "switches/config/SwitchPageParts.h"
#include "switches/config/bvDevicedetails.h"
#include "widgets/inputs/BvXPComboBox.h"

#include <QDebug>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QStackedWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int kStatusGet = 159;
constexpr int kInfoGet = 150;
constexpr int kStatusClear = 166;
constexpr int kTitleRole = Qt::UserRole + 1;

const char *const kTitles[] = {"Device Status", "Port Status", "Port Statistics", "POE Port Status"};

QWidget *page(const char *name, QWidget *content, QWidget *top = nullptr)
{
    auto *w = new QWidget;
    w->setObjectName(QLatin1String(name));
    auto *column = new QVBoxLayout(w);
    column->setContentsMargins(0, 0, 0, 0);
    if (top)
        column->addWidget(top);
    column->addWidget(content, 1);
    return w;
}

QTableView *table(const char *name, bvDevStatusModel *model, const QList<int> &widths)
{
    auto *t = new QTableView;
    t->setObjectName(QLatin1String(name));
    t->verticalHeader()->hide();
    auto *header = new QHeaderView(Qt::Horizontal, t);
    header->setStretchLastSection(true);
    t->setHorizontalHeader(header);
    t->setMouseTracking(true);
    t->setFocusPolicy(Qt::NoFocus);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setAlternatingRowColors(true);
    t->setShowGrid(false);
    t->setItemDelegate(new QStyledItemDelegate(t));
    t->setModel(model);
    for (int c = 0; c < widths.size() && c < model->columnCount(); ++c)
        t->setColumnWidth(c, widths.at(c));
    return t;
}

}  // namespace

int bvDeviceStatusModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : 4; }

QVariant bvDeviceStatusModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= 4)
        return QVariant();
    if (role == kTitleRole)
        return QString::fromLatin1(kTitles[index.row()]);
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    return QVariant();
}

void bvDeviceStatusDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    painter->save();
    painter->setRenderHint(QPainter::TextAntialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    const QString title = index.data(kTitleRole).toString();
    const QRect text = painter->fontMetrics().boundingRect(title);
    const QRect r = option.rect;
    painter->drawText(r.left() + 20, r.bottom() + 1 - (r.height() - text.height()) / 2, title);
    if (index.row() == m_selected) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(QBrush(Qt::red, Qt::SolidPattern));
        painter->drawRect(QRect(r.left(), r.top(), 3, r.height()));
    }
    painter->restore();
}

bool bvDeviceStatusDelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                                         const QModelIndex &index)
{
    if (event->type() != QEvent::MouseButtonPress)
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    auto *press = static_cast<QMouseEvent *>(event);
    if (press->button() == Qt::LeftButton && option.rect.contains(press->pos())) {
        const QModelIndex previous = model->index(m_selected, 0);
        emit model->dataChanged(previous, previous);
        m_selected = index.row();
        emit sendPressRowSig(m_selected);
    }
    return true;
}

QSize bvDeviceStatusDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const { return QSize(210, 30); }

BvDeviceStatusPage::BvDeviceStatusPage(DeviceIteminfo *device, QWidget *parent)
    : Widget_DialogBase(parent), m_device(device)
{
    buildForm();
    Init();
    CreateConnect();
}

BvDeviceStatusPage::~BvDeviceStatusPage()
{
    // No poll may go out, nor a reply come in, once the page is going.
    m_timer->stop();
    if (m_device)
        disconnect(m_device, nullptr, this, nullptr);
}

void BvDeviceStatusPage::buildForm()
{
    resize(1250, 600);
    setMinimumSize(1250, 600);
    setMaximumSize(1350, 600);
    auto *grid = new QGridLayout(this);
    auto *row = new QHBoxLayout;
    m_list = new QListView(this);
    m_list->setObjectName(QStringLiteral("m_StatusListview"));
    m_list->setMinimumWidth(200);
    m_stack = new QStackedWidget(this);
    m_stack->setObjectName(QStringLiteral("stackedWidget"));
    m_stack->setMinimumWidth(800);
    row->addWidget(m_list, 1);
    row->addWidget(m_stack, 4);
    grid->addLayout(row, 0, 0);
}

void BvDeviceStatusPage::Init()
{
    auto *bar = new QWidget;
    auto *barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(0, 0, 0, 0);
    auto *rate = new QLabel(QStringLiteral("Refresh rate"), bar);
    rate->setObjectName(QStringLiteral("label"));
    m_interval = new BvXPComboBox(bar);
    m_interval->setObjectName(QStringLiteral("comboBox"));
    m_interval->setMinimumSize(100, 35);
    for (int s : {5, 10, 20})
        m_interval->addItem(QStringLiteral("%1s").arg(s), s);
    m_interval->setCurrentIndex(1);
    m_timer = new QTimer(this);
    m_refresh = switchTableButton(LoadStringFromID(1342), bar, QSize());
    m_refresh->setObjectName(QStringLiteral("m_btnrefresh"));
    m_clear = switchTableButton(LoadStringFromID(1068), bar, QSize());
    m_clear->setObjectName(QStringLiteral("m_btnEmpty"));
    barRow->addWidget(rate);
    barRow->addWidget(m_interval);
    barRow->addStretch(1);
    barRow->addWidget(m_refresh);
    barRow->addWidget(m_clear);
    // The object names select the style sheet's table button look.
    m_refresh->setObjectName(QStringLiteral("tablebtn"));
    m_clear->setObjectName(QStringLiteral("tablebtn"));

    m_listModel = new bvDeviceStatusModel(this);
    m_delegate = new bvDeviceStatusDelegate(this);
    m_list->setModel(m_listModel);
    m_list->setItemDelegate(m_delegate);

    const bool fourPort = m_device && m_device->m_nDevTypeBits == SwitchStatus::kFourPortModel;
    m_linkModel = new bvDevStatusModel(SwitchStatus::Link, this);
    m_statisticsModel = new bvDevStatusModel(fourPort ? SwitchStatus::ShortStatistics : SwitchStatus::Statistics, this);
    m_poeModel = new bvDevStatusModel(SwitchStatus::Poe, this);
    m_linkTable = table("m_portStatusTable", m_linkModel, {100, 100, 100});
    m_statisticsTable = table("m_pStatisticsTable", m_statisticsModel, {85, 85, 110, 120, 130});
    m_poeTable = table("m_pPoeStatusTable", m_poeModel, {100, 100});

    m_details = new bvDevicedetails(false);
    m_stack->addWidget(page("m_DeviceStatusWidget", m_details));
    m_stack->addWidget(page("m_PortStatusWidget", m_linkTable));
    m_stack->addWidget(page("m_PortStatisticsWidget", m_statisticsTable, bar));
    m_stack->addWidget(page("m_POEPortStatusWidget", m_poeTable));
    m_stack->setCurrentIndex(0);

    m_details->getDevice(m_device);
    GetDevStatusInfo();
}

void BvDeviceStatusPage::CreateConnect()
{
    connect(m_delegate, &bvDeviceStatusDelegate::sendPressRowSig, this, &BvDeviceStatusPage::SwitchDevInfoPage);
    if (m_device) {
        connect(m_device, &DeviceIteminfo::sendSwitchStatusInfo, this, &BvDeviceStatusPage::AnalyseStatusInfo);
        connect(m_device, &DeviceIteminfo::sendSwitchRemoteSetting, this, &BvDeviceStatusPage::AnalyseStatusInfo);
    }
    connect(m_refresh, &QPushButton::clicked, this, &BvDeviceStatusPage::GetDevStatusInfo);
    connect(m_clear, &QPushButton::clicked, this, &BvDeviceStatusPage::clearData);
    connect(m_timer, &QTimer::timeout, this, &BvDeviceStatusPage::GetDevStatusInfo);
    connect(m_interval, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &BvDeviceStatusPage::SwitchRefreshTime);
}

void BvDeviceStatusPage::GetDevStatusInfo()
{
    m_replies = 0;
    if (!m_device || !m_device->http())
        return;
    m_device->http()->postAPI(QStringLiteral("/API/switch/portConfig/status/Get"), QJsonObject(), kStatusGet, 20, -1);
    m_device->http()->postAPI(QStringLiteral("/API/switch/portConfig/info/Get"), QJsonObject(), kInfoGet, 20, -1);
}

void BvDeviceStatusPage::restartTimer()
{
    m_timer->stop();
    // A hidden page does not poll; showing it again polls at once.
    if (!m_hidden)
        m_timer->start(m_interval->currentData().toInt() * 1000);
}

void BvDeviceStatusPage::SwitchRefreshTime(int) { restartTimer(); }

void BvDeviceStatusPage::AnalyseStatusInfo(int index, QJsonObject obj, int res)
{
    const int status = SwitchJson::present(obj, "htt_status") ? obj.value(QLatin1String("htt_status")).toInt() : 0;
    qDebug() << "switch status reply" << index << res << status;
    if (status != 200)
        return;
    if (index == kInfoGet) {
        ++m_replies;
        SwitchStatus::mergePortInfo(m_ports, obj);
    } else if (index == kStatusGet) {
        m_details->AnalyseStatusInfo(kStatusGet, obj, res);
        ++m_replies;
        SwitchStatus::mergePortStatus(m_ports, obj);
    }
    if (m_replies == 2) {
        m_poeModel->AddStatusInfo(m_ports);
        m_linkModel->AddStatusInfo(m_ports);
        m_statisticsModel->AddStatusInfo(m_ports);
        restartTimer();
    }
}

void BvDeviceStatusPage::ClearPortStatus()
{
    if (m_device && m_device->http())
        m_device->http()->postAPI(QStringLiteral("/API/switch/portConfig/status/Clear"), QJsonObject(), kStatusClear, 20, -1);
}

void BvDeviceStatusPage::clearData()
{
    ClearPortStatus();
    for (_BvPortStatistics &p : m_ports)
        p.clearCounters();
    m_statisticsModel->AddStatusInfo(m_ports);
}

void BvDeviceStatusPage::SwitchDevInfoPage(int Row)
{
    qDebug() << "switch status page" << Row;
    m_stack->setCurrentIndex(Row);
}

void BvDeviceStatusPage::showEvent(QShowEvent *event)
{
    Widget_DialogBase::showEvent(event);
    if (m_hidden) {
        m_hidden = false;
        GetDevStatusInfo();
        restartTimer();
    }
}

void BvDeviceStatusPage::hideEvent(QHideEvent *event)
{
    Widget_DialogBase::hideEvent(event);
    m_hidden = true;
    m_timer->stop();
}
