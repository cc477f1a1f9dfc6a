#include "localrecord/Widget_Menu_OpenPicture.h"

#include "base/XmlLanguage.h"
#include "localrecord/FileSearch.h"
#include "settings/BvAppSettings.h"
#include "widgets/choosers/BvFileComboBox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

Widget_Menu_OpenPicture::Widget_Menu_OpenPicture(QObject *owner, QWidget *parent) : Widget_DialogBase(owner, parent)
{
    setObjectName(QStringLiteral("Widget_Menu_OpenPicture"));
    setWindowTitle(QStringLiteral("Form"));
    resize(630, 570);
    setMinimumSize(630, 570);
    m_select = new BvFileComboBox(this);
    m_select->setObjectName(QStringLiteral("m_pSelectPicture"));
    m_select->setMinimumSize(600, 35);
    m_select->setMaximumHeight(35);
    m_select->setFixedWidth(550);
    m_select->setFileMode(QFileDialog::ExistingFile);
    m_select->setTitle(LoadStringFromID(674));
    if (const BvAppSettings *s = BvAppSettings::instance())
        m_select->setCurrentDir(s->picture.value());
    QString filter;
    for (const QString &suffix : FileSearch::captureSuffixs())
        filter += QStringLiteral("*.") + suffix + QLatin1Char(' ');
    m_select->setNameFilter(filter);
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("showPictureLabel"));
    m_label->setFixedSize(800, 600);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 10);
    row->addWidget(m_select);
    row->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(m_label);
    connect(m_select, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this](int index) {
        if (index >= 0)
            OpenFile(m_select->itemText(index));
    });
}

void Widget_Menu_OpenPicture::openNewPicture(const QString &path)
{
    m_select->insertItem(0, path);
    if (m_select->count() > 1)
        m_select->removeItem(m_select->count() - 1);
    m_select->setCurrentDir(path.left(path.lastIndexOf(QLatin1Char('/'))));
}

void Widget_Menu_OpenPicture::OpenFile(const QString &path)
{
    const int dot = path.lastIndexOf(QLatin1Char('.'));
    const QString suffix = (dot < 0 ? path : path.mid(dot + 1)).toLower();
    if (FileSearch::captureSuffixs().contains(suffix)) {
        m_picture = QPixmap(path);
        m_label->setPixmap(m_picture.isNull() ? QPixmap()
                                              : m_picture.scaled(m_label->size(), Qt::IgnoreAspectRatio, Qt::FastTransformation));
        return;
    }
    m_select->removeItem(0);
    m_label->clear();
}
