/*
 * Draws an on/off switch from a style-sheet coloured frame and a child label as its knob. A left
 * press flips m_status at once and starts the knob's slide; the track colour and statusChange()
 * follow in changeStatus() when the slide ends. setBtnStatus() goes to changeStatus() directly,
 * without a slide. setEnable() recolours both parts from the same m_status and emits nothing.
 */
#include "widgets/switches/BvAlarmConfigBtn.h"

#include "widgets/KitEnvironment.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPropertyAnimation>

namespace {

const char kSwitchOffColour[] = "background-color: rgba(184,184,184,255)";
// A radius of half the 16-pixel knob makes it a circle, as 10 rounds the ends of the 20-pixel
// track; a new size needs a new radius.
const char kKnobEnabled[] = "border-radius: 8px;border: 0px;background-color: rgba(255,255,255,255);";
const char kKnobDisabled[] = "border-radius: 8px;border: 0px;background-color: rgba(217,217,217,255);";

struct EditionColour
{
    int edition;
    const char *rule;
};

// The rule of the first edition in the list that this build is, else the general one.
QString editionColour(std::initializer_list<EditionColour> rows, const char *otherwise)
{
    // Rows are tried in list order: if isEdition() held for two of them, the earlier one would
    // win.
    for (const EditionColour &r : rows) {
        if (KitEnvironment::isEdition(r.edition))
            return QString::fromLatin1(r.rule);
    }
    return QString::fromLatin1(otherwise);
}

}  // namespace

BvAlarmConfigBtn::BvAlarmConfigBtn(QWidget *parent)
    : QFrame(parent), m_trackBase(QStringLiteral("border-radius: 10px;border: 0px;"))
{
    setFixedSize(47, 20);
    m_animation = new QPropertyAnimation(this);
    m_knob = new QLabel(this);
    m_knob->setFixedSize(16, 16);
    m_knob->move(2, 2);
    // The knob needs a sheet of its own: the track's declarations have no selector, so they would
    // reach the child label too.
    m_knob->setStyleSheet(QString::fromLatin1(kKnobEnabled));
    m_animation->setTargetObject(m_knob);
    m_animation->setPropertyName("geometry");
    setStyleSheet(m_trackBase + QString::fromLatin1(kSwitchOffColour));
    // finished() comes when a slide reaches its end, not when stop() cuts it short.
    connect(m_animation, &QPropertyAnimation::finished, this, &BvAlarmConfigBtn::changeStatus);
}

QString BvAlarmConfigBtn::onColourForStatus()
{
    return editionColour({{79, "background-color: rgba(190, 42, 66,255)"},
                          {81, "background-color: rgba(27, 32, 38,255)"},
                          {88, "background-color: rgba(250, 70, 22, 255)"},
                          {67, "background-color: rgba(0, 180, 80, 255)"},
                          {1, "background-color: rgba(22 ,39 ,47 ,255)"}},
                         "background-color: rgba(51,97,211,255)");
}

// Two rows differ from onColourForStatus(): 67 has blue 50 instead of 80, and 1 has alpha 230
// instead of 255.
QString BvAlarmConfigBtn::enabledOnColour()
{
    return editionColour({{79, "background-color: rgba(190, 42, 66,255)"},
                          {81, "background-color: rgba(27, 32, 38,255)"},
                          {88, "background-color: rgba(250, 70, 22,255)"},
                          {67, "background-color: rgba(0, 180, 50,255)"},
                          {1, "background-color: rgba(22,39,47,230)"}},
                         "background-color: rgba(51,97,211,255)");
}

QString BvAlarmConfigBtn::disabledOnColour()
{
    return editionColour({{81, "background-color: rgba(27, 32, 38,255)"},
                          {79, "background-color: rgba(190, 42, 66,255)"},
                          {88, "background-color: rgba(250, 70, 22,255)"},
                          {67, "background-color: rgba(0, 180, 50,255)"},
                          {1, "background-color: rgba(22,39,47,255)"}},
                         "background-color: rgba(34,68,157,255)");
}

QString BvAlarmConfigBtn::disabledOffColour()
{
    if (KitEnvironment::isEdition(81) || KitEnvironment::isEdition(79) || KitEnvironment::isEdition(88))
        return QStringLiteral("background-color: rgba(136,136,136,255)");
    if (KitEnvironment::isEdition(67))
        return QStringLiteral("background-color: rgba(184,184,184,255)");
    return QStringLiteral("background-color: rgba(136,136,136,255)");
}

// Emits statusChange() even when the status stays the same, so a slot that calls back here must
// end the round itself.
void BvAlarmConfigBtn::setBtnStatus(bool status)
{
    m_status = status;
    changeStatus();
}

void BvAlarmConfigBtn::changeStatus()
{
    setStyleSheet(m_trackBase + (m_status ? onColourForStatus() : QString::fromLatin1(kSwitchOffColour)));
    // After a slide the knob is already here; after setBtnStatus() it jumps. On puts it at x = 29,
    // which leaves 47 - 29 - 16 = 2 pixels at the right, the same gap as at the left when off.
    m_knob->setGeometry(knobRect(m_status));
    emit statusChange(m_status);
}

void BvAlarmConfigBtn::setEnable(bool enable)
{
    if (enable) {
        m_knob->setStyleSheet(QString::fromLatin1(kKnobEnabled));
        setStyleSheet(m_trackBase + (m_status ? enabledOnColour() : QString::fromLatin1(kSwitchOffColour)));
    } else {
        m_knob->setStyleSheet(QString::fromLatin1(kKnobDisabled));
        setStyleSheet(m_trackBase + (m_status ? disabledOnColour() : disabledOffColour()));
    }
    // A disabled widget gets no mouse presses, so the user cannot flip it, while setBtnStatus()
    // still can.
    setDisabled(!enable);
}

void BvAlarmConfigBtn::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // A second press within the 100 ms flips m_status back, and only the second slide reports,
    // with the value held before both presses.
    if (m_animation->state() == QAbstractAnimation::Running)
        m_animation->stop();
    m_status = !m_status;
    // Starting from the knob's present place lets a press in mid-slide turn it round without a
    // jump.
    m_animation->setStartValue(m_knob->geometry());
    m_animation->setEndValue(knobRect(m_status));
    m_animation->setDuration(100);
    m_animation->start();
}
