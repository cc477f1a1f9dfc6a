/*
 * Puts a row of three tool buttons above a map editor and passes user actions on to that editor.
 * InitEmapWidget has to come first with editable true, because the buttons start disabled and each
 * action checks m_bEditable again. Adding a picture or leaving edit mode emits SendSetEmapSig,
 * after the editor has its new state. The full-screen action moves the whole widget out of its
 * parent QStackedWidget into a window of its own and back.
 */
#include "aiscenepage/bvSceneGroupEmap.h"

#include "aiscenepage/bvEditSceneGroupEmapWidget.h"
#include "base/ResFun.h"
#include "widgets/buttons/SSToolButton.h"
#include "widgets/dialogs/BvFileDialog.h"

#include <QApplication>
#include <QFile>
#include <QGridLayout>
#include <QKeyEvent>
#include <QScreen>
#include <QStackedWidget>
#include <QStandardPaths>

namespace {
QString emapPng(const char *name) { return ResFun::GetPngResUrlByName(QLatin1String(name), true); }
}  // namespace

bvSceneGroupEmap::bvSceneGroupEmap(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("bvSceneGroupEmap"));
    resize(400, 300);
    auto *g = new QGridLayout(this);
    g->setSpacing(0);
    g->setContentsMargins(0, 0, 0, 0);
    g->addItem(new QSpacerItem(217, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 0);
    m_BtnAddEmap = new SSToolButton(this);
    m_BtnEditEmap = new SSToolButton(this);
    m_BtnFullScreen = new SSToolButton(this);
    // Column 0 holds the expanding spacer, which pushes the buttons in columns 1 to 3 to the right
    // edge; the editor below spans all four columns.
    int c = 1;
    for (SSToolButton *b : {m_BtnAddEmap, m_BtnEditEmap, m_BtnFullScreen}) {
        b->setFixedSize(48, 48);
        b->setEnabled(false);
        g->addWidget(b, 0, c++);
    }
    m_BtnAddEmap->setBorderImage(emapPng("emap/emap-hot-region-add"), 3, 48, 6, 0);
    m_BtnEditEmap->setBorderImage(emapPng("emap/emap-hot-region-modify"), 3, 48, 6, 0);
    m_BtnFullScreen->setBorderImage(emapPng("preview/Full"), 3, 48, 6, 0);
    m_editor = new bvEditSceneGroupEmapWidget(this);
    g->addWidget(m_editor, 1, 0, 1, 4);
    // The picker is a replaceable callable that returns a path; addPicture treats an unset picker
    // like an empty path and stops.
    chooseFile = [this] {
        BvFileDialog dialog(this);
        dialog.fileMode = QFileDialog::ExistingFile;
        dialog.nameFilter = QStringLiteral("*.png *.jpg *.bmp ");
        dialog.directory = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
        dialog.showDialog();
        return dialog.selectedFile;
    };
    connect(m_BtnAddEmap, &SSToolButton::clicked, this, &bvSceneGroupEmap::addPicture);
    connect(m_BtnEditEmap, &SSToolButton::clicked, this, &bvSceneGroupEmap::toggleEdit);
    connect(m_BtnFullScreen, &SSToolButton::clicked, this, &bvSceneGroupEmap::dofullOrRestoreScreen);
}

void bvSceneGroupEmap::InitEmapWidget(bvSceneSingleEmap *emap, bool editable)
{
    m_bEditable = editable;
    for (SSToolButton *b : {m_BtnAddEmap, m_BtnEditEmap, m_BtnFullScreen})
        b->setEnabled(editable);
    m_editor->init(emap);
}

void bvSceneGroupEmap::addPicture()
{
    if (!m_bEditable)
        return;
    const QString path = chooseFile ? chooseFile() : QString();
    QFile f(path);
    if (path.isEmpty() || !f.open(QIODevice::ReadOnly))
        return;
    // A map picture larger than the largest accepted one is not read at all.
    if (f.size() > 64LL * 1024 * 1024)
        return;
    // At the 64 MiB limit the Base64 form is about 85.3 MiB (64 * 4 / 3), which still fits the 96
    // MiB of bvSceneGroupChannel::kMaxMapText.
    m_editor->AddEmapImage(f.readAll());
    emit SendSetEmapSig();
}

// Entering edit mode only changes the icon and the editor's flag; the signal goes out on leaving,
// so one editing session announces its changes once.
void bvSceneGroupEmap::toggleEdit()
{
    if (!m_bEditable)
        return;
    if (m_editor->m_bEditMode) {
        m_BtnEditEmap->setBorderImage(emapPng("emap/emap-hot-region-modify"), 3, 48, 6, 0);
        m_editor->m_bEditMode = false;
        emit SendSetEmapSig();
    } else {
        m_BtnEditEmap->setBorderImage(emapPng("emap/emap-hot-region-modify"), 3, 48, 10, 0);
        m_editor->m_bEditMode = true;
    }
}

void bvSceneGroupEmap::dofullOrRestoreScreen()
{
    // The disabled button does not cover this case: Escape also calls this method directly.
    if (!m_bEditable)
        return;
    // The stack is remembered on first use, since a detached widget has no parent from which to
    // find its way back.
    if (!m_emapStack)
        m_emapStack = qobject_cast<QStackedWidget *>(parentWidget());
    if (!m_emapStack)
        return;
    if (m_bGroupEmapFull) {
        setParent(m_emapStack);
        setWindowFlags(Qt::SubWindow);
        m_emapStack->insertWidget(1, this);
        // Changing the parent or the window flags hides a widget, so it must be shown again;
        // showNormal also drops the maximized state.
        showNormal();
        if (QWidget *top = m_emapStack->window())
            top->show();
        m_emapStack->setCurrentWidget(this);
        m_bGroupEmapFull = false;
        return;
    }
    QScreen *screen = m_emapStack->screen();
    m_emapStack->removeWidget(this);
    // removeWidget takes the page out of the stack's layout but leaves the stack as its parent, so
    // the parent is cleared separately.
    setParent(nullptr);
    if (QWidget *top = m_emapStack->window())
        top->hide();
    // On one screen the map keeps to the screen's available area, so the desktop's panels stay
    // in view; with more, it covers the whole screen that showed the page.
    QRect area = QApplication::primaryScreen() ? QApplication::primaryScreen()->availableGeometry() : QRect();
    if (QGuiApplication::screens().size() >= 2 && screen)
        area = screen->geometry();
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::BypassWindowManagerHint);
    setGeometry(area);
    showMaximized();
    activateWindow();
    raise();
    setFocus(Qt::OtherFocusReason);
    m_bGroupEmapFull = true;
}

void bvSceneGroupEmap::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        dofullOrRestoreScreen();
        event->accept();
        return;
    }
    // An ignored key event travels on to the parent widget, so other keys still reach the page
    // around the map.
    event->ignore();
}
