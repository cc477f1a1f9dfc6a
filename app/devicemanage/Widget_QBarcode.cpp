#include "devicemanage/Widget_QBarcode.h"

#include "base/XmlLanguage.h"
#include "devicemanage/QBarcode.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

Widget_QBarcode::Widget_QBarcode(QWidget *parent) : Widget_DialogBase(parent)
{
    setObjectName(QStringLiteral("Mydialogwidget"));
    setMinimumSize(300, 200);
    auto *outer = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    label = new QLabel(LoadStringFromID(597), this);
    label->setFixedWidth(40);
    m_pP2PShowEdit = new QLineEdit(this);
    m_pP2PShowEdit->setReadOnly(true);
    m_pP2PShowEdit->setMinimumSize(165, 23);
    top->addWidget(label);
    top->addWidget(m_pP2PShowEdit);
    outer->addLayout(top);
    outer->addStretch();
    m_pQBarcode = new QBarcode(this);
    m_pQBarcode->setMinimumSize(100, 100);
    auto *middle = new QHBoxLayout;
    middle->addStretch();
    middle->addWidget(m_pQBarcode);
    middle->addStretch();
    outer->addLayout(middle);
    outer->addStretch();
}

void Widget_QBarcode::InitWindows(const QString &text)
{
    m_pP2PShowEdit->setText(text);
    m_pQBarcode->setString(text);
}
