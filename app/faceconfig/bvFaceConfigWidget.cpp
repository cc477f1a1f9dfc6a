#include "faceconfig/bvFaceConfigWidget.h"

#include "base/ResFun.h"
#include "base/XmlLanguage.h"
#include "face/FaceRecords.h"
#include "widgets/menus/bvPopMenuWidget.h"

#include <QBuffer>
#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

bvFaceConfigWidget::bvFaceConfigWidget(QWidget *parent) : QWidget(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("bvFaceConfigWidget"));
    resize(134, 173);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setBrush(QPalette::Window, QColor(245, 247, 248));
    setPalette(pal);

    m_menu = new bvPopMenuWidget(this);
    m_local = m_menu->addAction(LoadStringFromID(791));
    m_local->setData(1);
    m_remote = m_menu->addAction(LoadStringFromID(792));
    m_remote->setData(2);
    connect(m_local, &QAction::triggered, this, &bvFaceConfigWidget::getLocalPicture);
    connect(m_remote, &QAction::triggered, this, &bvFaceConfigWidget::getRemotePicture);

    setPicName(placeholderPicture());
}

QByteArray bvFaceConfigWidget::placeholderPicture()
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPixmap(ResFun::GetPngResUrlByName(QStringLiteral("emap/AddMap"), true)).save(&buffer, "png");
    return bytes;
}

void bvFaceConfigWidget::setPicName(const QByteArray &picture)
{
    m_picData = picture;
    m_image = FaceRecords::decodePictureBytes(picture);
    update();
}

void bvFaceConfigWidget::paintEvent(QPaintEvent *)
{
    // Stretched over the whole tile; bytes that are no picture leave the background alone.
    if (m_image.isNull())
        return;
    QPainter p(this);
    p.drawImage(rect(), m_image);
}

void bvFaceConfigWidget::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton && event->button() != Qt::RightButton)
        return;
    m_menu->popup(QCursor::pos());
}
