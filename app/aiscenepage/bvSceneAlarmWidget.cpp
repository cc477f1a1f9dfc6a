/*
 * Shows a three-row form for buzzer time, alarm outputs and latch time, and holds the user's
 * choices until the owner reads them. The constructor lays out the controls, then sets the texts
 * and creates the popup, then connects; the last step needs the popup to exist. The combo boxes
 * carry their own values as item data, while the chosen outputs live in m_chosen, which the popup
 * changes tick by tick through outputChanged.
 */
#include "aiscenepage/bvSceneAlarmWidget.h"

#include "aiscene/bvScenePopupWidget.h"
#include "base/XmlLanguage.h"
#include "widgets/inputs/BvXPComboBox.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>

namespace {
const char *const kSeconds[] = {"10", "20", "40", "60"};

// Each entry carries its number as item data, so reading it back does not depend on how long
// the unit text of the user's language is.
void fill(BvXPComboBox *box, const QString &value, bool withOff)
{
    // Starting from an empty box keeps repeated calls from adding the entries twice.
    box->clear();
    if (withOff)
        box->addItem(LoadStringFromID(70), QStringLiteral("0"));
    for (const char *s : kSeconds)
        box->addItem(QLatin1String(s) + LoadStringFromID(1587), QLatin1String(s));
    // A value outside the list selects the first entry. With the off entry present, "20" is found
    // at index 2, while "30" gives -1 and falls back to 0, which is off; without it the fallback
    // is "10".
    const int at = box->findData(value);
    box->setCurrentIndex(at >= 0 ? at : 0);
}
}  // namespace

bvSceneAlarmWidget::bvSceneAlarmWidget(QWidget *parent) : Widget_DialogBase(parent)
{
    buildForm();
    init();
    createConnect();
}

// The popup is created without a parent, so no parent widget deletes it.
bvSceneAlarmWidget::~bvSceneAlarmWidget() { delete m_pPopupWidget; }

void bvSceneAlarmWidget::buildForm()
{
    setObjectName(QStringLiteral("bvSceneAlarmWidget"));
    resize(257, 174);
    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setHorizontalSpacing(10);
    m_LabBuzzer = new QLabel(this);
    m_LabAlarmOut = new QLabel(this);
    m_LabLatchTime = new QLabel(this);
    m_CombBuzzer = new BvXPComboBox(this);
    m_CombBuzzer->setMinimumSize(120, 35);
    m_BtnAlarmOut = new QPushButton(this);
    m_BtnAlarmOut->setMinimumSize(35, 35);
    m_BtnAlarmOut->setMaximumSize(65, 35);
    m_CombLatchTime = new BvXPComboBox(this);
    m_CombLatchTime->setMinimumSize(120, 35);
    QLabel *labels[] = {m_LabBuzzer, m_LabAlarmOut, m_LabLatchTime};
    QWidget *controls[] = {m_CombBuzzer, m_BtnAlarmOut, m_CombLatchTime};
    const char *names[] = {"horizontalLayout", "horizontalLayout_2", "horizontalLayout_3"};
    for (int r = 0; r < 3; ++r) {
        grid->addItem(new QSpacerItem(37, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), r, 0);
        grid->addWidget(labels[r], r, 1);
        auto *h = new QHBoxLayout;
        h->setObjectName(QLatin1String(names[r]));
        h->addWidget(controls[r]);
        h->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        grid->addLayout(h, r, 2);
    }
}

void bvSceneAlarmWidget::init()
{
    m_LabBuzzer->setText(LoadStringFromID(1051));
    m_LabAlarmOut->setText(LoadStringFromID(1689));
    m_LabLatchTime->setText(LoadStringFromID(1575));
    m_pPopupWidget = new bvScenePopupWidget(nullptr);
}

void bvSceneAlarmWidget::createConnect()
{
    connect(m_BtnAlarmOut, &QPushButton::clicked, this, &bvSceneAlarmWidget::openPopup);
    connect(m_pPopupWidget, &bvScenePopupWidget::sendCboxReq, this, &bvSceneAlarmWidget::outputChanged);
}

void bvSceneAlarmWidget::setBuzzer(const QString &value)
{
    // An empty value leaves the box as it was; a box never filled has no entries and reads back as
    // an empty string.
    if (!value.isEmpty())
        fill(m_CombBuzzer, value, true);
}

void bvSceneAlarmWidget::setLatchTime(const QString &value)
{
    if (!value.isEmpty())
        fill(m_CombLatchTime, value, false);
}

void bvSceneAlarmWidget::setAlarmOut(const QString &title, const QStringList &offered, const QStringList &chosen)
{
    m_title = title;
    m_offered = offered;
    m_chosen = chosen;
}

QString bvSceneAlarmWidget::getBuzzer() const { return m_CombBuzzer->currentData().toString(); }

QString bvSceneAlarmWidget::getLatchTime() const { return m_CombLatchTime->currentData().toString(); }

void bvSceneAlarmWidget::openPopup()
{
    m_pPopupWidget->SelectAllHide();
    m_pPopupWidget->setItems(m_title, m_offered, m_chosen);
    // The popup is a window of its own, so it is placed in screen coordinates, its top left corner
    // at the button's bottom left.
    m_pPopupWidget->move(m_BtnAlarmOut->mapToGlobal(QPoint(0, 0)) + QPoint(0, m_BtnAlarmOut->height()));
    m_pPopupWidget->show();
}

// A partly checked state changes nothing, and the contains test keeps an output from being listed
// twice.
void bvSceneAlarmWidget::outputChanged(const QString &, const QString &text, int state)
{
    if (state == Qt::Unchecked)
        m_chosen.removeAll(text);
    else if (state == Qt::Checked && !m_chosen.contains(text))
        m_chosen << text;
}
