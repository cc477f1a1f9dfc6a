#include "faceui/AlarmGrpWidget.h"

#include "base/ResFun.h"
#include "base/XmlLanguage.h"
#include "faceui/FaceLibraryRules.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

AlarmGrpWidget::AlarmGrpWidget(QWidget *parent) : QFrame(parent, Qt::Popup)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("AlarmGrpWidget"));
    resize(218, 451);
    setWindowTitle(QStringLiteral("Form"));
    auto *v = new QVBoxLayout(this);
    v->setSpacing(6);
    v->setContentsMargins(0, 0, 0, 0);
    auto *row = new QHBoxLayout;
    m_pLabStatus = new QLabel(this);
    m_pLabStatus->setObjectName(QStringLiteral("m_pLabStatus"));
    m_pBtnUpdata = new QPushButton(this);
    m_pBtnUpdata->setObjectName(QStringLiteral("updataBtn"));
    m_pBtnUpdata->setMinimumSize(25, 25);
    m_pBtnUpdata->setMaximumSize(25, 25);
    m_pBtnUpdata->setIcon(QIcon(ResFun::GetPngResUrlByName(QStringLiteral("faceID/updateGroup"), true)));
    row->addWidget(m_pLabStatus);
    row->addWidget(m_pBtnUpdata);
    v->addLayout(row);
    m_pListAlarmGrp = new QListWidget(this);
    m_pListAlarmGrp->setObjectName(QStringLiteral("m_pListAlarmGrp"));
    m_pListAlarmGrp->setStyleSheet(QStringLiteral(
        "QListWidget::indicator:unchecked{image:url(:/png/res/darkgreen/png/playback/Checkbox_unselected.svg);}"
        "QListWidget::indicator:checked{image:url(:/png/res/darkgreen/png/playback/Checkbox_selected.svg);}"
        "QListWidget::indicator:indeterminate{image:url(:/png/res/darkgreen/png/playback/Checkbox_partialselected.svg);}"));
    v->addWidget(m_pListAlarmGrp);
    m_pBtnUpdata->hide();
    m_pLabStatus->hide();
    addRow(LoadStringFromID(230), -1);
    connect(m_pListAlarmGrp, &QListWidget::itemClicked, this, &AlarmGrpWidget::OnListItemClicked);
    connect(m_pBtnUpdata, &QPushButton::clicked, this, &AlarmGrpWidget::OnUpdataBtnClick);
}

AlarmGrpWidget::~AlarmGrpWidget() = default;

QListWidgetItem *AlarmGrpWidget::addRow(const QString &text, qint64 id)
{
    auto *item = new QListWidgetItem(text, m_pListAlarmGrp);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
    item->setSizeHint(QSize(0, 30));
    item->setCheckState(Qt::Unchecked);
    m_ids.insert(item, id);
    return item;
}

void AlarmGrpWidget::updateAlarmGrpItem(const QMap<qint64, QJsonObject> &groups, bool skipStranger, bool, bool withStranger)
{
    m_pListAlarmGrp->clear();
    m_ids.clear();
    addRow(LoadStringFromID(230), -1);
    for (auto it = groups.constBegin(); it != groups.constEnd(); ++it) {
        if (skipStranger && !withStranger && FaceLibraryRules::isStranger(it.key(), it.value()))
            continue;
        addRow(it.value().value(QStringLiteral("Name")).toString(), it.key());
    }
}

QList<QListWidgetItem *> AlarmGrpWidget::getItems() const
{
    QList<QListWidgetItem *> out;
    for (int i = 0; i < m_pListAlarmGrp->count(); ++i)
        out << m_pListAlarmGrp->item(i);
    return out;
}

void AlarmGrpWidget::haveItemList(const QList<QListWidgetItem *> &rows)
{
    for (QListWidgetItem *r : rows)
        if (r && !r->listWidget())
            m_pListAlarmGrp->addItem(r);
}

void AlarmGrpWidget::getCheckedItems(QList<qint64> &out) const
{
    for (int i = 1; i < m_pListAlarmGrp->count(); ++i) {
        QListWidgetItem *r = m_pListAlarmGrp->item(i);
        if (r->checkState() == Qt::Checked)
            out << m_ids.value(r, -1);
    }
}

void AlarmGrpWidget::setCheckedItems(const QList<qint64> &ids)
{
    if (ids.isEmpty())
        return;
    if (ids.size() == m_pListAlarmGrp->count() - 1)
        m_pListAlarmGrp->item(0)->setCheckState(Qt::Checked);
    for (int i = 1; i < m_pListAlarmGrp->count(); ++i) {
        QListWidgetItem *r = m_pListAlarmGrp->item(i);
        if (ids.contains(m_ids.value(r, -1)))
            r->setCheckState(Qt::Checked);
    }
}

void AlarmGrpWidget::setItemStatus(bool shown)
{
    m_pBtnUpdata->setVisible(shown);
    m_pLabStatus->setVisible(shown);
}

bool AlarmGrpWidget::LabHaveText() const { return !m_pLabStatus->text().isEmpty(); }

void AlarmGrpWidget::setLabText(const QString &text) { m_pLabStatus->setText(text); }

void AlarmGrpWidget::OnListItemClicked(QListWidgetItem *item)
{
    if (!item || m_pListAlarmGrp->count() == 0)
        return;
    QListWidgetItem *all = m_pListAlarmGrp->item(0);
    if (item == all) {
        for (int i = 1; i < m_pListAlarmGrp->count(); ++i)
            m_pListAlarmGrp->item(i)->setCheckState(all->checkState());
        return;
    }
    bool every = m_pListAlarmGrp->count() > 1;
    for (int i = 1; i < m_pListAlarmGrp->count(); ++i)
        every = every && m_pListAlarmGrp->item(i)->checkState() == Qt::Checked;
    all->setCheckState(every ? Qt::Checked : Qt::Unchecked);
}

void AlarmGrpWidget::OnUpdataBtnClick() { emit updateGroup(); }

void AlarmGrpWidget::hideEvent(QHideEvent *event)
{
    QFrame::hideEvent(event);
    QList<QListWidgetItem *> checked;
    for (QListWidgetItem *r : getItems())
        if (r->checkState() == Qt::Checked)
            checked << r;
    emit clickedGroup(checked);
}

void AlarmGrpWidget::closeEvent(QCloseEvent *event)
{
    event->ignore();
    hide();
}
