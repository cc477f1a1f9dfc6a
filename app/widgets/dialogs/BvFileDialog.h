#pragma once
// The one way pages choose files and folders: fill the public settings, showDialog(), read
// the choice. One object serves one run.
#include <QFileDialog>
#include <QObject>
#include <QStringList>

class BvFileDialog : public QObject
{
public:
    explicit BvFileDialog(QObject *parent = nullptr);
    ~BvFileDialog() override;

    bool optionOn = false;
    QString nameFilter;
    QString directory;
    QString selectedFile;
    QString selectedNameFilter;
    QStringList nameFilters;
    QStringList selectedFiles;
    QFileDialog::Option option = QFileDialog::ShowDirsOnly;
    QFileDialog::FileMode fileMode = QFileDialog::AnyFile;
    QFileDialog::AcceptMode acceptMode = QFileDialog::AcceptOpen;

    // Runs the chooser modally; an accepted run fills the selected members.
    void showDialog();
    // Drops the selection (with a toast) when its suffix is not in the name filter.
    void verifySuffix();

    QFileDialog *chooser() const { return m_chooser; }

    // A chooser's detail columns (size, type, date) take the width their texts need as drawn
    // under the theme, and the name column the rest: the widths the chooser gives them itself
    // come from its bare font and cut the texts ("15…iB"). Every chooser of the program runs it
    // before it is shown.
    static void fitColumns(QFileDialog *chooser);

private:
    QFileDialog *m_chooser = nullptr;
};
