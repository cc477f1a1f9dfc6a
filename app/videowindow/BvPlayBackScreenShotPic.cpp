#include "videowindow/BvPlayBackScreenShotPic.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

BvPlayBackScreenShotPic::BvPlayBackScreenShotPic(QWidget *parent) : Widget_DialogBase(parent)
{
    setObjectName(QStringLiteral("BvPlayBackScreenShotPic"));
    setWindowTitle(QStringLiteral("Form"));
    resize(318, 420);
    setMaximumWidth(318);
    auto *v = new QVBoxLayout(this);
    v->setObjectName(QStringLiteral("verticalLayout"));
    m_pshotimage = new QLabel(this);
    m_pshotimage->setObjectName(QStringLiteral("m_pshotimage"));
    m_pshotimage->setMinimumSize(300, 300);
    v->addWidget(m_pshotimage);
    auto *h = new QHBoxLayout;
    h->setObjectName(QStringLiteral("horizontalLayout"));
    m_btnSave = new QPushButton(QStringLiteral("Save"), this);
    m_btnExit = new QPushButton(QStringLiteral("Exit"), this);
    h->addWidget(m_btnSave);
    h->addStretch(1);
    h->addWidget(m_btnExit);
    v->addLayout(h);
    // The style sheet's table-button look.
    m_btnSave->setObjectName(QStringLiteral("tablebtn"));
    m_btnExit->setObjectName(QStringLiteral("tablebtn"));
    connect(m_btnSave, &QPushButton::clicked, this, [this] { emit doneRequest(0, nullptr); });
    connect(m_btnExit, &QPushButton::clicked, this, [this] { emit doneRequest(-1, nullptr); });
}

void BvPlayBackScreenShotPic::showshotPic(const QPixmap &picture)
{
    m_pshotimage->setPixmap(picture.scaled(m_pshotimage->size(), Qt::IgnoreAspectRatio, Qt::FastTransformation));
}
