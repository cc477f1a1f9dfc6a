/*
 * Builds two forms, fills them from JSON replies and turns them back into JSON to be saved.
 * Neither page talks to the switch: the buttons emit signals, and the owner passes replies in
 * through the setters. The widgets themselves are the store between load and save, including
 * hidden ones whose values must go back although nobody sees them. The information page is asked
 * for its body through getSaveInfo(), while the network page sends its body along with the signal.
 * On both pages a flag set by Refresh lets the next reply show a success message.
 */
#include "switches/config/SwitchInfoPages.h"

#include "switches/config/SwitchPageParts.h"

#include "widgets/inputs/bvBaseLineEdit.h"
#include "widgets/messages/Model_MsgHelper.h"

#include <QDebug>
#include <QFrame>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Keys, captions and m_fields run in parallel: position i means the same field in all three. A new
// field needs an entry at the same place in both arrays and a higher kWanFields, and the positions
// used for the IPv6 rows must still fit.
const char *const kWanKeys[] = {"ip_address", "subnet_mask", "gateway", "dns1",
                                "dns2",       "ipv6_address", "ipv6_prefixlen", "ipv6_gateway"};
const char *const kWanCaptions[] = {"IPv4 Address", "Mask Address", "Gateway",   "DNS1",
                                    "DNS2",         "IPv6Address",  "IPv6Prefix", "IPv6Gateway"};
constexpr int kWanFields = 8;
// Position of ipv6_address. Fields from here on are hidden but are still filled by a reply and
// sent by a save.
constexpr int kFirstHiddenWanField = 5;

QHBoxLayout *sectionHead(const QString &text, QWidget *parent)
{
    auto *row = new QHBoxLayout;
    auto *label = new QLabel(text, parent);
    label->setMinimumSize(140, 25);
    row->addWidget(label);
    row->addWidget(switchSectionRule(parent), 1);
    return row;
}

// Text that is not a whole decimal number in the int range counts as 0: "24" gives 24, while "",
// "12a" and "99999999999" give 0.
int decimalOf(const QString &text)
{
    bool ok = false;
    const int v = text.toInt(&ok);
    return ok ? v : 0;
}

}  // namespace

bvRemoteSwitchSettingInfo::bvRemoteSwitchSettingInfo(QWidget *parent) : QWidget(parent)
{
    resize(910, 665);
    auto *outer = new QVBoxLayout(this);
    outer->addLayout(sectionHead(QStringLiteral("Basic Information"), this));
    auto *grid = new QGridLayout;
    auto value = [this] {
        auto *l = new QLabel(this);
        l->setMinimumSize(300, 23);
        return l;
    };
    m_pLabModel = value();
    m_pLabPortNum = value();
    m_pLabSerNum = value();
    m_pLabVersion = value();
    m_pLabMac = value();
    m_pLineName = new bvBaseLineEdit(this);
    m_pLineName->setMinimumSize(300, 35);
    const QList<QPair<QString, QWidget *>> rows{{QStringLiteral("Device Model"), m_pLabModel},
                                                {QStringLiteral("Port Number"), m_pLabPortNum},
                                                {QStringLiteral("Serial Number"), m_pLabSerNum},
                                                {QStringLiteral("Version"), m_pLabVersion},
                                                {QStringLiteral("MAC Address"), m_pLabMac},
                                                {QStringLiteral("Device Name"), m_pLineName}};
    for (int i = 0; i < rows.size(); ++i) {
        auto *caption = new QLabel(rows[i].first, this);
        // Grid row i + 1 is used, so row 0 stays empty above the first caption.
        caption->setMinimumSize(150, 40);
        grid->addWidget(caption, i + 1, 0);
        grid->addWidget(rows[i].second, i + 1, 1);
        // The serial number is read and sent back, never shown.
        if (rows[i].second == m_pLabSerNum) {
            caption->hide();
            m_pLabSerNum->hide();
        }
    }
    grid->setColumnStretch(2, 1);
    outer->addLayout(grid);
    outer->addLayout(sectionHead(QStringLiteral("Port Information"), this));
    m_table = new QTableWidget(this);
    m_table->setObjectName(QStringLiteral("tableWidget"));
    m_table->setColumnCount(4);
    m_table->setHorizontalHeaderLabels({QStringLiteral("index"), QStringLiteral("Port name"),
                                        QStringLiteral("bandwidth"), QStringLiteral("Port type")});
    m_table->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->verticalHeader()->hide();
    m_table->setShowGrid(false);
    m_table->setFocusPolicy(Qt::NoFocus);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setAlternatingRowColors(true);
    outer->addWidget(m_table, 1);
    auto *buttons = new QHBoxLayout;
    m_pBtnSave = switchTableButton(QStringLiteral("Save"), this);
    m_pBtnRefresh = switchTableButton(QStringLiteral("Refresh"), this);
    buttons->addWidget(m_pBtnSave);
    buttons->addWidget(m_pBtnRefresh);
    buttons->addWidget(new QLabel(this));
    buttons->addStretch(1);
    outer->addLayout(buttons);
    // The signal carries no body; the receiver has to fetch it with getSaveInfo().
    connect(m_pBtnSave, &QPushButton::clicked, this, &bvRemoteSwitchSettingInfo::SaveDevInfoSig);
    connect(m_pBtnRefresh, &QPushButton::clicked, this, [this] {
        // Set before the signal, because a slot connected directly could deliver the reply before
        // emit returns, and the message would then be missed.
        m_refresh = true;
        emit refreshDeviceInfo();
    });
}

void bvRemoteSwitchSettingInfo::setDeviceBasInfo(const QJsonObject &reply)
{
    // Cleared at once, so the message appears for a reply the user asked for and not for the first
    // load or a later update.
    if (m_refresh) {
        m_refresh = false;
        Msg() << tr("Refresh Success");
    }
    // A missing member reads as an empty text or 0, so a reply without "data" blanks the page
    // instead of keeping the old values.
    const QJsonObject d = reply.value(QLatin1String("data")).toObject();
    m_pLineName->setText(d.value(QLatin1String("device_name")).toString());
    m_pLabSerNum->setText(QString::number(d.value(QLatin1String("device_id")).toInt()));
    m_pLabModel->setText(d.value(QLatin1String("device_type")).toString());
    m_pLabVersion->setText(d.value(QLatin1String("firmware_version")).toString());
    m_pLabPortNum->setText(QString::number(d.value(QLatin1String("port_num")).toInt()));
    m_pLabMac->setText(d.value(QLatin1String("mac")).toString());
}

void bvRemoteSwitchSettingInfo::setPortInfo(const QJsonObject &reply)
{
    m_table->setColumnWidth(0, 60);
    m_table->setColumnWidth(1, 100);
    m_table->setColumnWidth(2, 100);
    const QJsonArray ports = reply.value(QLatin1String("data")).toObject().value(QLatin1String("port")).toArray();
    // Surplus rows of a longer earlier list are dropped here, and setItem() below deletes the item
    // it replaces, so the table can be filled again and again without clearing it first.
    m_table->setRowCount(ports.size());
    for (int i = 0; i < ports.size(); ++i) {
        const QJsonObject p = ports.at(i).toObject();
        // The default -1 keeps a port without a type apart from type 0, which is a real electrical
        // one. Unknown types get an empty cell.
        const int type = p.value(QLatin1String("port_type")).toInt(-1);
        const QString typeText = type == 0 || type == 1 ? QStringLiteral("Electrical interface")
                                 : type == 2            ? QStringLiteral("Light mouth")
                                                        : QString();
        // A bandwidth of 1000 is shown as 1000M.
        const QString cells[] = {QString::number(p.value(QLatin1String("index")).toInt()),
                                 p.value(QLatin1String("port_name")).toString(),
                                 QStringLiteral("%1M").arg(p.value(QLatin1String("bandwidth")).toInt()), typeText};
        for (int c = 0; c < 4; ++c) {
            auto *item = new QTableWidgetItem(cells[c]);
            item->setTextAlignment(Qt::AlignCenter);
            m_table->setItem(i, c, item);
        }
    }
}

// Rebuilds the body from what the labels show, so setDeviceBasInfo() must have run before; until
// then the texts are empty and both numbers are 0. Port number and device id were turned into text
// for their labels and become JSON numbers again here, the same type they were read as.
QJsonObject bvRemoteSwitchSettingInfo::getSaveInfo() const
{
    return QJsonObject{{"data", QJsonObject{{"device_name", m_pLineName->text()},
                                            {"device_type", m_pLabModel->text()},
                                            {"port_num", decimalOf(m_pLabPortNum->text())},
                                            {"device_id", decimalOf(m_pLabSerNum->text())},
                                            {"firmware_version", m_pLabVersion->text()},
                                            {"mac", m_pLabMac->text()}}}};
}

bvRemoteSwitchSettingNetWork::bvRemoteSwitchSettingNetWork(QWidget *parent) : QWidget(parent)
{
    resize(608, 477);
    auto *grid = new QGridLayout(this);
    // Counts grid rows apart from i, because the port takes a row without being a "wan" field. The
    // five IPv4 rows are 0 to 4, the port is 5, the hidden IPv6 rows are 6 to 8, the buttons land
    // on 9 and row 10 takes the spare height.
    int row = 0;
    for (int i = 0; i < kWanFields; ++i) {
        auto *caption = new QLabel(QString::fromLatin1(kWanCaptions[i]), this);
        caption->setMinimumHeight(23);
        auto *edit = new bvBaseLineEdit(this);
        edit->setMinimumSize(300, 35);
        edit->setObjectName(QString::fromLatin1(kWanKeys[i]));
        // Appended in key order; field(), the setter and the save all index this list by the key's
        // position.
        m_fields.append(edit);
        if (i == 5) {
            // The port sits between the IPv4 rows and the hidden IPv6 ones.
            auto *portCaption = new QLabel(QStringLiteral("Port"), this);
            m_pLinePort = new bvBaseLineEdit(this);
            m_pLinePort->setReadOnly(true);
            m_pLinePort->setMinimumSize(300, 35);
            grid->addWidget(portCaption, row, 0);
            grid->addWidget(m_pLinePort, row, 1);
            ++row;
        }
        grid->addWidget(caption, row, 0);
        grid->addWidget(edit, row, 1);
        if (i >= kFirstHiddenWanField) {
            caption->hide();
            edit->hide();
        }
        ++row;
    }
    auto *buttons = new QHBoxLayout;
    m_pBtnSave = switchTableButton(QStringLiteral("Save"), this);
    m_pBtnRefresh = switchTableButton(QStringLiteral("Refresh"), this);
    buttons->addWidget(m_pBtnSave);
    buttons->addWidget(m_pBtnRefresh);
    auto *info = new QLabel(this);
    info->setMinimumWidth(110);
    buttons->addWidget(info);
    buttons->addStretch(1);
    grid->addLayout(buttons, row, 1);
    grid->setRowStretch(row + 1, 1);
    connect(m_pBtnSave, &QPushButton::clicked, this, &bvRemoteSwitchSettingNetWork::onSaveClicked);
    connect(m_pBtnRefresh, &QPushButton::clicked, this, [this] {
        m_refresh = true;
        emit refreshNetwork();
    });
}

// Compares the text of the key, not the pointer. A key that is not in the list, "port" included,
// gives null; the port has its own accessor.
bvBaseLineEdit *bvRemoteSwitchSettingNetWork::field(const char *wanKey) const
{
    for (int i = 0; i < kWanFields; ++i)
        if (qstrcmp(kWanKeys[i], wanKey) == 0)
            return m_fields.at(i);
    return nullptr;
}

void bvRemoteSwitchSettingNetWork::setcurNetworkInfo(const QJsonObject &reply)
{
    // Leaves the fields and a pending refresh flag untouched, so the success message waits for the
    // next reply that has content.
    if (reply.isEmpty())
        return;
    if (m_refresh) {
        m_refresh = false;
        Msg() << tr("Refresh Success");
    }
    const QJsonObject data = reply.value(QLatin1String("data")).toObject();
    const QJsonObject wan = data.value(QLatin1String("wan")).toObject();
    // Kept whole, since the page shows a single number of it and a save has to return the complete
    // list.
    m_ports = data.value(QLatin1String("port")).toArray();
    for (int i = 0; i < kWanFields; ++i) {
        const QJsonValue v = wan.value(QLatin1String(kWanKeys[i]));
        // The prefix length is the one numeric member: toString() on a JSON number would give an
        // empty text.
        m_fields[i]->setText(qstrcmp(kWanKeys[i], "ipv6_prefixlen") == 0 ? QString::number(v.toInt()) : v.toString());
    }
    // The last entry supplies the shown port: with internal ports 80 and 8000 the field reads
    // 8000. An empty list shows 0.
    const int port = m_ports.isEmpty() ? 0 : m_ports.last().toObject().value(QLatin1String("internal_port")).toInt();
    m_pLinePort->setText(QString::number(port));
}

void bvRemoteSwitchSettingNetWork::onSaveClicked()
{
    QJsonObject wan;
    for (int i = 0; i < kWanFields; ++i) {
        const QString text = m_fields[i]->text();
        if (qstrcmp(kWanKeys[i], "ipv6_prefixlen") == 0)
            wan.insert(QLatin1String(kWanKeys[i]), decimalOf(text));
        else
            wan.insert(QLatin1String(kWanKeys[i]), text);
    }
    // Stored before the signal goes out, so a slot that runs during the emit already gets this
    // save from getSaveWanInfo(). It holds the "wan" part alone, without the port list.
    m_savedWan = wan;
    emit SaveNetworkInfo(QJsonObject{{"data", QJsonObject{{"wan", wan}, {"port", m_ports}}}});
}
