#include "faceui/AddOptionDialog.h"

#include "base/XmlLanguage.h"
#include "widgets/dialogs/Dialog_Base.h"

#include <QGridLayout>
#include <QPushButton>
#include <QSpacerItem>

AddOptionDialog::AddOptionDialog(QWidget *parent) : Widget_DialogBase(parent)
{
    setObjectName(QStringLiteral("AddOptionDialog"));
    resize(250, 117);
    auto *grid = new QGridLayout(this);
    grid->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 0, 1);
    grid->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 0);
    m_pBtnLocal = new QPushButton(LoadStringFromID(791), this);
    m_pBtnLocal->setMinimumSize(150, 30);
    grid->addWidget(m_pBtnLocal, 1, 1);
    grid->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 2);
    m_pBtnCaptrue = new QPushButton(LoadStringFromID(792), this);
    m_pBtnCaptrue->setMinimumHeight(30);
    grid->addWidget(m_pBtnCaptrue, 3, 1);
    grid->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 4, 1);
    connect(m_pBtnLocal, &QPushButton::clicked, this, [this] {
        m_nOption = LocalFile;
        emit doneRequest(1, nullptr);
    });
    connect(m_pBtnCaptrue, &QPushButton::clicked, this, [this] {
        m_nOption = DeviceCapture;
        emit doneRequest(1, nullptr);
    });
}

int AddOptionDialog::choose()
{
    auto *content = new AddOptionDialog(nullptr);
    Dialog_Base frame(content, LoadStringFromID(628), nullptr);
    frame.activateWindow();
    frame.raise();
    return frame.exec() == 1 ? content->m_nOption : int(None);
}
