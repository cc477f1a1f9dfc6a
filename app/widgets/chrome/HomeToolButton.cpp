/*
 * Draws a picture that changes under the mouse, with a caption laid over it, and turns presses and
 * hovering into signals that carry the tile's id. setStatusIcon sizes the tile to its picture and
 * builds the layout. eventFilter, which the tile installs on itself, keeps the hover flag and asks
 * for a repaint, and paintEvent picks the picture by that flag. The text has to be set before the
 * icon, because the layout is chosen by the caption's height.
 */
#include "widgets/chrome/HomeToolButton.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>
#include <QSpacerItem>
#include <QVBoxLayout>

HomeToolButton::HomeToolButton(QWidget *parent) : QWidget(parent)
{
    m_caption = new QLabel(this);
    m_caption->setWordWrap(true);
    m_caption->setAlignment(Qt::AlignHCenter);
    installEventFilter(this);
    // A press on the caption reaches the tile too.
    m_caption->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void HomeToolButton::setTextAndID(const QString &text, int id)
{
    m_id = id;
    m_caption->setText(text);
}

// To be called once: it creates the tile's layout, and a widget takes only one.
void HomeToolButton::setStatusIcon(const QString &normal, const QString &hover,
                                   const QString &pressed, const QString &disabled)
{
    m_normal = normal;
    m_hover = hover;
    m_pressed = pressed;
    m_disabledPath = disabled;
    QSize size;
    // The normal path alone decides the kind of picture: once m_svg exists, paintEvent loads the
    // hover picture through it too. A picture that cannot be loaded gives a size of 0 by 0.
    if (normal.contains(QLatin1String(".svg"))) {
        if (!m_svg)
            m_svg = new QSvgRenderer(this);
        m_svg->load(normal);
        size = m_svg->isValid() ? m_svg->defaultSize() : QSize(0, 0);
    } else {
        size = QPixmap(normal).size();
    }
    setFixedSize(size);

    auto *layout = new QVBoxLayout(this);
    // A tile 120 pixels high with a caption of 20 leaves 100 and gets the scaled gap; one of 70
    // leaves 50 and does not.
    if (height() - m_caption->sizeHint().height() > 60) {
        // The caption starts 60 pixels down at the picture's own size; the gap grows and shrinks
        // with the tile so the glyph band and caption stay centred when the home page rescales it.
        m_pictureHeight = height();
        m_captionGap = new QSpacerItem(0, 60, QSizePolicy::Minimum, QSizePolicy::Fixed);
        layout->addSpacerItem(m_captionGap);
        layout->addWidget(m_caption);
        layout->addStretch();
    } else {
        // Small tiles keep the caption at the bottom.
        layout->addStretch();
        layout->addWidget(m_caption);
        layout->addSpacing(5);
    }
}

int HomeToolButton::captionGap() const
{
    return m_captionGap ? m_captionGap->sizeHint().height() : 0;
}

void HomeToolButton::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_captionGap && m_pictureHeight > 0) {
        // A picture 120 high shown at 60 gets a gap of 60 * 60 / 120 = 30. changeSize does not
        // tell the layout, hence the invalidate.
        m_captionGap->changeSize(0, 60 * height() / m_pictureHeight, QSizePolicy::Minimum, QSizePolicy::Fixed);
        if (layout())
            layout()->invalidate();
    }
}

// Stops the signals and hover changes in eventFilter; QWidget's own enabled state stays as it is.
void HomeToolButton::setDisable(bool disabled)
{
    m_disabled = disabled;
}

bool HomeToolButton::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == this && !m_disabled) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            emit mouseClicked(m_id);
            break;
        case QEvent::Enter:
            m_hovered = 1;
            emit mouseEnter(m_id);
            update();
            break;
        case QEvent::Leave:
            m_hovered = 0;
            emit mouseLeave(m_id);
            update();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void HomeToolButton::paintEvent(QPaintEvent *)
{
    const QString &path = m_hovered ? m_hover : m_normal;
    QPainter p(this);
    if (m_svg) {
        // One renderer serves both pictures, so the wanted one is loaded at each paint.
        m_svg->load(path);
        if (m_svg->isValid())
            m_svg->render(&p, QRectF(0, 0, width(), height()));
        return;
    }
    const QPixmap picture(path);
    if (!picture.isNull())
        p.drawPixmap(QRect(0, 0, width(), height()), picture, picture.rect());
}
