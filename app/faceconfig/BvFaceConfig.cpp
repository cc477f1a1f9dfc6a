#include "faceconfig/BvFaceConfig.h"

#include "attendancerules/bvAttendanceWidget.h"

#include "base/XmlLanguage.h"
#include "model/bvNodeEnv.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

BvFaceConfig::BvFaceConfig(QWidget *parent) : QFrame(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("BvFaceConfig"));
    resize(888, 642);
    auto *row = new QHBoxLayout(this);
    row->setSpacing(6);
    row->setContentsMargins(2, 4, 2, 2);
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("tabWidget"));
    row->addWidget(m_tabs);
    init();
    connect(m_tabs, &QTabWidget::currentChanged, this, &BvFaceConfig::onTabWidgetChange);
    // The tab widget was on its first tab before the connection existed.
    onTabWidgetChange(0);
}

void BvFaceConfig::init()
{
    setAutoFillBackground(true);
    QPalette pal = palette();
    // The grey editions have their own window colour; flag 81 decides first.
    const QColor window = bvNodeEnv::editionFlag(81)   ? QColor(119, 119, 119)
                          : bvNodeEnv::editionFlag(65) ? QColor(185, 185, 185)
                                                       : QColor(245, 247, 248);
    pal.setColor(QPalette::Window, window);
    setPalette(pal);
    m_tabs->setStyleSheet(QStringLiteral("QTabBar::tab{width:200}"));
    for (const Tab &t : tabs())
        m_tabs->addTab(new QWidget(m_tabs), LoadStringFromID(t.textId));
    m_tabs->tabBar()->setObjectName(QStringLiteral("tabbar"));
    m_pages.fill(nullptr, tabs().size());
    m_tabs->setCurrentIndex(0);
}

void BvFaceConfig::onTabWidgetChange(int index)
{
    if (index < 0 || index >= tabs().size() || m_pages.at(index))
        return;
    QWidget *host = m_tabs->widget(index);
    const Tab &t = tabs().at(index);
    QWidget *page = nullptr;
    if (t.make) {
        page = t.make(this);
    } else {
        auto *later = new QLabel(LoadStringFromID(12507), this);
        later->setAlignment(Qt::AlignCenter);
        page = later;
    }
    m_pages[index] = page;
    auto *v = new QVBoxLayout(host);
    v->addWidget(page);
}

void BvFaceConfig::quickOpenPage()
{
    onTabWidgetChange(kAttendanceTab);
    m_tabs->setCurrentIndex(kAttendanceTab);
    // The quick-open action is for one device's personnel: that page, whatever was shown last.
    if (auto *attendance = qobject_cast<bvAttendanceWidget *>(m_pages.value(kAttendanceTab)))
        attendance->OnPersonnelPageClick();
}

void BvFaceConfig::savedata()
{
    // Nothing to write while the attendance tab has not been built.
    if (auto *attendance = qobject_cast<bvAttendanceWidget *>(m_pages.value(kAttendanceTab)))
        attendance->saveSQLData();
}

void BvFaceConfig::setBaseCurDev(DeviceIteminfo *device)
{
    if (auto *attendance = qobject_cast<bvAttendanceWidget *>(m_pages.value(kAttendanceTab)))
        attendance->setAttendanceDev(device);
}
