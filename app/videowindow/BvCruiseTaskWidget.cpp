#include "videowindow/BvCruiseTaskWidget.h"

#include "base/ResFun.h"
#include "widgets/buttons/SSToolButton.h"

#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

BvCruiseTaskWidget::BvCruiseTaskWidget(const QString &picPath, bool bShowBottom, QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("BvCruiseTaskWidget"));
    resize(165, 127);
    auto *column = new QVBoxLayout(this);
    column->setSpacing(0);
    column->setContentsMargins(0, 0, 0, 0);
    m_pLabPic = new QLabel(this);
    m_pLabPic->setObjectName(QStringLiteral("m_pLabPic"));
    m_pLabPic->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_pLabPic->setMinimumSize(0, 0);
    // The add tile's picture is smaller than the tile: it sits in the middle, not at the edge.
    m_pLabPic->setAlignment(Qt::AlignCenter);
    m_pFrameBottom = new QFrame(this);
    m_pFrameBottom->setObjectName(QStringLiteral("m_pFrameBottom"));
    m_pFrameBottom->setMinimumHeight(35);
    auto *bar = new QHBoxLayout(m_pFrameBottom);
    bar->setContentsMargins(8, 0, 6, 0);
    m_pLabName = new QLabel(m_pFrameBottom);
    m_pLabName->setObjectName(QStringLiteral("m_pLabName"));
    m_pBtnModify = new SSToolButton(m_pFrameBottom);
    m_pBtnModify->setObjectName(QStringLiteral("m_pBtnModify"));
    m_pBtnModify->setIconSize(QSize(20, 20));
    m_pBtnModify->setBorderImage(ResFun::GetPngResUrlByName(QStringLiteral("Equipmentmanagement/Edit"), true, QStringLiteral("svg")), 3, 20, 6, 0);
    m_pBtnDel = new SSToolButton(m_pFrameBottom);
    m_pBtnDel->setObjectName(QStringLiteral("m_pBtnDel"));
    m_pBtnDel->setIconSize(QSize(20, 20));
    m_pBtnDel->setBorderImage(ResFun::GetPngResUrlByName(QStringLiteral("Equipmentmanagement/delete"), true, QStringLiteral("svg")), 3, 20, 6, 0);
    bar->addWidget(m_pLabName, 1);
    bar->addWidget(m_pBtnModify);
    bar->addWidget(m_pBtnDel);
    column->addWidget(m_pLabPic);
    column->addWidget(m_pFrameBottom);

    m_pLabPic->setPixmap(loadPicture(picPath));
    m_pFrameBottom->setVisible(bShowBottom);
    connect(m_pBtnModify, &QToolButton::clicked, this, [this]() { emit ModifyOrDelReq(true); });
    connect(m_pBtnDel, &QToolButton::clicked, this, [this]() { emit ModifyOrDelReq(false); });
}

QPixmap BvCruiseTaskWidget::loadPicture(const QString &path)
{
    QPixmap pic;
    if (path.isEmpty())
        return pic;
    QFile f(path);
    if (f.open(QIODevice::ReadOnly))
        pic.loadFromData(f.readAll());
    else
        pic.load(path);
    return pic;
}

void BvCruiseTaskWidget::setLabDrawPic(const QString &path)
{
    const QPixmap pic = loadPicture(path);
    if (pic.isNull()) {
        m_pLabPic->clear();
        return;
    }
    m_pLabPic->setPixmap(pic.scaled(m_pLabPic->size(), Qt::IgnoreAspectRatio, Qt::FastTransformation));
}

void BvCruiseTaskWidget::setNameText(const QString &text)
{
    m_pLabName->setText(text);
    setToolTip(text);
}

void BvCruiseTaskWidget::setWidgetSize(QSize size, bool whole)
{
    if (!whole) {
        m_pLabPic->setFixedSize(size);
        return;
    }
    setFixedSize(size);
    const QPixmap shown = m_pLabPic->pixmap(Qt::ReturnByValue);
    if (!shown.isNull()) {
        const QSize picSize(size.width(), size.height() - m_pFrameBottom->height());
        m_pLabPic->setPixmap(shown.scaled(picSize, Qt::IgnoreAspectRatio, Qt::FastTransformation));
    }
}
