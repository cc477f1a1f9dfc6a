#pragma once
// A popup check list of one device's face groups under an all row (text 230), optionally with a
// status label and an update button above it; it reports the checked rows each time it hides.
// The attendance, repeat-visitor and face statistics pages open one under their face-group
// button. Closing only hides it, so its rows and their checks survive between openings.
#include <QFrame>
#include <QJsonObject>
#include <QList>
#include <QMap>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;

class AlarmGrpWidget : public QFrame
{
    Q_OBJECT
public:
    explicit AlarmGrpWidget(QWidget *parent = nullptr);
    ~AlarmGrpWidget() override;

    // Replaces the rows with the groups (id → group object) in ascending id; with skipStranger
    // true and withStranger false the stranger group (id 4 or "Stranger") is left out. The
    // second flag has no effect.
    void updateAlarmGrpItem(const QMap<qint64, QJsonObject> &groups, bool skipStranger, bool unused, bool withStranger);
    QList<QListWidgetItem *> getItems() const;
    // Appends rows that belong to no list yet (rows of this list stay where they are).
    void haveItemList(const QList<QListWidgetItem *> &rows);
    // Appends the ids of the checked group rows in row order.
    void getCheckedItems(QList<qint64> &out) const;
    void setCheckedItems(const QList<qint64> &ids);
    void setItemStatus(bool shown);
    bool LabHaveText() const;
    void setLabText(const QString &text);

    QListWidget *list() const { return m_pListAlarmGrp; }
    QPushButton *updateButton() const { return m_pBtnUpdata; }
    QLabel *statusLabel() const { return m_pLabStatus; }

public slots:
    void OnListItemClicked(QListWidgetItem *item);
    void OnUpdataBtnClick();

signals:
    void clickedGroup(QList<QListWidgetItem *> checked);
    void updateGroup();

protected:
    void hideEvent(QHideEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QListWidgetItem *addRow(const QString &text, qint64 id);

    QLabel *m_pLabStatus = nullptr;
    QPushButton *m_pBtnUpdata = nullptr;
    QListWidget *m_pListAlarmGrp = nullptr;
    QMap<QListWidgetItem *, qint64> m_ids;
};
