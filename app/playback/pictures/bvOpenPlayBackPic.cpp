#include "playback/pictures/bvOpenPlayBackPic.h"

#include "playback/pictures/PlaybackPictureRecords.h"

#include <QBuffer>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>

bvOpenPlayBackPic::bvOpenPlayBackPic(QWidget *parent) : Widget_DialogBase(parent)
{
    setObjectName(QStringLiteral("bvOpenPlayBackPic"));
    setWindowTitle(QStringLiteral("Form"));
    resize(400, 300);
    auto *h = new QHBoxLayout(this);
    m_labImage = new QLabel(this);
    m_labImage->setObjectName(QStringLiteral("m_labImage"));
    h->addWidget(m_labImage);
}

void bvOpenPlayBackPic::showPic(const QByteArray &picture)
{
    QByteArray bytes = picture;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (size.isValid() && size.width() <= PlaybackPictures::kMaxSide && size.height() <= PlaybackPictures::kMaxSide)
        m_labImage->setPixmap(QPixmap::fromImage(reader.read()));
}
