#pragma once
// A small pop-up check list: a select-all box above one check box per item. The caller fills
// it (a title, the items offered, the items already chosen), places and shows it, and follows
// every change through sendCboxReq. Closing only hides it, for the next use. Items sort with
// local outputs first and channel names in numeric order.
#include <QStringList>
#include <QWidget>

class QCheckBox;
class QVBoxLayout;

class bvScenePopupWidget : public QWidget
{
    Q_OBJECT
public:
    explicit bvScenePopupWidget(QWidget *parent = nullptr);
    ~bvScenePopupWidget() override;

    void setItems(const QString &title, QStringList items, const QStringList &checked);
    void clearItems();
    void SelectAllHide();

    // A strict weak order: items holding the local word first, then names starting with the
    // channel word by their number, then names holding it by the number after ">", then the
    // rest; ties by text.
    static bool lessThan(const QString &a, const QString &b);

    QCheckBox *selectAll() const { return m_CheboxSelectall; }
    const QList<QCheckBox *> &boxes() const { return m_boxes; }

signals:
    void sendCboxReq(QString title, QString item, int state);

protected:
    void closeEvent(QCloseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void itemChanged(QCheckBox *box, int state);
    void selectAllChanged(int state);

    QCheckBox *m_CheboxSelectall = nullptr;
    QWidget *m_CheboxWidget = nullptr;
    QVBoxLayout *m_CheboxLayout = nullptr;
    QList<QCheckBox *> m_boxes;
    int m_checked = 0;
    bool m_remeasure = false;
};
