#include "videowindow/VideoScreen.h"

#include "base/ResFun.h"
#include "model/bvNodeEnv.h"
#include "settings/EditionFlags.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPixmap>
#include <QResizeEvent>
#include <QStyle>
#include <QTextLayout>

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

namespace {

QStringList wrapNotice(const QString &text, const QFont &font, int width)
{
    QStringList lines;
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

}  // namespace

VideoScreen::NoticeLayout VideoScreen::noticeLayout(const QFont &base) const
{
    NoticeLayout out;
    // Over a picture (the device layer's placeholder has its own sign in the middle) the words
    // sit in the lower half. The band around them (8 pixels each side, 4 above and below)
    // stays inside the window.
    const QRect room = rect().adjusted(8, (hasPicture() ? height() / 2 : 0) + 4, -8, -4);
    if (m_notice.isEmpty() || room.width() <= 0 || room.height() <= 0)
        return out;
    QFont font = base;
    for (int px = qBound(10, height() / 14, 22);; --px) {
        font.setPixelSize(px);
        out.lines = wrapNotice(m_notice, font, room.width());
        if (out.lines.size() * QFontMetrics(font).lineSpacing() <= room.height() || px <= kNoticeLeastPx)
            break;
    }
    const QFontMetrics fm(font);
    const int fit = qMax(1, room.height() / fm.lineSpacing());
    if (out.lines.size() > fit) {
        const QString rest = out.lines.mid(fit - 1).join(QLatin1Char(' '));
        out.lines = out.lines.mid(0, fit - 1);
        out.lines << fm.elidedText(rest, Qt::ElideRight, room.width());
    }
    int width = 0;
    for (const QString &line : qAsConst(out.lines))
        width = qMax(width, fm.horizontalAdvance(line));
    out.font = font;
    out.lineHeight = fm.lineSpacing();
    out.box = QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter,
                                  QSize(qMin(width, room.width()), out.lines.size() * out.lineHeight), room);
    return out;
}

void VideoScreen::paintNotice(QPainter &p)
{
    // Readable over a picture as over the idle background: light text on a dark band, its
    // size following the window's, never beyond the window.
    const NoticeLayout layout = noticeLayout(p.font());
    if (layout.lines.isEmpty())
        return;
    p.setFont(layout.font);
    const QRect band = layout.box.adjusted(-8, -4, 8, 4).intersected(rect());
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 150));
    p.drawRoundedRect(band, 4, 4);
    p.setPen(QColor(230, 234, 238));
    for (int i = 0; i < layout.lines.size(); ++i) {
        const QRect line(band.left(), layout.box.top() + i * layout.lineHeight, band.width(), layout.lineHeight);
        p.drawText(line, Qt::AlignCenter, layout.lines.at(i));
    }
}

void VideoScreen::resizeEvent(QResizeEvent *event)
{
    m_view.setViewSize(event->size().width(), event->size().height());
    QWidget::resizeEvent(event);
}
