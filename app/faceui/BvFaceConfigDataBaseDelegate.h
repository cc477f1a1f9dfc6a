#pragma once
// Paints the face database table's online picture and each row's upload (import) and download
// (backup) buttons, with their tool tips, and turns left clicks on them into uploadData(row) and
// downloadData(row).
#include <QIcon>
#include <QPoint>
#include <QStyledItemDelegate>

#include <memory>

class QPushButton;
class SSPushButton;

class BvFaceConfigDataBaseDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit BvFaceConfigDataBaseDelegate(QObject *parent = nullptr);
    ~BvFaceConfigDataBaseDelegate() override;

    // Upload first, download second, centred in the cell.
    static QRect buttonRect(const QRect &cell, int which);
    int buttonState() const { return m_btnState; }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
signals:
    void uploadData(int row);
    void downloadData(int row);

private:
    QIcon m_offline;
    QIcon m_online;
    std::unique_ptr<QPushButton> m_status;
    std::unique_ptr<SSPushButton> m_upload;
    std::unique_ptr<SSPushButton> m_download;
    QPoint m_mousePos;
    int m_btnState = -1;
};
