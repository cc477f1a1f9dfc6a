#include "switches/upgrade/BvDevUpgradeWidget.h"

#include "switches/TopologyRecords.h"
#include "switches/config/bvDevicedetails.h"
#include "switches/upgrade/BvDevUpgradeModel.h"
#include "switches/upgrade/BvSubDevInfo.h"

#include "base/XmlLanguage.h"
#include "devices/DeviceIteminfo.h"
#include "devices/httpObj.h"
#include "tree/BvEquipmentHeadView.h"
#include "widgets/dialogs/BvFileDialog.h"
#include "widgets/inputs/bvBaseLineEdit.h"
#include "widgets/messages/Model_MsgHelper.h"

#include <QCoreApplication>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpacerItem>
#include <QStandardPaths>
#include <QTableView>

namespace {

constexpr int kSubDevSwitchTimeoutSec = 20;
constexpr int kSubDevRefreshLockMs = 30;

QPushButton *subDevButton(const QString &text, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QStringLiteral("tablebtn"));
    return b;
}

QString chooseSubDevFile()
{
    BvFileDialog chooser;
    chooser.fileMode = QFileDialog::ExistingFile;
    chooser.directory = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    chooser.nameFilter = QStringLiteral("*.sw *.bin *.img");
    chooser.nameFilters = QStringList{chooser.nameFilter};
    chooser.showDialog();
    return chooser.selectedFiles.value(0);
}

bool subDevStatusOk(const QJsonObject &reply)
{
    const QJsonValue v = reply.value(QLatin1String("htt_status"));
    return !v.isUndefined() && !v.isNull() && v.toInt() == 200;
}

}  // namespace

std::function<QString()> &BvDevUpgradeWidget::chooseFile()
{
    static std::function<QString()> f = chooseSubDevFile;
    return f;
}

BvDevUpgradeWidget::BvDevUpgradeWidget(DeviceIteminfo *device, QWidget *parent)
    : Widget_DialogBase(parent), m_device(device)
{
    buildForm();
    m_refreshTimer.setSingleShot(true);
    m_refreshTimer.setInterval(kSubDevRefreshLockMs);
    connect(&m_refreshTimer, &QTimer::timeout, this, [this] { m_btnRefresh->setEnabled(true); });

    m_model = new BvDevUpgradeModel(this);
    m_delegate = new BvDevUpgradeDelegate(this);
    m_header = new BvEquipmentHeadView(0, Qt::Horizontal, m_tableview);
    m_tableview->setHorizontalHeader(m_header);
    m_tableview->setModel(m_model);
    m_tableview->setItemDelegate(m_delegate);
    m_tableview->verticalHeader()->hide();
    m_tableview->setFocusPolicy(Qt::NoFocus);
    m_tableview->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tableview->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tableview->setAlternatingRowColors(true);
    m_tableview->setShowGrid(false);
    m_tableview->setMouseTracking(true);
    m_header->setStretchLastSection(true);
    const int widths[] = {20, 30, 200, 110, 100, 250, 100};
    for (int c = 0; c < 7; ++c)
        m_tableview->setColumnWidth(c, widths[c]);

    if (device)
        connect(device, &DeviceIteminfo::sendSwitchStatusInfo, this, &BvDevUpgradeWidget::AnalyseSubDevInfo);
    connect(m_header, &BvEquipmentHeadView::checkStateChange, m_model, &BvDevUpgradeModel::onCheckStateChange);
    connect(m_model, &BvDevUpgradeModel::checkStateToHeaderView, m_header, &BvEquipmentHeadView::onCheckStateChangeToTable);
    connect(m_btnUpgrade, &QPushButton::clicked, this, &BvDevUpgradeWidget::UpgradeSelSubDev);
    connect(m_btnRefresh, &QPushButton::clicked, this, &BvDevUpgradeWidget::RefreshDevVersion);
    connect(m_btnOpen, &QPushButton::clicked, this, &BvDevUpgradeWidget::SetUpgradPath);
    getAllPortDevList();
}

BvDevUpgradeWidget::~BvDevUpgradeWidget()
{
    // The model deletes the records it still holds; each stops its login and upgrade first.
    if (m_device && m_device->http())
        m_device->http()->cancelIndexes({kPortStatusIndex, kVersionIndex});
}

void BvDevUpgradeWidget::buildForm()
{
    setObjectName(QStringLiteral("BvDevUpgradeWidget"));
    setWindowTitle(QStringLiteral("Form"));
    resize(1400, 600);
    setMinimumSize(1400, 600);
    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    auto *row = new QHBoxLayout;
    row->setObjectName(QStringLiteral("horizontalLayout"));
    auto *label = new QLabel(LoadStringFromID(2019), this);
    label->setObjectName(QStringLiteral("label"));
    m_LineUpgradePath = new bvBaseLineEdit(this);
    m_LineUpgradePath->setObjectName(QStringLiteral("m_LineUpgradePath"));
    m_LineUpgradePath->setMinimumSize(600, 35);
    m_LineUpgradePath->setReadOnly(true);
    m_btnOpen = subDevButton(LoadStringFromID(2018), this);
    auto *userLabel = new QLabel(LoadStringFromID(778), this);
    userLabel->setObjectName(QStringLiteral("lab_Name"));
    m_lineEditUser = new bvBaseLineEdit(this);
    m_lineEditUser->setObjectName(QStringLiteral("lineEdit_User"));
    m_lineEditUser->setMinimumHeight(35);
    auto *passwordLabel = new QLabel(LoadStringFromID(777), this);
    passwordLabel->setObjectName(QStringLiteral("lab_Password"));
    m_lineEditPassword = new bvBaseLineEdit(this);
    m_lineEditPassword->setObjectName(QStringLiteral("lineEdit_Password"));
    m_lineEditPassword->setMinimumHeight(35);
    m_lineEditPassword->setEchoMode(QLineEdit::Password);
    m_btnRefresh = subDevButton(LoadStringFromID(1342), this);
    m_btnUpgrade = subDevButton(LoadStringFromID(1812), this);
    row->addWidget(label);
    row->addWidget(m_LineUpgradePath);
    row->addWidget(m_btnOpen);
    row->addWidget(userLabel);
    row->addWidget(m_lineEditUser);
    row->addWidget(passwordLabel);
    row->addWidget(m_lineEditPassword);
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    row->addWidget(m_btnRefresh);
    row->addWidget(m_btnUpgrade);
    grid->addLayout(row, 0, 0);
    m_tableview = new QTableView(this);
    m_tableview->setObjectName(QStringLiteral("m_tableview"));
    grid->addWidget(m_tableview, 1, 0);
    m_note = new QLabel(LoadStringFromID(2017), this);
    m_note->setObjectName(QStringLiteral("label_2"));
    grid->addWidget(m_note, 2, 0);
}

void BvDevUpgradeWidget::getAllPortDevList()
{
    if (m_device && m_device->http())
        m_device->http()->postAPI(QStringLiteral("/API/switch/portConfig/status/Get"), QJsonObject(), kPortStatusIndex,
                                  kSubDevSwitchTimeoutSec, -1);
}

void BvDevUpgradeWidget::RefreshDevVersion()
{
    if (!m_device || !m_device->http())
        return;
    m_device->http()->postAPI(QStringLiteral("/API/switch/broadcast/Get"),
                              QJsonObject{{QStringLiteral("version"), QStringLiteral("1.0")}}, kVersionIndex,
                              kSubDevSwitchTimeoutSec, -1);
    m_btnRefresh->setEnabled(false);
    m_refreshTimer.start();
}

void BvDevUpgradeWidget::AnalyseSubDevInfo(int index, QJsonObject obj, int)
{
    if (index == kPortStatusIndex) {
        if (subDevStatusOk(obj))
            rebuildList(obj);
        return;
    }
    if (index != kVersionIndex)
        return;
    m_refreshTimer.stop();
    m_btnRefresh->setEnabled(true);
    if (!subDevStatusOk(obj))
        return;
    m_model->UpdateVersion(obj);
    Msg() << LoadStringFromID(212);
}

int BvDevUpgradeWidget::runningCount() const
{
    int n = 0;
    for (const BvSubDevInfo *d : m_model->rows())
        if (d->isRunning())
            ++n;
    return n;
}

QList<BvSubDevInfo *> BvDevUpgradeWidget::releaseRows() { return m_model->takeAll(); }

void BvDevUpgradeWidget::rebuildList(const QJsonObject &reply)
{
    // Another page's port status must not cut the upgrades of this table: while one runs, the
    // rows stay.
    if (runningCount() > 0)
        return;
    const auto &peers = bvDevicedetails::portPeers();
    const QMap<int, _PortdevInfo> ports =
        peers && m_device ? peers(m_device->m_strMac, int(m_device->ChannelNum)) : QMap<int, _PortdevInfo>();
    QList<BvSubDevInfo *> list;
    for (const QJsonValue &v : reply.value(QLatin1String("data")).toObject().value(QLatin1String("port_info")).toArray()) {
        const int port = v.toObject().value(QLatin1String("index")).toInt();
        const auto it = ports.constFind(port);
        if (it == ports.constEnd())
            continue;
        const _PortdevInfo &rec = it.value();
        if (rec.dev_type == kTopoSwitch || rec.dev_type == kTopoUnknown || rec.dev_type == kTopoOther)
            continue;
        auto *d = new BvSubDevInfo(nullptr);
        d->m_name = rec.dev_name;
        d->m_ip = getRealIp(rec.dev_ip);
        d->m_type = rec.dev_type;
        d->m_version = rec.dev_ver;
        d->m_port = int(rec.port);
        d->m_mac = rec.dev_mac;
        d->m_switchPort = port;
        d->sendcgi();
        connect(d, &BvSubDevInfo::sendUpdateModel, m_model, &BvDevUpgradeModel::updateUpgradeModel);
        list << d;
    }
    qDeleteAll(m_model->SetSubDevList(list));
    RefreshDevVersion();
}

QString BvDevUpgradeWidget::getRealIp(const QString &address)
{
    static const QRegularExpression ipv4(QRegularExpression::anchoredPattern(QStringLiteral(
        "\\b(?:(?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\\.){3}(?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\\b")));
    if (!ipv4.match(address).hasMatch())
        return address;
    QStringList parts;
    for (const QString &p : address.split(QLatin1Char('.')))
        parts << QString::number(p.toInt());
    const QString out = parts.join(QLatin1Char('.'));
    return out.isEmpty() ? address : out;
}

void BvDevUpgradeWidget::SetUpgradPath()
{
    const QString path = chooseFile() ? chooseFile()() : QString();
    if (path.isEmpty()) {
        Msg() << LoadStringFromID(1816);
        return;
    }
    m_LineUpgradePath->setText(path);
}

void BvDevUpgradeWidget::readUpgradeFile(const QString &path)
{
    m_fileName = path.split(QLatin1Char('/')).last();
    m_fileSize = 0;
    m_fileBytes.clear();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return;
    const qint64 size = f.size();
    QByteArray bytes = f.readAll();
    if (bytes.size() != size)
        return;  // a read that stopped early starts nothing
    m_fileSize = size;
    m_fileBytes = bytes;
}

void BvDevUpgradeWidget::UpgradeSelSubDev()
{
    const QList<BvSubDevInfo *> selected = m_model->getSelSubDev();
    if (selected.isEmpty()) {
        Msg() << LoadStringFromID(2007);
        return;
    }
    const QString path = m_LineUpgradePath->text();
    if (path.isEmpty()) {
        Msg() << LoadStringFromID(1993);
        return;
    }
    if (m_lineEditUser->text().isEmpty()) {
        Msg() << LoadStringFromID(932);
        return;
    }
    if (m_lineEditPassword->text().isEmpty()) {
        Msg() << LoadStringFromID(1823);
        return;
    }
    readUpgradeFile(path);
    if (m_fileBytes.isEmpty()) {
        Msg() << LoadStringFromID(1993);
        return;
    }
    // One copy of the file: every record shares these bytes.
    for (BvSubDevInfo *d : selected)
        d->SetUpgradeInfo(m_lineEditUser->text(), m_lineEditPassword->text(), path, m_fileName, m_fileBytes, m_fileSize);
}

namespace BvSubDevKeeper {
namespace {
QObject *holder()
{
    static QPointer<QObject> h;
    if (!h) {
        h = new QObject(QCoreApplication::instance());
        h->setObjectName(QStringLiteral("BvSubDevKeeper"));
    }
    return h;
}
}  // namespace

void keep(const QList<BvSubDevInfo *> &records)
{
    for (BvSubDevInfo *d : records) {
        if (!d->isRunning()) {
            delete d;
            continue;
        }
        QObject::disconnect(d, &BvSubDevInfo::sendUpdateModel, nullptr, nullptr);  // its table is gone
        d->setParent(holder());
        QObject::connect(d, &BvSubDevInfo::sendUpdateModel, d, [d] {
            if (!d->isRunning())
                d->deleteLater();
        });
    }
}

int count()
{
    return holder()->findChildren<BvSubDevInfo *>(QString(), Qt::FindDirectChildrenOnly).size();
}
}  // namespace BvSubDevKeeper
