// The window icon the executable embeds shows the same pixels as the 64 px PNG it is rendered
// from, in the right order of channels and rows (compared premultiplied, as a window shows them).
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>

#include "shell/qt/window_icon.h"

TEST(WindowIcon, ShowsThePixelsOfItsPicture) {
    int argc = 1;
    char name[] = "widget_icon_tests";
    char* argv[] = {name, nullptr};
    const QGuiApplication application(argc, argv);
    const QIcon icon = embeddedWindowIcon();
    ASSERT_FALSE(icon.isNull());
    const QImage picture = QImage(QStringLiteral(ULVRETH_WINDOW_ICON_PNG));
    ASSERT_EQ(picture.size(), QSize(kWindowIconSize, kWindowIconSize));
    EXPECT_EQ(
        icon.pixmap(kWindowIconSize).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
        picture.convertToFormat(QImage::Format_ARGB32_Premultiplied));
}
