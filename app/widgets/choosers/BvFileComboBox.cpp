#include "widgets/choosers/BvFileComboBox.h"

#include "base/XmlLanguage.h"
#include "widgets/dialogs/BvFileDialog.h"
#include "widgets/messages/Model_MsgHelper.h"

#include <QFileInfo>
#include <QMouseEvent>

// A press on the shown path reaches mousePressEvent as well: the kit's box forwards presses on
// its read-only text field as presses on the box.
BvFileComboBox::BvFileComboBox(QWidget *parent) : BvXPComboBox(parent) {}

void BvFileComboBox::setCurrentDir(const QString &dir)
{
    if (dir != m_currentDir)
        m_currentDir = dir;
}

void BvFileComboBox::setFileOption(QFileDialog::Option option)
{
    m_fileOption = int(option);
    m_optionSet = true;
}

QString BvFileComboBox::runChooser() const
{
    if (m_chooser)
        return m_chooser(QFileDialog::FileMode(m_fileMode), m_currentDir, m_optionSet,
                         QFileDialog::Option(m_fileOption), m_nameFilter);
    BvFileDialog dialog;
    dialog.fileMode = QFileDialog::FileMode(m_fileMode);
    dialog.directory = m_currentDir;
    if (m_optionSet) {
        dialog.optionOn = true;
        dialog.option = QFileDialog::Option(m_fileOption);
    }
    if (!m_nameFilter.isEmpty())
        dialog.nameFilter = m_nameFilter;
    dialog.showDialog();
    return dialog.selectedFile;
}

void BvFileComboBox::mousePressEvent(QMouseEvent *event)
{
    // The combo's own list never opens: a left press chooses a path instead.
    if (event->button() != Qt::LeftButton)
        return;
    acceptChosenPath(runChooser());
}

void BvFileComboBox::acceptChosenPath(const QString &path)
{
    if (path.isEmpty())
        return;
    if (m_local && path.left(1) != m_currentDir.left(1)) {
        Msg() << LoadStringFromID(194);
        return;
    }
    insertItem(0, path);
    setCurrentIndex(0);
    const QFileInfo info(path);
    m_currentDir = info.isDir() ? path : info.absolutePath();
    emit currentTextChanged();
}
