// The tool-bar and menu pictures of the windows.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include "base/MainImages.h"

namespace {

// Both windows show the same tool-bar and menu pictures: drawn for the first,
// shared with the second, not drawn again.
TEST(MainImages, WindowsShareThePicturesDrawnOnce) {
  const TImageList toolbar = MakeToolbarImages(), menu = MakeMenuImages();
  ASSERT_EQ(toolbar.Count(), 12);
  ASSERT_EQ(menu.Count(), 23);
  const TImageList toolbarAgain = MakeToolbarImages(), menuAgain = MakeMenuImages();
  for (int i = 0; i < toolbar.Count(); ++i)
    EXPECT_EQ(toolbarAgain.Image(i).cacheKey(), toolbar.Image(i).cacheKey()) << i;
  for (int i = 0; i < menu.Count(); ++i) EXPECT_EQ(menuAgain.Image(i).cacheKey(), menu.Image(i).cacheKey()) << i;
  // The help picture's question mark is white on its green face.
  const QImage help = toolbar.Image(8).toImage();
  EXPECT_EQ(help.pixelColor(16, 24), QColor(Qt::white));
  EXPECT_GT(help.pixelColor(8, 16).green(), help.pixelColor(8, 16).red());
}

}  // namespace
