/*
 * Lays out a cross of four arrows around a full screen button, with a zoom slider between two
 * buttons below it. Clicks and slider moves are passed on to members of the panel, and no map is
 * touched here. In the other direction setSliderValue() brings the slider in line with a zoom
 * rate.
 */
#include "emap/Widget_emap_movePanel.h"

#include "base/ResFun.h"
#include "widgets/buttons/SSToolButton.h"

#include <QGridLayout>
#include <QSlider>
#include <QVBoxLayout>

namespace {
SSToolButton *panelButton(QWidget *parent, const char *picture)
{
    auto *b = new SSToolButton(parent);
    b->setFixedSize(25, 25);
    b->setIconSize(QSize(24, 24));
    // While the button is held down, Qt repeats clicked every 150 ms, a little over six times a
    // second, so one long press gives many steps. The wait before the first repeat is a separate
    // setting, left at Qt's default.
    b->setAutoRepeat(true);
    b->setAutoRepeatInterval(150);
    b->setBorderImage(ResFun::GetPngResUrlByName(QLatin1String(picture), true), 3, 24, 6, 0);
    b->setObjectName(QStringLiteral("emapmovepanelbutton"));
    return b;
}
}  // namespace

Widget_emap_movePanel::Widget_emap_movePanel(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Widget_emap_movePanel"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFixedSize(90, 250);
    auto *box = new QWidget(this);
    box->setObjectName(QStringLiteral("layoutWidget"));
    box->setGeometry(2, 2, 91, 247);
    auto *grid = new QGridLayout(box);
    grid->setSpacing(1);
    grid->setContentsMargins(0, 0, 0, 0);
    m_up = panelButton(box, "emap/emap-move-up");
    m_left = panelButton(box, "emap/emap-move-left");
    m_full = panelButton(box, "emap/emap-full-screen");
    m_right = panelButton(box, "emap/emap-move-right");
    m_down = panelButton(box, "emap/emap-move-down");
    m_larger = panelButton(box, "emap/emap-scacle-add");
    m_smaller = panelButton(box, "emap/emap-scacle-reduce");
    m_slider = new QSlider(Qt::Vertical, box);
    m_slider->setObjectName(QStringLiteral("movePanelSlider"));
    m_slider->setFixedSize(25, 100);
    // The slider counts in hundredths of the zoom rate: 33 is a rate of 0.33 and 330 is 3.3.
    // setSliderValue() uses the same factor of 100, so the two must change together.
    m_slider->setRange(33, 330);
    m_slider->setTracking(true);
    m_slider->setTickPosition(QSlider::TicksBothSides);
    m_slider->setTickInterval(10);
    // Keeps keyboard focus where it was when the slider is used.
    m_slider->setFocusPolicy(Qt::NoFocus);
    grid->addWidget(m_up, 0, 1);
    grid->addWidget(m_left, 1, 0);
    grid->addWidget(m_full, 1, 1);
    grid->addWidget(m_right, 1, 2);
    grid->addWidget(m_down, 2, 1);
    auto *column = new QVBoxLayout;
    column->setSpacing(0);
    // A vertical slider has its maximum at the top, so the button for larger goes above it and the
    // one for smaller below.
    column->addWidget(m_larger, 0, Qt::AlignHCenter);
    column->addWidget(m_slider, 0, Qt::AlignHCenter);
    column->addWidget(m_smaller, 0, Qt::AlignHCenter);
    grid->addLayout(column, 3, 1);

    connect(m_full, &QToolButton::clicked, this, &Widget_emap_movePanel::fullScreen);
    // Connected after setRange(), which lifts the slider from its initial 0 to 33 and emits
    // valueChanged. An earlier connection would pass that on as a zoom request.
    connect(m_slider, &QSlider::valueChanged, this, &Widget_emap_movePanel::valueChangedReq);
    connect(m_down, &QToolButton::clicked, this, &Widget_emap_movePanel::forwordToDown);
    connect(m_right, &QToolButton::clicked, this, &Widget_emap_movePanel::forwordToRight);
    connect(m_up, &QToolButton::clicked, this, &Widget_emap_movePanel::forwordToUp);
    connect(m_left, &QToolButton::clicked, this, &Widget_emap_movePanel::forwordToLeft);
    connect(m_larger, &QToolButton::clicked, this, &Widget_emap_movePanel::larger);
    connect(m_smaller, &QToolButton::clicked, this, &Widget_emap_movePanel::smaller);
}

// Cuts the result to a whole number: 1.5 gives 150, 0.999 gives 99. QSlider then holds it within
// its range, so 5.0 ends at 330. A changed value emits valueChanged just as a drag does and so
// reaches valueChangedReq; an unchanged one emits nothing, which ends a round trip between the
// slider and whoever sets the rate.
void Widget_emap_movePanel::setSliderValue(double rate)
{
    m_slider->setValue(int(rate * 100));
}
