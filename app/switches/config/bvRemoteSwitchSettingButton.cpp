#include "switches/config/bvRemoteSwitchSettingButton.h"

#include "base/ResFun.h"

#include <QColor>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPalette>
#include <QPixmap>
#include <QVBoxLayout>

bvRemoteSwitchSettingButton::bvRemoteSwitchSettingButton(QWidget *parent) : QWidget(parent)
{
    resize(92, 70);
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    auto *rows = new QVBoxLayout;
    auto *pictureRow = new QHBoxLayout;
    m_pLabPic = new QLabel(this);
    m_pLabPic->setObjectName(QStringLiteral("m_pLabPic"));
    m_pLabPic->setMinimumSize(40, 40);
    pictureRow->addStretch();
    pictureRow->addWidget(m_pLabPic);
    pictureRow->addStretch();
    rows->addLayout(pictureRow);
    m_pLabName = new QLabel(this);
    m_pLabName->setObjectName(QStringLiteral("m_pLabName"));
    m_pLabName->setMinimumSize(90, 20);
    m_pLabName->setAlignment(Qt::AlignCenter);
    rows->addWidget(m_pLabName);
    grid->addLayout(rows, 0, 0);
    setAutoFillBackground(true);
    setPicStyle(0);
    repaint();
}

bvRemoteSwitchSettingButton::~bvRemoteSwitchSettingButton() = default;

void bvRemoteSwitchSettingButton::setPicStyle(int style)
{
    QColor background;
    QString sheet;
    switch (style) {
    case 0:
        background = QColor(181, 206, 220);
        sheet = QStringLiteral("QWidget{background-color: #b5cedc;border-bottom:2px solid #9fc3d6;}");
        break;
    case 1:
    case 2:
        background = QColor(151, 183, 196);
        sheet = QStringLiteral("QWidget{background-color: #97b7c4;border-bottom:2px solid #0f4cb2;}");
        break;
    default: return;
    }
    QPalette p = palette();
    p.setColor(QPalette::All, QPalette::Window, background);
    setPalette(p);
    m_pLabName->setStyleSheet(sheet);
}

void bvRemoteSwitchSettingButton::setInit(const QString &picture, const QString &text)
{
    m_pLabName->setText(text);
    m_pLabPic->setPixmap(QPixmap(ResFun::GetPngResUrlByName(picture, true)));
}

void bvRemoteSwitchSettingButton::setStatus(bool on)
{
    m_status = on;
    setPicStyle(on ? 2 : 0);
}

void bvRemoteSwitchSettingButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    emit clicked();
    QWidget::mousePressEvent(event);
}

void bvRemoteSwitchSettingButton::enterEvent(QEvent *event)
{
    if (m_status)
        return;
    setPicStyle(1);
    QWidget::enterEvent(event);
}

void bvRemoteSwitchSettingButton::leaveEvent(QEvent *event)
{
    if (m_status)
        return;
    setPicStyle(0);
    QWidget::leaveEvent(event);
}
