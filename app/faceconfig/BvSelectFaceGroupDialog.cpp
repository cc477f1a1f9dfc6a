#include "faceconfig/BvSelectFaceGroupDialog.h"

#include "base/XmlLanguage.h"
#include "devices/DeviceIteminfo.h"
#include "faceconfig/FaceConfigEnv.h"
#include "faceui/FaceLibraryRules.h"
#include "widgets/inputs/BvXPComboBox.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

BvSelectFaceGroupDialog::BvSelectFaceGroupDialog(QWidget *parent, DeviceIteminfo *device) : Widget_DialogBase(parent)
{
    setObjectName(QStringLiteral("BvSelectFaceGroupDialog"));
    resize(300, 107);
    setMinimumSize(300, 100);
    auto *v = new QVBoxLayout(this);
    m_pComboxGroup = new BvXPComboBox(this);
    m_pComboxGroup->setMinimumHeight(35);
    v->addWidget(m_pComboxGroup);
    auto *row = new QHBoxLayout;
    m_pBtnMoveto = new QPushButton(LoadStringFromID(1551), this);
    m_pBtnCancel = new QPushButton(LoadStringFromID(28), this);
    for (QPushButton *b : {m_pBtnMoveto, m_pBtnCancel}) {
        b->setMinimumHeight(35);
        b->setObjectName(QStringLiteral("tablebtn"));
        row->addWidget(b);
    }
    v->addLayout(row);
    connect(m_pBtnMoveto, &QPushButton::clicked, this, &BvSelectFaceGroupDialog::moveToclicked);
    connect(m_pBtnCancel, &QPushButton::clicked, this, &BvSelectFaceGroupDialog::cancelclicked);
    const QMap<qint64, QJsonObject> groups = device ? device->m_faceGroupMap : QMap<qint64, QJsonObject>();
    if (groups.isEmpty()) {
        FaceConfigEnv::toast(1314);
        return;
    }
    for (auto it = groups.constBegin(); it != groups.constEnd(); ++it) {
        if (FaceLibraryRules::isStranger(it.key(), it.value()))
            continue;
        m_pComboxGroup->addItem(it.value().value(QStringLiteral("Name")).toString(), m_offered.size());
        QJsonObject g = it.value();
        g.insert(QStringLiteral("Id"), it.key());
        m_offered << g;
    }
}

void BvSelectFaceGroupDialog::moveToclicked()
{
    const int at = m_pComboxGroup->currentIndex();
    if (at < 0 || at >= m_offered.size())
        return;
    m_nMoveToGroupId = m_offered.at(at).value(QStringLiteral("Id")).toVariant().toLongLong();
    emit doneRequest(1, nullptr);
}

void BvSelectFaceGroupDialog::cancelclicked() { emit doneRequest(-1, nullptr); }
