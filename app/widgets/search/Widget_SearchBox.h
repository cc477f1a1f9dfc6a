#pragma once
// The one-line search field with a search picture at its right end: clicking the picture asks
// for a search with the typed text. The field starts with the word "Search" as a hint.
#include <QFrame>

class QAction;
class QLineEdit;

class Widget_SearchBox : public QFrame
{
    Q_OBJECT
public:
    explicit Widget_SearchBox(QWidget *parent = nullptr);

    QLineEdit *lineEdit() const { return m_edit; }
    QAction *searchAction() const { return m_action; }

public slots:
    void searchBtnClicked();

signals:
    void searchRequest(const QString &text);

private:
    void buildForm();

    QLineEdit *m_edit = nullptr;
    QAction *m_action = nullptr;
};
