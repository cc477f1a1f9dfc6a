#pragma once
// The account table's header: the kit's check-box header with its select-all box in the check
// section (the account page's own name for it).
#include "widgets/tables/CheckBoxHeaderView.h"

class AccountCheckBoxHeaderView : public CheckBoxHeaderView
{
    Q_OBJECT
public:
    using CheckBoxHeaderView::CheckBoxHeaderView;
};
