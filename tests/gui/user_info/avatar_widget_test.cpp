// The display-only avatar: the picture's white circle inside a ring at 40 % and a second at 20 %
// of the ring colour, the whole 24 wider than the picture; a grey person without an avatar.

#include "gui/user_info/avatar_widget.h"

#include "support/image_files.h"
#include "support/kit_fixture.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class AvatarWidgetTest : public KitWindowTest
{ };

// The widget drawn over black at a pixel ratio of 1.
QImage overBlack(QWidget *widget)
{
    QImage image(widget->size(), QImage::Format_ARGB32);
    image.fill(Qt::black);
    widget->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

TEST_F(AvatarWidgetTest, TheWhiteCircleSitsInsideTwoFadingRings)
{
    QTemporaryDir dir;
    const QString picture = image_files::writePortrait(
        dir.path(), QStringLiteral("me.png"), QColor(0x1E, 0x88, 0xE5));
    struct Case
    {
        QString address;
        QColor middle; // the picture's middle
    };
    for (const Case &c : { Case { QString(), QColor(Qt::white) }, Case { picture, QColor() } }) {
        SCOPED_TRACE(c.address.toStdString());
        AvatarWidget avatar(Qt::white, 64, c.address, home);
        avatar.show();
        ASSERT_EQ(avatar.size(), QSize(88, 88));
        ASSERT_TRUE(spinUntil([&] {
            return overBlack(&avatar).pixelColor(44, 20) != Qt::white || c.address.isEmpty();
        }));
        const QImage image = overBlack(&avatar);
        const int y = 44;
        EXPECT_NEAR(qGray(image.pixel(3, y)), 51, 6) << "the outer ring: 20 %";
        EXPECT_NEAR(qGray(image.pixel(9, y)), 102, 6) << "the inner ring: 40 %";
        EXPECT_EQ(qGray(image.pixel(0, 0)), 0) << "nothing outside the rings";
        if (c.address.isEmpty()) {
            EXPECT_EQ(image.pixelColor(15, y), QColor(Qt::white)) << "the white circle";
            int grey = 0;
            for (int x = 30; x < 58; ++x)
                for (int yy = 30; yy < 58; ++yy)
                    grey += qGray(image.pixel(x, yy)) < 230 ? 1 : 0;
            EXPECT_GT(grey, 100) << "a person in the middle";
        } else {
            EXPECT_GT(qBlue(image.pixel(15, y)), 150) << "the picture fills the circle";
            EXPECT_LT(qRed(image.pixel(15, y)), 120);
        }
    }
}

} // namespace
