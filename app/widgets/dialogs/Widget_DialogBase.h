#pragma once
// The base of every dialog content: it holds the dialog's controls and reports the result
// its frame (Dialog_Base) ends with. Results: most contents use 1 for OK; the close button
// and Escape always end the frame with -1, which no content uses for accepting.
#include <QWidget>

using ResultType = int;

class Widget_DialogBase : public QWidget
{
    Q_OBJECT
public:
    explicit Widget_DialogBase(QWidget *parent = nullptr);
    // data: the object the dialog edits (not owned).
    Widget_DialogBase(QObject *data, QWidget *parent);

    QObject *dataObject() const { return m_data; }

    // The stored-credential transform (see utils/CredentialTransform.h).
    QString MEncrypt(const QString &text) const;
    QString MDecrypt(const QString &text) const;

public slots:
    virtual void closeResponse() {}

signals:
    void doneRequest(ResultType r, QObject *result);
    void doneClose(bool flag);
    void moveMainWindowRequest(QPoint point);
    void setCloseBtnEnable(bool b);

protected:
    // Lets style-sheet backgrounds and borders apply to every content.
    void paintEvent(QPaintEvent *event) override;

private:
    QObject *m_data = nullptr;
};
