#include "userpages/UserLoginFlow.h"

#include "base/XmlLanguage.h"
#include "database/BvUser.h"
#include "database/BvUserTable.h"
#include "database/DataBaseWrap.h"
#include "settings/BvAppSettings.h"
#include "users/BvSession.h"
#include "users/BvUserDialogs.h"
#include "userpages/Widget_SuperUser_register.h"
#include "userpages/Widget_UserLogin.h"
#include "users/bvAccountTableModel.h"
#include "widgets/dialogs/Dialog_Base.h"
#include "widgets/dialogs/Dialog_TitleBar.h"
#include "widgets/messages/Model_MsgHelper.h"

#include <QDebug>

#include <memory>

namespace UserLoginFlow {

bool accountStoreHasUsers()
{
    if (!DataBaseWrap::getSqlDB(QStringLiteral("base"))->isDataThreadWork())
        return true;  // cannot tell: assume there are accounts to check against
    BvUserTable table;
    return table.allUserCount() > 0;
}

bool localAccountsOn()
{
    const BvAppSettings *s = BvAppSettings::instance();
    return s && s->completeVersion;
}

Result registerSuperUser(bool *loggedIn)
{
    if (loggedIn)
        *loggedIn = false;
    bvAccountTableModel *users = BvSession::users();
    if (!users)
        return Result::Cancelled;
    for (;;) {
        auto *content = new Widget_SuperUser_register(nullptr);
        Dialog_Base frame(content, QString(), nullptr, true, 0);
        frame.setDialogTitle(LoadStringFromID(1871));
        frame.hideBtnInfo();
        frame.setWindowStaysOnTopHint(true);
        frame.setModal(true);
        frame.raise();
        frame.activateWindow();
        qInfo() << "super-user registration shown";
        const int result = BvUserDialogs::run(&frame);
        if (result != 1) {
            qInfo() << "super-user registration left" << result;
            return Result::Cancelled;
        }

        auto *admin = new BvUser(nullptr);
        admin->Name = QStringLiteral("admin");
        admin->Type = 0;
        admin->Password = content->getPassword();
        admin->PwdLength = content->getPwdLehgth();
        const QString plain = content->takePlainPassword();
        if (!users->addUser(admin)) {
            // Nothing was stored: say so and ask again rather than go on without a super user.
            delete admin;
            Msg().setMsg(LoadStringFromID(141), 0, false);
            continue;
        }
        users->setCurrentUser(admin);
        // A log-in-now that the accounts refuse (the new row cannot be read back) goes on to the
        // login dialog instead of opening the client without a login.
        if (content->getLoginStatus() && users->userlogin(admin->Name, plain, false, false, false)) {
            if (loggedIn)
                *loggedIn = true;
        }
        return Result::LoggedIn;
    }
}

Result loginDialogOrAutoLogin()
{
    bvAccountTableModel *users = BvSession::users();
    if (!users)
        return Result::Cancelled;
    BvAppSettings *settings = BvAppSettings::instance();
    const bool local = localAccountsOn();
    if (local) {
        BvUser *cur = BvSession::curUser();
        if (cur && cur->AutoLogin) {
            // The automatic login is written like any other (its time, count and system-log row,
            // and a fresh remember token): the log then shows who ran the client from when,
            // beside the log-off the close path writes, and the token is checked against the
            // stored row rather than trusted from memory.
            if (users->checkPwd(cur) && users->userloginRemembered(cur->Name, true, true, false)) {
                qInfo() << "automatic login";
                return Result::LoggedIn;
            }
            Msg().setMsg(LoadStringFromID(1143), 0, false);
        }
    }
    auto *content = new Widget_UserLogin(nullptr, false);
    Dialog_Base frame(content, QString(), nullptr, true, 0);
    if (frame.getDialogTitle())
        frame.getDialogTitle()->hide();
    if (settings && settings->lastLoginType.value() && local)
        content->lastLoginByDevice(true);
    frame.setWindowModality(Qt::ApplicationModal);
    frame.raise();
    frame.activateWindow();
    content->setDefaultFouce();
    frame.setWindowStaysOnTopHint(true);
    qInfo() << "login dialog shown";
    return BvUserDialogs::run(&frame) == 1 ? Result::LoggedIn : Result::Cancelled;
}

Result run()
{
    bvAccountTableModel *users = BvSession::users();
    if (!users)
        return Result::Cancelled;
    if (localAccountsOn()) {
        std::unique_ptr<BvUser> super(users->getSuperUser());
        if (!super) {
            bool loggedIn = false;
            if (registerSuperUser(&loggedIn) != Result::LoggedIn)
                return Result::Cancelled;
            if (loggedIn)
                return Result::LoggedIn;
        }
    }
    return loginDialogOrAutoLogin();
}

void switchUser()
{
    BvUserTable table;
    if (table.allUserCount() <= 1) {
        Msg().setMsg(LoadStringFromID(288), 0, false);
        return;
    }
    auto *content = new Widget_UserLogin(nullptr, true);
    Dialog_Base frame(content, QString(), nullptr, true, 0);
    if (frame.getDialogTitle())
        frame.getDialogTitle()->hide();
    frame.setWindowModality(Qt::ApplicationModal);
    content->setDefaultFouce();
    frame.setWindowStaysOnTopHint(true);
    frame.raise();
    frame.activateWindow();
    BvUserDialogs::run(&frame);
}

}  // namespace UserLoginFlow
