// The page of this module: the account management.
#include "base/BvPageDescriptor.h"
#include "userpages/Widget_Account_Table.h"

namespace {

QWidget *makeAccounts(QWidget *parent, BvPageHost &)
{
    return new Widget_Account_Table(parent);
}

}  // namespace

BvPageList bvPages_userpages()
{
    return {
        {9, "Account_Management", "home/Header/AccountTab", 654, &makeAccounts, nullptr, nullptr,
         {"m_pBtnAccountManege", 654, "home/controlPanel/10_Account", 1, 3}, 666},
    };
}
