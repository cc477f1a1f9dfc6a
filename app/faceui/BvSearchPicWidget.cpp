#include "faceui/BvSearchPicWidget.h"

#include "face/FaceRecords.h"
#include "faceui/BvFacePicItem.h"

#include <QGridLayout>

BvSearchPicWidget::BvSearchPicWidget(QWidget *parent) : QWidget(parent)
{
    m_grid = new QGridLayout(this);
    m_grid->setContentsMargins(4, 4, 4, 4);
    m_grid->setSpacing(6);
    m_grid->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void BvSearchPicWidget::AddPicWidget(const QList<QJsonObject> &pics) { fill(pics, 0); }

void BvSearchPicWidget::AddHVPicWidget(const QList<QJsonObject> &pics) { fill(pics, 1); }

void BvSearchPicWidget::fill(const QList<QJsonObject> &pics, int kind)
{
    qDeleteAll(m_items);
    m_items.clear();
    // A page is at most one page of tiles, whatever the caller hands over.
    const QList<QJsonObject> page = pics.mid(0, FaceRecords::kPageSize);
    for (int i = 0; i < page.size(); ++i) {
        auto *item = new BvFacePicItem(page.at(i), kind, this);
        m_grid->addWidget(item, i / kColumns, i % kColumns);
        connect(item, &BvFacePicItem::clicked, this, [this, item](const QVariant &id) {
            for (BvFacePicItem *other : qAsConst(m_items))
                other->setSelected(other == item);
            emit picClickReq(id);
        });
        connect(item, &BvFacePicItem::quickCompare, this, &BvSearchPicWidget::quickCompareReq);
        connect(item, &BvFacePicItem::checkChanged, this, &BvSearchPicWidget::reportChecks);
        m_items.append(item);
    }
    reportChecks();
    emit addPicFinish();
}

QList<QJsonObject> BvSearchPicWidget::checkedRecords() const
{
    QList<QJsonObject> out;
    for (BvFacePicItem *item : m_items)
        if (item->isChecked())
            out << item->record();
    return out;
}

void BvSearchPicWidget::setAllChecked(bool on)
{
    for (BvFacePicItem *item : qAsConst(m_items))
        item->setChecked(on);
}

void BvSearchPicWidget::reportChecks()
{
    int checked = 0;
    for (BvFacePicItem *item : qAsConst(m_items))
        checked += item->isChecked() ? 1 : 0;
    emit picSelReq(checked == 0 ? 0 : checked == m_items.size() ? 2 : 1);
}
