#include "emappage/BvAddEmapWidget.h"

#include "base/ResFun.h"
#include "base/XmlLanguage.h"
#include "emap/BvEMapsModel.h"
#include "emap/BvEmap.h"
#include "emap/EmapPicture.h"
#include "widgets/delegates/BvItemDelegate.h"
#include "widgets/dialogs/BvFileDialog.h"
#include "widgets/inputs/bvBaseLineEdit.h"
#include "emap/EmapMessage.h"

#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

BvAddEmapWidget::BvAddEmapWidget(QWidget *parent, BvEmap *map) : Widget_DialogBase(parent), m_map(map)
{
    resize(771, 183);
    auto *column = new QVBoxLayout(this);
    column->addSpacerItem(new QSpacerItem(20, 31, QSizePolicy::Minimum, QSizePolicy::Expanding));
    auto *middle = new QHBoxLayout;
    middle->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    auto *form = new QFormLayout;
    m_name = new bvBaseLineEdit(this);
    m_name->setObjectName(QStringLiteral("m_pEditMapName"));
    m_name->setMinimumHeight(35);
    form->addRow(new QLabel(LoadStringFromID(1193), this), m_name);
    auto *pathRow = new QHBoxLayout;
    m_path = new bvBaseLineEdit(this);
    m_path->setObjectName(QStringLiteral("m_pEmapPath"));
    m_path->setMinimumHeight(35);
    m_path->setReadOnly(true);
    m_select = new QToolButton(this);
    m_select->setObjectName(QStringLiteral("emapButton"));
    m_select->setIcon(QIcon(ResFun::GetPngResUrlByName(QStringLiteral("emap/folderEmap"), true)));
    pathRow->addWidget(m_path);
    pathRow->addWidget(m_select);
    form->addRow(new QLabel(LoadStringFromID(1194), this), pathRow);
    middle->addLayout(form);
    middle->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    column->addLayout(middle);
    column->addSpacerItem(new QSpacerItem(20, 31, QSizePolicy::Minimum, QSizePolicy::Expanding));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    m_yes = new QPushButton(LoadStringFromID(315), this);
    m_cancel = new QPushButton(LoadStringFromID(28), this);
    for (QPushButton *b : {m_yes, m_cancel}) {
        b->setObjectName(QStringLiteral("tablebtn"));
        b->setMinimumSize(75, 35);
        buttons->addWidget(b);
    }
    column->addLayout(buttons);
    if (m_map) {
        m_name->setText(m_map->Name);
        m_path->setText(m_map->Path);
        connect(m_yes, &QPushButton::clicked, this, &BvAddEmapWidget::modifyEmap);
    } else {
        connect(m_yes, &QPushButton::clicked, this, &BvAddEmapWidget::addEmap);
    }
    connect(m_select, &QToolButton::clicked, this, &BvAddEmapWidget::chooseFiles);
    connect(m_cancel, &QPushButton::clicked, this, [this]() { emit doneRequest(-1, nullptr); });
}

BvAddEmapWidget::~BvAddEmapWidget()
{
    qDeleteAll(m_results);
}

QList<BvEmap *> BvAddEmapWidget::takeResults()
{
    QList<BvEmap *> out = m_results;
    m_results.clear();
    return out;
}

void BvAddEmapWidget::setChosenFiles(const QStringList &files)
{
    m_files = files;
    if (!files.isEmpty())
        m_path->setText(files.first());
}

void BvAddEmapWidget::chooseFiles()
{
    QFileDialog dialog(nullptr);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setNameFilter(QStringLiteral("*.jpg *.jpeg *.png"));
    auto *delegate = new BvItemDelegate;
    delegate->setParent(&dialog);
    dialog.setItemDelegate(delegate);
    BvFileDialog::fitColumns(&dialog);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QStringList files = dialog.selectedFiles();
    if (!files.isEmpty())
        setChosenFiles(m_map ? QStringList(files.first()) : files);
}

void BvAddEmapWidget::hint(QWidget *field, int textId)
{
    m_lastHint = LoadStringFromID(textId);
    field->setFocus(Qt::OtherFocusReason);
    QToolTip::showText(field->mapToGlobal(QPoint(0, 0)), m_lastHint, field);
}

void BvAddEmapWidget::addEmap()
{
    const QString name = m_name->text();
    if (name.isEmpty())
        return hint(m_name, 1195);
    if (m_path->text().isEmpty() || m_files.isEmpty())
        return hint(m_path, 1196);
    BvEMapsModel *model = BvEMapsModel::instance();
    qDeleteAll(m_results);
    m_results.clear();
    QList<BvEmap *> made;
    for (int i = 0; i < m_files.size(); ++i) {
        const QString mapName = m_files.size() == 1 ? name : name + QStringLiteral("(%1)").arg(i);
        if (model && model->checkEmapNameDul(mapName)) {
            qDeleteAll(made);
            return hint(m_name, 1197);
        }
        // Checked here from its header; the catalogue copies it under the map's ID.
        if (!EmapPicture::inspect(m_files[i]).ok) {
            qDeleteAll(made);
            EmapMessage::refuse(10000);
            return;
        }
        made.append(new BvEmap(mapName, m_files[i]));
    }
    m_results = made;
    emit doneRequest(1, nullptr);
}

void BvAddEmapWidget::modifyEmap()
{
    if (!m_map)
        return;
    if (m_path->text().isEmpty()) {
        EmapMessage::refuse(1200);
        return;
    }
    const QString name = m_name->text();
    if (name.isEmpty())
        return hint(m_name, 1195);
    BvEMapsModel *model = BvEMapsModel::instance();
    // Another map's name is refused; keeping this map's own name is not a duplicate.
    if (model && name != m_map->Name && model->checkEmapNameDul(name))
        return hint(m_name, 1197);
    if (m_path->text() != m_map->Path) {
        QString target;
        int failure = 0;
        if (!EmapPicture::store(m_path->text(), m_map->ID, &target, &failure)) {
            EmapMessage::refuse(failure);
            return;
        }
        m_map->Path = target;
    }
    m_map->Name = name;
    emit doneRequest(1, m_map);
}
