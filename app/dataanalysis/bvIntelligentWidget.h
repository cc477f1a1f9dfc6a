#pragma once
// The popup check list of the human and vehicle tab: an "all" row over one row per object type;
// every click emits the whole choice, row text -> type value (-1 for the "all" row).
#include <QMap>
#include <QWidget>

class QListWidget;
class QListWidgetItem;

class bvIntelligentWidget : public QWidget
{
    Q_OBJECT
public:
    explicit bvIntelligentWidget(QWidget *parent = nullptr);

    void updateListItem(const QMap<QString, qint64> &list);
    QListWidget *list() const { return m_list; }

signals:
    void clickedGroup(QMap<QString, qint64> choice);

public slots:
    void OnListItemClicked(QListWidgetItem *item);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QListWidgetItem *addRow(const QString &text, qint64 value);

    QListWidget *m_list = nullptr;
    QMap<QListWidgetItem *, qint64> m_mapItemType;
};
