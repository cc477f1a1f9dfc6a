#include "videowindow/VideoScreen.h"

#include "base/ResFun.h"
#include "model/bvNodeEnv.h"
#include "settings/EditionFlags.h"

#include <QPainter>
#include <QPixmap>
#include <QResizeEvent>

namespace {

// Editions whose idle surfaces show the edition logo: the Tarvo and the dark-background ones
// (the idle-logo and grey-show-button roles have no edition in this client, docs/preview.md).
bool logoEdition()
{
    return bvNodeEnv::editionFlag(EditionFlag::kTarvo) || bvNodeEnv::editionFlag(EditionFlag::kFirstGrey);
}

}  // namespace

VideoScreen::VideoScreen(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    if (logoEdition()) {
        auto *logo = new QPixmap(ResFun::GetPngResUrlByName(QStringLiteral("login/Logo"), true));
        if (!logo->isNull()) {
            m_pLogo = logo;
            m_bHasLogo = true;
        } else {
            delete logo;
        }
    }
    m_view.setViewSize(width(), height());
    connect(&m_view, &BvRenderView::frameReady, this, QOverload<>::of(&QWidget::update));
}

VideoScreen::~VideoScreen() { delete m_pLogo; }

void VideoScreen::setNative(bool on)
{
    if (on && !m_bNative)
        m_framesAtNative = m_view.framesDrawn();
    m_bNative = on;
}

void VideoScreen::setNotice(const QString &text)
{
    if (text == m_notice)
        return;
    m_notice = text;
    update();
}

void VideoScreen::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (hasPicture()) {
        m_view.paintFront(p, rect());
    } else {
        p.fillRect(rect(), QColor(kIdleColour));
        if (!m_bNative && m_pLogo && m_bHasLogo && !m_bLogoSuppressed)
            p.drawPixmap(rect(), *m_pLogo);
    }
    if (!m_notice.isEmpty())
        paintNotice(p);
}

void VideoScreen::paintNotice(QPainter &p)
{
    // Readable over a picture as over the idle background: light text on a dark band, its
    // size following the window's, never wider than the window.
    QFont font = p.font();
    font.setPixelSize(qBound(10, height() / 14, 22));
    p.setFont(font);
    // Over a picture (the device layer's placeholder has its own sign in the middle) the words
    // sit in the lower half.
    const QRect room = rect().adjusted(6, hasPicture() ? height() / 2 : 0, -6, 0);
    const QRect text = p.fontMetrics().boundingRect(room, Qt::AlignCenter | Qt::TextWordWrap, m_notice);
    const QRect band = text.adjusted(-8, -4, 8, 4).intersected(rect());
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 150));
    p.drawRoundedRect(band, 4, 4);
    p.setPen(QColor(230, 234, 238));
    p.drawText(room, Qt::AlignCenter | Qt::TextWordWrap, m_notice);
}

void VideoScreen::resizeEvent(QResizeEvent *event)
{
    m_view.setViewSize(event->size().width(), event->size().height());
    QWidget::resizeEvent(event);
}
