// The topology page's menus and small dialogs: a node's menu, rename, the unknown devices of
// a node, a switch's alarm events, the path choice, the display level and the export.
#include "base/XmlLanguage.h"
#include "devices/DeviceIteminfo.h"
#include "devices/httpObj.h"
#include "settings/BvAppSettings.h"
#include "switches/bvEventHandlingModel.h"
#include "topology/BvNetTopology.h"
#include "topology/BvTopologyExport.h"
#include "topology/bvRectItem.h"
#include "tree/BvEquipmentModel.h"
#include "widgets/dialogs/Dialog_Base.h"
#include "widgets/messages/Model_MsgHelper.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {

QPushButton *tableButton(const QString &text, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QStringLiteral("tablebtn"));
    b->setMinimumSize(80, 25);
    return b;
}

QString typeText(int type)
{
    switch (type) {
    case kTopoSwitch: return QStringLiteral("Switch");
    case kTopoNvr: return QStringLiteral("NVR");
    case kTopoDvr: return QStringLiteral("DVR");
    case kTopoIpc: return QStringLiteral("IPC");
    case kTopoSilentSwitch: return QStringLiteral("Unknown Switch");
    default: return QStringLiteral("Unknown");
    }
}

}  // namespace

void BvNetTopology::onNodeMenu(bvRectItem *node, const QPoint &globalPos)
{
    if (!node)
        return;
    const int type = node->nodeType();
    QMenu menu;
    if (type == kTopoUnknown) {
        menu.addAction(QStringLiteral("Display device list"), this, [this, node] { openUnknownList(node); });
    } else if (type == kTopoSwitch && node->status() != 2 && m_view->scene() == m_scene) {
        menu.addAction(QStringLiteral("Event handling"), this, [this, node] { openEvents(node); });
        menu.addAction(QStringLiteral("Modify Name"), this, [this, node] { rename(node); });
        menu.addAction(QStringLiteral("Set as root node"), this, [this, node] { setRoot(node->node()); });
    }
    if (menu.isEmpty())
        return;
    menu.exec(globalPos);
}

void BvNetTopology::rename(bvRectItem *node)
{
    auto *content = new QWidget;
    auto *edit = new QLineEdit(node->name(), content);
    edit->setMinimumSize(200, 35);
    QPushButton *ok = tableButton(LoadStringFromID(754), content);
    QPushButton *cancel = tableButton(LoadStringFromID(28), content);
    auto *grid = new QGridLayout(content);
    grid->addWidget(new QLabel(LoadStringFromID(144), content), 0, 0);
    grid->addWidget(edit, 0, 1, 1, 2);
    grid->addWidget(ok, 1, 1);
    grid->addWidget(cancel, 1, 2);
    Dialog_Base frame(content, LoadStringFromID(144), nullptr, true, 0);
    frame.setWindowModality(Qt::ApplicationModal);
    connect(ok, &QPushButton::clicked, &frame, [&] {
        if (edit->text().isEmpty()) {
            Msg() << QStringLiteral("Name is not empty");
            return;
        }
        frame.done(1);
    });
    connect(cancel, &QPushButton::clicked, &frame, [&] { frame.done(-1); });
    if (frame.exec() != 1)
        return;
    const QString name = edit->text();
    const int n = node->node();
    m_model.rename(n, name);
    node->setName(name);
    // The device object's name changes in memory only, as the switch pages show it.
    if (m_registry)
        if (DeviceIteminfo *d = m_registry->getDevItemByID(m_model.node(n).deviceId))
            d->Name = name;
}

void BvNetTopology::openUnknownList(bvRectItem *node)
{
    auto *content = new QWidget;
    content->setMinimumSize(900, 600);
    auto *table = new QTableView(content);
    auto *model = new QStandardItemModel(0, 6, content);
    model->setHorizontalHeaderLabels({QStringLiteral("index"), QStringLiteral("device name"), QStringLiteral("equipment type"),
                                      QStringLiteral("ip address"), QStringLiteral("mac address"), QStringLiteral("version")});
    int row = 0;
    for (const _otherdevInfo &o : m_model.node(node->node()).otherDevList) {
        // Device names are the switches' texts: plain items, never markup.
        QList<QStandardItem *> cells{new QStandardItem(QString::number(++row)), new QStandardItem(o.dev_name),
                                     new QStandardItem(typeText(o.dev_type)), new QStandardItem(o.dev_ip),
                                     new QStandardItem(o.dev_mac), new QStandardItem(o.dev_ver)};
        for (QStandardItem *c : cells) {
            c->setEditable(false);
            c->setTextAlignment(Qt::AlignCenter);
        }
        model->appendRow(cells);
    }
    table->setModel(model);
    table->verticalHeader()->hide();
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setAlternatingRowColors(true);
    table->horizontalHeader()->setStretchLastSection(true);
    const int widths[] = {50, 100, 110, 130, 150};
    for (int c = 0; c < 5; ++c)
        table->setColumnWidth(c, widths[c]);
    (new QGridLayout(content))->addWidget(table);
    Dialog_Base frame(content, QStringLiteral("Display device list"), nullptr, true, 0);
    frame.setWindowModality(Qt::ApplicationModal);
    frame.exec();
}

void BvNetTopology::openEvents(bvRectItem *node)
{
    const quint64 id = m_model.node(node->node()).deviceId;
    bvEventHandlingModel *events = bvEventHandlingModel::instance();
    events->setCurShowDevice({}, id);
    auto *content = new QWidget;
    content->setMinimumSize(900, 500);
    auto *table = new QTableView(content);
    table->setModel(events);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    table->setColumnWidth(0, 30);
    table->setColumnWidth(2, 160);
    table->setColumnWidth(3, 200);
    QPushButton *clear = tableButton(LoadStringFromID(10204), content);
    auto *box = new QVBoxLayout(content);
    box->addWidget(table);
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(clear);
    box->addLayout(row);
    connect(clear, &QPushButton::clicked, events, &bvEventHandlingModel::clearSelectData);
    Dialog_Base frame(content, QStringLiteral("event Alarm"), nullptr, true, 0);
    frame.setWindowModality(Qt::ApplicationModal);
    frame.exec();
    // The rows are saved with the client's close; the page's close keeps them too.
    events->saveDataBase();
}

void BvNetTopology::openPathDialog()
{
    QVector<int> ipcs, recorders;
    for (int n : m_model.nodeList())
        if (m_model.node(n).type == kTopoSwitch || m_model.node(n).type == kTopoNvr || m_model.node(n).type == kTopoDvr)
            recorders << n;
    for (int n : m_model.ipcList())
        ipcs << n;
    auto *content = new QWidget;
    auto *ipcBox = new QComboBox(content);
    auto *nvrBox = new QComboBox(content);
    ipcBox->setMinimumSize(250, 35);
    nvrBox->setMinimumSize(250, 35);
    for (int n : ipcs)
        ipcBox->addItem(QStringLiteral("%1  %2").arg(m_model.node(n).address, m_model.node(n).name), n);
    for (int n : recorders)
        nvrBox->addItem(QStringLiteral("%1  %2").arg(m_model.node(n).address, m_model.node(n).name), n);
    ipcBox->setCurrentIndex(-1);
    nvrBox->setCurrentIndex(-1);
    QPushButton *ok = tableButton(LoadStringFromID(754), content);
    QPushButton *cancel = tableButton(LoadStringFromID(755), content);
    auto *grid = new QGridLayout(content);
    grid->addWidget(new QLabel(LoadStringFromID(1988), content), 0, 0);
    grid->addWidget(ipcBox, 0, 1, 1, 2);
    grid->addWidget(new QLabel(LoadStringFromID(1989), content), 1, 0);
    grid->addWidget(nvrBox, 1, 1, 1, 2);
    grid->addWidget(ok, 2, 1);
    grid->addWidget(cancel, 2, 2);
    Dialog_Base frame(content, QStringLiteral("ShowPath"), nullptr, true, 0);
    frame.setWindowModality(Qt::ApplicationModal);
    int ipc = -1, nvr = -1;
    bool animate = true;
    QPointer<DeviceIteminfo> asked;
    QMetaObject::Connection reply;
    connect(ok, &QPushButton::clicked, &frame, [&] {
        if (ipcBox->currentIndex() < 0 || nvrBox->currentIndex() < 0)
            return;
        ipc = ipcBox->currentData().toInt();
        nvr = nvrBox->currentData().toInt();
        const BvTopologyNode &rec = m_model.node(nvr);
        if (rec.type != kTopoNvr && rec.type != kTopoDvr) {
            frame.done(1);
            return;
        }
        DeviceIteminfo *dev = m_registry ? m_registry->getDevItemByMac(rec.mac) : nullptr;
        if (dev && dev->isOnlineDev() && dev->http()) {
            asked = dev;
            const QString camera = m_model.node(ipc).mac;
            disconnect(reply);
            reply = connect(dev, &DeviceIteminfo::getDevChannelInfo, &frame, [&, camera](int index, QJsonObject obj, int) {
                if (index != 180 || !obj.value(QLatin1String("result")).toString().contains(QLatin1String("success")))
                    return;  // a failed or late query leaves the choice to the operator
                disconnect(reply);
                if (!BvTopologyRead::channelsHoldMac(obj, camera)) {
                    animate = false;
                    Msg() << LoadStringFromID(1992);
                }
                frame.done(1);
            });
            dev->http()->postAPI(QStringLiteral("/API/ChannelConfig/IPChannel/Get"), QJsonObject(), 180, kRequestTimeoutSec, -1);
            return;
        }
        animate = false;
        if (dev)
            Msg() << LoadStringFromID(1990).arg(dev->Address);
        Msg() << LoadStringFromID(1991).arg(rec.address);
        frame.done(1);
    });
    connect(cancel, &QPushButton::clicked, &frame, [&] { frame.done(-1); });
    const int result = frame.exec();
    disconnect(reply);
    if (result == 1 && ipc > 0 && nvr > 0)
        showPath(nvr, ipc, animate);
}

void BvNetTopology::openLevelPopup()
{
    auto *content = new QWidget;
    auto *slider = new QSlider(Qt::Horizontal, content);
    slider->setObjectName(QStringLiteral("m_pSliderLevel"));
    slider->setRange(1, 10);
    slider->setPageStep(1);
    slider->setMinimumWidth(200);
    slider->setValue(m_level);
    auto *number = new QLabel(QString::number(m_level), content);
    number->setMinimumSize(80, 23);
    connect(slider, &QSlider::valueChanged, number, [number](int v) { number->setText(QString::number(v)); });
    QPushButton *ok = tableButton(QStringLiteral("OK"), content);
    auto *grid = new QGridLayout(content);
    grid->addWidget(new QLabel(QStringLiteral("Set the display level"), content), 0, 0);
    grid->addWidget(slider, 0, 1);
    grid->addWidget(number, 0, 2);
    grid->addWidget(ok, 1, 2);
    Dialog_Base frame(content, QStringLiteral("Level"), nullptr, true, 0);
    frame.setWindowModality(Qt::ApplicationModal);
    connect(ok, &QPushButton::clicked, &frame, [&] { frame.done(1); });
    if (frame.exec() != 1)
        return;
    if (BvAppSettings *s = BvAppSettings::instance())
        s->switchLevel.setValue(slider->value());
    setLevelNum(slider->value());
}

void BvNetTopology::openExportDialog()
{
    QString folder;
    if (const BvAppSettings *s = BvAppSettings::instance())
        folder = QFileInfo(s->fileName()).absolutePath();
    auto *content = new QWidget;
    auto *path = new QLineEdit(content);
    path->setObjectName(QStringLiteral("m_pLinePath"));
    path->setMinimumHeight(35);
    auto *choose = new QPushButton(QStringLiteral("..."), content);
    QPushButton *save = tableButton(LoadStringFromID(224), content);
    auto *grid = new QGridLayout(content);
    grid->addWidget(new QLabel(LoadStringFromID(2013), content), 0, 0);
    grid->addWidget(path, 0, 1);
    grid->addWidget(choose, 0, 2);
    grid->addWidget(save, 1, 2);
    Dialog_Base frame(content, QStringLiteral("ExportImage"), nullptr, true, 0);
    frame.setWindowModality(Qt::ApplicationModal);
    connect(choose, &QPushButton::clicked, &frame, [&] {
        const QString name = QFileDialog::getSaveFileName(content, LoadStringFromID(2014), folder, tr("PDF Files(*.pdf)"));
        if (name.isEmpty()) {
            Msg() << LoadStringFromID(1420);
            return;
        }
        path->setText(name);
    });
    connect(save, &QPushButton::clicked, &frame, [&] {
        if (path->text().isEmpty()) {
            Msg() << LoadStringFromID(1420);
            return;
        }
        if (!exportPdf(BvTopologyExport::fileNameOf(path->text()))) {
            Msg().setMsg(LoadStringFromID(10203).arg(path->text()), 0, false);
            return;  // the dialog stays for another try
        }
        Msg() << LoadStringFromID(2016);
        frame.done(1);
    });
    frame.exec();
}
