#include "attendancepage/bvAttendanceCompareWidget.h"

#include "attendancepage/bvAttendanceFaceImageWidget.h"
#include "base/XmlLanguage.h"
#include "widgets/layouts/BvFlowlayout.h"
#include "widgets/menus/bvPopMenuWidget.h"

#include <QAction>
#include <QByteArray>
#include <QMetaType>
#include <QSizePolicy>

#include <algorithm>

bvAttendanceCompareWidget::bvAttendanceCompareWidget(QWidget *parent) : QFrame(parent)
{
    qRegisterMetaType<QJsonObject>("QJsonObject");
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_layout = new BvFlowlayout(this);
    // The upload entry has no tile to act on here: nothing opens the menu, so it never fires.
    m_menu = new bvPopMenuWidget(this);
    m_menu->addAction(LoadStringFromID(1235));
}

bool bvAttendanceCompareWidget::eventFilter(QObject *watched, QEvent *event)
{
    return QFrame::eventFilter(watched, event);
}

QList<bvAttendanceFaceImageWidget *> bvAttendanceCompareWidget::tiles() const
{
    QList<bvAttendanceFaceImageWidget *> out = m_tiles.keys();
    std::stable_sort(out.begin(), out.end(), [](const bvAttendanceFaceImageWidget *a, const bvAttendanceFaceImageWidget *b) {
        return a->index() < b->index();
    });
    return out;
}

void bvAttendanceCompareWidget::removeTile(bvAttendanceFaceImageWidget *tile)
{
    m_layout->removeWidget(tile);
    m_tiles.remove(tile);
    tile->hide();
    tile->deleteLater();
}

void bvAttendanceCompareWidget::delAllPic()
{
    for (bvAttendanceFaceImageWidget *tile : m_tiles.keys())
        removeTile(tile);
}

void bvAttendanceCompareWidget::AddPicWidget(const QList<QJsonObject> &pictures)
{
    delAllPic();
    for (int i = 0; i < pictures.size(); ++i) {
        const QJsonObject &o = pictures.at(i);
        const QByteArray picture = QByteArray::fromBase64(o.value(QLatin1String("Image1")).toString().toLatin1());
        auto *tile = new bvAttendanceFaceImageWidget(picture, m_kind, this);
        tile->setChkState(o.value(QLatin1String("bSelOnUi")).toBool(false));
        connect(tile, &bvAttendanceFaceImageWidget::sendChkStatus, this, &bvAttendanceCompareWidget::picSelReq);
        tile->setTitleText(QString::number(i + 1));
        tile->setIndex(i);
        m_layout->addWidget(tile);
        m_tiles.insert(tile, o);
    }
    emit picSelReq(0);
    emit addPicFinish();
}

void bvAttendanceCompareWidget::getSelPic(QList<QJsonObject> &out, bool onlyChecked) const
{
    out.clear();
    for (bvAttendanceFaceImageWidget *tile : tiles())
        if (!onlyChecked || tile->isSel())
            out << m_tiles.value(tile);
}

void bvAttendanceCompareWidget::setAllPicChkStates(bool on)
{
    for (bvAttendanceFaceImageWidget *tile : tiles())
        tile->setChkState(on);
}

void bvAttendanceCompareWidget::delSelPic(QList<QJsonObject> &removed)
{
    for (bvAttendanceFaceImageWidget *tile : tiles())
        if (tile->isSel()) {
            removed << m_tiles.value(tile);
            removeTile(tile);
        }
}
