#include "aisearch/BvFaceIDEx.h"

#include "aisearch/BvFaceDevWidget.h"
#include "aisearch/BvFaceID.h"
#include "base/XmlLanguage.h"
#include "devices/DeviceIteminfo.h"
#include "tree/BvEquipmentModel.h"

#include <QLabel>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

BvFaceIDEx::BvFaceIDEx(BvEquipmentModel *registry, QWidget *parent) : QFrame(parent), m_registry(registry)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("BvFaceIDEx"));
    resize(1024, 728);
    setWindowTitle(QStringLiteral("Form"));
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(2);
    layout->setContentsMargins(4, 4, 4, 4);
    m_pStackedWidget = new QStackedWidget(this);
    m_pStackedWidget->setObjectName(QStringLiteral("m_pStackedWidget"));
    m_pDevPage = new QWidget(m_pStackedWidget);
    m_pDevPage->setObjectName(QStringLiteral("m_pDevPage"));
    auto *page = new QVBoxLayout(m_pDevPage);
    page->setSpacing(0);
    page->setContentsMargins(0, 0, 0, 0);
    m_pLabFaceDevTitle = new QLabel(m_pDevPage);
    m_pLabFaceDevTitle->setObjectName(QStringLiteral("m_pLabFaceDevTitle"));
    m_pLabFaceDevTitle->setMinimumHeight(44);
    page->addWidget(m_pLabFaceDevTitle);
    auto *scroll = new QScrollArea(m_pDevPage);
    scroll->setWidgetResizable(true);
    auto *contents = new QWidget(scroll);
    auto *cl = new QVBoxLayout(contents);
    cl->setSpacing(0);
    cl->setContentsMargins(0, 0, 0, 0);
    m_pFaceDevWidget = new BvFaceDevWidget(registry, contents);
    m_pFaceDevWidget->setObjectName(QStringLiteral("m_pFaceDevWidget"));
    cl->addWidget(m_pFaceDevWidget);
    scroll->setWidget(contents);
    page->addWidget(scroll);
    m_pStackedWidget->addWidget(m_pDevPage);
    layout->addWidget(m_pStackedWidget);
    Init();
    CreateConnect();
}

BvFaceIDEx::~BvFaceIDEx()
{
    // The mark says a face operation is open on the device: it ends with the page.
    if (m_pCurDev)
        m_pCurDev->m_bFaceIDOpen = false;
}

void BvFaceIDEx::Init()
{
    m_pFaceDevWidget->OnAddDevsForFaceID();
    m_pLabFaceDevTitle->setText(LoadStringFromID(804));
}

void BvFaceIDEx::CreateConnect()
{
    connect(m_pFaceDevWidget, &BvFaceDevWidget::openFaceIDOPReq, this, &BvFaceIDEx::openDevice);
    if (m_registry) {
        connect(m_registry, &BvEquipmentModel::delDevForVMSOpReq, this, &BvFaceIDEx::delDevForFaceIDRsp);
        connect(m_registry, &BvEquipmentModel::devConnectStatusChange, this, &BvFaceIDEx::OnDevConnectStatusChange);
    }
}

void BvFaceIDEx::dropFacePage()
{
    if (!m_pFaceID)
        return;
    m_pStackedWidget->removeWidget(m_pFaceID);
    disconnect(m_pFaceID, &BvFaceID::goBackMainWidget, this, &BvFaceIDEx::goBackMainRsp);
    // A slide still running must not touch the page that goes.
    if (m_pAnimGroup)
        m_pAnimGroup->stop();
    delete m_pFaceID;
    m_pFaceID = nullptr;
}

void BvFaceIDEx::openDevice(quint64 id)
{
    DeviceIteminfo *dev = m_registry ? m_registry->getDevItemByID(id) : nullptr;
    if (!dev)
        return;
    if (dev != m_pCurDev) {
        if (m_pCurDev)
            m_pCurDev->m_bFaceIDOpen = false;
        dropFacePage();
        m_pCurDev = dev;
        dev->m_bFaceIDOpen = true;
        m_pFaceID = new BvFaceID(true, dev, this);
        m_pFaceID->setBackVisible(true);
        connect(m_pFaceID, &BvFaceID::goBackMainWidget, this, &BvFaceIDEx::goBackMainRsp);
        m_pStackedWidget->addWidget(m_pFaceID);
    }
    OnSwitchPage(m_pDevPage, m_pFaceID, -1);
}

void BvFaceIDEx::OnSwitchPage(QWidget *out, QWidget *in, int direction)
{
    if (!out || !in)
        return;
    const QRect r = out->geometry();
    const int w = r.width(), h = r.height();
    delete m_pAnimGroup;  // owns the two animations of the last slide
    m_pAnimGroup = nullptr;
    m_pAnimOut = new QPropertyAnimation(out, "geometry", this);
    m_pAnimOut->setDuration(kSlideMs);
    m_pAnimOut->setStartValue(r);
    m_pAnimOut->setEndValue(QRect(direction * w, 0, w, h));
    in->show();
    m_pAnimIn = new QPropertyAnimation(in, "geometry", this);
    m_pAnimIn->setDuration(kSlideMs);
    m_pAnimIn->setStartValue(QRect(-direction * w, 0, w, h));
    m_pAnimIn->setEndValue(r);
    m_pAnimGroup = new QParallelAnimationGroup(this);
    m_pAnimGroup->addAnimation(m_pAnimOut);
    m_pAnimGroup->addAnimation(m_pAnimIn);
    connect(m_pAnimGroup, &QParallelAnimationGroup::finished, this, [this] {
        if (m_pStackedWidget->currentIndex() != 0)
            m_pStackedWidget->setCurrentWidget(m_pDevPage);
        else if (m_pFaceID)
            m_pStackedWidget->setCurrentWidget(m_pFaceID);
    });
    m_pAnimGroup->start();
}

void BvFaceIDEx::goBackMainRsp() { OnSwitchPage(m_pFaceID, m_pDevPage, 1); }

void BvFaceIDEx::delDevForFaceIDRsp(quint64 id)
{
    m_pFaceDevWidget->delWidgetForDevDel(id);
    if (m_pCurDev && quint64(m_pCurDev->ID) == id) {
        dropFacePage();
        m_pCurDev->m_bFaceIDOpen = false;
        m_pCurDev = nullptr;
        m_pStackedWidget->setCurrentWidget(m_pDevPage);
    }
}

void BvFaceIDEx::OnDevConnectStatusChange(quint64 id) { m_pFaceDevWidget->OnDevConnectStatusChange(id); }
