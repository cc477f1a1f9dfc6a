#pragma once
// The editable combo box of the login dialog that offers remembered values; each entry carries
// a value of its owner and may have a remove button (confirmed, then reported by removeItemReq).
#include "widgets/inputs/bvBaseComboBox.h"

class BvComboBoxItem;
class QListWidget;

class BvComboBox : public bvBaseComboBox
{
    Q_OBJECT
public:
    explicit BvComboBox(QWidget *parent = nullptr);

    void insertItem(const QString &text, qint64 data, bool showRemove);
    int getListWidgetCount() const;
    QString itemTextAt(qint64 data) const;
    void setCurrentIndex(int index);
    BvComboBoxItem *itemAt(int row) const;

    // Kept for callers; entries are found by value, not by text.
    int removeItem(const QString &text);
    int findItem(const QString &text) const;

    void showPopup() override;
    void hidePopup() override;

signals:
    void removeItemReq(qint64 id);

public slots:
    void SlotShowItem(qint64 data);
    void SlotRemoveItem(qint64 data);

private:
    int rowOf(qint64 data) const;

    QListWidget *m_list = nullptr;
};
