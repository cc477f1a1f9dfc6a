#include "widgets/dialogs/Widget_DialogBase.h"

#include "utils/CredentialTransform.h"

#include <QPainter>
#include <QStyleOption>

Widget_DialogBase::Widget_DialogBase(QWidget *parent) : QWidget(parent) {}

Widget_DialogBase::Widget_DialogBase(QObject *data, QWidget *parent) : QWidget(parent), m_data(data) {}

QString Widget_DialogBase::MEncrypt(const QString &text) const
{
    return CredentialTransform::MEncrypt(text);
}

QString Widget_DialogBase::MDecrypt(const QString &text) const
{
    return CredentialTransform::MDecrypt(text);
}

void Widget_DialogBase::paintEvent(QPaintEvent *)
{
    QStyleOption opt;
    opt.initFrom(this);
    QPainter p(this);
    style()->drawPrimitive(QStyle::PE_Widget, &opt, &p, this);
}
