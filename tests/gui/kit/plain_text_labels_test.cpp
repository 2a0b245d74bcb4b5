// Text from the user, the service or a file reads in labels exactly as it stands: the rule that
// makes every label plain text unless its code chose rich text, and the views that show such
// text (cards, import packs, book members).

#include "gui/kit/plain_text_labels.h"

#include "base/records/book.h"
#include "base/records/book_member.h"
#include "base/records/card.h"
#include "base/records/import_pack.h"
#include "gui/book/book_member_item_widget.h"
#include "gui/cards/card_item_widget.h"
#include "gui/import_pack/import_pack_item_widget.h"

#include "support/kit_fixture.h"
#include "support/shown_texts.h"

#include <QLabel>
#include <QVBoxLayout>

#include <functional>

namespace {

// Holds tags and a bare ampersand, so a label that read it as rich text would not show these same
// characters.
const QString kName = QStringLiteral("<b>x</b> & <img src=y>");

class PlainTextLabelsTest : public KitWindowTest
{ };

TEST_F(PlainTextLabelsTest, UserTextReadsBackExactly)
{
    // Each case builds one view around kName; the view has no parent yet, and the loop places and
    // deletes it.
    struct Case
    {
        const char *view;
        std::function<QWidget *()> make;
    };
    const Case cases[] = {
        { "a bare label", [] { return new QLabel(kName); } },
        { "a card's bank", [] { return new CardItemWidget(Card(1, "u1", 0, "6222", kName), {}); } },
        { "a card's holder and remark",
            [] { return new CardItemWidget(Card(2, "u1", 1, "6222", "Bank", kName, kName), {}); } },
        { "an import pack",
            [] {
                ImportPack pack;
                pack.id = 3;
                pack.name = kName;
                return new ImportPackItemWidget(pack, [](const ImportPack &) {});
            } },
        { "a book member",
            [] {
                BookMember member;
                member.id = QStringLiteral("m1");
                member.name = kName;
                return new BookMemberItemWidget(Book(7, "u1"), member, "u1", {});
            } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.view);
        QWidget *view = c.make();
        // The layout is created in the first round and reused in later ones, since a widget holds
        // only one layout.
        home->setLayout(home->layout() ? home->layout() : new QVBoxLayout);
        home->layout()->addWidget(view);
        view->show();
        int shown = 0;
        QList<QLabel *> labels = view->findChildren<QLabel *>();
        // findChildren leaves out the view itself, which matters for the bare label. For a view
        // that is not a label the cast gives null, which the check in the loop skips.
        labels << qobject_cast<QLabel *>(view);
        for (const QLabel *label : labels) {
            // text() returns the raw string whatever the format, so it only picks out the labels
            // to check; shownLabelText then tells what the reader sees.
            if (label && label->text().contains(kName)) {
                EXPECT_TRUE(shownLabelText(label).contains(kName))
                    << shownLabelText(label).toStdString();
                ++shown;
            }
        }
        // Without this count a view that dropped the text altogether would pass, as no label would
        // be compared.
        EXPECT_GT(shown, 0) << "the text is shown by a label";
        // Deleting the view also takes it out of the layout, so the next case starts with an empty
        // one.
        delete view;
    }
}

} // namespace
