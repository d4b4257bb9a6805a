// The game window carries the icon the executable embeds, with the same pixels as the 64 px PNG
// it is rendered from, in the right order of channels and rows (compared premultiplied, as a
// window shows them).
#include <QIcon>
#include <QImage>
#include <QPixmap>

#include "shell/qt/window_icon.h"
#include "tests/widgets/window_fixture.h"

TEST(WindowIcon, TheWindowShowsThePixelsOfItsPicture) {
    const QIcon icon = windows().main->windowIcon();
    ASSERT_FALSE(icon.isNull());
    const QImage picture = QImage(QStringLiteral(ULVRETH_WINDOW_ICON_PNG));
    ASSERT_EQ(picture.size(), QSize(kWindowIconSize, kWindowIconSize));
    EXPECT_EQ(
        icon.pixmap(kWindowIconSize).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
        picture.convertToFormat(QImage::Format_ARGB32_Premultiplied));
}
