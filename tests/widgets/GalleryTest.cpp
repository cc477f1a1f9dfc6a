// Builds every control of the kit with the theme pictures and paints it headless: the
// pages, the login and the registration dialogs are made of these.
#include "widgets/buttons/SSPushButton.h"
#include "widgets/buttons/SSRadioButton.h"
#include "widgets/buttons/SSToolButton.h"
#include "widgets/buttons/SpriteSheet.h"
#include "widgets/chrome/HomeToolButton.h"
#include "widgets/chrome/Widget_Cpu.h"
#include "widgets/dialogs/BvFileDialog.h"
#include "widgets/dialogs/CheckCurrentPassword.h"
#include "widgets/dialogs/Dialog_Base.h"
#include "widgets/dialogs/Dialog_TitleBar.h"
#include "widgets/dialogs/WaitingDialog.h"
#include "widgets/dialogs/Widget_ConfirmBox.h"
#include "widgets/inputs/BvXPComboBox.h"
#include "widgets/inputs/bvClearLineEdit.h"
#include "widgets/inputs/bvLineEdit.h"
#include "widgets/inputs/bvSlider.h"
#include "widgets/menus/bvPopMenuWidget.h"
#include "widgets/messages/Model_MsgHelper.h"
#include "widgets/switches/BvAlarmConfigBtn.h"
#include "widgets/switches/BvSwitchControl.h"
#include "widgets/volume/BvVolumeWidget.h"

#include "base/ResFun.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFormLayout>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// A login-like form: user and password fields, a history combo, a remember switch, OK.
class GalleryLogin : public Widget_DialogBase
{
public:
    GalleryLogin()
    {
        auto *form = new QFormLayout(this);
        user = new BvXPComboBox(this);
        // Switches the combo from a read-only text field to one the user can type a name into.
        user->setReadAndWrite();
        password = new bvLineEdit(this);
        password->setEchoMode(QLineEdit::Password);
        remember = new BvSwitchControl(this);
        // The off picture comes first and the on picture second; swapped, the switch would show
        // the opposite of its state.
        remember->setImage(ResFun::GetPngResUrlByName("common/switch_off", true),
                           ResFun::GetPngResUrlByName("common/switch_on", true));
        ok = new SSPushButton(this);
        ok->setBorderImage(ResFun::GetPngResUrlByName("login/Login", true), 3, 40, 6, 0);
        form->addRow(new QLabel("User"), user);
        form->addRow(new QLabel("Password"), password);
        form->addRow(new QLabel("Remember"), remember);
        form->addRow(ok);
        setFixedSize(420, 260);
        // The form does not close itself: OK only emits doneRequest with 1 and no object, and
        // whoever holds the form acts on it. Passing this as context ends the connection together
        // with the form.
        connect(ok, &QPushButton::clicked, this, [this] {
            emit doneRequest(1, nullptr);
        });
    }
    // Plain pointers without a delete: each control is created with the form as parent, so Qt
    // destroys them with it.
    BvXPComboBox *user;
    bvLineEdit *password;
    BvSwitchControl *remember;
    SSPushButton *ok;
};

TEST(Gallery, ThemeStripsAreSlicedFromTheResources)
{
    // The title bar's maximise strip: four 16-pixel states side by side.
    const QString strip = ResFun::GetPngResUrlByName("home/Header/max", true);
    // Stops the test here when the pictures are absent, since the slice checks below would then
    // fail without saying why.
    ASSERT_FALSE(QPixmap(strip).isNull()) << "theme pictures not linked";
    // Each group is top, right, bottom and left cut. With last index 3 and width 16, state i cuts
    // 16 * i on the left and 16 * (3 - i) on the right, so state 1 gives "0 32 0 16".
    EXPECT_EQ(SpriteSheet::slicesOfFile(strip, 3, 16), "0 48 0 0:0 32 0 16:0 16 0 32:0 0 0 48");
    // The hover rule must use the second of these groups, which ties the slicing to the style
    // sheet the title bar really sets.
    Dialog_TitleBar bar(0);
    EXPECT_TRUE(bar.maxButton()->styleSheet().contains(
        QStringLiteral("QToolButton:hover{border-image:url(%1) 0 32 0 16;}").arg(strip)));
}

// Mostly a smoke test: building and painting must get through without a crash, and few results are
// compared.
TEST(Gallery, EveryControlBuildsAndPaints)
{
    QWidget page;
    auto *layout = new QVBoxLayout(&page);
    // Adding to the layout makes page the parent, so the controls created without one below are
    // destroyed with page.
    auto add = [layout](QWidget *w) {
        layout->addWidget(w);
        return w;
    };

    auto *push = new SSPushButton;
    push->setBorderImage(ResFun::GetPngResUrlByName("Equipmentmanagement/Edit", true), 3, 20, 6, 0);
    push->setStatusIcon(ResFun::GetPngResUrlByName("common/Add", true), "", "", "");
    add(push);
    auto *tool = new SSToolButton(nullptr, true);
    tool->setCheckable(true);
    tool->setBorderImage(ResFun::GetPngResUrlByName("home/Header/max", true), 3, 16, 7, 0);
    add(tool);
    auto *radio = new SSRadioButton;
    radio->setImage(ResFun::GetPngResUrlByName("common/radio_off", true), "", "", "", 32);
    add(radio);
    auto *sw = new BvSwitchControl;
    sw->setImage(ResFun::GetPngResUrlByName("common/switch_off", true),
                 ResFun::GetPngResUrlByName("common/switch_on", true));
    add(sw);
    auto *slide = new BvAlarmConfigBtn;
    slide->setBtnStatus(true);
    add(slide);
    add(new bvBaseLineEdit);
    add(new bvLineEdit);
    add(new bvClearLineEdit);
    auto *combo = new BvXPComboBox;
    combo->addItems({"one", "two"});
    add(combo);
    add(new bvSlider);
    add(new BvVolumeWidget);
    add(new Widget_Cpu);
    auto *tile = new HomeToolButton;
    tile->setTextAndID("Live view", 0);
    tile->setStatusIcon(ResFun::GetPngResUrlByName("home/controlPanel/01_MainView", true),
                        ResFun::GetPngResUrlByName("home/controlPanel/01_MainView_hover", true), "", "");
    add(tile);
    page.show();
    // grab() renders page with its children into a pixmap, so one call runs the paint code of the
    // controls added above.
    EXPECT_FALSE(page.grab().isNull());

    bvPopMenuWidget menu;
    menu.addAction("item");
    // Painted without being opened, so no popup has to be closed afterwards.
    menu.grab();

    // The dialogs are grabbed rather than executed: a modal loop would wait for a user who is not
    // there.
    Dialog_Base confirm(new Widget_ConfirmBox("Delete the device?"), "Confirm");
    EXPECT_FALSE(confirm.grab().isNull());
    Dialog_Base password(new CheckCurrentPassword(nullptr, "x"), "Password");
    password.grab();
    Dialog_Base login(new GalleryLogin, "Login");
    // Hidden before the grab, so the login is painted without its title bar.
    login.getDialogTitle()->hide();
    login.grab();
    auto *wait = new WaitingDialog(nullptr, 1);
    wait->grab();
    wait->dismiss();
    BvFileDialog chooser;
    // A dialog that has not been asked for a file yet has no inner chooser.
    EXPECT_EQ(chooser.chooser(), nullptr);

    Model_MsgHelper helper;
    Model_MsgHelper::setInstance(&helper);
    Msg() << "Saved";
    ASSERT_NE(helper.toastPopup(), nullptr);
    helper.toastPopup()->grab();
    // helper lives on the stack, so it must be uninstalled before the scope ends, or the process
    // would keep a dangling pointer.
    Model_MsgHelper::setInstance(nullptr);
    // No event loop runs here, so objects waiting in deleteLater() are destroyed by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace
