#include "faceui/BvComparePicWidget.h"

#include "faceui/BvFacePicItem.h"

#include <QHBoxLayout>

BvComparePicWidget::BvComparePicWidget(QWidget *parent) : QWidget(parent)
{
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(2, 2, 2, 2);
    m_row->setSpacing(4);
    m_row->addStretch();
}

void BvComparePicWidget::AddPicWidget(const QList<QJsonObject> &records, bool clear)
{
    if (clear) {
        qDeleteAll(m_items);
        m_items.clear();
    }
    for (const QJsonObject &r : records) {
        auto *item = new BvFacePicItem(r, 2, this);
        item->setChecked(true);
        connect(item, &BvFacePicItem::checkChanged, this, &BvComparePicWidget::reportChecks);
        m_row->insertWidget(m_row->count() - 1, item);
        m_items.append(item);
    }
    reportChecks();
    emit addPicFinish();
}

QList<QJsonObject> BvComparePicWidget::getSelPic(bool checkedOnly) const
{
    QList<QJsonObject> out;
    for (BvFacePicItem *item : m_items)
        if (!checkedOnly || item->isChecked())
            out << item->record();
    return out;
}

QList<QJsonObject> BvComparePicWidget::removeChecked()
{
    QList<QJsonObject> out;
    for (auto it = m_items.begin(); it != m_items.end();) {
        if ((*it)->isChecked()) {
            out << (*it)->record();
            delete *it;
            it = m_items.erase(it);
        } else {
            ++it;
        }
    }
    reportChecks();
    return out;
}

void BvComparePicWidget::delPicById(const QJsonObject &record)
{
    QString key;
    for (const char *k : {"Id", "SnapId", "UUId"})
        if (record.contains(QLatin1String(k))) {
            key = QLatin1String(k);
            break;
        }
    if (key.isEmpty())
        return;
    const QJsonValue id = record.value(key);
    for (auto it = m_items.begin(); it != m_items.end();) {
        if ((*it)->record().value(key) == id) {
            delete *it;
            it = m_items.erase(it);
        } else {
            ++it;
        }
    }
    reportChecks();
}

void BvComparePicWidget::setAllChecked(bool on)
{
    for (BvFacePicItem *item : qAsConst(m_items))
        item->setChecked(on);
}

void BvComparePicWidget::reportChecks()
{
    int checked = 0;
    for (BvFacePicItem *item : qAsConst(m_items))
        checked += item->isChecked() ? 1 : 0;
    emit picSelReq(checked == 0 ? 0 : checked == m_items.size() ? 2 : 1);
}
