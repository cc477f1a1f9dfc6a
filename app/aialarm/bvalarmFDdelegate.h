#pragma once
// The face-group alarm table's cells: the policy button (a click toggles allow and deny from row
// 3 on), persistent editors for name, alarm switch, policy and similarity, and the settings icons
// that open the linkage popup, the schedule popup and the alarm-channel chooser. The table changes only its rows;
// SaveAlarmSchedule asks the tab to send them.
#include <QJsonArray>
#include <QJsonObject>
#include <QPoint>
#include <QStyledItemDelegate>

#include <functional>

class BvAlarmConfigBtn;
class QLabel;
class QPushButton;
class QSpinBox;

class bvFaceAlarmEnable : public QWidget
{
    Q_OBJECT
public:
    explicit bvFaceAlarmEnable(QWidget *parent = nullptr);
    BvAlarmConfigBtn *enableSwitch() const { return m_pEnableSwitch; }
signals:
    void EnableStatusChanged(int status);

private:
    BvAlarmConfigBtn *m_pEnableSwitch = nullptr;
};

class BvFaceAlarmSimilarity : public QWidget
{
    Q_OBJECT
public:
    explicit BvFaceAlarmSimilarity(QWidget *parent = nullptr);
    QLabel *compareLabel() const { return m_pLaCompare; }
    QSpinBox *spin() const { return m_pSimilaritySpin; }
signals:
    void Spinboxchanged(int value);

private:
    QLabel *m_pLaCompare = nullptr;
    QLabel *m_pLaPercent = nullptr;
    QSpinBox *m_pSimilaritySpin = nullptr;
};

class bvalarmFDdelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit bvalarmFDdelegate(QWidget *parent);
    ~bvalarmFDdelegate() override;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

    static QStringList getTriggerList(const QJsonObject &alarmOut);
    static QStringList getChannelList(const QStringList &names, const QJsonArray &bitmap);
    // The 25 x 25 square in the middle of a cell: the click target of its button or icon.
    static QRect targetSquare(const QRect &cell);
    QString scheduleChannel() const { return m_scheduleChannel; }

    // The popups run through here (content owned by the call, title); a test answers them.
    using DialogRunner = std::function<int(QWidget *content, const QString &title)>;
    void setDialogRunner(DialogRunner run) { m_runDialog = std::move(run); }

signals:
    void SaveAlarm();
    void SaveAlarmSchedule();
    void ChangeSimilarityData(int row, int value) const;
    void ChangeEnableData(int row, int value) const;

private:
    void openChannels(QAbstractItemModel *model, const QModelIndex &index);
    void openSchedule(QAbstractItemModel *model, const QModelIndex &index);
    void openLinkage(QAbstractItemModel *model, const QModelIndex &index);
    int runDialog(QWidget *content, const QString &title);

    QPoint m_mousePos;
    QPushButton *m_pStatusButton = nullptr;
    int m_btnSize = 25;
    int m_lastLinkChannel = 0;
    QJsonObject m_lastPolicy;
    QStringList m_policyItems;
    QString m_scheduleChannel;
    DialogRunner m_runDialog;
};
