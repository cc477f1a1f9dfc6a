#include "aiscenepage/bvSceneAdvertising.h"

#include "aiscenepage/SceneCaption.h"
#include "base/ResFun.h"
#include "base/XmlLanguage.h"

#include <QBuffer>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

namespace {
QLabel *adCentred(QWidget *parent, const char *name, const QString &text, const QString &style)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    l->setAlignment(Qt::AlignCenter);
    l->setStyleSheet(style);
    return l;
}
QString adPng(const char *name) { return ResFun::GetPngResUrlByName(QLatin1String(name), true); }
}  // namespace

bvSceneAdvertising::bvSceneAdvertising(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("bvSceneAdvertising"));
    resize(860, 555);
    auto *grid = new QGridLayout(this);
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    auto *row = new QHBoxLayout;
    m_pWidImage = new QWidget(this);
    m_pWidImage->setObjectName(QStringLiteral("m_pWidImage"));
    m_pWidImage->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The picture is painted by this window beneath the area: the theme's opaque widget
    // background would cover it.
    m_pWidImage->setStyleSheet(QStringLiteral("#m_pWidImage, #m_pWidImage QLabel { background: transparent; }"));
    row->addWidget(m_pWidImage, 1);
    QLabel *name = adCentred(m_pWidImage, "m_pLabCh_2", QString(), QStringLiteral("font-size: 25px;"));
    name->setGeometry(10, 0, 151, 31);
    auto *column = new QWidget(this);
    column->setObjectName(QStringLiteral("widget_2"));
    auto *v = new QVBoxLayout(column);
    v->setSpacing(10);
    auto *iconRow = new QHBoxLayout;
    iconRow->addSpacing(40);
    QLabel *icon = adCentred(column, "label_2", QString(), QString());
    icon->setFixedSize(88, 88);
    icon->setScaledContents(true);
    icon->setPixmap(QPixmap(adPng("faceID/human_green")));
    iconRow->addWidget(icon);
    iconRow->addSpacing(40);
    v->addLayout(iconRow);
    v->addWidget(adCentred(column, "m_pLabPlease_2", LoadStringFromID(1654), QStringLiteral("font-size: 30px;")));
    v->addWidget(adCentred(column, "m_pIntAvailable_2", QStringLiteral("0"), QStringLiteral("font-size: 25px;color:green;")));
    v->addWidget(adCentred(column, "m_pLabAvailable_2", LoadStringFromID(1653), QStringLiteral("color:green;")));
    const QString grey = QStringLiteral("color:%1;").arg(SceneCaption::colour());
    v->addWidget(adCentred(column, "m_pIntStay_2", QStringLiteral("0"), QStringLiteral("font-size: 25px;")));
    v->addWidget(adCentred(column, "m_pLabStay_2", LoadStringFromID(1650), grey));
    v->addWidget(adCentred(column, "m_pIntEnter_2", QStringLiteral("0"), QStringLiteral("font-size: 25px;")));
    v->addWidget(adCentred(column, "m_pLabEnter_2", LoadStringFromID(1649), grey));
    v->addWidget(adCentred(column, "m_pIntExit_2", QStringLiteral("0"), QStringLiteral("font-size: 25px;")));
    v->addWidget(adCentred(column, "m_pLabExit_2", LoadStringFromID(1685), grey));
    v->addStretch();
    row->addWidget(column);
    grid->addLayout(row, 0, 0);

    m_timer = new QTimer(this);
    connect(m_timer, &QTimer::timeout, this, &bvSceneAdvertising::setNextImage);
}

QLabel *bvSceneAdvertising::label(const char *name) const { return findChild<QLabel *>(QLatin1String(name)); }

void bvSceneAdvertising::setScenedata(const QString &enter, const QString &exit, const QString &stay,
                                      const QString &available, const QString &name)
{
    label("m_pIntEnter_2")->setText(enter);
    label("m_pIntExit_2")->setText(exit);
    label("m_pIntStay_2")->setText(stay);
    label("m_pIntAvailable_2")->setText(available);
    QLabel *ch = label("m_pLabCh_2");
    ch->setText(name);
    ch->move(0, 0);
}

void bvSceneAdvertising::setCurIcon(const QPixmap *icon)
{
    if (icon)
        label("label_2")->setPixmap(*icon);
}

void bvSceneAdvertising::setCurImageConfig(bool keepRatio, int seconds)
{
    m_interval = qMax(0, seconds) * 1000;
    m_bKeepRatio = keepRatio;
}

void bvSceneAdvertising::setImageMap(QMap<QString, QByteArray> images)
{
    m_imageMap = std::move(images);
    m_curName.clear();
}

QImage bvSceneAdvertising::decode(const QByteArray &base64, int *decodes)
{
    // The size is read from the header first: a picture beyond kMaxPixels is not decoded, and
    // a larger one than a screen is decoded straight to screen size, so sixteen pictures of any
    // content never hold more than one screen-sized image.
    QBuffer buffer;
    buffer.setData(QByteArray::fromBase64(base64));
    QImageReader reader(&buffer);
    const QSize s = reader.size();
    QImage image;
    if (!s.isValid() || qint64(s.width()) * s.height() > kMaxPixels)
        return image;
    const QSize screen(3840, 2160);
    if (s.width() > screen.width() || s.height() > screen.height())
        reader.setScaledSize(s.scaled(screen, Qt::KeepAspectRatio));
    if (reader.read(&image) && decodes)
        ++*decodes;
    return image;
}

void bvSceneAdvertising::show(const QString &name)
{
    m_curName = name;
    // Decoded once per step; paints draw the decoded picture.
    m_curImage = decode(m_imageMap.value(name), &m_decodes);
    update();
}

void bvSceneAdvertising::openOrcloseTimer(bool on)
{
    if (on && m_interval != 0 && !m_imageMap.isEmpty()) {
        show(m_imageMap.firstKey());
        m_timer->start(m_interval);
        return;
    }
    m_timer->stop();
}

void bvSceneAdvertising::setNextImage()
{
    if (m_imageMap.isEmpty())
        return;
    // An entry that does not decode is stepped over like any other, so that the pictures after
    // it are still shown.
    auto it = m_curName.isEmpty() ? m_imageMap.cend() : m_imageMap.find(m_curName);
    if (it != m_imageMap.cend())
        ++it;
    if (it == m_imageMap.cend())
        it = m_imageMap.cbegin();
    show(it.key());
}

void bvSceneAdvertising::setnumber(displayNumbar record)
{
    label("m_pIntAvailable_2")->setText(QString::number(record.availableCnt));
    label("m_pIntStay_2")->setText(QString::number(record.stayCnt));
    label("m_pIntEnter_2")->setText(QString::number(record.enterCnt));
    label("m_pIntExit_2")->setText(QString::number(record.exitCnt));
    bool red = false;
    const char *icon = nullptr;
    if (record.enterCnt == 0) {
        icon = "faceID/human_green";
    } else if (record.objType == 1) {
        red = record.availableCnt == 0;
        icon = red ? "faceID/human_red" : "faceID/human_green";
    } else if (record.objType == 2) {
        red = record.availableCnt == 0;
        icon = red ? "faceID/car_red" : "faceID/car_green";
    } else {
        return;
    }
    label("m_pLabAvailable_2")->setStyleSheet(red ? QStringLiteral("color:red;") : QStringLiteral("color:green;"));
    label("m_pIntAvailable_2")
        ->setStyleSheet(red ? QStringLiteral("font-size: 25px;color:red;") : QStringLiteral("font-size: 25px;color:green;"));
    label("label_2")->setPixmap(QPixmap(adPng(icon)));
    label("m_pLabPlease_2")->setText(LoadStringFromID(red ? 1655 : 1654));
}

QRect bvSceneAdvertising::drawRect(QSize picture, QSize area, bool keepRatio)
{
    const int W = area.width(), H = area.height();
    if (!keepRatio || picture.isEmpty())
        return QRect(0, 0, W, H);
    const int iw = picture.width(), ih = picture.height();
    if (iw > ih) {
        const int h = int(double(W) / iw * ih);
        if (h <= H)
            return QRect(0, (H - h) / 2, W, h);
    }
    const int w = int(double(H) / ih * iw);
    return QRect((W - w) / 2, 0, w, H);
}

void bvSceneAdvertising::paintEvent(QPaintEvent *)
{
    if (m_curImage.isNull())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(drawRect(m_curImage.size(), m_pWidImage->size(), m_bKeepRatio), m_curImage);
}

void bvSceneAdvertising::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape)
        emit exitFullScreen();
}

void bvSceneAdvertising::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton)
        emit exitFullScreen();
}
