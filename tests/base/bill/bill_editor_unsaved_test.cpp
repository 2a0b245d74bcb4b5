// What the bill editor counts as work that closing would lose.
#include "editor_fixture.h"

#include <gtest/gtest.h>

#include <functional>

using namespace balance;

// Each thing the user enters makes the entry unsaved; the choices the editor also makes by
// itself (type, category, account) and a value typed back to what it was do not.
TEST_F(EditorTest, TheEntryIsUnsavedOnlyOnceSomethingEnteredDiffersFromTheOpening)
{
    store({ ledgerAccount(1, 100), ledgerAccount(2, 0) });
    Bill edited = onAccount(10, Bill::kTypeSpend, 30, 1);
    // The edited bill starts with a remark and a picture so that later cases have something to
    // differ from: "dinner" replaces "lunch", and an empty image list drops k1.jpg.
    edited.remark = QStringLiteral("lunch");
    edited.images = QStringList { QStringLiteral("k1.jpg") };
    edited.cateid = 7;
    store({ edited });
    const struct
    {
        const char *name;
        // True opens the stored bill for editing, false opens a blank entry.
        bool edit;
        // A std::function rather than a plain function pointer, because some cases capture the
        // fixture to reach its type() and dialogs.
        std::function<void(BillEditorModel &)> change;
        bool unsaved;
    } cases[] = {
        { "nothing", false, [](BillEditorModel &) {}, false },
        { "an amount", false, [this](BillEditorModel &) { type("12"); }, true },
        { "an amount typed back to 0", false,
            [](BillEditorModel &m) {
                // Going 0, 12, 0 must end as not unsaved, so a flag raised at the first change
                // would fail here; the current value has to be compared with the opening one.
                m.money.set(QStringLiteral("12"));
                m.money.set(QStringLiteral("0"));
            },
            false },
        { "a remark", false, [](BillEditorModel &m) { m.remark.set("taxi"); }, true },
        { "blanks in the remark", false, [](BillEditorModel &m) { m.remark.set("   "); }, false },
        { "a coupon", false, [](BillEditorModel &m) { m.couponValue.set(QStringLiteral("5")); },
            true },
        { "another day", false,
            [](BillEditorModel &m) { m.date.setValue(m.date.value().addDays(-1)); }, true },
        { "a bill mark", false, [](BillEditorModel &m) { m.billFlag.setValue(2); }, true },
        { "a tag", false,
            [](BillEditorModel &m) {
                Tag tag;
                tag.id = QStringLiteral("t1");
                m.billTags.set({ tag });
            },
            true },
        { "a picture still uploading in the open panel", false,
            [this](BillEditorModel &m) {
                m.toggleImagePanel();
                // The list of pictures is empty, yet the entry counts as unsaved: the false alone,
                // an upload not finished, is enough.
                dialogs.panelItems = BillEditorDialogs::ImagePanelItems { false, QStringList() };
            },
            true },
        { "the panel opened and nothing picked", false,
            [this](BillEditorModel &m) {
                m.toggleImagePanel();
                // Unlike the case above, nothing is pending and there is no list at all, so merely
                // opening the panel costs the user nothing.
                dialogs.panelItems = BillEditorDialogs::ImagePanelItems { true, std::nullopt };
            },
            false },
        { "the type, a category and an account", false,
            [](BillEditorModel &m) {
                m.onBillTypeChanged(Bill::kTypeIncome);
                m.chooseCategory(1).select(category(8, 1));
                m.onChooseAsset(Bill::kTypeIncome, ledgerAccount(2, 0));
            },
            false },
        { "an edited bill untouched", true, [](BillEditorModel &) {}, false },
        { "an edited bill's amount", true,
            [](BillEditorModel &m) { m.money.set(QStringLiteral("31")); }, true },
        { "an edited bill's remark", true, [](BillEditorModel &m) { m.remark.set("dinner"); },
            true },
        { "an edited bill's picture removed", true, [](BillEditorModel &m) { m.images.set({}); },
            true },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The fake dialogs outlive each case, so panel items left by a picture case would
        // otherwise leak into the ones after it.
        dialogs.panelItems.reset();
        BillEditorModel &m
            = open(c.edit ? BillEditorArgs { .editBill = edited } : BillEditorArgs {});
        // Checked before the change, since an entry already unsaved at opening would let every
        // case expecting true pass without testing anything.
        ASSERT_FALSE(m.hasUnsavedWork()) << "unsaved as it opened";
        c.change(m);
        EXPECT_EQ(m.hasUnsavedWork(), c.unsaved);
    }
}

// A save and record another starts a fresh entry; a save that closes leaves nothing unsaved.
TEST_F(EditorTest, ASaveLeavesNothingUnsaved)
{
    store({ ledgerAccount(1, 100) });
    BillEditorModel &m = open({ .initAssetId = 1 });
    m.chooseCategory(0).select(category(7));
    type("12");
    m.remark.set(QStringLiteral("bread"));
    ASSERT_TRUE(m.hasUnsavedWork());
    // Saves and starts the next entry in the same model, so m stays in use below.
    ASSERT_TRUE(type("a"));
    EXPECT_FALSE(m.hasUnsavedWork()) << "the next entry is untouched";
    // An amount alone makes the second entry unsaved again, measured against its own fresh start.
    type("3");
    EXPECT_TRUE(m.hasUnsavedWork());
    ASSERT_TRUE(type("s"));
    // One close in total, so the earlier "a" closed nothing and only "s" did.
    EXPECT_EQ(dialogs.closes, 1);
    EXPECT_FALSE(m.hasUnsavedWork()) << "saved and closing";
}
