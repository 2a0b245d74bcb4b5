#pragma once

#include "base/asset/asset_diff_params.h"
#include "base/book/user_session.h"
#include "gui/navigation/base_page.h"

#include <functional>
#include <optional>

class AssetDiffPresenter;
class Database;
class NXAppBar;
class OptionEditItem;
class OptionGroup;
class OptionItem;
class QAbstractButton;
class QLabel;

// The balance adjustment page: whether the change of an edited account's balance is recorded
// as a difference bill, with which category, bill marks and remark (AssetDiffPresenter holds
// the rules). "Generate" closes the page and answers the parameters; "Do not generate" asks
// first, then closes and answers none. Leaving it any other way answers nothing, so the editor
// saves nothing.
class AssetDiffPage : public BasePage
{
    Q_OBJECT
public:
    using OnResult = std::function<void(const std::optional<AssetDiffParams> &)>;

    // `userId` empty: the user signed in to `session`; `db` null: the application's database.
    AssetDiffPage(double newValue, double oldValue, OnResult onResult, UserSession &session,
        Database *db = nullptr, QString userId = QString(), QWidget *parent = nullptr);
    ~AssetDiffPage() override;

    // Opens the page: a dialog on the desktop layout, else a page of its own.
    static AssetDiffPage *show(QWidget *context, OnResult onResult, double newValue,
        double oldValue, UserSession &session, Database *db = nullptr, QString userId = QString());

    const AssetDiffPresenter &presenter() const { return *presenter_; }
    QWidget *guideCard() const { return guide_; }
    QAbstractButton *guideCloseButton() const { return guideClose_; }
    QLabel *differenceLabel() const { return diffValue_; }
    QLabel *categoryLabel() const { return cateValue_; }
    OptionItem *billFlagRow() const { return flagRow_; }
    QLabel *billFlagLabel() const { return flagValue_; }
    OptionEditItem *remarkItem() const { return remark_; }
    QAbstractButton *generateButton() const { return yes_; }
    QAbstractButton *skipButton() const { return no_; }

    // "Generate" (true) or "Do not generate" (false, after its confirmation).
    void confirmResult(bool generate);
    void openCategoryPicker();
    void openBillFlagDialog();

protected:
    void onStart() override;
    void retranslate() override;
    void applyTheme() override;

private:
    void refresh();
    void finish(const std::optional<AssetDiffParams> &params);

    AssetDiffPresenter *presenter_;
    OnResult onResult_;
    UserSession &session_;
    Database *db_;
    QString userId_;
    NXAppBar *bar_;
    QWidget *guide_;
    QLabel *guideTitle_;
    QAbstractButton *guideClose_;
    QLabel *guideHint_;
    QLabel *guideOption_;
    QLabel *guideNo_;
    QLabel *guideYes_;
    QWidget *groupHost_;
    OptionGroup *groupTitle_ = nullptr;
    QLabel *diffValue_;
    QLabel *typeValue_;
    QLabel *cateValue_;
    OptionItem *diffRow_ = nullptr;
    OptionItem *typeRow_ = nullptr;
    OptionItem *cateRow_ = nullptr;
    OptionItem *flagRow_ = nullptr;
    QLabel *flagValue_;
    OptionEditItem *remark_ = nullptr;
    QAbstractButton *no_;
    QAbstractButton *yes_;
    bool answered_ = false;
};
