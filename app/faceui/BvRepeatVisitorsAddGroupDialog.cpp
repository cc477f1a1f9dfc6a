#include "faceui/BvRepeatVisitorsAddGroupDialog.h"

#include "base/XmlLanguage.h"
#include "devices/DeviceIteminfo.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

BvRepeatVisitorsAddGroupDialog::BvRepeatVisitorsAddGroupDialog(DeviceIteminfo *device, QWidget *parent)
    : Widget_DialogBase(parent)
{
    setObjectName(QStringLiteral("BvRepeatVisitorsAddGroupDialog"));
    resize(300, 128);
    setMinimumWidth(300);
    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->addItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Expanding), 0, 2, 1, 2);
    grid->addItem(new QSpacerItem(10, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 0);
    m_pLabGroup = new QLabel(LoadStringFromID(1034), this);
    m_pLabGroup->setObjectName(QStringLiteral("m_pLabGroup"));
    m_pLabGroup->setAlignment(Qt::AlignCenter);
    grid->addWidget(m_pLabGroup, 1, 1, 1, 3);
    m_pComboGroup = new QComboBox(this);
    m_pComboGroup->setObjectName(QStringLiteral("m_pComboGroup"));
    m_pComboGroup->setMinimumHeight(35);
    grid->addWidget(m_pComboGroup, 1, 4);
    grid->addItem(new QSpacerItem(10, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 5);
    m_pBtnOk = new QPushButton(LoadStringFromID(754), this);
    m_pBtnOk->setObjectName(QStringLiteral("m_pBtnOk"));
    m_pBtnOk->setMinimumSize(75, 25);
    grid->addWidget(m_pBtnOk, 2, 1, 1, 2);
    m_pBtnCancel = new QPushButton(LoadStringFromID(28), this);
    m_pBtnCancel->setObjectName(QStringLiteral("m_pBtnCancel"));
    m_pBtnCancel->setMinimumSize(75, 25);
    grid->addWidget(m_pBtnCancel, 2, 4);
    grid->addItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Expanding), 3, 3, 1, 2);

    const QMap<qint64, QJsonObject> map = device ? device->m_faceGroupMap : QMap<qint64, QJsonObject>();
    for (auto g = map.cbegin(); g != map.cend(); ++g) {
        const QString name = g.value().value(QLatin1String("Name")).toString();
        if (g.key() == 4 || name == QLatin1String("Stranger"))
            continue;
        m_groupTexts.insert(g.key(), groupText(g.key(), name));
    }
    m_pComboGroup->clear();
    for (auto g = m_groupTexts.cbegin(); g != m_groupTexts.cend(); ++g)
        m_pComboGroup->addItem(g.value(), g.key());
    // With no group to offer, OK would put the stranger into group 0, which no device has.
    m_pBtnOk->setEnabled(!m_groupTexts.isEmpty());

    connect(m_pBtnOk, &QPushButton::clicked, this, [this] {
        result = 1;
        chosenGroupId = 0;
        const QString text = m_pComboGroup->currentText();
        for (auto g = m_groupTexts.cbegin(); g != m_groupTexts.cend(); ++g)
            if (g.value() == text) {
                chosenGroupId = g.key();
                break;
            }
        emit doneRequest(1, nullptr);
    });
    connect(m_pBtnCancel, &QPushButton::clicked, this, [this] {
        result = -1;
        emit doneRequest(1, nullptr);
    });
}

BvRepeatVisitorsAddGroupDialog::~BvRepeatVisitorsAddGroupDialog() = default;

QString BvRepeatVisitorsAddGroupDialog::groupText(qint64 id, const QString &name)
{
    return QStringLiteral("[G%1]").arg(id) + name;
}
