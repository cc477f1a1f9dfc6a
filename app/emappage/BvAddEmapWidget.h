#pragma once
// The dialog content that adds maps (a name and one or more JPEG or PNG pictures) or changes
// one map (its name or its picture). Add mode hands new records to the caller, which writes them
// through the catalogue (which copies the pictures); modify mode changes the record it was given
// and replaces its picture copy. Ends with 1 (done) or -1 (cancel).
#include "widgets/dialogs/Widget_DialogBase.h"

#include <QList>
#include <QStringList>

class BvEmap;
class QPushButton;
class QToolButton;
class bvBaseLineEdit;

class BvAddEmapWidget : public Widget_DialogBase
{
    Q_OBJECT
public:
    BvAddEmapWidget(QWidget *parent, BvEmap *map);
    ~BvAddEmapWidget() override;

    // Add mode: the new maps of the attempt that completed; the caller takes them.
    QList<BvEmap *> takeResults();
    // What the file dialog would give (tests and the dialog itself).
    void setChosenFiles(const QStringList &files);

    bvBaseLineEdit *nameEdit() const { return m_name; }
    bvBaseLineEdit *pathEdit() const { return m_path; }
    QPushButton *yesButton() const { return m_yes; }
    // The folder button: opens the picture chooser.
    QToolButton *selectButton() const { return m_select; }
    QString lastHint() const { return m_lastHint; }

public slots:
    void addEmap();
    void modifyEmap();

private:
    void chooseFiles();
    void hint(QWidget *field, int textId);

    BvEmap *m_map = nullptr;
    QList<BvEmap *> m_results;
    QStringList m_files;
    bvBaseLineEdit *m_name = nullptr;
    bvBaseLineEdit *m_path = nullptr;
    QToolButton *m_select = nullptr;
    QPushButton *m_yes = nullptr;
    QPushButton *m_cancel = nullptr;
    QString m_lastHint;
};
