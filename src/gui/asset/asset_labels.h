#pragma once

#include "gui/kit/nx_label_widget.h"

// The labels of accounts, tinted and alike on every page that shows them (account rows, pickers,
// the debts and loans home, the debt detail page).

// "Hidden" (#884A39): an account of status 2.
class AssetHiddenLabel : public BaseListLabelWidget
{
    Q_OBJECT
public:
    explicit AssetHiddenLabel(Options options = {}, QWidget *parent = nullptr);
};

// "Not Included" (the theme's hint colour): an account not counted in the totals.
class AssetNotInCountLabel : public BaseListLabelWidget
{
    Q_OBJECT
public:
    explicit AssetNotInCountLabel(Options options = {}, QWidget *parent = nullptr);
};

// "Shared" (#3792FA): a credit card that shares a limit or whose limit is shared.
class AssetSharedLimitLabel : public BaseListLabelWidget
{
    Q_OBJECT
public:
    explicit AssetSharedLimitLabel(Options options = {}, QWidget *parent = nullptr);
};

// "Finished" (the theme's hint colour): a debt or loan of status 1.
class AssetFinishedLabel : public BaseListLabelWidget
{
    Q_OBJECT
public:
    explicit AssetFinishedLabel(Options options = {}, QWidget *parent = nullptr);
};
