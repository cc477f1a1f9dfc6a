#include "devicemanage/onvif/PreviewPicStream.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

PreviewPicStream::PreviewPicStream(QWidget* parent) : QWidget(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("PreviewPicStream"));
    resize(400, 300);
    setWindowTitle(QStringLiteral("Form"));
    m_pNameLab = new QLabel(this);
    m_pNameLab->move(0, 0);
    m_pNameLab->setStyleSheet(QStringLiteral("color: red"));
    m_pNameLab->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_nameRect = m_pNameLab->geometry();
    m_pTimeLab = new QLabel(QDateTime::currentDateTime().toString(QStringLiteral("MM-dd-yyyy HH:mm:ss")), this);
    m_pTimeLab->adjustSize();
    m_pTimeLab->move(0, 0);
    m_pTimeLab->setStyleSheet(QStringLiteral("color: red"));
    m_pTimeLab->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_timeRect = m_pTimeLab->geometry();
}

void PreviewPicStream::drawPic(const unsigned char* data, int len)
{
    if (!data || len <= 0)
        return;
    QImage img;
    if (!img.loadFromData(data, len))
        return;
    m_image = img;
    update();
}

void PreviewPicStream::drawPic(QImage image)
{
    m_image = image;
    update();
}

void PreviewPicStream::InitFormat(int dateFormat, int timeFormat)
{
    m_nDateFormat = dateFormat;
    m_nTimeFormat = timeFormat;
}

void PreviewPicStream::SetApiTimeFormat(int timeFormat, QString dateFormat)
{
    m_bApiTimeFormat = true;
    m_nTimeFormat = timeFormat;
    m_strApiDateFormat = dateFormat;
}

void PreviewPicStream::UpdataTime(QDateTime time)
{
    QString pattern;
    if (m_bApiTimeFormat) {
        QString date = QStringLiteral("MM-dd-yyyy");
        if (m_strApiDateFormat == QLatin1String("YYYY-MM-DD"))
            date = QStringLiteral("yyyy-MM-dd");
        else if (m_strApiDateFormat == QLatin1String("DD/MM/YYYY"))
            date = QStringLiteral("dd-MM-yyyy");
        pattern = QStringLiteral("%1 hh:mm:ss").arg(date);
    } else if (m_nDateFormat == 0) {
        pattern = QStringLiteral("MM-dd-yyyy HH:mm:ss");
    } else if (m_nDateFormat == 1) {
        pattern = QStringLiteral("yyyy-MM-dd HH:mm:ss");
    } else if (m_nDateFormat == 2) {
        pattern = QStringLiteral("dd-MM-yyyy HH:mm:ss");
    }
    if (m_nTimeFormat == 1)
        pattern += QStringLiteral(" AP");
    m_pTimeLab->setText(time.toString(pattern));
}

void PreviewPicStream::UpdataTimeEx(QDateTime time)
{
    static const char* const dates[] = {"MM/dd/yyyy", "yyyy-MM-dd", "dd/MM/yyyy", "yyyy/MM/dd"};
    if (m_nDateFormat < 0 || m_nDateFormat > 3 || m_nTimeFormat < 0 || m_nTimeFormat > 1)
        return;
    const QString pattern = QLatin1String(dates[m_nDateFormat]) +
                            (m_nTimeFormat == 0 ? QStringLiteral(" HH:mm:ss") : QStringLiteral(" hh:mm:ss ap"));
    m_pTimeLab->setText(time.toString(pattern));
}

void PreviewPicStream::ModifyPoint(QPoint& point, int w, int h)
{
    if (point.x() < 0)
        point.setX(0);
    if (point.y() < 0)
        point.setY(0);
    if (point.x() > width() - w)
        point.setX(width() - w);
    if (point.y() > height() - h)
        point.setY(height() - h);
}

void PreviewPicStream::InitPos(QString name, QPoint namePos, QPoint timePos)
{
    m_pNameLab->setText(name);
    m_pNameLab->adjustSize();
    ModifyPoint(namePos, m_pNameLab->width(), m_pNameLab->height());
    m_pNameLab->move(namePos);
    m_namePos = namePos;
    ModifyPoint(timePos, m_pTimeLab->width(), m_pTimeLab->height());
    m_pTimeLab->move(timePos);
    m_timePos = timePos;
    m_nameRect = m_pNameLab->geometry();
    m_timeRect = m_pTimeLab->geometry();
}

void PreviewPicStream::SetChnName(QString name)
{
    m_pNameLab->setText(name);
    m_pNameLab->adjustSize();
    QPoint p = m_pNameLab->pos();
    ModifyPoint(p, m_pNameLab->width(), m_pNameLab->height());
    m_pNameLab->move(p);
    m_namePos = p;
    m_nameRect = m_pNameLab->geometry();
}

void PreviewPicStream::HideName(bool visible) { m_pNameLab->setVisible(visible); }
void PreviewPicStream::HideTime(bool visible) { m_pTimeLab->setVisible(visible); }

void PreviewPicStream::HideOrShowLab(bool visible)
{
    HideName(visible);
    HideTime(visible);
}

void PreviewPicStream::setPreviewID(devBase* dev, void* previewId)
{
    m_pDev = dev;
    m_pPreviewID = previewId;
}

bool PreviewPicStream::event(QEvent* e)
{
    if (e->type() == QEvent::MouseButtonPress) {
        auto* me = static_cast<QMouseEvent*>(e);
        m_nDragLabel = -1;
        m_bDragging = false;
        m_lastPoint = me->localPos().toPoint();
        if (m_nameRect.contains(m_lastPoint))
            m_nDragLabel = 0;
        else if (m_timeRect.contains(m_lastPoint))
            m_nDragLabel = 1;
        m_bDragging = m_nDragLabel >= 0;
    } else if (e->type() == QEvent::MouseMove && m_bDragging && m_nDragLabel >= 0) {
        auto* me = static_cast<QMouseEvent*>(e);
        m_curPoint = me->localPos().toPoint();
        QLabel* lab = m_nDragLabel == 0 ? m_pNameLab : m_pTimeLab;
        const QPoint cand = lab->pos() + (m_curPoint - m_lastPoint);
        // A step that would put part of the label outside is refused without moving the drag
        // reference, so the label keeps its offset to the pointer and follows again later.
        if (cand.x() < 0 || cand.x() > width() - lab->width() || cand.y() < 0 || cand.y() > height() - lab->height())
            return false;
        lab->move(cand);
        if (m_nDragLabel == 0) {
            m_namePos = cand;
            m_nameRect = lab->geometry();
        } else {
            m_timePos = cand;
            m_timeRect = lab->geometry();
        }
        m_lastPoint = m_curPoint;
    }
    return QWidget::event(e);
}

void PreviewPicStream::paintEvent(QPaintEvent* e)
{
    if (!m_image.isNull()) {
        QPainter p(this);
        p.drawImage(QRect(0, 0, width(), height()), m_image);
    }
    QWidget::paintEvent(e);
}
