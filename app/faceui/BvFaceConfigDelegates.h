#pragma once
// The delegates of the face configuration tables: the recognition switch of each channel (one
// recognition model at a time), and the group table's policy square, delete and edit buttons
// (painted, no widget per row), name editor and enabled switch.
#include <QList>
#include <QPoint>
#include <QPointer>
#include <QStyledItemDelegate>

#include <functional>
#include <memory>

class BvAlarmConfigBtn;
class QPushButton;
class SSPushButton;
struct Configuration;

class bvFaceConfigurationDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit bvFaceConfigurationDelegate(QWidget *parent = nullptr);

    // A switch of the table and what the delegate knows of it.
    struct Switch
    {
        QPointer<BvAlarmConfigBtn> btn;
        int row = -1;
        bool firstChange = true;
        QString key;  // the row's recognition model
    };
    QList<Switch> m_btnList;

    // Gives switch i the model of record i.
    void setCurBtndata(const QList<Configuration *> &records);
    static int rowOf(const BvAlarmConfigBtn *btn);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

public slots:
    void setAutoSelectmodel(bool check);

signals:
    void setModelDatesig(BvAlarmConfigBtn *btn);

private:
    void setModelDateslot(BvAlarmConfigBtn *btn);
    void applyLocks();
    bool m_autoSelect = false;
};

class BvFaceGroupsDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit BvFaceGroupsDelegate(QObject *parent = nullptr);
    ~BvFaceGroupsDelegate() override;

    static QRect buttonRect(const QRect &cell);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

signals:
    void EditFGroupFace(int groupId, QString name);
    void DeleteGroupFace(int groupId);
    void setModelDatesig(BvAlarmConfigBtn *btn);

private:
    QPoint m_mousePos;
    int m_pressState = -1;
    // Templates painted into every row (no widget per row); their sheets give the look.
    std::unique_ptr<QPushButton> m_pPolicyBtn[3];  // allow, deny, policy 2
    std::unique_ptr<SSPushButton> m_pDeleteBtn;
    std::unique_ptr<SSPushButton> m_pEditBtn;
};
