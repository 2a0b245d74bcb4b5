#pragma once

#include "base/image/network_image_fetcher.h"
#include "gui/image/image_file_dialogs.h"

#include "support/fake_api.h"
#include "support/fake_image_cloud.h"
#include "support/image_files.h"
#include "support/kit_fixture.h"
#include "support/recording_handled_errors.h"

#include <QTemporaryDir>
#include <QThreadPool>

#include <optional>

// File dialogs that answer what the test queued and count how often they were opened.
class FakeImageFileDialogs final : public ImageFileDialogs
{
public:
    FakeImageFileDialogs() { ImageFileDialogs::install(this); }
    ~FakeImageFileDialogs() override { ImageFileDialogs::install(nullptr); }

    PickedFiles picked;
    std::optional<QString> savePath;
    std::optional<QString> pickedOne;
    int pickCount = 0;
    int saveCount = 0;
    QString lastSuggestedName;

    PickedFiles pickImages(QWidget *) override
    {
        ++pickCount;
        return picked;
    }
    std::optional<QString> saveImagePath(QWidget *, const QString &suggestedName) override
    {
        ++saveCount;
        lastSuggestedName = suggestedName;
        return savePath;
    }
    std::optional<QString> pickImage(QWidget *) override { return pickedOne; }
};

// A window with its navigator, the fake service with its image side, a signed-in user, recorded
// toasts and file dialogs, and a folder of pictures.
class ImageViewsTest : public KitWindowTest
{
protected:
    void SetUp() override
    {
        KitWindowTest::SetUp();
        ASSERT_TRUE(files.isValid());
        api.signIn();
    }
    void TearDown() override
    {
        // Downloads and decoding still under way end before the test does, so nothing of this
        // test runs into the next one (or is left over at the end of the process).
        spinUntil([] { return NetworkImageFetcher::pendingFetches() == 0; }, 5000);
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        // ... and so do uploads.
        EXPECT_TRUE(FakeApi::waitForRequestsToEnd());
        KitWindowTest::TearDown();
    }

    QString png(const QString &name, QSize size = QSize(64, 48))
    {
        return image_files::writePng(files.path(), name, size);
    }
    QStringList pngs(int count)
    {
        QStringList out;
        for (int i = 0; i < count; ++i)
            out << png(QStringLiteral("p%1.png").arg(i));
        return out;
    }

    FakeApi api;
    FakeImageCloud cloud { api.service };
    FakeImageFileDialogs dialogs;
    RecordingHandledErrors handled;
    QTemporaryDir files;
};
