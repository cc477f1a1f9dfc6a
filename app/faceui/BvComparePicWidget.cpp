#include "faceui/BvComparePicWidget.h"

#include "base/XmlLanguage.h"
#include "face/FaceOperateObj.h"
#include "faceui/BvFacePicItem.h"
#include "widgets/messages/Model_MsgHelper.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QMouseEvent>

BvComparePicWidget::BvComparePicWidget(QWidget *parent) : QWidget(parent)
{
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(2, 2, 2, 2);
    m_row->setSpacing(4);
    m_row->addStretch();
    // A tile's menu: its picture sent to the device again.
    m_menu = new QMenu(this);
    QAction *upload = m_menu->addAction(LoadStringFromID(1235));
    connect(upload, &QAction::triggered, this, [this] {
        if (m_menuItem.isNull())
            return;
        emit uploadPicReq(m_items.contains(m_menuItem.data()) ? m_menuItem->record() : QJsonObject());
    });
}

bool BvComparePicWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        auto *press = static_cast<QMouseEvent *>(event);
        auto *item = qobject_cast<BvFacePicItem *>(watched);
        if (press->button() == Qt::RightButton && item && m_items.contains(item)) {
            m_menuItem = item;
            m_menu->popup(press->globalPos() + QPoint(2, 2));
        }
    }
    return QWidget::eventFilter(watched, event);
}

void BvComparePicWidget::AddPicWidget(const QList<QJsonObject> &records, bool clear)
{
    if (clear) {
        qDeleteAll(m_items);
        m_items.clear();
    }
    for (const QJsonObject &r : records) {
        if (m_items.size() >= kMaxPictures) {
            // The strip holds so many and no more: say so, keep what is there.
            emit addPicFinish();
            if (FaceOperateObj::toastHook())
                FaceOperateObj::toastHook()(1419);
            else
                Msg().setMsg(LoadStringFromID(1419), 0, false);
            reportChecks();
            return;
        }
        auto *item = new BvFacePicItem(r, 2, this);
        // Only a picture not yet on the device offers to be sent again.
        if (!r.value(QLatin1String("bUpload")).toBool())
            item->installEventFilter(this);
        item->setChecked(m_mode != 5 && r.value(QLatin1String("bSelOnUi")).toBool());
        item->setChkVisible(m_mode != 5);
        connect(item, &BvFacePicItem::checkChanged, this, &BvComparePicWidget::reportChecks);
        connect(item, &BvFacePicItem::clicked, this, [this, item] { SetSelPicEffect(item); });
        m_row->insertWidget(m_row->count() - 1, item);
        m_items.append(item);
        item->setNumber(m_items.size());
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
    SortPic();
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
    SortPic();
    reportChecks();
}

void BvComparePicWidget::setAllChecked(bool on)
{
    for (BvFacePicItem *item : qAsConst(m_items))
        item->setChecked(on);
}

void BvComparePicWidget::SetSelPicEffect(BvFacePicItem *tile)
{
    if (!tile || !m_items.contains(tile) || tile->property("selected").toBool())
        return;
    for (BvFacePicItem *item : qAsConst(m_items))
        item->setSelected(item == tile);
}

void BvComparePicWidget::SortPic()
{
    for (int i = 0; i < m_items.size(); ++i)
        m_items.at(i)->setNumber(i + 1);
}

void BvComparePicWidget::reportChecks()
{
    int checked = 0;
    for (BvFacePicItem *item : qAsConst(m_items))
        checked += item->isChecked() ? 1 : 0;
    emit picSelReq(checked == 0 ? 0 : checked == m_items.size() ? 2 : 1);
}
