#include "faceui/SelChannelWidget.h"

#include "base/XmlLanguage.h"
#include "devices/DeviceIteminfo.h"
#include "videowindow/PreviewDevList.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QListWidgetItem>
#include <QVBoxLayout>

SelChannelWidget::SelChannelWidget(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("SelChannelWidget"));
    resize(211, 461);
    setWindowFlags(Qt::Popup);
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    m_pChkChAll = new QCheckBox(LoadStringFromID(230), this);
    m_pChkChAll->setObjectName(QStringLiteral("m_pChkChAll"));
    m_pChkChAll->setMinimumHeight(30);
    m_pListCh = new PreviewDevList(this);
    m_pListCh->setObjectName(QStringLiteral("m_pListCh"));
    v->addWidget(m_pChkChAll);
    v->addWidget(m_pListCh);
    connect(m_pChkChAll, &QCheckBox::clicked, this, &SelChannelWidget::selectAllClicked);
    connect(m_pListCh, &QListWidget::itemClicked, this, &SelChannelWidget::channelCheck);
    connect(m_pListCh, &QListWidget::itemClicked, this, &SelChannelWidget::checkChannel);
}

void SelChannelWidget::initChsList(DeviceIteminfo *dev, bool useChannelNumbers)
{
    m_pDevice = dev;
    m_pListCh->clear();
    m_pListCh->addItemByDev(dev, useChannelNumbers);
    // A device the tree does not hold still has its channels: numbered rows, so a search can
    // still be restricted to them.
    if (dev && m_pListCh->count() == 0) {
        for (quint32 c = 0; c < dev->ChannelNum && c < 1024; ++c) {
            auto *row = new QListWidgetItem(QStringLiteral("CH%1").arg(c + 1), nullptr, int(c + 1));
            row->setFlags(Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
            m_pListCh->addItem(row);
        }
    }
    m_pChkChAll->setChecked(true);
    setAllRows(true);
}

void SelChannelWidget::getChkChannels(QList<int> &out)
{
    m_pListCh->getChNo(out);
    m_pChkChAll->setChecked(out.size() == m_pListCh->count());
}

void SelChannelWidget::getChkChannelinfo(QList<int> &out)
{
    m_pListCh->getChNos(out);
    m_pChkChAll->setChecked(out.size() == m_pListCh->count());
}

void SelChannelWidget::setChkChannels(const QList<int> &rows)
{
    m_pChkChAll->setChecked(rows.size() == m_pListCh->count());
    m_pListCh->setChNo(rows);
}

void SelChannelWidget::setChsList(const QList<unsigned long long> &channels)
{
    bool unchecked = false;
    for (int i = 0; i < m_pListCh->count(); ++i) {
        QListWidgetItem *row = m_pListCh->item(i);
        if (!channels.contains((unsigned long long)(row->type()))) {
            row->setCheckState(Qt::Unchecked);
            unchecked = true;
        }
    }
    if (unchecked)
        m_pChkChAll->setChecked(false);
}

void SelChannelWidget::checkChannel(QListWidgetItem *)
{
    int checked = 0;
    for (int i = 0; i < m_pListCh->count(); ++i)
        checked += m_pListCh->item(i)->checkState() == Qt::Checked ? 1 : 0;
    m_pChkChAll->setChecked(checked == m_pListCh->count());
}

void SelChannelWidget::selectAllClicked(bool checked)
{
    m_pChkChAll->setChecked(checked);
    setAllRows(checked);
}

void SelChannelWidget::setAllRows(bool checked)
{
    for (int i = 0; i < m_pListCh->count(); ++i)
        m_pListCh->item(i)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

void SelChannelWidget::closeEvent(QCloseEvent *event)
{
    // The owner keeps the checks between openings.
    event->ignore();
    hide();
}
