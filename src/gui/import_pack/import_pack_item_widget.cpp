/*
 * Builds the card of one past import and keeps its own copy of the pack, so the delete button can
 * hand it to the owner's callback later. The lines below the name come ready-made from
 * `ImportListPresenter`; deleting is left to the callback, while a tap on the card opens the
 * pack's page by its id.
 */
#include "gui/import_pack/import_pack_item_widget.h"

#include "base/import_pack/import_list_presenter.h"
#include "base/import_pack/import_pack_args.h"
#include "base/intl/s.h"
#include "base/links/page_registry.h"
#include "gui/kit/arrow_indicator_right_widget.h"
#include "gui/kit/buttons.h"
#include "gui/kit/decoration.h"
#include "gui/kit/themed_label.h"
#include "gui/theme/app_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

ImportPackItemWidget::ImportPackItemWidget(
    const ImportPack &pack, std::function<void(const ImportPack &)> onDelete, QWidget *parent)
    : RowSurface(buildCardBg(), false, parent)
    , pack_(pack)
    , delete_(
          NXAlertButton::small(S::current().common_delete(), [this, onDelete] { onDelete(pack_); }))
{
    setObjectName(QStringLiteral("importPackItem"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(8);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    const auto addLine = [&](const QString &text, TextStyleFn style) {
        auto *label = new QLabel(text);
        label->setTextFormat(Qt::PlainText); // the pack's and the file's names as they stand
        label->setWordWrap(true);
        bindTextStyle(label, std::move(style));
        texts->addWidget(label);
        lines_.append(label);
    };
    const TextStyleFn small = [] { return AppTheme::current().bodySmall; };
    addLine(pack.name, [] { return rowTitleStyle(); });
    // A null text means there is no file line: the card then has two lines, the name and the
    // count, instead of three.
    if (const QString file = ImportListPresenter::fileLine(pack); !file.isNull())
        addLine(file, small);
    addLine(ImportListPresenter::countLine(pack), small);
    row->addLayout(texts, 1);
    row->addWidget(delete_, 0, Qt::AlignVCenter);
    row->addWidget(new ArrowIndicatorRightWidget, 0, Qt::AlignVCenter);
    // The id is copied out because `pack` is a reference that need not outlive the constructor,
    // while the tap comes later.
    const qint64 packId = pack.id;
    setOnTap([packId] { openPage(ImportPackArgs { packId }); });
}

QStringList ImportPackItemWidget::lines() const
{
    QStringList out;
    for (const QLabel *label : lines_)
        out.append(label->text());
    return out;
}
