#pragma once
// One entry of the history combo box: its text and, where wanted, a remove button.
#include <QWidget>

class QLabel;
class SSToolButton;

class BvComboBoxItem : public QWidget
{
    Q_OBJECT
public:
    BvComboBoxItem(const QString &text, qint64 data, QWidget *parent = nullptr, bool showRemove = true);

    qint64 getItemData() const { return m_data; }
    QString getItemStr() const;
    SSToolButton *removeButton() const { return m_remove; }

signals:
    void SignalRemoveItem(qint64 data);
    void SignalShowItem(qint64 data);

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    qint64 m_data = 0;
    QLabel *m_label = nullptr;
    SSToolButton *m_remove = nullptr;
};
