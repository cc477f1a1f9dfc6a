#include "preview/BvCruisePlanListItem.h"

#include "base/ResFun.h"
#include "widgets/buttons/SSToolButton.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>

BvCruisePlanListItem::BvCruisePlanListItem(const QString &name, QListWidgetItem *item, QWidget *parent, bool bDefault)
    : QWidget(parent), m_item(item), m_bDefault(bDefault)
{
    setObjectName(QStringLiteral("BvCruisePlanListItem"));
    resize(190, 30);
    auto *row = new QHBoxLayout(this);
    row->setObjectName(QStringLiteral("horizontalLayout"));
    row->setSpacing(8);
    row->setContentsMargins(12, 0, 8, 0);
    m_pChkSel = new QCheckBox(this);
    m_pChkSel->setObjectName(QStringLiteral("m_pChkSel"));
    m_pChkSel->setFixedSize(m_pChkSel->sizeHint());
    // Keeps the default tour's name aligned with the rows that have a check box. An empty label
    // would take no width, and the theme's box with its spacing is wider than 13 pixels: the
    // place is as wide as the box, at most 13 pixels high.
    m_pLabSpace = new QLabel(this);
    m_pLabSpace->setObjectName(QStringLiteral("label"));
    m_pLabSpace->setFixedWidth(m_pChkSel->width());
    m_pLabSpace->setMaximumHeight(13);
    m_pLabName = new QLabel(name, this);
    m_pLabName->setObjectName(QStringLiteral("m_pLabName"));
    m_pBtnModify = new SSToolButton(this);
    m_pBtnModify->setObjectName(QStringLiteral("m_pBtnModify"));
    m_pBtnModify->setIconSize(QSize(20, 20));
    m_pBtnModify->setBorderImage(ResFun::GetPngResUrlByName(QStringLiteral("Equipmentmanagement/Edit"), true, QStringLiteral("svg")), 3, 20, 6, 0);
    m_pBtnModify->hide();
    row->addWidget(m_pChkSel);
    row->addWidget(m_pLabSpace);
    row->addWidget(m_pLabName, 1);
    row->addWidget(m_pBtnModify);
    if (bDefault)
        m_pChkSel->hide();
    else
        m_pLabSpace->hide();
    connect(m_pBtnModify, &QToolButton::clicked, this, [this]() { emit modifyItemReq(nullptr); });
    connect(m_pChkSel, &QCheckBox::stateChanged, this, &BvCruisePlanListItem::stateChangeReq);
}

void BvCruisePlanListItem::ShowOrHideOpBtn(bool show)
{
    m_pBtnModify->setVisible(show);
}

void BvCruisePlanListItem::setCheckBoxState(bool checked)
{
    if (!m_bDefault)
        m_pChkSel->setChecked(checked);
}

bool BvCruisePlanListItem::getCheckBoxState() const
{
    return !m_bDefault && m_pChkSel->isChecked();
}

void BvCruisePlanListItem::setPlanName(const QString &name)
{
    m_pLabName->setText(name);
}
