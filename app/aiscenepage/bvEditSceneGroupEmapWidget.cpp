#include "aiscenepage/bvEditSceneGroupEmapWidget.h"

#include "aiscene/bvSceneSingleEmap.h"
#include "base/ResFun.h"
#include "base/XmlLanguage.h"
#include "emap/Widget_emap_movePanel.h"
#include "widgets/messages/Model_MsgHelper.h"

#include <QBuffer>
#include <QGridLayout>
#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>
#include <QSlider>
#include <QWheelEvent>

#include <cmath>

// ---- hot spot ----------------------------------------------------------------------------

bvEditScene_emap_Object::bvEditScene_emap_Object(bvEditSceneObject *record, QWidget *parent)
    : QWidget(parent), m_emapObject(record)
{
    setFixedSize(60, 76);
    auto *g = new QGridLayout(this);
    g->setSpacing(0);
    g->setContentsMargins(0, 0, 0, 0);
    m_Emapobject = new QWidget(this);
    m_Emapobject->setFixedSize(60, 76);
    g->addWidget(m_Emapobject);
    m_objectName = record ? record->m_label : QString();
    m_Emapobject->setToolTip(m_objectName);
    m_Emapobject->installEventFilter(this);
}

QString bvEditScene_emap_Object::shownName(const QString &name)
{
    return name.size() < 9 ? name : name.left(5) + QStringLiteral("...");
}

void bvEditScene_emap_Object::mousePress()
{
    m_bPressed = true;
    update();
    m_Emapobject->update();
}

void bvEditScene_emap_Object::clearMousePress()
{
    m_bPressed = false;
    m_Emapobject->update();
}

bool bvEditScene_emap_Object::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_Emapobject && event->type() == QEvent::Paint) {
        QPainter p(m_Emapobject);
        p.setPen(m_textColor);
        const int w = m_Emapobject->width(), h = m_Emapobject->height();
        if (m_bPressed)
            for (const QPoint at : {QPoint(10, 0), QPoint(w - 16, 0), QPoint(10, h - 25), QPoint(w - 16, h - 25)})
                p.drawRect(QRect(at, QSize(5, 5)));
        if (m_emapObject)
            p.drawPixmap(QRect(8, 5, 44, 44), QPixmap(ResFun::GetPngResUrlByName(QStringLiteral("emap/emap-hotspot_ball"), true)));
        const QRect box(0, 55, 60, 20);
        p.fillRect(box, m_backColor);
        p.drawText(box, Qt::AlignHCenter | Qt::AlignVCenter, shownName(m_objectName));
    }
    return QWidget::eventFilter(watched, event);
}

void bvEditScene_emap_Object::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        emit eMapObjectPress();
        event->accept();
        return;
    }
    event->ignore();
}

// ---- navigator ---------------------------------------------------------------------------

bvEditScene_thumbnails_preview::bvEditScene_thumbnails_preview(QWidget *parent) : QWidget(parent)
{
    setFixedSize(340, 180);
}

bvEditScene_thumbnails_preview::~bvEditScene_thumbnails_preview() = default;

void bvEditScene_thumbnails_preview::InitWidget(bvSceneSingleEmap *emap)
{
    m_curObject = nullptr;
    qDeleteAll(m_objectList);
    m_objectList.clear();
    m_emapData = emap;
    m_viewRect = QRectF(0, 0, 340, 180);
}

void bvEditScene_thumbnails_preview::ChangeBackImage(const QByteArray &bytes)
{
    if (m_emapData) {
        m_emapData->m_imageData = bytes.toBase64();
        m_emapData->m_bImageChanged = true;
    }
}

void bvEditScene_thumbnails_preview::setInputParam(double w, double h, double dx, double dy)
{
    const double tw1 = kTw - 1, th1 = kTh - 1;
    QRectF &v = m_viewRect;
    if (std::fabs(w) < 1e-11 && std::fabs(h) < 1e-11) {
        v = QRectF(0, 0, kTw, kTh);
        emit updateEditEmapRequest();
        return;
    }
    if (w <= 1e-11 || h <= 1e-11) {
        emit updateEditEmapRequest();
        return;
    }
    if (w != v.width()) {
        if (w == kTw) {
            v.moveLeft(0);
        } else if (v.x() + w > tw1) {
            if (tw1 - w < 1e-11) {
                v.moveLeft(0);
                v.setWidth(kTw);
            } else {
                v.moveLeft(tw1 - w);
                v.setWidth(w);
            }
        } else {
            v.setWidth(w);
        }
    }
    if (h != v.height()) {
        if (h == kTh) {
            v.moveTop(0);
        } else if (v.y() + h > th1) {
            if (th1 - h < 1e-9) {
                v.moveTop(0);
                v.setHeight(kTh);
            } else {
                v.moveTop(th1 - h);
                v.setHeight(h);
            }
        } else {
            v.setHeight(h);
        }
    }
    if (std::fabs(dx) > 1e-9) {
        if (dx > 0) {
            if (v.x() + v.width() + dx > tw1) {
                const double x = tw1 - v.width();
                v.moveLeft(x < 1e-7 ? 0 : x);
            } else {
                v.moveLeft(v.x() + dx);
            }
        } else {
            const double x = v.x() + dx;
            v.moveLeft(x < 1e-8 ? 0 : x);
        }
    }
    if (std::fabs(dy) > 1e-9) {
        if (dy > 1e-8) {
            if (v.y() + v.height() + dy > th1) {
                const double y = th1 - v.height();
                v.moveTop(y < 1e-7 ? 0 : y);
            } else {
                v.moveTop(v.y() + dy);
            }
        } else {
            const double y = v.y() + dy;
            v.moveTop(y < 0 ? 0 : y);
        }
    }
    emit updateEditEmapRequest();
}

// ---- editor ------------------------------------------------------------------------------

bvEditSceneGroupEmapWidget::bvEditSceneGroupEmapWidget(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("widget"));
}

QPixmap bvEditSceneGroupEmapWidget::loadPicture(const QByteArray &bytes)
{
    // The size comes from the header; a picture beyond the limit is never decoded.
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer);
    const QSize s = reader.size();
    QImage image;
    if (!s.isValid() || s.width() > kMaxSide || s.height() > kMaxSide || !reader.read(&image))
        return QPixmap();
    return QPixmap::fromImage(image);
}

void bvEditSceneGroupEmapWidget::setSlider(double rate)
{
    if (!m_movePanel || !std::isfinite(rate))
        return;
    m_movePanel->getSlider()->setValue(int(rate * 100));
}

void bvEditSceneGroupEmapWidget::caculateComparedRate()
{
    // A picture that did not decode has no size: the previous fit rate stays.
    if (m_pixMap.isNull() || m_pixMap.width() <= 0 || m_pixMap.height() <= 0)
        return;
    m_compareRate = std::min(double(width()) / m_pixMap.width(), double(height()) / m_pixMap.height());
}

void bvEditSceneGroupEmapWidget::setInitialRate()
{
    double rate = m_emapData && m_emapData->m_dScale > 0 ? m_emapData->m_dScale : m_compareRate;
    if (rate > 1e-12) {
        setSlider(rate);
    } else {
        setSlider(m_compareRate);
        rate = m_compareRate;
    }
    m_curRate = m_movePanel ? m_movePanel->getSlider()->value() / 100.0 : rate;
}

void bvEditSceneGroupEmapWidget::init(bvSceneSingleEmap *emap)
{
    m_emapData = emap;
    if (!m_movePanel) {
        m_movePanel = new Widget_emap_movePanel(this);
        m_movePanel->getSlider()->setMaximum(200);
        m_movePanel->getSlider()->setMinimum(20);
        connect(m_movePanel, &Widget_emap_movePanel::forwordToLeft, this, &bvEditSceneGroupEmapWidget::forwordToLeft);
        connect(m_movePanel, &Widget_emap_movePanel::forwordToUp, this, &bvEditSceneGroupEmapWidget::forwordToUp);
        connect(m_movePanel, &Widget_emap_movePanel::forwordToDown, this, &bvEditSceneGroupEmapWidget::forwordToDown);
        connect(m_movePanel, &Widget_emap_movePanel::forwordToRight, this, &bvEditSceneGroupEmapWidget::forwordToRight);
        connect(m_movePanel, &Widget_emap_movePanel::fullScreen, this, &bvEditSceneGroupEmapWidget::fullScreen);
        connect(m_movePanel, &Widget_emap_movePanel::larger, this, &bvEditSceneGroupEmapWidget::largerres);
        connect(m_movePanel, &Widget_emap_movePanel::smaller, this, &bvEditSceneGroupEmapWidget::smaller);
        connect(m_movePanel, &Widget_emap_movePanel::valueChangedReq, this, &bvEditSceneGroupEmapWidget::valueChangedRes);
    }
    if (!m_thumbnails) {
        m_thumbnails = new bvEditScene_thumbnails_preview(this);
        connect(m_thumbnails, &bvEditScene_thumbnails_preview::updateEditEmapRequest, this,
                &bvEditSceneGroupEmapWidget::updateEditEmapRes);
    }
    m_thumbnails->InitWidget(emap);
    m_thumbnails->hide();
    m_movePanel->setVisible(emap && !emap->m_imageData.isNull());
    m_pixMap = emap ? loadPicture(emap->m_imageData) : QPixmap();
    m_inputRect = QRectF(QPointF(0, 0), QSizeF(m_pixMap.size()));
    caculateComparedRate();
    setInitialRate();
    m_thumbnails->move(width() - m_thumbnails->width(), height() - m_thumbnails->height());
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    if (!emap) {
        Msg() << LoadStringFromID(1756);
        update();
        return;
    }
    setInitialRate();
    for (bvEditSceneObject *record : emap->m_listCamPos) {
        if (!record)
            continue;
        auto *spot = new bvEditScene_emap_Object(record, this);
        spot->show();
        m_thumbnails->m_objectList.append(spot);
        connect(spot, &bvEditScene_emap_Object::eMapObjectPress, this, &bvEditSceneGroupEmapWidget::ProcessEmapObjectPress);
    }
    m_thumbnails->m_viewRect = QRectF(emap->m_dViewX, emap->m_dViewY, emap->m_dViewWidth, emap->m_dViewHeight);
    caculateoutPutImageRect(true);
    update();
}

void bvEditSceneGroupEmapWidget::AddEmapImage(const QByteArray &bytes)
{
    m_pixMap = loadPicture(bytes);
    m_inputRect = QRectF(QPointF(0, 0), QSizeF(m_pixMap.size()));
    caculateComparedRate();
    setInitialRate();
    if (m_emapData) {
        m_emapData->m_imageData = bytes.toBase64();
        if (m_movePanel)
            m_movePanel->setVisible(!m_emapData->m_imageData.isNull());
    }
    caculateoutPutImageRect(false);
    if (m_thumbnails)
        m_thumbnails->ChangeBackImage(bytes);
}

void bvEditSceneGroupEmapWidget::caculateoutPutImageRect(bool restore)
{
    if (!m_thumbnails)
        return;
    const double W = width(), H = height();
    const double sw = m_pixMap.width() * m_curRate, sh = m_pixMap.height() * m_curRate;
    const double tw = bvEditScene_thumbnails_preview::kTw, th = bvEditScene_thumbnails_preview::kTh;
    bool whole = false;
    if (sw <= W && sh <= H) {
        m_outputRect = QRectF((W - sw) / 2, (H - sh) / 2, sw, sh);
        whole = true;
    } else if (sw > W && sh > H) {
        m_outputRect = QRectF(0, 0, W, H);
    } else if (sw < W) {
        m_outputRect = QRectF((W - sw) / 2, 0, sw, H);
    } else if (sh < H) {
        m_outputRect = QRectF(0, (H - sh) / 2, W, sh);
    }
    if (restore) {
        m_thumbnails->restorLastStatus();
        return;
    }
    if (whole)
        m_thumbnails->setInputParam(0, 0, 0, 0);
    else
        m_thumbnails->setInputParam(W * tw / sw, H * th / sh, 0, 0);
}

void bvEditSceneGroupEmapWidget::updateEditEmapRes()
{
    const QRectF v = m_thumbnails->m_viewRect;
    const double tw = bvEditScene_thumbnails_preview::kTw, th = bvEditScene_thumbnails_preview::kTh;
    const double pw = m_pixMap.width(), ph = m_pixMap.height();
    const auto near = [](double a, double b) { return std::fabs(a - b) <= 1e-12 * std::max(std::fabs(a), std::fabs(b)); };
    if (v.x() == 0 && v.y() == 0 && near(v.width(), tw) && near(v.height(), th))
        m_inputRect = QRectF(0, 0, pw, ph);
    else
        m_inputRect = QRectF(v.x() * pw / tw, v.y() * ph / th, v.width() * pw / tw, v.height() * ph / th);
    update();
    caculateEmapObjectsShowPos();
}

void bvEditSceneGroupEmapWidget::caculateEmapObjectsShowPos()
{
    const QRectF v = m_thumbnails->m_viewRect;
    if (v.width() <= 0 || v.height() <= 0)
        return;
    for (bvEditScene_emap_Object *spot : m_thumbnails->m_objectList) {
        bvEditSceneObject *r = spot->getEmapObject();
        if (!r || spot->isHidden())
            continue;
        const int left = int((r->m_pos.x() - v.x()) * m_outputRect.width() / v.width() - 20 + m_outputRect.x());
        const int top = int((r->m_pos.y() - v.y()) * m_outputRect.height() / v.height() - 20 + m_outputRect.y());
        spot->move(left, top);
    }
}

void bvEditSceneGroupEmapWidget::paintEvent(QPaintEvent *)
{
    if (m_pixMap.isNull())
        return;
    QPainter p(this);
    p.drawPixmap(m_outputRect, m_pixMap, m_inputRect);
}

void bvEditSceneGroupEmapWidget::valueChangedRes(int value)
{
    m_curRate = value / 100.0;
    caculateoutPutImageRect(false);
}

void bvEditSceneGroupEmapWidget::wheelEvent(QWheelEvent *event)
{
    setSlider(event->angleDelta().y() > 0 ? m_curRate * 1.1 : m_curRate / 1.1);
}

void bvEditSceneGroupEmapWidget::largerres()
{
    const int a = int(m_curRate * 1.07 * 100);
    if (m_movePanel)
        m_movePanel->getSlider()->setValue(a == int(m_curRate * 100) ? a + 4 : a);
}

void bvEditSceneGroupEmapWidget::smaller() { setSlider(m_curRate / 1.07); }
void bvEditSceneGroupEmapWidget::fullScreen() { setSlider(m_compareRate); }

void bvEditSceneGroupEmapWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    caculateComparedRate();
    caculateoutPutImageRect(false);
    if (m_thumbnails)
        m_thumbnails->move(width() - m_thumbnails->width(), height() - m_thumbnails->height());
}

void bvEditSceneGroupEmapWidget::forwordToLeft()
{
    if (m_thumbnails)
        m_thumbnails->setInputParam(m_thumbnails->m_viewRect.width(), m_thumbnails->m_viewRect.height(), -3, 0);
}
void bvEditSceneGroupEmapWidget::forwordToUp()
{
    if (m_thumbnails)
        m_thumbnails->setInputParam(m_thumbnails->m_viewRect.width(), m_thumbnails->m_viewRect.height(), 0, -3);
}
void bvEditSceneGroupEmapWidget::forwordToDown()
{
    if (m_thumbnails)
        m_thumbnails->setInputParam(m_thumbnails->m_viewRect.width(), m_thumbnails->m_viewRect.height(), 0, 3);
}
void bvEditSceneGroupEmapWidget::forwordToRight()
{
    if (m_thumbnails)
        m_thumbnails->setInputParam(m_thumbnails->m_viewRect.width(), m_thumbnails->m_viewRect.height(), 3, 0);
}

bool bvEditSceneGroupEmapWidget::inCorner(QPoint p) const
{
    return QRect(width() - 320, height() - 180, 320, 180).contains(p);
}

void bvEditSceneGroupEmapWidget::ProcessEmapObjectPress()
{
    auto *spot = qobject_cast<bvEditScene_emap_Object *>(sender());
    if (!m_thumbnails || !m_thumbnails->m_objectList.contains(spot))
        return;
    if (m_thumbnails->m_curObject)
        m_thumbnails->m_curObject->clearMousePress();
    m_thumbnails->m_curObject = spot;
    spot->raise();
    spot->mousePress();
}

void bvEditSceneGroupEmapWidget::mousePressEvent(QMouseEvent *event)
{
    if (m_thumbnails && m_thumbnails->m_curObject) {
        m_thumbnails->m_curObject->clearMousePress();
        m_thumbnails->m_curObject = nullptr;
    }
    if (inCorner(event->pos())) {
        m_pressPos = QPoint(-1, -1);
        event->ignore();
        return;
    }
    if (rect().contains(event->pos())) {
        m_pressPos = event->pos();
        event->accept();
    }
}

void bvEditSceneGroupEmapWidget::mouseReleaseEvent(QMouseEvent *event) { event->accept(); }

void bvEditSceneGroupEmapWidget::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_thumbnails)
        return;
    const QPoint p = event->pos();
    if (bvEditScene_emap_Object *spot = m_thumbnails->m_curObject) {
        if (!spot->isPressed() || !m_bEditMode || !m_outputRect.contains(p))
            return;
        spot->move(p.x() - 20, p.y() - 20);
        if (bvEditSceneObject *r = spot->getEmapObject()) {
            const QRectF v = m_thumbnails->m_viewRect, o = m_outputRect;
            r->m_pos = QPointF(std::trunc(p.x() - o.x()) * v.width() / o.width() + v.x(),
                               std::trunc(p.y() - o.y()) * v.height() / o.height() + v.y());
        }
        return;
    }
    const double sw = m_pixMap.width() * m_curRate, sh = m_pixMap.height() * m_curRate;
    if (inCorner(p) || m_pressPos == QPoint(-1, -1) || std::fabs(m_compareRate) <= 1e-10 || (width() > sw && height() > sh))
        return;
    if (!rect().contains(p))
        return;
    const QRectF v = m_thumbnails->m_viewRect;
    m_thumbnails->setInputParam(v.width(), v.height(), (m_pressPos.x() - p.x()) * v.width() / width(),
                                (m_pressPos.y() - p.y()) * v.height() / height());
    m_pressPos = p;
}
