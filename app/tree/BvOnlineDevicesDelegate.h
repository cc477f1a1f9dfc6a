#pragma once
// The buttons of the LAN-search list: the P2P ID button (column 9), the add, edit or activate
// and key buttons (column 10) and the check box (column 11). Painted, not widgets; clicks
// become signals carrying the row.
#include <QPoint>
#include <QStringList>
#include <QStyledItemDelegate>

class QPushButton;
class SSPushButton;

class BvOnlineDevicesDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit BvOnlineDevicesDelegate(QObject *parent = nullptr);
    ~BvOnlineDevicesDelegate() override;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    // Invokable: the kit's hover view calls it when the mouse leaves the list.
    Q_INVOKABLE bool restoreCursor();
    // The operation buttons of a row, in order (0 add, 1 edit, 2 key).
    static QList<int> operationButtons(const QModelIndex &index);
    // The tool tip of operation button i over this row.
    QString toolTipFor(int button, const QModelIndex &index) const;

signals:
    void GetP2PIDInfoRequest(int row);
    void AddDeviceRequest(int row);
    void EidtedDevInfoRequest(int row);
    void RecoverPwd(int row);

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

private:
    void buttonEvent(QEvent *event, int button, const QModelIndex &index);

    QStringList m_tips;
    QPushButton *m_p2p = nullptr;
    SSPushButton *m_add = nullptr;
    SSPushButton *m_edit = nullptr;
    SSPushButton *m_key = nullptr;
    int m_spacing = 5;
    int m_tipMs = 3000;
    int m_width = 25, m_height = 25;
    QPoint m_pointer{-1, -1};
    int m_p2pState = 0;
    int m_addState = 0, m_editState = 0, m_keyState = 0;
};
