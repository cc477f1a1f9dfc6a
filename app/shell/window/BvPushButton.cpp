#include "shell/window/BvPushButton.h"

#include "widgets/buttons/SpriteSheet.h"

#include <QEventTransition>
#include <QPainter>
#include <QPixmap>
#include <QState>
#include <QStateMachine>

namespace {
// Transparent white. Written as rgba: Qt 5.15 refuses an alpha inside rgb() (it warns and drops
// the rule), which Qt 5.12 took as the same colour.
const char *const kBvPushButtonStyle = "background-color: rgba(255, 255, 255, 0);";
}

BvPushButton::BvPushButton(QWidget *parent) : QPushButton(parent)
{
    markAsStrip();
    setFlat(true);
    setStyleSheet(QLatin1String(kBvPushButtonStyle));
    CreateStateMachine();
}

BvPushButton::BvPushButton(const QString &picture, const QSize &size, QWidget *parent)
    : QPushButton(parent), m_picture(picture), m_slice(size)
{
    markAsStrip();
    setFixedSize(size);
    setFlat(true);
    setStyleSheet(QLatin1String(kBvPushButtonStyle));
    CreateStateMachine();
    setCursor(Qt::PointingHandCursor);
}

// The theme gives every push button a border, drawn over the slice; a button drawn from a strip
// carries the property by which the theme leaves the border out.
void BvPushButton::markAsStrip() { setProperty(SpriteSheet::kSpriteProperty, true); }

void BvPushButton::setResName(const QString &picture, const QSize &size, const QString &toolTip)
{
    setFixedSize(size);
    m_slice = size;
    m_picture = picture;
    if (!toolTip.isEmpty())
        setToolTip(toolTip);
    update();
}

void BvPushButton::setResName(const QString &picture, int slices)
{
    const QPixmap strip(picture);
    // A count below one would divide by zero: the whole picture is then one slice.
    const int n = slices > 0 ? slices : 1;
    m_slice = QSize(strip.width() / n, strip.height());
    setFixedSize(m_slice);
    m_picture = picture;
    update();
}

void BvPushButton::onAnimationChanged(const QVariant &) { update(); }

void BvPushButton::CreateStateMachine()
{
    auto *machine = new QStateMachine(this);
    auto *normal = new QState(machine);
    auto *hover = new QState(machine);
    auto *pressed = new QState(machine);
    const auto assign = [this](QState *s, qreal a, qreal b, qreal c) {
        s->assignProperty(this, "o1", a);
        s->assignProperty(this, "o2", b);
        s->assignProperty(this, "o3", c);
    };
    assign(normal, 1, 0, 0);
    assign(hover, 0, 1, 0);
    assign(pressed, 0, 0, 1);
    const auto link = [this](QState *from, QState *to, QEvent::Type type) {
        auto *t = new QEventTransition(this, type);
        t->setTargetState(to);
        from->addTransition(t);
    };
    link(normal, hover, QEvent::Enter);
    link(hover, normal, QEvent::Leave);
    link(hover, pressed, QEvent::MouseButtonPress);
    link(pressed, hover, QEvent::MouseButtonRelease);
    machine->setInitialState(normal);
    machine->start();
}

void BvPushButton::paintEvent(QPaintEvent *event)
{
    if (!m_picture.isEmpty() && m_slice.isValid()) {
        const QPixmap strip(m_picture);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal opacity[3] = {m_o1, m_o2, m_o3};
        for (int i = 0; i < 3; ++i) {
            painter.setOpacity(opacity[i]);
            painter.drawPixmap(rect(), strip,
                               QRect(i * m_slice.width(), 0, m_slice.width(), m_slice.height()));
        }
    }
    QPushButton::paintEvent(event);
}
