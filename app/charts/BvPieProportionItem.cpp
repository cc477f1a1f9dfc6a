#include "charts/BvPieProportionItem.h"

#include <QGridLayout>
#include <QLabel>

BvPieProportionItem::BvPieProportionItem(QColor color, const QString &name, double share, int count, QWidget *parent)
    : QWidget(parent)
{
    setupUi(color, name);
    m_labPercentage->setText(QStringLiteral("%1%").arg(share * 100, 0, 'f', 2));
    m_labCount->setText(QString::number(count));
    setMaximumWidth(300);
}

BvPieProportionItem::BvPieProportionItem(QColor color, const QString &name, QWidget *parent) : QWidget(parent)
{
    setupUi(color, name);
    m_labPercentage->hide();
    m_labCount->hide();
}

void BvPieProportionItem::setupUi(QColor color, const QString &name)
{
    setObjectName(QStringLiteral("BvPieProportionItem"));
    setWindowTitle(QStringLiteral("Form"));
    resize(400, 30);
    setMinimumSize(0, 30);
    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    m_labColor = new QLabel(this);
    m_labColor->setObjectName(QStringLiteral("labColor"));
    m_labColor->setFixedSize(25, 25);
    m_labGroupName = new QLabel(this);
    m_labGroupName->setObjectName(QStringLiteral("labGroupName"));
    m_labPercentage = new QLabel(this);
    m_labPercentage->setObjectName(QStringLiteral("labPercentage"));
    m_labCount = new QLabel(this);
    m_labCount->setObjectName(QStringLiteral("labCount"));
    grid->addWidget(m_labColor, 0, 0);
    grid->addWidget(m_labGroupName, 0, 1);
    grid->addWidget(m_labPercentage, 0, 2);
    grid->addWidget(m_labCount, 0, 3);
    m_labColor->setStyleSheet(
        QStringLiteral("background-color:rgb(%1,%2,%3);").arg(color.red()).arg(color.green()).arg(color.blue()));
    m_labGroupName->setText(name);
}
