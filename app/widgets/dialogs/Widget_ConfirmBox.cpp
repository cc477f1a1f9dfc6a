#include "widgets/dialogs/Widget_ConfirmBox.h"

#include "base/XmlLanguage.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

Widget_ConfirmBox::Widget_ConfirmBox(const QString &message, QWidget *parent, bool withCheckBox,
                                     const QString &checkBoxText)
    : Widget_DialogBase(parent)
{
    m_layout = new QVBoxLayout(this);
    m_layout->setObjectName(QStringLiteral("verticalLayout"));
    m_layout->setContentsMargins(20, 20, 20, 15);
    m_msg = new QLabel(this);
    m_msg->setObjectName(QStringLiteral("m_pMsg"));
    QFont font(QStringLiteral("Arial Unicode MS"));
    font.setPointSize(11);
    m_msg->setFont(font);
    m_msg->setAlignment(Qt::AlignCenter);
    m_msg->setWordWrap(true);
    m_layout->addWidget(m_msg, 1);
    m_check = new QCheckBox(QStringLiteral("CheckBox"), this);
    m_check->setObjectName(QStringLiteral("checkBox"));
    m_layout->addWidget(m_check);
    m_buttonRow = new QHBoxLayout();
    m_buttonRow->setObjectName(QStringLiteral("horizontalLayout"));
    m_buttonRow->addItem(new QSpacerItem(60, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_yes = new QPushButton(QStringLiteral("Yes"), this);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_yes->setMinimumWidth(75);
    m_cancel->setMinimumWidth(75);
    m_buttonRow->addWidget(m_yes);
    m_buttonRow->addWidget(m_cancel);
    m_layout->addLayout(m_buttonRow);

    setObjectName(QStringLiteral("Mydialogwidget"));
    setFixedSize(330, 120);
    m_msg->setText(message);
    connect(m_yes, &QPushButton::clicked, this, &Widget_ConfirmBox::yesRequest);
    connect(m_cancel, &QPushButton::clicked, this, &Widget_ConfirmBox::cancelRequest);
    m_yes->setObjectName(QStringLiteral("tablebtn"));
    m_cancel->setObjectName(QStringLiteral("tablebtn"));
    m_buttonRow->setSpacing(20);
    if (withCheckBox) {
        m_check->setText(checkBoxText);
        m_check->show();
    } else {
        m_check->hide();
    }
    m_yes->setText(LoadStringFromID(315));
    m_cancel->setText(LoadStringFromID(151));
}

bool Widget_ConfirmBox::isChecked() const
{
    return m_check->isChecked();
}

void Widget_ConfirmBox::hideCancelBtn()
{
    m_cancel->hide();
}

void Widget_ConfirmBox::yesRequest()
{
    emit doneRequest(Yes, nullptr);
}

void Widget_ConfirmBox::cancelRequest()
{
    emit doneRequest(Cancel, nullptr);
}

void Widget_ConfirmBox::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        emit doneRequest(Yes, nullptr);
    // Every key goes on to the frame, so Escape declines there.
    event->ignore();
}
