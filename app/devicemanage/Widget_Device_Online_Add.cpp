#include "devicemanage/Widget_Device_Online_Add.h"

#include "base/XmlLanguage.h"
#include "tree/BvEquipment.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegExpValidator>

namespace {

QLabel *onlineAddLabel(QWidget *parent, const char *name, int text)
{
    auto *l = new QLabel(LoadStringFromID(text), parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

QPushButton *onlineAddButton(QWidget *parent, int text)
{
    auto *b = new QPushButton(LoadStringFromID(text), parent);
    b->setObjectName(QStringLiteral("tablebtn"));
    return b;
}

}  // namespace

Widget_Device_Online_Add::Widget_Device_Online_Add(QWidget *parent) : Widget_DialogBase(parent)
{
    setObjectName(QStringLiteral("Mydialogwidget"));
    resize(315, 148);
    auto *grid = new QGridLayout(this);
    lineEdit_user = new QLineEdit(this);
    lineEdit_passwd = new QLineEdit(this);
    lineEdit_passwd->setEchoMode(QLineEdit::Password);
    for (QLineEdit *e : {lineEdit_user, lineEdit_passwd})
        e->setMinimumSize(175, 35);
    m_pBtnAdd = onlineAddButton(this, 767);
    m_pBtnAdd->setMinimumSize(75, 25);
    grid->addWidget(onlineAddLabel(this, "label_user", 785), 0, 0);
    grid->addWidget(lineEdit_user, 0, 1);
    grid->addWidget(onlineAddLabel(this, "label_passwd", 786), 1, 0);
    grid->addWidget(lineEdit_passwd, 1, 1);
    grid->addWidget(m_pBtnAdd, 2, 1, Qt::AlignRight);
    connect(m_pBtnAdd, &QPushButton::clicked, this, &Widget_Device_Online_Add::onAdd);
}

void Widget_Device_Online_Add::onAdd()
{
    if (lineEdit_user->text().isEmpty())
        return;
    if (m_found) {
        m_found->m_user = lineEdit_user->text();
        m_found->m_password = lineEdit_passwd->text();
        m_found->m_p2pAdd = 0;
        emit doneRequest(1, nullptr);
        return;
    }
    emit doneRequest(1, new DeviceManageTextPair(lineEdit_user->text(), lineEdit_passwd->text()));
}

Widget_Device_Online_NetFilter::Widget_Device_Online_NetFilter(QWidget *parent) : Widget_DialogBase(parent)
{
    setObjectName(QStringLiteral("Mydialogwidget"));
    resize(425, 110);
    auto *grid = new QGridLayout(this);
    // Four numbers 0 to 255 without leading zeros; typing stops where no address can follow.
    const QRegExp address(QStringLiteral(
        "((25[0-5]|2[0-4][0-9]|1[0-9][0-9]|[1-9][0-9]|[0-9])[\\.]){3}(25[0-5]|2[0-4][0-9]|1[0-9][0-9]|[1-9][0-9]|[0-9])"));
    lineEdit_start = new QLineEdit(this);
    lineEdit_end = new QLineEdit(this);
    for (QLineEdit *e : {lineEdit_start, lineEdit_end}) {
        e->setMinimumSize(125, 35);
        e->setValidator(new QRegExpValidator(address, e));
    }
    QLabel *start = onlineAddLabel(this, "label_start", 789);
    QLabel *end = onlineAddLabel(this, "label_end", 790);
    // The minimum outweighs the maximum where the two disagree, as Qt resolves them.
    for (QLabel *l : {start, end}) {
        l->setMinimumSize(125, 23);
        l->setMaximumHeight(22);
    }
    m_pBtnSearch = onlineAddButton(this, 764);
    m_pBtnSearch->setMinimumSize(75, 35);
    m_pBtnSearch->setMaximumHeight(25);
    grid->addWidget(start, 0, 0);
    grid->addWidget(lineEdit_start, 0, 1);
    grid->addWidget(end, 0, 2);
    grid->addWidget(lineEdit_end, 0, 3);
    grid->addWidget(m_pBtnSearch, 1, 3, Qt::AlignRight);
    connect(m_pBtnSearch, &QPushButton::clicked, this, &Widget_Device_Online_NetFilter::onSearch);
}

void Widget_Device_Online_NetFilter::onSearch()
{
    if (lineEdit_start->text().isEmpty() || lineEdit_end->text().isEmpty())
        return;
    emit doneRequest(1, new DeviceManageTextPair(lineEdit_start->text(), lineEdit_end->text()));
}
