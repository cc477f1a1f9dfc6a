/*
 * Builds a row of nine exclusive speed buttons in which a button's place gives its speed code,
 * place 0 being code 1. A click passes through onBtnClicked, which looks up the sender's place and
 * emits the code. The button group itself holds the current speed: there is no separate field, so
 * SetCurPlaySpeed checks a button and currentSpeed reads which one is checked.
 */
#include "videowindow/Widget_Playback_PlayControl.h"

#include "base/ResFun.h"
#include "widgets/buttons/SSToolButton.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

struct SpeedButton
{
    const char *name;
    const char *picture;
};

// The order is the code: entry i serves code i + 1 and the constructor checks entry 4 as normal
// speed, so entries must not be reordered.
const SpeedButton kSpeedButtons[9] = {
    {"m_pBtnSlower_16", "playback/slower_16"}, {"m_pBtnSlower_8", "playback/slower_8"},
    {"m_pBtnSlower_4", "playback/slower_4"},   {"m_pBtnSlower_2", "playback/slower_2"},
    {"m_pBtnNormal", "playback/faster_nor"},   {"m_pBtnFaster_2", "playback/faster_2"},
    {"m_pBtnFaster_4", "playback/faster_4"},   {"m_pBtnFaster_8", "playback/faster_8"},
    {"m_pBtnFaster_16", "playback/faster_16"},
};

}  // namespace

Widget_Playback_PlayControl::Widget_Playback_PlayControl(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("Widget_Playback_PlayControl"));
    setWindowTitle(QStringLiteral("Frame"));
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    resize(286, 38);
    auto *v = new QVBoxLayout(this);
    v->setSpacing(2);
    v->setContentsMargins(3, 3, 3, 3);
    auto *h = new QHBoxLayout;
    h->setSpacing(1);
    v->addLayout(h);
    m_group = new QButtonGroup(this);
    m_group->setExclusive(true);
    for (int i = 0; i < 9; ++i) {
        auto *b = new SSToolButton(this);
        b->setObjectName(QLatin1String(kSpeedButtons[i].name));
        b->setCheckable(true);
        b->setMinimumSize(30, 30);
        b->setIconSize(QSize(30, 30));
        b->setBorderImage(ResFun::GetPngResUrlByName(QLatin1String(kSpeedButtons[i].picture), true), 3, 48, 7, 0);
        m_group->addButton(b);
        h->addWidget(b);
        m_buttons[i] = b;
        // setChecked() does not emit clicked, so marking a speed from code never comes back as a
        // request.
        connect(b, &QAbstractButton::clicked, this, &Widget_Playback_PlayControl::onBtnClicked);
    }
    m_buttons[4]->setChecked(true);
}

SSToolButton *Widget_Playback_PlayControl::button(uchar code) const
{
    // Codes outside 1 to 9 give null, which SetCurPlaySpeed turns into the normal button.
    return code >= 1 && code <= 9 ? m_buttons[code - 1] : nullptr;
}

void Widget_Playback_PlayControl::onBtnClicked()
{
    // sender() is null on a direct call, which is then ignored.
    auto *b = qobject_cast<SSToolButton *>(sender());
    if (!b)
        return;
    uchar code = 5;
    for (int i = 0; i < 9; ++i) {
        if (m_buttons[i] == b)
            code = uchar(i + 1);
    }
    emit updatePlaySpeed(code);
}

void Widget_Playback_PlayControl::SetCurPlaySpeed(uchar code)
{
    SSToolButton *b = button(code);
    (b ? b : m_buttons[4])->setChecked(true);
}

uchar Widget_Playback_PlayControl::currentSpeed() const
{
    for (int i = 0; i < 9; ++i) {
        if (m_buttons[i]->isChecked())
            return uchar(i + 1);
    }
    return 5;
}

void Widget_Playback_PlayControl::closeEvent(QCloseEvent *event)
{
    event->ignore();
    hide();
}
