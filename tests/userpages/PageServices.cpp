// The pages' tests run on the shell's start-up services: the account list, the single-device
// login objects and the device-login set-up.
#include "UsersFixture.h"

#include "shell/Model_ServiceLocator.h"

std::unique_ptr<QObject> makeUserServices()
{
    auto locator = std::make_unique<Model_ServiceLocator>();
    locator->createUserServices();
    return locator;
}
