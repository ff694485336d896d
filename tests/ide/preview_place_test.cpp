// The preview's first place: beside the main window, the main window making way when both
// fit, else covering as little of it as the screen allows.
#include <gtest/gtest.h>

#include "ide/preview_place.h"

namespace tarvic::ide {
namespace {

TEST(PreviewPlace, BesideTheMainWindowForSeveralScreens) {
    const struct {
        const char* Name;
        QRect Screen, Main;
        QSize Preview;
        TPreviewPlacement Expected;
    } cases[] = {
        {"room on the right", {0, 0, 1920, 1080}, {100, 100, 800, 560}, {320, 240}, {{904, 100}, {100, 100}}},
        {"right, kept on the screen vertically", {0, 0, 1920, 1080}, {100, 900, 800, 170}, {320, 240}, {{904, 840}, {100, 900}}},
        {"below when the right is short", {0, 0, 1280, 1024}, {400, 10, 800, 560}, {320, 240}, {{400, 574}, {400, 10}}},
        {"left when right and below are short", {0, 0, 1280, 800}, {440, 100, 800, 690}, {320, 240}, {{116, 100}, {440, 100}}},
        {"a second screen's coordinates", {1920, 0, 1280, 1024}, {1930, 50, 800, 560}, {320, 240}, {{2734, 50}, {1930, 50}}},
        // 1280 x 1024 with the main window centred: no side has room, both fit side by side.
        {"the main window makes way", {0, 0, 1280, 1024}, {240, 232, 800, 560}, {340, 270}, {{940, 232}, {136, 232}}},
        {"one above the other", {0, 0, 1024, 1400}, {112, 420, 800, 560}, {900, 500}, {{112, 900}, {112, 336}}},
    };
    for (const auto& c : cases) {
        const TPreviewPlacement place = PreviewPlace(c.Screen, c.Main, c.Preview);
        EXPECT_EQ(place.Preview, c.Expected.Preview) << c.Name;
        EXPECT_EQ(place.Main, c.Expected.Main) << c.Name;
        const QRect preview(place.Preview, c.Preview);
        EXPECT_TRUE(c.Screen.contains(preview)) << c.Name;
        EXPECT_FALSE(preview.intersects(QRect(place.Main, c.Main.size()))) << c.Name;
    }
}

TEST(PreviewPlace, WithoutRoomItCoversTheLeastAndStaysOnTheScreen) {
    const QRect screen(0, 0, 1024, 768), main(112, 104, 800, 560);
    const TPreviewPlacement place = PreviewPlace(screen, main, {550, 400});
    EXPECT_EQ(place.Main, main.topLeft());
    EXPECT_TRUE(screen.contains(QRect(place.Preview, QSize(550, 400))));
    // Pushed into a corner: 550 x 400 at the screen's edge covers 438 x 296 at most there.
    const QRect covered = main.intersected(QRect(place.Preview, QSize(550, 400)));
    EXPECT_LE(covered.width() * covered.height(), 438 * 296);
    // Larger than the screen: its top-left corner stays on it.
    EXPECT_EQ(PreviewPlace(screen, main, {2000, 1000}).Preview, QPoint(0, 0));
}

}  // namespace
}  // namespace tarvic::ide
