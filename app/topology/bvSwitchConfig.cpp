#include "topology/bvSwitchConfig.h"

#include "settings/BvAppSettings.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

namespace {

QLabel *label(const QString &name, QSize minimum, QWidget *parent)
{
    auto *l = new QLabel(parent);
    l->setObjectName(name);
    l->setMinimumSize(minimum);
    return l;
}

QSlider *slider(const QString &name, int low, int high, QWidget *parent)
{
    auto *s = new QSlider(Qt::Horizontal, parent);
    s->setObjectName(name);
    s->setRange(low, high);
    return s;
}

}  // namespace

bvSwitchConfig::bvSwitchConfig(QWidget *parent) : Widget_DialogBase(parent)
{
    setObjectName(QStringLiteral("bvSwitchConfig"));
    resize(498, 134);
    m_pLabSetLevel = label(QStringLiteral("m_pLabSetLevel"), QSize(100, 23), this);
    m_pSliderLevel = slider(QStringLiteral("m_pSliderLevel"), 1, 10, this);
    m_pSliderLevel->setMinimumWidth(200);
    m_pLabLevelNum = label(QStringLiteral("m_pLabLevelNum"), QSize(80, 23), this);
    m_pLabOneLevel = label(QStringLiteral("m_pLabOneLevel"), QSize(0, 23), this);
    m_pSliderOne = slider(QStringLiteral("m_pSliderOne"), 1, 100, this);
    m_pLabOneLevelNum = label(QStringLiteral("m_pLabOneLevelNum"), QSize(0, 23), this);
    m_pLabTwoLevel = label(QStringLiteral("m_pLabTwoLevel"), QSize(0, 23), this);
    m_pSliderTwo = slider(QStringLiteral("m_pSliderTwo"), 1, 100, this);
    m_pLabTwoLevelNum = label(QStringLiteral("m_pLabTwoLevelNum"), QSize(0, 23), this);
    m_pBtnOK = new QPushButton(this);
    m_pBtnOK->setMinimumSize(80, 23);

    auto *rows = new QGridLayout;
    const QList<QWidget *> cells{m_pLabSetLevel, m_pSliderLevel, m_pLabLevelNum, m_pLabOneLevel, m_pSliderOne,
                                 m_pLabOneLevelNum, m_pLabTwoLevel, m_pSliderTwo, m_pLabTwoLevelNum};
    for (int i = 0; i < cells.size(); ++i)
        rows->addWidget(cells[i], i / 3, i % 3);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_pBtnOK);
    auto *box = new QVBoxLayout;
    box->addLayout(rows);
    box->addLayout(buttons);
    (new QGridLayout(this))->addLayout(box, 0, 0);
    Init();
    CreateConnect();
}

void bvSwitchConfig::Init()
{
    setWindowFlags(Qt::Popup);
    m_pLabSetLevel->setText(QStringLiteral("Set the display level"));
    m_pLabOneLevel->setText(QStringLiteral("Upstream bandwidth level one alarm"));
    m_pLabTwoLevel->setText(QStringLiteral("Upstream bandwidth level two alarm"));
    m_pSliderLevel->setPageStep(1);
    m_pSliderLevel->setValue(m_nLevel);
    m_pBtnOK->setText(QStringLiteral("OK"));
    for (QWidget *w : {static_cast<QWidget *>(m_pLabOneLevel), static_cast<QWidget *>(m_pLabTwoLevel),
                       static_cast<QWidget *>(m_pLabOneLevelNum), static_cast<QWidget *>(m_pLabTwoLevelNum),
                       static_cast<QWidget *>(m_pSliderOne), static_cast<QWidget *>(m_pSliderTwo)})
        w->hide();
    m_pLabLevelNum->setText(QString::number(m_nLevel));
    if (const BvAppSettings *s = BvAppSettings::instance()) {
        const int stored = s->switchLevel.value();
        if (stored >= 1 && stored <= 10) {
            m_nLevel = stored;
            m_pSliderLevel->setValue(stored);
            m_pLabLevelNum->setText(QString::number(stored));
        }
    }
    m_pBtnOK->setObjectName(QStringLiteral("tablebtn"));
}

void bvSwitchConfig::CreateConnect()
{
    connect(m_pSliderLevel, &QSlider::valueChanged, this, &bvSwitchConfig::LevelNumChange);
    connect(m_pSliderOne, &QSlider::valueChanged, this, &bvSwitchConfig::OneAlarmChange);
    connect(m_pSliderTwo, &QSlider::valueChanged, this, &bvSwitchConfig::TwoAlarmChange);
    connect(m_pBtnOK, &QPushButton::clicked, this, &bvSwitchConfig::OnOKClicked);
}

void bvSwitchConfig::InitStatus()
{
    m_pSliderLevel->setValue(m_nLevel);
    m_pLabLevelNum->setText(QString::number(m_nLevel));
}

void bvSwitchConfig::LevelNumChange(int index) { m_pLabLevelNum->setText(QString::number(index)); }

void bvSwitchConfig::OneAlarmChange(int value) { m_pLabOneLevelNum->setText(QStringLiteral("%1%").arg(value)); }

void bvSwitchConfig::TwoAlarmChange(int value) { m_pLabTwoLevelNum->setText(QStringLiteral("%1%").arg(value)); }

void bvSwitchConfig::OnOKClicked()
{
    m_nLevel = m_pSliderLevel->value();
    if (BvAppSettings *s = BvAppSettings::instance())
        s->switchLevel.setValue(m_nLevel);
    hide();
    emit setConfirmlevel();
}

void bvSwitchConfig::closeEvent(QCloseEvent *event)
{
    // Closing only hides: the popup lives as long as the view.
    event->ignore();
    hide();
}
