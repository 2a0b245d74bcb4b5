#include "gui/tags/tag_option_dialogs.h"

#include "base/intl/s.h"
#include "base/links/page_registry.h"
#include "base/records/filter/tag_group_filter.h"
#include "base/records/filter/tags_filter.h"
#include "base/tags/tag_manage_presenter_impl.h"
#include "gui/kit/loading_dialog.h"
#include "gui/kit/nx_dialog_react.h"
#include "gui/kit/simple_dialog_option.h"
#include "gui/kit/text_field_alert_dialog.h"
#include "gui/navigation/navigator.h"
#include "gui/tags/edit_tag_dialog.h"
#include "gui/theme/app_theme.h"

#include <QPointer>
#include <QVBoxLayout>

#include <memory>

void TagOptionDialogs::showOptions(QWidget *context, const QList<Option> &options)
{
    auto *menu = new QWidget;
    auto *layout = new QVBoxLayout(menu);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new NXSimpleDialogTitle(S::current().common_option()));
    for (const Option &option : options) {
        std::optional<TextStyle> style;
        if (option.danger) {
            TextStyle danger = AppTheme::current().bodyLarge;
            danger.color = AppTheme::current().colorScheme.error;
            style = danger;
        }
        layout->addWidget(new NXSimpleDialogOption(
            option.text,
            [menu, action = option.action] {
                closeRoute(menu);
                if (action)
                    action();
            },
            true, style));
    }
    layout->addWidget(new NXSimpleDialogOptionCancel);
    showSheet(context, menu, { .showAsDialog = true });
}

void TagOptionDialogs::showEditTag(QWidget *context, const std::optional<Tag> &tag,
    std::optional<QColor> startColor, std::function<void(const QString &, const QColor &)> onConfirm)
{
    auto holder = std::make_shared<QPointer<QWidget>>();
    auto *form = new EditTagDialog(
        tag,
        [holder, onConfirm](const QString &name, const QColor &color) {
            if (*holder)
                closeRoute(*holder);
            if (onConfirm)
                onConfirm(name, color);
        },
        startColor);
    *holder = form;
    DialogReactOptions options;
    options.child = form;
    options.contentPadding = {};
    showSheet(context, new NXDialogReact(options), { .showAsDialog = true });
}

void TagOptionDialogs::editTag(QWidget *context, TagManagePresenterImpl *presenter, const Tag &tag)
{
    QPointer<QWidget> page(context);
    QPointer<TagManagePresenterImpl> owner(presenter);
    showEditTag(context, tag, std::nullopt, [page, owner, tag](const QString &name, const QColor &color) {
        if (!page || !owner || name.isEmpty())
            return;
        LoadingDialogHandle busy = showLoadingDialog(page);
        const bool sent = owner->saveTag(tag.groupId, name,
            TagManagePresenterImpl::colorText(color), tag, false,
            [busy](bool) mutable { busy.close(); });
        if (!sent)
            busy.close();
    });
}

void TagOptionDialogs::deleteTag(
    QWidget *context, TagManagePresenterImpl *presenter, const Tag &tag, bool notifyBills)
{
    QPointer<QWidget> page(context);
    QPointer<TagManagePresenterImpl> owner(presenter);
    const S &s = S::current();
    ShowDialogArgs args;
    args.confirmText = s.asset_delete_confirm();
    args.themeColor = AppTheme::current().colorScheme.error;
    args.confirmCallback = [page, owner, tag, notifyBills] {
        if (!page)
            return;
        showConfirmCodeDialog(page, [owner, tag, notifyBills] {
            if (owner)
                owner->deleteTag(tag, notifyBills);
        });
    };
    showDialogReact(context, s.tag_option_delete_tag(), s.tag_option_delete_tag_message(), args);
}

void TagOptionDialogs::openTagStat(const Tag &tag)
{
    const TagsFilter filter = TagsFilter::newSingle(tag);
    PageRegistry::instance().open(QStringLiteral("SingleStatPage"),
        { { QStringLiteral("filter"), filter.getKey() }, { QStringLiteral("value"), filter.getValue() },
            { QStringLiteral("title"), tag.name } });
}

void TagOptionDialogs::openGroupStat(const TagGroup &group)
{
    const TagGroupFilter filter(group);
    PageRegistry::instance().open(QStringLiteral("SingleStatPage"),
        { { QStringLiteral("filter"), filter.getKey() }, { QStringLiteral("value"), filter.getValue() },
            { QStringLiteral("title"), group.name } });
}
