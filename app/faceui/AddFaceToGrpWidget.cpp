#include "faceui/AddFaceToGrpWidget.h"

#include "base/XmlLanguage.h"
#include "devices/DeviceIteminfo.h"
#include "faceui/FaceLibraryRules.h"
#include "widgets/inputs/BvXPComboBox.h"

#include <QPushButton>
#include <QVBoxLayout>

AddFaceToGrpWidget::AddFaceToGrpWidget(DeviceIteminfo *device, QWidget *parent)
    : Widget_DialogBase(parent), m_device(device)
{
    setObjectName(QStringLiteral("AddFaceToGrpWidget"));
    resize(280, 170);
    setMinimumSize(280, 170);
    setMaximumWidth(500);
    auto *v = new QVBoxLayout(this);
    v->setObjectName(QStringLiteral("verticalLayout"));
    v->setSpacing(14);
    v->setContentsMargins(15, 50, 15, 60);
    m_ComGrp = new BvXPComboBox(this);
    m_ComGrp->setObjectName(QStringLiteral("m_ComGrp"));
    m_ComGrp->setMinimumHeight(35);
    v->addWidget(m_ComGrp);
    m_BtnAdd = new QPushButton(LoadStringFromID(767), this);
    m_BtnAdd->setObjectName(QStringLiteral("tablebtn"));
    m_BtnAdd->setMinimumHeight(35);
    v->addWidget(m_BtnAdd);
    if (m_device) {
        const QMap<qint64, QJsonObject> groups = m_device->m_faceGroupMap;
        for (auto it = groups.constBegin(); it != groups.constEnd(); ++it) {
            if (FaceLibraryRules::isStranger(it.key(), it.value()))
                continue;
            m_ComGrp->addItem(it.value().value(QStringLiteral("Name")).toString(), QVariant::fromValue<qint64>(it.key()));
        }
    }
    // With no group to choose, confirming would aim the face at a group the device lacks.
    m_BtnAdd->setEnabled(m_ComGrp->count() > 0);
    connect(m_BtnAdd, &QPushButton::clicked, this, &AddFaceToGrpWidget::confirm);
}

AddFaceToGrpWidget::~AddFaceToGrpWidget() = default;

void AddFaceToGrpWidget::confirm()
{
    if (m_ComGrp->currentIndex() < 0)
        return;
    m_grpId = m_ComGrp->currentData(Qt::UserRole).toInt();
    emit doneRequest(1, nullptr);
}
