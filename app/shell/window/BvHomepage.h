#pragma once
// The control panel in the main window's first tab: two rows of large picture buttons, one per
// page, shown by the user's rights and the edition, and an information line about the page
// under the mouse.
#include <QList>
#include <QWidget>

class HomeToolButton;
class QFrame;
class QLabel;
class QToolButton;

class BvHomepage : public QWidget
{
    Q_OBJECT
public:
    explicit BvHomepage(QWidget *parent = nullptr);

    void CheckBasePermission();
    void SetBtnDisable(bool disable);
    static QString infoText(int pageId);
    HomeToolButton *button(const QString &objectName) const;
    QList<HomeToolButton *> buttons() const { return m_buttons; }
    QLabel *infoLabel() const { return m_infoLab; }
    QToolButton *infoButton() const { return m_infoBtn; }

public slots:
    void openPage(int pageId);
    void showInfo(int pageId);
    void clearInfo(int);
    void OnUserChangeResponse();
    void resizeBtnsRsp(int height);

signals:
    void openPageRequest(int pageId);

private:
    void InitWindows();
    void CreateLayout();
    void buildButtons();
    QFrame *makeRow(const QString &frameName, const QString &titleName, int titleText, int firstButton,
                    int lastButton, QLabel **title);

    QList<HomeToolButton *> m_buttons;
    QFrame *m_frameOperation = nullptr;
    QFrame *m_frameConfig = nullptr;
    QFrame *m_infoBottom = nullptr;
    QLabel *m_operationTitle = nullptr;
    QLabel *m_configTitle = nullptr;
    QToolButton *m_infoBtn = nullptr;
    QLabel *m_infoLab = nullptr;
};
