#include "face/PreViewFaceListItem.h"

#include "face/FaceRecords.h"

#include "base/DateTime.h"
#include "base/ResFun.h"
#include "base/XmlLanguage.h"
#include "comm/BvDevParamWrap.h"
#include "devices/DeviceIteminfo.h"
#include "model/bvNodeEnv.h"

#include <QBuffer>
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

BvFacePicWidget::BvFacePicWidget(QWidget *parent)
    : QWidget(parent)
{
}

void BvFacePicWidget::setPicture(const QByteArray &bytes)
{
    m_picBytes = bytes;
    // The picture's own header says how much to allocate: a device's claim is checked first.
    m_image = FaceRecords::decodePictureBytes(bytes, kMaxSide);
    update();
}

void BvFacePicWidget::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (!m_image.isNull())
        p.drawImage(rect(), m_image);
    if (!m_bPlayMark)
        return;
    if (m_picBytes.isEmpty()) {
        // An event without a picture: a dark area, black in the edition that asks for it.
        p.fillRect(rect(), bvNodeEnv::editionFlag(88) ? QColor(Qt::black) : QColor(18, 27, 35));
        return;
    }
    static const QImage mark(ResFun::GetPngResUrlByName(QStringLiteral("file/video_playBtn"), true));
    p.drawImage(QRect(width() / 2 - 19, height() / 2 - 19, 38, 38), mark);
}

namespace {
const char kPreViewFaceItemDark[] = "color:white;background:rgb(22,25,30);";

QString preViewFaceItemBorder(const char *colour)
{
    return QStringLiteral("QFrame#faceListItem{border-left:2px solid %1;border-top: 2px solid %1;"
                          "border-right:2px solid %1;border-bottom:2px solid %1;}")
        .arg(QLatin1String(colour));
}

QByteArray preViewFaceItemPicture(const QJsonObject &o, const char *key)
{
    return QByteArray::fromBase64(o.value(QLatin1String(key)).toString().toLatin1());
}

QLabel *preViewFaceItemLabel(QWidget *parent, const char *style = nullptr)
{
    auto *l = new QLabel(parent);
    l->setFixedHeight(24);
    if (style)
        l->setStyleSheet(QLatin1String(style));
    return l;
}
} // namespace

PreViewFaceListItem::PreViewFaceListItem(const QJsonObject &alarm, QFrame *parent)
    : QFrame(parent)
    , m_obj(alarm)
{
    buildForm();
    setObjectName(QStringLiteral("faceListItem"));
    Init();
    for (int i = 0; i < 4; ++i)
        m_attrCaptions[i]->setText(LoadStringFromID(1463 + i));
}

void PreViewFaceListItem::buildForm()
{
    setWindowTitle(QStringLiteral("Form"));
    setFixedWidth(240);
    setFocusPolicy(Qt::NoFocus);
    resize(240, 354);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_pTitleFrame = new QFrame(this);
    m_pTitleFrame->setFrameShape(QFrame::StyledPanel);
    m_pTitleFrame->setFrameShadow(QFrame::Raised);
    auto *titleRow = new QHBoxLayout(m_pTitleFrame);
    titleRow->setSpacing(0);
    titleRow->setContentsMargins(8, 0, 8, 0);
    m_pName = new QLabel(m_pTitleFrame);
    m_pName->setFixedHeight(28);
    m_pTitle = new QLabel(m_pTitleFrame);
    m_pTitle->setFixedHeight(28);
    m_pTitle->setMinimumWidth(90);
    titleRow->addWidget(m_pName);
    titleRow->addStretch();
    titleRow->addWidget(m_pTitle);
    column->addWidget(m_pTitleFrame);

    auto *pictures = new QHBoxLayout;
    pictures->setSpacing(6);
    m_pSnapPic = new BvFacePicWidget(this);
    m_pSnapPic->setMinimumSize(96, 96);
    m_pSnapPic->setMaximumWidth(200);
    m_pSnapPic->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_pLibPic = new BvFacePicWidget(this);
    m_pLibPic->setFixedSize(96, 96);
    pictures->addWidget(m_pSnapPic);
    pictures->addWidget(m_pLibPic);
    column->addLayout(pictures);

    const char kCaption[] = "color: rgb(22, 25, 30);";
    auto *grid = new QGridLayout;
    grid->setSpacing(0);
    grid->setContentsMargins(4, 0, 4, 0);
    m_pChannel = preViewFaceItemLabel(this, kCaption);
    m_pTime = preViewFaceItemLabel(this, "color: rgb(121, 131, 144);");
    m_pTime->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_pSimilarityCaption = preViewFaceItemLabel(this, kCaption);
    m_pSimilarityCaption->setText(QStringLiteral("Similarity:"));
    m_pSimilarity = preViewFaceItemLabel(this);
    m_pSimilarity->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_pGroupCaption = preViewFaceItemLabel(this, kCaption);
    m_pGroupCaption->setText(QStringLiteral("Group:"));
    m_pGroup = preViewFaceItemLabel(this);
    m_pGroup->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(m_pChannel, 0, 0);
    grid->addWidget(m_pTime, 0, 1);
    grid->addWidget(m_pSimilarityCaption, 1, 0);
    grid->addWidget(m_pSimilarity, 1, 1);
    grid->addWidget(m_pGroupCaption, 2, 0);
    grid->addWidget(m_pGroup, 2, 1);
    column->addLayout(grid);

    auto *attributes = new QGridLayout;
    attributes->setSpacing(0);
    attributes->setContentsMargins(0, 0, 0, 0);
    const char *captions[4] = {"Gender:", "Age:", "Mask:", "Glasses:"};
    for (int i = 0; i < 4; ++i) {
        m_attrCaptions[i] = new QLabel(QLatin1String(captions[i]), this);
        m_attrCaptions[i]->setMinimumHeight(24);
        m_attrValues[i] = new QLabel(this);
        m_attrValues[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        attributes->addWidget(m_attrCaptions[i], i, 0);
        attributes->addWidget(m_attrValues[i], i, 1);
    }
    column->addLayout(attributes);
}

quint64 PreViewFaceListItem::deviceIdOf(const QJsonObject &alarm)
{
    const QString first = alarm.value(QLatin1String("UniquelyId")).toString().split(QLatin1Char('-')).value(0);
    bool ok = false;
    const quint64 id = first.toULongLong(&ok);
    return ok ? id : 0;
}

DeviceIteminfo *PreViewFaceListItem::deviceOf(const QJsonObject &alarm)
{
    if (DeviceObjectServices::settings().loginType() != 0)
        return NodeSession::get().loginDevice();
    const quint64 id = deviceIdOf(alarm);
    DeviceIteminfo *found = nullptr;
    for (DeviceIteminfo *d : DeviceObjectServices::registry().allDevices())
            if (d && quint64(d->ID) == id)
                found = d;
    return found;
}

DeviceIteminfo *PreViewFaceListItem::device() const { return m_pDevObject ? m_pDev : nullptr; }

void PreViewFaceListItem::noMatchSet()
{
    for (QWidget *w : {static_cast<QWidget *>(m_pLibPic), static_cast<QWidget *>(m_pSimilarityCaption),
                       static_cast<QWidget *>(m_pSimilarity), static_cast<QWidget *>(m_pGroupCaption),
                       static_cast<QWidget *>(m_pGroup)})
        w->hide();
}

void PreViewFaceListItem::fillAttributes()
{
    const char *keys[4] = {"Gender", "fAttrAge", "MouthMask", "GlassesType"};
    for (int i = 0; i < 4; ++i) {
        const QJsonValue v = m_obj.value(QLatin1String(keys[i]));
        if (v.isUndefined() || v.isNull()) {
            m_attrCaptions[i]->hide();
            m_attrValues[i]->hide();
            continue;
        }
        const int n = v.toInt();
        QString text;
        if (i == 0)
            text = LoadStringFromID(n == 0 ? 1469 : 1470);
        else if (n == -1)
            text = QStringLiteral("Unkown");
        else if (i == 1)
            text = QString::number(n);
        else
            text = LoadStringFromID(n == 0 ? 158 : 1478);
        m_attrValues[i]->setText(text);
    }
}

void PreViewFaceListItem::Init()
{
    resize(240, 280);
    const int chn = m_obj.value(QLatin1String("Chn")).toInt();
    const quint32 endTime = quint32(m_obj.value(QLatin1String("EndTime")).toDouble());
    const QDateTime when = QDateTime::fromSecsSinceEpoch(qint64(endTime), Qt::UTC);
    m_pDev = deviceOf(m_obj);
    m_pDevObject = m_pDev;
    m_pChannel->setText(QStringLiteral("CH%1").arg(chn + 1));
    m_pTime->setText(when.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    fillAttributes();

    const QString type = m_obj.value(QLatin1String("alarmType")).toString();
    int code = 0;
    if (type == QLatin1String("FaceInfo")) {
        m_pSimilarityCaption->setText(LoadStringFromID(1015));
        m_pGroupCaption->setText(LoadStringFromID(1016));
        const int groupId = m_obj.value(QLatin1String("GrpId")).toInt();
        const qint64 personId = qint64(m_obj.value(QLatin1String("Id")).toDouble());
        m_pSnapPic->setPicture(preViewFaceItemPicture(m_obj, "Image2"));
        QString groupName;
        if (groupId != -1 && m_pDev)
            for (const QJsonObject &g : qAsConst(m_pDev->m_faceGroupMap))
                if (g.value(QLatin1String("Id")).toInt() == groupId)
                    groupName = g.value(QLatin1String("Name")).toString();
        if (personId == -1) {
            noMatchSet();
            m_kind = FaceUnmatched;
            m_pTitle->setText(LoadStringFromID(1135));
            m_pTitleFrame->setStyleSheet(QLatin1String(kPreViewFaceItemDark));
            setStyleSheet(preViewFaceItemBorder("#16191e"));
        } else {
            resize(240, 350);
            m_kind = FaceMatched;
            m_pLibPic->setPicture(preViewFaceItemPicture(m_obj, "Image1"));
            m_pSimilarity->setText(
                QStringLiteral("%1%").arg(m_obj.value(QLatin1String("Similarity")).toDouble(), 0, 'f', 2));
            m_pGroup->setText(groupName);
            m_pTitle->setText(LoadStringFromID(1136));
            m_pName->setText(m_obj.value(QLatin1String("Name")).toString());
            const char *colour = groupId == 2 ? "#33e433" : groupId == 3 ? "#e43333" : "#16191e";
            const QString values = groupId == 2   ? QStringLiteral("color:#33e433;")
                                   : groupId == 3 ? QStringLiteral("color:#e43333;")
                                                  : QStringLiteral("color:#000000;");
            m_pSimilarity->setStyleSheet(values);
            m_pGroup->setStyleSheet(values);
            m_pTitleFrame->setStyleSheet(groupId == 2   ? QStringLiteral("color:white;background:rgb(51,228,51);")
                                         : groupId == 3 ? QStringLiteral("color:white;background:rgb(228,51,51);")
                                                        : QLatin1String(kPreViewFaceItemDark));
            setStyleSheet(preViewFaceItemBorder(colour));
        }
        code = 249;
    } else if (type == QLatin1String("SnapedObjInfo")) {
        resize(240, 190);
        m_kind = SnappedObject;
        noMatchSet();
        struct ObjectKind
        {
            int text;
            int code;
        };
        static const ObjectKind kinds[] = {{1006, 251}, {1007, 251}, {1414, 218}, {1413, 218}, {1415, 215}, {1416, 215}};
        const int t = m_obj.value(QLatin1String("Type")).toInt();
        if (t >= 1 && t <= 6) {
            m_pName->setText(LoadStringFromID(kinds[t - 1].text));
            code = kinds[t - 1].code;
        }
        QByteArray picture = preViewFaceItemPicture(m_obj, "ObjectImage");
        if (picture.isEmpty())
            picture = preViewFaceItemPicture(m_obj, "Background");
        m_pSnapPic->setPicture(picture);
        m_pTitleFrame->setStyleSheet(QLatin1String(kPreViewFaceItemDark));
        setStyleSheet(preViewFaceItemBorder("#16191e"));
    }
    if (code && m_pDev)
        raiseAlarm(code, endTime);
}

void PreViewFaceListItem::raiseAlarm(int code, quint32 endTime)
{
    const DateTime t = toDateTime(QDateTime::fromSecsSinceEpoch(qint64(endTime), Qt::UTC));
    const quint64 chn = quint64(m_obj.value(QLatin1String("Chn")).toInt());
    DeviceObjectServices::alarms().updatePreviewDrawPic(m_pDev, code, chn, 1, t);
    if (m_pDev->m_pParamWrap)
        emit m_pDev->m_pParamWrap->updateChAlaram(chn, code, 1, t);
}
