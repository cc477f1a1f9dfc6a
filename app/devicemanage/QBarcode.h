#pragma once
// Paints the QR code of a text (libqrencode) into a 90 x 90 square centred in the widget.
#include <QString>
#include <QWidget>

#include <qrencode.h>

class QBarcode : public QWidget
{
    Q_OBJECT
public:
    explicit QBarcode(QWidget *parent = nullptr);
    ~QBarcode() override;

    void setString(const QString &text);
    QString text() const { return m_text; }
    // Modules per side of the current code (0 without one).
    int codeWidth() const;
    int codeVersion() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    QRcode *m_code = nullptr;
    QWidget *m_square = nullptr;
};
