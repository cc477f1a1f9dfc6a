#pragma once
// What makes the set-up tables a form: the delegates paint the switches and buttons, open the
// inline editors and turn clicks into signals carrying the row; the headers draw their titles
// and put a drop-down arrow on the switch column (and the group type column) whose menu sets
// every row at once.
#include <QHeaderView>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QStringList>
#include <QStyledItemDelegate>

class QCheckBox;
class SSPushButton;
class bvPopMenuWidget;

class bvSceneChannelDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit bvSceneChannelDelegate(QObject *parent = nullptr);
    ~bvSceneChannelDelegate() override;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // -1 nothing yet, 0 hover, 1 pressed, 2 released.
    int mouseState() const { return m_mouseState; }

signals:
    void channelCCSetupSig(int ch);
    void channelCCAlarmSig(int ch);

private:
    SSPushButton *m_button = nullptr;
    QCheckBox *m_checkBox = nullptr;
    QSize m_buttonSize{25, 25};
    int m_mouseState = -1;
    QPoint m_mousePoint;
};

class bvSceneGroupDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit bvSceneGroupDelegate(QObject *parent = nullptr);
    ~bvSceneGroupDelegate() override;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    int mouseState() const { return m_mouseState; }

signals:
    void groupAddCamera(int row);
    void groupAlarmSetup(int row);

private:
    SSPushButton *m_button = nullptr;
    QSize m_buttonSize{25, 25};
    int m_mouseState = -1;
    QPoint m_mousePoint;
};

class sceneChannelHeaderView : public QHeaderView
{
    Q_OBJECT
public:
    explicit sceneChannelHeaderView(Qt::Orientation orientation, QWidget *parent = nullptr);

    bvPopMenuWidget *menu() const { return m_menu; }
    QRect arrowRect() const { return m_arrow; }

signals:
    void changeEnableStateSig(bool state);

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QStringList m_titles;
    bvPopMenuWidget *m_menu = nullptr;
    mutable QRect m_arrow;
};

class sceneGroupHeaderView : public QHeaderView
{
    Q_OBJECT
public:
    explicit sceneGroupHeaderView(Qt::Orientation orientation, QWidget *parent = nullptr);

    bvPopMenuWidget *switchMenu() const { return m_switchMenu; }
    bvPopMenuWidget *typeMenu() const { return m_typeMenu; }
    QRect switchArrowRect() const { return m_switchArrow; }
    QRect typeArrowRect() const { return m_typeArrow; }

signals:
    void changeEnableStateSig(bool state);
    void changeTypeSig(QString type);

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QStringList m_titles;
    bvPopMenuWidget *m_switchMenu = nullptr;
    bvPopMenuWidget *m_typeMenu = nullptr;
    mutable QRect m_switchArrow;
    mutable QRect m_typeArrow;
};
