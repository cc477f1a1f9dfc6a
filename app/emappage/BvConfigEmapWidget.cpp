#include "emappage/BvConfigEmapWidget.h"

#include "base/ResFun.h"
#include "base/XmlLanguage.h"
#include "emap/BvEMapsModel.h"
#include "emap/BvEditEmapWidget.h"
#include "emap/BvEmap.h"
#include "widgets/buttons/SSToolButton.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
SSToolButton *barButton(QWidget *parent, const char *name, const char *picture)
{
    auto *b = new SSToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setFixedSize(48, 48);
    b->setIconSize(QSize(48, 48));
    b->setBorderImage(ResFun::GetPngResUrlByName(QLatin1String(picture), true), 3, 48, 6, 0);
    return b;
}
}  // namespace

BvConfigEmapWidget::BvConfigEmapWidget(QWidget *parent) : QWidget(parent)
{
    resize(966, 705);
    auto *column = new QVBoxLayout(this);
    column->setSpacing(0);
    column->setContentsMargins(0, 0, 0, 0);
    m_pPaintMapWidget = new BvEditEmapWidget(this);
    m_pPaintMapWidget->setObjectName(QStringLiteral("m_pPaintMapWidget"));
    column->addWidget(m_pPaintMapWidget, 1);
    m_pCtrFrame = new QFrame(this);
    m_pCtrFrame->setObjectName(QStringLiteral("m_pCtrFrame"));
    m_pCtrFrame->setFrameShape(QFrame::StyledPanel);
    m_pCtrFrame->setFrameShadow(QFrame::Raised);
    auto *bar = new QHBoxLayout(m_pCtrFrame);
    bar->setContentsMargins(30, 20, 30, 20);
    m_pBtnBack = barButton(m_pCtrFrame, "m_pBtnBack", "emap/back");
    bar->addWidget(m_pBtnBack);
    bar->addStretch();
    auto *group = new QHBoxLayout;
    group->setSpacing(20);
    m_pBtnAddMap = barButton(m_pCtrFrame, "m_pBtnAddMap", "emap/emap-hot-region-add");
    m_pBtnEditMap = barButton(m_pCtrFrame, "m_pBtnEditMap", "emap/emap-hot-region-modify");
    m_pBtnDelMap = barButton(m_pCtrFrame, "m_pBtnDelMap", "emap/emap-hot-region-del");
    m_pBtnEditCh = barButton(m_pCtrFrame, "m_pBtnEditCh", "emap/emap-hotspot-modify");
    m_pBtnDelCh = barButton(m_pCtrFrame, "m_pBtnDelCh", "emap/emap-hotspot-del");
    m_pBtnClearAlarm = barButton(m_pCtrFrame, "m_pBtnClearAlarm", "emap/clear-alarm");
    for (QWidget *b : {m_pBtnAddMap, m_pBtnEditMap, m_pBtnDelMap, m_pBtnEditCh, m_pBtnDelCh, m_pBtnClearAlarm})
        group->addWidget(b);
    bar->addLayout(group);
    bar->addStretch();
    m_pBtnPreview = new QPushButton(LoadStringFromID(1202), m_pCtrFrame);
    m_pBtnPreview->setObjectName(QStringLiteral("m_pBtnPreview"));
    m_pBtnPreview->setMinimumSize(110, 40);
    m_pBtnPreview->setMaximumHeight(48);
    m_pBtnPreview->setCheckable(true);
    bar->addWidget(m_pBtnPreview);
    column->addWidget(m_pCtrFrame);

    BvEditEmapWidget *editor = m_pPaintMapWidget;
    connect(m_pBtnBack, &QToolButton::clicked, this, [this]() {
        emit onBackReq(m_prevWidget);
        emit saveData();
    });
    connect(m_pBtnClearAlarm, &QToolButton::clicked, editor, &BvEditEmapWidget::clearAllAlarm);
    connect(editor, &BvEditEmapWidget::onDbClickRegion, this, [this](BvEmap *map) { emit openRegionReq(map, this); });
    connect(this, &BvConfigEmapWidget::saveData, editor, &BvEditEmapWidget::saveStateToDB);
    connect(m_pBtnPreview, &QPushButton::clicked, this, &BvConfigEmapWidget::OnPreviewBtnClick);
    connect(editor, &BvEditEmapWidget::showEditEmapObjectButton, this, &BvConfigEmapWidget::showEditEmapObjectButtonResp);
    connect(editor, &BvEditEmapWidget::pressEmaoObjectReq, this, &BvConfigEmapWidget::pressEmapObjSig);
    connect(m_pBtnEditCh, &QToolButton::clicked, editor, &BvEditEmapWidget::modifyEmapObject);
    connect(m_pBtnEditMap, &QToolButton::clicked, editor, &BvEditEmapWidget::modifyEmapObject);
    connect(m_pBtnDelCh, &QToolButton::clicked, editor, QOverload<>::of(&BvEditEmapWidget::deleteEmapObject));
    connect(m_pBtnDelMap, &QToolButton::clicked, editor, QOverload<>::of(&BvEditEmapWidget::deleteEmapObject));
    connect(m_pBtnAddMap, &QToolButton::clicked, editor, &BvEditEmapWidget::addHotRegion);
}

void BvConfigEmapWidget::initEditEmapWidget(BvEmap *pEmap, int width, int height)
{
    m_map = pEmap;
    if (pEmap)
        m_mapId = pEmap->ID;
    m_pPaintMapWidget->init(pEmap, width, height - m_pCtrFrame->height());
    for (QWidget *b : {static_cast<QWidget *>(m_pBtnClearAlarm), static_cast<QWidget *>(m_pBtnDelCh),
                       static_cast<QWidget *>(m_pBtnEditCh), static_cast<QWidget *>(m_pBtnDelMap),
                       static_cast<QWidget *>(m_pBtnEditMap)})
        b->hide();
}

void BvConfigEmapWidget::SetEmapID()
{
    if (BvEMapsModel *model = BvEMapsModel::instance())
        model->curEmapID = m_mapId;
}

void BvConfigEmapWidget::onTreeChannelClicked(quint64 chId)
{
    m_pPaintMapWidget->onTreeChannelResp(chId);
}

void BvConfigEmapWidget::OnPreviewBtnClick(bool bPreview)
{
    m_pPaintMapWidget->m_bEditMode = !bPreview;
    m_pBtnPreview->setText(LoadStringFromID(bPreview ? 1201 : 1202));
    m_pBtnBack->setVisible(!bPreview);
    m_pBtnAddMap->setVisible(!bPreview);
    if (bPreview)
        for (QWidget *b : {m_pBtnEditMap, m_pBtnDelMap, m_pBtnEditCh, m_pBtnDelCh})
            b->hide();
    m_pBtnClearAlarm->setVisible(bPreview);
}

void BvConfigEmapWidget::showEditEmapObjectButtonResp(bool bEdit, int flag)
{
    if (!bEdit) {
        for (QWidget *b : {m_pBtnAddMap, m_pBtnEditMap, m_pBtnDelMap, m_pBtnEditCh, m_pBtnDelCh})
            b->hide();
        return;
    }
    m_pBtnEditMap->setVisible(flag == 1);
    m_pBtnDelMap->setVisible(flag == 1);
    m_pBtnEditCh->setVisible(flag == 0);
    m_pBtnDelCh->setVisible(flag == 0);
    if (flag != 0 && flag != 1)
        m_pBtnClearAlarm->hide();
}
