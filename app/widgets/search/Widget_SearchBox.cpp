#include "widgets/search/Widget_SearchBox.h"

#include "base/ResFun.h"
#include "base/XmlLanguage.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLineEdit>

Widget_SearchBox::Widget_SearchBox(QWidget *parent) : QFrame(parent)
{
    buildForm();
    // The hint word is the field's content, so that it looks like the rest of the pages. It is
    // never searched for itself: a click on the picture before anything was typed would filter
    // the device list down to nothing, a list the user never asked to narrow.
    m_edit->setText(LoadStringFromID(764));
    m_action = new QAction(this);
    m_action->setIcon(QIcon(ResFun::GetPngResUrlByName(QStringLiteral("playback/SearchInput"), true)));
    m_edit->addAction(m_action, QLineEdit::TrailingPosition);
    connect(m_action, &QAction::triggered, this, &Widget_SearchBox::searchBtnClicked);
}

void Widget_SearchBox::buildForm()
{
    setObjectName(QStringLiteral("Widget_SearchBox"));
    resize(205, 32);
    setMaximumHeight(32);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    QFont f = font();
    f.setPointSize(13);
    setFont(f);
    auto *layout = new QHBoxLayout(this);
    layout->setObjectName(QStringLiteral("horizontalLayout"));
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("searchEdt"));
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    policy.setHorizontalStretch(1);
    m_edit->setSizePolicy(policy);
    m_edit->setMinimumHeight(25);
    m_edit->setAutoFillBackground(false);
    layout->addWidget(m_edit, 1);
}

void Widget_SearchBox::searchBtnClicked()
{
    const QString text = m_edit->text();
    if (text.isEmpty() || text == LoadStringFromID(764))
        return;
    emit searchRequest(text);
}
