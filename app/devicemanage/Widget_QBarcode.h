#pragma once
// Shows a device's P2P ID as text and as a QR code; it closes through its frame.
#include "widgets/dialogs/Widget_DialogBase.h"

class QBarcode;
class QLabel;
class QLineEdit;

class Widget_QBarcode : public Widget_DialogBase
{
    Q_OBJECT
public:
    explicit Widget_QBarcode(QWidget *parent = nullptr);

    void InitWindows(const QString &text);
    QBarcode *barcode() const { return m_pQBarcode; }
    QLineEdit *textEdit() const { return m_pP2PShowEdit; }

private:
    QLabel *label = nullptr;
    QLineEdit *m_pP2PShowEdit = nullptr;
    QBarcode *m_pQBarcode = nullptr;
};
