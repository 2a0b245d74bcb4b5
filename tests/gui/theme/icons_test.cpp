#include "gui/theme/icons.h"

#include <QFile>
#include <QFontInfo>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// The columns of `image` that hold any ink.
std::pair<int, int> inkedColumns(const QImage &image)
{
    int first = image.width(), last = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) > 0) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
        }
    }
    return { first, last };
}

} // namespace

TEST(Icons, TheFontComesFromTheProgramAndDrawsLigaturesAsOneGlyph)
{
    ASSERT_TRUE(Icons::load());
    EXPECT_TRUE(Icons::available());
    // Compiled in: no file of the system is read at run time.
    EXPECT_TRUE(QFile::exists(QStringLiteral(":/fonts/MaterialIcons-Regular.ttf")));
    EXPECT_EQ(QFontInfo(Icons::font(24)).family(), QStringLiteral("Material Icons"));

    // A long ligature name draws one square glyph inside its box, never its letters.
    for (const QString &name : { Icons::kCheckCircle, Icons::kBackspace, Icons::kAdd }) {
        QImage image(240, 40, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        Icons::paint(&p, QRectF(108, 8, 24, 24), name, Qt::black);
        p.end();
        const auto [first, last] = inkedColumns(image);
        ASSERT_LE(first, last) << name.toStdString() << " draws nothing";
        EXPECT_GE(first, 106) << name.toStdString();
        EXPECT_LE(last, 133) << name.toStdString();
    }
}
