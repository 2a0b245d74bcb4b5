// The rules of the image panel: what is added, which keys a form stores, whether it may save,
// and the tiles of its grid.

#include "base/image/image_panel_state.h"

#include "support/qt_printers.h"
#include "support/texts_language_scope.h"

#include <gtest/gtest.h>

namespace {

using Tile = ImagePanelState::Tile;
constexpr auto kImage = Tile::Kind::Image;
constexpr auto kAdd = Tile::Kind::Add;
constexpr auto kPlace = Tile::Kind::Placeholder;

// Each item starts from the same file path and then has its status, key and address overwritten,
// so items made here differ only in those fields and the path can't tell them apart.
FileItemPtr item(
    FileItem::Status status, const QString &key = QString(), const QString &url = QString())
{
    auto it = FileItem::forFile(QStringLiteral("/pictures/a.jpg"));
    it->status = status;
    it->fileKey = key;
    it->url = url;
    return it;
}

// Names count from 0, so paths(3) gives 0.jpg to 2.jpg and a path tells at which position its item
// was added.
QStringList paths(int count)
{
    QStringList out;
    for (int i = 0; i < count; ++i)
        out << QStringLiteral("/pictures/%1.jpg").arg(i);
    return out;
}

} // namespace

TEST(ImagePanelState, PickedFilesFillOnlyTheFreePlaces)
{
    ImagePanelState empty;
    const QList<FileItemPtr> added = empty.addFiles(paths(8));
    // Of eight files offered, the first six are taken in order and files 6 and 7 are dropped. The
    // returned list holds only what was added.
    ASSERT_EQ(added.size(), 6);
    EXPECT_EQ(added.first()->path, QStringLiteral("/pictures/0.jpg"));
    EXPECT_EQ(added.last()->path, QStringLiteral("/pictures/5.jpg"));
    EXPECT_EQ(added.first()->status, FileItem::Status::Waiting);
    EXPECT_EQ(added.first()->type, FileItem::kTypeImage);

    ImagePanelState five;
    // Five taken places leave one, so only the first of the next three files fits; once six are
    // held, a further call returns an empty list.
    five.addFiles(paths(5));
    const QList<FileItemPtr> one = five.addFiles({ "/x/a.jpg", "/x/b.jpg", "/x/c.jpg" });
    ASSERT_EQ(one.size(), 1);
    EXPECT_EQ(one.first()->path, QStringLiteral("/x/a.jpg"));
    EXPECT_EQ(five.count(), 6);
    EXPECT_TRUE(five.addFiles({ "/x/d.jpg" }).isEmpty());
}

TEST(ImagePanelState, KeysAreNoneForAnEmptyPanelElseTheKeysInOrder)
{
    ImagePanelState panel;
    // An empty panel gives no value at all, which a caller can tell apart from a list of keys.
    EXPECT_EQ(panel.getImageKeys(), std::nullopt);

    // The waiting item has no key yet and is skipped in the key list, although it stays in the
    // panel. The item called removed still counts until remove() is called with that same pointer.
    const FileItemPtr waiting = item(FileItem::Status::Waiting);
    const FileItemPtr removed = item(FileItem::Status::Uploading, QStringLiteral("k0"));
    panel = ImagePanelState({ item(FileItem::Status::Done, QStringLiteral("k1")), waiting, removed,
        item(FileItem::Status::Uploading, QStringLiteral("k2")) });
    EXPECT_EQ(panel.getImageKeys(), QStringList({ "k1", "k0", "k2" }));

    // A removed tile's key is no longer stored; its upload is not the panel's business.
    panel.remove(removed);
    EXPECT_EQ(panel.getImageKeys(), QStringList({ "k1", "k2" }));
    panel.clearImages();
    EXPECT_EQ(panel.getImageKeys(), std::nullopt);
}

TEST(ImagePanelState, AFormMaySaveOnceEveryItemHasItsKeyAndNoneFailed)
{
    struct Case
    {
        const char *name;
        QList<FileItemPtr> items;
        bool prepared;
    };
    // A waiting item is ready once it has a key or an address, and an upload still running is
    // ready as soon as its key is known. A failed status blocks saving even with a key, and one
    // unready item is enough to hold back the whole form.
    const Case cases[] = {
        { "empty", {}, true },
        { "waiting for its task", { item(FileItem::Status::Waiting) }, false },
        { "uploading with its key", { item(FileItem::Status::Uploading, "k") }, true },
        { "stored with the record", { item(FileItem::Status::Waiting, "k") }, true },
        { "shown from an address", { item(FileItem::Status::Waiting, {}, "https://x/a.jpg") },
            true },
        { "done", { item(FileItem::Status::Done, "k") }, true },
        { "failed upload with its key", { item(FileItem::Status::Failed, "k") }, false },
        { "failed before its task", { item(FileItem::Status::Failed) }, false },
        { "one of two still waiting",
            { item(FileItem::Status::Done, "k"), item(FileItem::Status::Waiting) }, false },
    };
    for (const Case &c : cases)
        EXPECT_EQ(ImagePanelState(c.items).isImagePrepared(), c.prepared) << c.name;
}

TEST(ImagePanelState, TheGridHasRowsOfThreeWithTheAddTileAndPlaceholders)
{
    struct Case
    {
        int images;
        QList<QList<Tile>> rows;
    };
    // Image indexes run on across rows. The add tile follows the last image while there is room,
    // so it is gone at 6. A row with the add tile alone is not padded, as with 0 and 3 images, but
    // 4 images leave image 3, the add tile and one placeholder in the second row.
    const Case cases[] = {
        { 0, { { { kAdd } } } },
        { 2, { { { kImage, 0 }, { kImage, 1 }, { kAdd } } } },
        { 3, { { { kImage, 0 }, { kImage, 1 }, { kImage, 2 } }, { { kAdd } } } },
        { 4,
            { { { kImage, 0 }, { kImage, 1 }, { kImage, 2 } },
                { { kImage, 3 }, { kAdd }, { kPlace } } } },
        { 6,
            { { { kImage, 0 }, { kImage, 1 }, { kImage, 2 } },
                { { kImage, 3 }, { kImage, 4 }, { kImage, 5 } } } },
    };
    for (const Case &c : cases) {
        ImagePanelState panel;
        panel.addFiles(paths(c.images));
        EXPECT_EQ(panel.tileRows(), c.rows) << c.images << " images";
    }
}

TEST(ImagePanelState, TheLineUnderTheGridAndTheCount)
{
    using Footer = ImagePanelState::Footer;
    ImagePanelState one;
    one.addFiles(paths(1));
    ImagePanelState two;
    two.addFiles(paths(2));
    // Without the region entry the number of images decides: one image shows no line, two show the
    // hint.
    EXPECT_EQ(one.footer(false, true), Footer::None);
    EXPECT_EQ(two.footer(false, true), Footer::MaxCountHint);
    EXPECT_EQ(two.footer(true, true), Footer::RegionEntry);
    // On the Chinese mainland the hint takes the region entry's place.
    EXPECT_EQ(two.footer(true, false), Footer::MaxCountHint);
    // The region entry doesn't depend on the count: a single image, which gets no hint, still
    // shows it.
    EXPECT_EQ(one.footer(true, true), Footer::RegionEntry);

    ImagePanelState three;
    three.addFiles(paths(3));
    {
        // Each language scope has its own block, so the first has ended before the next begins.
        const TextsLanguageScope chinese(TextsLanguageScope::chinese());
        EXPECT_EQ(three.countText(), QStringLiteral("3张"));
    }
    {
        const TextsLanguageScope english(TextsLanguageScope::english());
        EXPECT_EQ(three.countText(), QStringLiteral("3"));
    }
    // With no images the count text is empty rather than a zero.
    EXPECT_EQ(ImagePanelState().countText(), QString());
}

TEST(ImagePanelState, AReportFindsItsItemByObjectThenKeyThenFile)
{
    ImagePanelState panel;
    const QList<FileItemPtr> items = panel.addFiles(paths(3));
    items[1]->fileKey = QStringLiteral("k1");
    EXPECT_EQ(panel.indexOfReported(items[2]), 2);

    // This report is a separate object that has a key but no path, so only the key can lead to
    // index 1.
    FileItem sameKey;
    sameKey.fileKey = QStringLiteral("k1");
    EXPECT_EQ(panel.indexOfReported(std::make_shared<FileItem>(sameKey)), 1);
    // Here neither the object nor a key matches, which leaves the file path to find index 0. A
    // report that matches in no way gives -1.
    EXPECT_EQ(panel.indexOfReported(FileItem::forFile(QStringLiteral("/pictures/0.jpg"))), 0);
    EXPECT_EQ(panel.indexOfReported(FileItem::forKey(QStringLiteral("other"))), -1);
}
