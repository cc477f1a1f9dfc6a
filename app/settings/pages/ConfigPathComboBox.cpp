/*
 * Routes left clicks on the box or its text field into a modal choice, then puts the chosen path
 * in front and signals the change. The settings made beforehand are handed to the dialog on each
 * opening, and the folder of the last choice is where the next one starts.
 */
#include "settings/pages/ConfigPathComboBox.h"

#include "widgets/dialogs/BvFileDialog.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QMouseEvent>

ConfigPathComboBox::ConfigPathComboBox(QWidget *parent) : BvXPComboBox(parent)
{
    // The read-only text field takes the clicks of most of the box.
    if (QLineEdit *edit = lineEdit())
        edit->installEventFilter(this);
}

void ConfigPathComboBox::setFileOption(QFileDialog::Option option)
{
    m_option = option;
    // The option reaches the dialog as switched on only after this call.
    m_optionSet = true;
}

void ConfigPathComboBox::setNameFilter(const QString &filter)
{
    if (!filter.isEmpty())
        m_filter = filter;
}

void ConfigPathComboBox::setCurrentDir(const QString &dir)
{
    if (dir != m_dir)
        m_dir = dir;
}

void ConfigPathComboBox::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        event->accept();
        choose();
        return;
    }
    BvXPComboBox::mousePressEvent(event);
}

bool ConfigPathComboBox::eventFilter(QObject *watched, QEvent *event)
{
    // Clicks on the text field go to that child widget and not to mousePressEvent, so they are
    // caught here; returning true keeps them from it.
    if (watched == lineEdit() && event->type() == QEvent::MouseButtonPress
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        choose();
        return true;
    }
    return BvXPComboBox::eventFilter(watched, event);
}

void ConfigPathComboBox::choose()
{
    BvFileDialog dialog;
    dialog.fileMode = m_mode;
    dialog.directory = m_dir;
    dialog.optionOn = m_optionSet;
    dialog.option = m_option;
    dialog.nameFilter = m_filter;
    dialog.showDialog();
    applyChoice(dialog.selectedFile);
}

void ConfigPathComboBox::applyChoice(const QString &path)
{
    // An empty path means that nothing was chosen, and the box stays as it is.
    if (path.isEmpty())
        return;
    insertItem(0, path);
    // Inserting at 0 moves the former current item down, so the new one must be selected
    // explicitly.
    setCurrentIndex(0);
    const QFileInfo info(path);
    // A chosen folder is remembered itself, a file by its parent: /a/b.txt gives /a.
    setCurrentDir(info.isDir() ? info.absoluteFilePath() : info.absolutePath());
    emit currentTextChanged();
}
