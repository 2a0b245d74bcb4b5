#pragma once

#include "base/book/user_session.h"
#include "base/search/more_filter_state.h"
#include "gui/kit/base_filter_panel.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPointer>
#include <QScrollArea>

#include <functional>

class Database;

// The search page's filter panel: accounts and tags rows (while the user has them switched on),
// the amount range, one bill type (or "Loan Debt"), images, source and two switches, with Reset
// and Confirm. The panel edits its working values (MoreFilterState), which live as long as it;
// only Confirm hands copies to the page. The content scrolls inside the height the page allows
// (`setMaxContentHeight`); a scroll takes the focus from the amount fields.
class MoreFilterPanel : public BaseFilterPanel
{
    Q_OBJECT
public:
    using Callback = std::function<void(const MoreFilterChoice &)>;

    // `db` null: the application's database (the account chooser and the tag selector). The
    // accounts row is offered while `session` is signed in.
    MoreFilterPanel(
        Callback callback, Database *db, UserSession &session, QWidget *parent = nullptr);

    const MoreFilterState &state() const { return state_; }
    // The content never grows beyond `height` (it scrolls); 0: no bound.
    void setMaxContentHeight(int height);

    // Views of the content built last (null before the first build or while hidden).
    QWidget *assetsRow() const { return assetsRow_; }
    QLabel *assetsText() const { return assetsText_; }
    QWidget *tagsRow() const { return tagsRow_; }
    QLabel *tagsText() const { return tagsText_; }
    QLineEdit *minField() const { return min_; }
    QLineEdit *maxField() const { return max_; }
    QAbstractButton *clearMoneyButton() const { return clearMoney_; }
    FilterDatePeriodButton *typeChip(int type) const { return typeChips_.value(type); }
    FilterDatePeriodButton *imageChip(int value) const { return imageChips_.value(value); }
    FilterDatePeriodButton *sourceChip(int source) const { return sourceChips_.value(source); }
    FilterDatePeriodButton *withoutAssetsChip() const { return withoutAssets_; }
    FilterDatePeriodButton *subCategoriesChip() const { return subCategories_; }
    QAbstractButton *resetButton() const { return reset_; }
    QAbstractButton *confirmButton() const { return confirm_; }
    QScrollArea *scrollArea() const { return scroll_; }

    // What the account chooser's Confirm and the tag selector hand back.
    void assetsChosen(const QList<Asset> &assets);
    void tagsChosen(const QList<Tag> &tags);
    // Opens the account chooser, seeded with the chosen accounts.
    void chooseAssets();

protected:
    QWidget *buildContent() override;

private:
    QWidget *buildMoneyRow();
    QWidget *buildChips(const QList<int> &values, QString (*title)(int),
        QMap<int, QPointer<FilterDatePeriodButton>> &into, std::function<void(int)> onTap);
    void refreshMarks();
    void hideKeyboard();
    void onConfirm();

    MoreFilterState state_;
    Callback callback_;
    Database *db_;
    UserSession &session_;
    int maxContentHeight_ = 0;
    QPointer<QScrollArea> scroll_;
    QPointer<QWidget> assetsRow_;
    QPointer<QLabel> assetsText_;
    QPointer<QWidget> tagsRow_;
    QPointer<QLabel> tagsText_;
    QPointer<QLineEdit> min_;
    QPointer<QLineEdit> max_;
    QPointer<QAbstractButton> clearMoney_;
    QMap<int, QPointer<FilterDatePeriodButton>> typeChips_;
    QMap<int, QPointer<FilterDatePeriodButton>> imageChips_;
    QMap<int, QPointer<FilterDatePeriodButton>> sourceChips_;
    QPointer<FilterDatePeriodButton> withoutAssets_;
    QPointer<FilterDatePeriodButton> subCategories_;
    QPointer<QAbstractButton> reset_;
    QPointer<QAbstractButton> confirm_;
};
