/*
 * Builds a page with a tour list on the left and the selected tour's widget on the right, and
 * keeps the two in step. A row change makes onCurrentRowChanged fetch the plan from the list and
 * hand it to the task widget and the title. Check marks travel both ways: the select-all box
 * drives the list, while the list's StateChangeReq adjusts m_checked, from which the box is set.
 * Only user clicks on the box reach onSelectAll, so setting its state from code does not loop
 * back.
 */
#include "preview/CruiseSetting.h"

#include "base/XmlLanguage.h"
#include "model/BvCruisePlan.h"
#include "preview/BvCruisePlanList.h"
#include "preview/BvCruisePlanWidget.h"
#include "widgets/dialogs/Dialog_Base.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

// Returns the stored function by reference, so assigning to the result installs a runner for the
// whole process. It starts empty, and runModal then shows the dialog itself.
std::function<int(Dialog_Base &)> &CruiseSetting::modalRunner()
{
    static std::function<int(Dialog_Base &)> runner;
    return runner;
}

int CruiseSetting::runModal(Dialog_Base &dlg)
{
    return modalRunner() ? modalRunner()(dlg) : dlg.exec();
}

CruiseSetting::CruiseSetting(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("CruiseSetting"));
    resize(1020, 722);

    m_pCuriseLeftFrame = new QFrame(this);
    m_pCuriseLeftFrame->setObjectName(QStringLiteral("m_pCuriseLeftFrame"));
    auto *left = new QVBoxLayout(m_pCuriseLeftFrame);
    left->setContentsMargins(0, 0, 0, 0);
    auto *allBar = new QFrame(m_pCuriseLeftFrame);
    allBar->setMinimumHeight(30);
    auto *allRow = new QHBoxLayout(allBar);
    m_pChkAll = new QCheckBox(LoadStringFromID(14), allBar);
    m_pChkAll->setObjectName(QStringLiteral("m_pChkAll"));
    allRow->addWidget(m_pChkAll);
    m_pCruiseSettingList = new BvCruisePlanList(m_pCuriseLeftFrame);
    m_pCruiseSettingList->setObjectName(QStringLiteral("m_pCruiseSettingList"));
    auto makeButton = [this](int text) {
        auto *b = new QToolButton(m_pCuriseLeftFrame);
        b->setText(LoadStringFromID(text));
        b->setMinimumSize(84, 24);
        b->setMaximumHeight(26);
        b->setIconSize(QSize(32, 32));
        return b;
    };
    m_pBtnAdd = makeButton(767);
    m_pBtnDel = makeButton(54);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    buttons->setContentsMargins(8, 0, 8, 20);
    buttons->addWidget(m_pBtnAdd);
    buttons->addWidget(m_pBtnDel);
    left->addWidget(allBar);
    left->addWidget(m_pCruiseSettingList, 1);
    left->addLayout(buttons);

    auto *right = new QVBoxLayout;
    m_pLabCruiseName = new QLabel(this);
    m_pLabCruiseName->setObjectName(QStringLiteral("m_pLabCruiseName"));
    m_pLabCruiseName->setMinimumHeight(34);
    m_scrollArea = new QScrollArea(this);
    m_scrollArea->setObjectName(QStringLiteral("scrollArea"));
    m_scrollArea->setWidgetResizable(true);
    // Created without a parent because setWidget below hands it to the scroll area, which then
    // owns it and the task widget inside.
    auto *contents = new QWidget;
    contents->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    auto *grid = new QGridLayout(contents);
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    m_pWidgetTask = new BvCruisePlanWidget(contents);
    m_pWidgetTask->setObjectName(QStringLiteral("m_pWidgetTask"));
    grid->addWidget(m_pWidgetTask, 0, 0);
    m_scrollArea->setWidget(contents);
    right->addWidget(m_pLabCruiseName);
    right->addWidget(m_scrollArea, 1);

    auto *main = new QHBoxLayout(this);
    main->setSpacing(12);
    main->setContentsMargins(0, 0, 0, 0);
    main->addWidget(m_pCuriseLeftFrame, 1);
    main->addLayout(right, 4);
    // The theme styles both buttons by this name.
    m_pBtnAdd->setObjectName(QStringLiteral("CruisePlanBtn"));
    m_pBtnDel->setObjectName(QStringLiteral("CruisePlanBtn"));

    connect(m_pCruiseSettingList, &BvCruisePlanList::StateChangeReq, this, &CruiseSetting::StateChangeRsp);
    connect(m_pChkAll, &QCheckBox::clicked, this, &CruiseSetting::onSelectAll);
    connect(m_pBtnDel, &QToolButton::clicked, this, &CruiseSetting::onDelete);
    connect(m_pBtnAdd, &QToolButton::clicked, m_pCruiseSettingList, &BvCruisePlanList::addCruisePlanItem);
    connect(m_pCruiseSettingList, &QListWidget::currentRowChanged, this, &CruiseSetting::onCurrentRowChanged);
    // Runs after the connections so that selecting row 0 fills the right side through
    // onCurrentRowChanged. An empty list sends no such signal, so the title and the add button are
    // set by hand.
    if (m_pCruiseSettingList->count() > 0) {
        m_pCruiseSettingList->setCurrentRow(0);
    } else {
        m_pLabCruiseName->clear();
        m_pWidgetTask->setAddBtnVisble(false);
    }
}

void CruiseSetting::onSelectAll(bool checked)
{
    // A click never leaves the box partially checked.
    if (checked)
        m_pChkAll->setCheckState(Qt::Checked);
    m_pCruiseSettingList->selAllPlan(checked);
}

// If the list answers false, the rows, the box and the count stay as they are.
void CruiseSetting::onDelete()
{
    if (!m_pCruiseSettingList->isCruisePreview())
        return;
    m_pCruiseSettingList->delSelItem();
    m_pChkAll->setCheckState(Qt::Unchecked);
    // Reset after the deletion, so state reports arriving while rows are removed cannot leave a
    // stale count.
    m_checked = 0;
}

// A null plan is passed on as well, so the tiles follow the loss of a selection and the title
// becomes empty.
void CruiseSetting::onCurrentRowChanged()
{
    BvCruisePlan *plan = m_pCruiseSettingList->getPlanForItem();
    m_pWidgetTask->OnSelPlanChanged(plan);
    m_pLabCruiseName->setText(plan ? plan->Name : QString());
}

void CruiseSetting::StateChangeRsp(int state)
{
    // Each report counts as one real change: Checked adds one, another state takes one away. The
    // list must therefore not report the same state twice for a row, or the count drifts.
    m_checked += state == Qt::Checked ? 1 : -1;
    if (m_checked + 1 == m_pCruiseSettingList->count())
        m_pChkAll->setCheckState(Qt::Checked);
    else if (m_checked != 0)
        m_pChkAll->setCheckState(Qt::PartiallyChecked);
    else
        m_pChkAll->setCheckState(Qt::Unchecked);
}
