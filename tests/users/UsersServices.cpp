// The users' own tests need only the account list in the session.
#include "UsersFixture.h"

#include "users/BvSession.h"
#include "users/bvAccountTableModel.h"

#include <QObject>

namespace {

class AccountListOwner : public QObject
{
public:
    AccountListOwner() { BvSession::setUsers(new bvAccountTableModel(this)); }
    ~AccountListOwner() override { BvSession::setUsers(nullptr); }
};

}  // namespace

std::unique_ptr<QObject> makeUserServices()
{
    return std::make_unique<AccountListOwner>();
}
