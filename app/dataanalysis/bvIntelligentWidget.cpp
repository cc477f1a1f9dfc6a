#include "dataanalysis/bvIntelligentWidget.h"

#include "base/XmlLanguage.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QListWidget>

bvIntelligentWidget::bvIntelligentWidget(QWidget *parent) : QWidget(parent)
{
    qRegisterMetaType<QMap<QString, qint64>>("QMap<QString,qint64>");
    setObjectName(QStringLiteral("bvIntelligentWidget"));
    setWindowTitle(QStringLiteral("Form"));
    setFixedSize(218, 418);
    auto *grid = new QGridLayout(this);
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    m_list = new QListWidget(this);
    grid->addWidget(m_list, 0, 0);
    setWindowFlags(Qt::Popup);
    addRow(LoadStringFromID(230), -1);
    m_list->setObjectName(QStringLiteral("IntelligentListWidget"));
    m_list->setStyleSheet(QStringLiteral(
        "QListWidget:indicator{image: url(:/png/res/darkgreen/png/playback/Checkbox_unselected.svg);}"
        "QListWidget:indicator:checked{image: url(:/png/res/darkgreen/png/playback/Checkbox_selected.svg);}"
        "QListWidget:indicator:indeterminate{image: url(:/png/res/darkgreen/png/playback/Checkbox_partialselected.svg);}"));
    connect(m_list, &QListWidget::itemClicked, this, &bvIntelligentWidget::OnListItemClicked);
}

QListWidgetItem *bvIntelligentWidget::addRow(const QString &text, qint64 value)
{
    auto *item = new QListWidgetItem(text, m_list);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
    item->setSizeHint(QSize(0, 30));
    item->setCheckState(Qt::Checked);
    m_mapItemType.insert(item, value);
    return item;
}

void bvIntelligentWidget::updateListItem(const QMap<QString, qint64> &list)
{
    for (auto it = list.cbegin(); it != list.cend(); ++it)
        addRow(it.key(), it.value());
}

void bvIntelligentWidget::OnListItemClicked(QListWidgetItem *item)
{
    if (!item)
        return;
    QListWidgetItem *first = m_list->item(0);
    if (item != first) {
        int checked = 0;
        for (int i = 1; i < m_list->count(); ++i)
            checked += m_list->item(i)->checkState() == Qt::Checked;
        first->setCheckState(checked == m_list->count() - 1 ? Qt::Checked : Qt::Unchecked);
    } else {
        for (int i = 1; i < m_list->count(); ++i)
            m_list->item(i)->setCheckState(first->checkState());
    }
    QMap<QString, qint64> choice;
    for (int i = 0; i < m_list->count(); ++i) {
        QListWidgetItem *row = m_list->item(i);
        if (row->checkState() == Qt::Checked)
            choice[row->text()] = m_mapItemType.value(row, 0);
    }
    emit clickedGroup(choice);
}

void bvIntelligentWidget::closeEvent(QCloseEvent *event)
{
    event->ignore();
    hide();
}
