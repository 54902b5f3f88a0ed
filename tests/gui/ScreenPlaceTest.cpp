// Where the viewer's windows open: beside each other, never over another's controls while the
// screen has room, never over another's buttons, always inside the screen.
#include "gui/ScreenPlace.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "tests/support/QtTestApp.h"

namespace {

class ScreenPlaceTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { testApp(); }
    void SetUp() override {
        QScreen* screen = QGuiApplication::primaryScreen();
        ASSERT_NE(screen, nullptr);
        room = screen->availableGeometry();
        before = SetKeepClearArea({});
    }
    void TearDown() override { SetKeepClearArea(before); }
    QRect room;
    KeepClearProvider before;
};

// The viewer's windows as they come up without a window manager (no frames): the main window
// at the top left with its menus, entries and buttons, the map, the order window with its
// buttons and list, the colour key and the section host.
std::vector<ArrangedWindow> viewerWindows() {
    ArrangedWindow main;
    main.frame = QRect(0, 0, 853, 649);
    main.fixed = true;
    main.controls = {{0, 0, 853, 19},  {103, 28, 617, 24}, {726, 28, 32, 24}, {764, 29, 80, 22},
                     {103, 58, 617, 22}, {726, 58, 32, 24}, {103, 88, 617, 22}, {726, 88, 32, 22},
                     {9, 618, 80, 22},  {95, 618, 97, 22}, {198, 618, 105, 22},
                     {309, 618, 80, 22}, {395, 618, 80, 22}};
    main.buttons = {{0, 0, 853, 19},   {103, 28, 617, 24}, {726, 28, 32, 24}, {764, 29, 80, 22},
                    {726, 58, 32, 24}, {726, 88, 32, 22},  {9, 618, 80, 22},  {95, 618, 97, 22},
                    {198, 618, 105, 22}, {309, 618, 80, 22}, {395, 618, 80, 22}};
    ArrangedWindow map;
    map.frame = QRect(0, 0, 640, 480);
    map.smallest = QSize(480, 360);
    map.buttons = {{0, 0, 640, 480}}; // clicked all over
    ArrangedWindow order;
    order.frame = QRect(0, 0, 1084, 481);
    order.buttons = {{0, 0, 1084, 19},  {9, 28, 530, 292},  {557, 57, 80, 22}, {643, 57, 200, 22},
                     {849, 57, 214, 22}, {557, 85, 80, 22}, {643, 85, 200, 22}, {849, 85, 80, 22},
                     {983, 85, 80, 22},  {898, 230, 80, 22}, {813, 258, 165, 22},
                     {557, 258, 250, 22}, {557, 438, 81, 22}};
    ArrangedWindow key;
    key.frame = QRect(0, 0, 268, 466);
    key.buttons = {{0, 0, 268, 466}};
    ArrangedWindow host;
    host.frame = QRect(0, 0, 640, 480);
    host.smallest = QSize(480, 360);
    return {main, map, order, key, host};
}

// The parts of w at frame that the windows after it must leave in sight.
std::vector<QRect> partsAt(const ArrangedWindow& w, const QRect& frame, bool buttonsOnly) {
    const std::vector<QRect>& parts = buttonsOnly ? w.buttons : w.controls;
    if (!buttonsOnly && parts.empty()) return {frame};
    std::vector<QRect> out;
    for (const QRect& p : parts)
        out.push_back(p.translated(frame.topLeft()).intersected(frame));
    return out;
}

// On every screen the windows open inside it, each over those opened before it. Where the screen
// has room none covers another's controls (the main window's summaries may be covered, nothing
// of the other windows); where it has not, the map is shrunk first, and every button of every
// window stays in sight. A screen too small even for that (1366 x 768 holds the main window and
// the order window, but the map, the key and the host only over some of their buttons) keeps
// the main window's buttons in sight.
TEST_F(ScreenPlaceTest, TheViewersWindowsOnScreensOfEverySize) {
    enum class Room { ForAll, ForButtons, ForTheMainButtons };
    struct Case {
        QSize screen;
        Room room;
    };
    const Case cases[] = {{{1280, 1024}, Room::ForButtons},   {{1366, 768}, Room::ForTheMainButtons},
                          {{1600, 1000}, Room::ForButtons},   {{1920, 1080}, Room::ForAll},
                          {{1920, 1200}, Room::ForAll},       {{2560, 1440}, Room::ForAll}};
    const std::vector<ArrangedWindow> windows = viewerWindows();
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.screen.width()) + "x" +
                     ::testing::PrintToString(c.screen.height()));
        const QRect screen(QPoint(0, 0), c.screen);
        const std::vector<QRect> frames = ArrangeWindows(screen, windows);
        ASSERT_EQ(frames.size(), windows.size());
        EXPECT_EQ(frames[0], windows[0].frame);
        for (std::size_t i = 0; i < frames.size(); ++i) {
            EXPECT_TRUE(screen.contains(frames[i])) << i;
            EXPECT_GE(frames[i].width(), windows[i].smallest.isValid()
                                             ? windows[i].smallest.width()
                                             : windows[i].frame.width());
            const std::size_t under = c.room == Room::ForTheMainButtons ? std::min<std::size_t>(i, 1) : i;
            for (std::size_t j = 0; j < under; ++j)
                for (const QRect& part : partsAt(windows[j], frames[j], c.room != Room::ForAll))
                    EXPECT_FALSE(frames[i].intersects(part))
                        << "window " << i << " covers a part of window " << j;
        }
        // The map keeps its size where the screen has room for all, and is at its smallest
        // before any window covers more than another's summaries.
        if (c.room == Room::ForAll) {
            EXPECT_EQ(frames[1].size(), windows[1].frame.size());
        } else {
            EXPECT_EQ(frames[1].size(), windows[1].smallest);
        }
    }

    // At 1600 x 1000 the map and the order window lie side by side, the colour key clear of
    // the order window's Draw and ">" buttons, and at 1920 x 1200 of the main window's Plot.
    const std::vector<QRect> at1600 = ArrangeWindows(QRect(0, 0, 1600, 1000), windows);
    EXPECT_FALSE(at1600[1].intersects(at1600[2]));
    EXPECT_FALSE(at1600[3].intersects(QRect(557, 57, 80, 50).translated(at1600[2].topLeft())));
    const std::vector<QRect> at1920 = ArrangeWindows(QRect(0, 0, 1920, 1200), windows);
    EXPECT_FALSE(at1920[3].intersects(QRect(9, 618, 80, 22)));
}

// A window that no arrangement has room for is still put inside the screen, at its smallest.
TEST_F(ScreenPlaceTest, AScreenTooSmallForAnyArrangement) {
    const std::vector<ArrangedWindow> windows = viewerWindows();
    const QRect screen(0, 0, 900, 700);
    const std::vector<QRect> frames = ArrangeWindows(screen, windows);
    for (std::size_t i = 0; i < frames.size(); ++i)
        EXPECT_TRUE(screen.contains(frames[i])) << i;
    EXPECT_EQ(frames[1].size(), windows[1].smallest);
    EXPECT_EQ(frames[4].size(), windows[4].smallest);
}

// The windows placed one by one as they are shown take the places the arrangement keeps for
// them: the map first leaves room for the order window, the colour key and the section host,
// which open there later, none over another, all inside the screen.
TEST_F(ScreenPlaceTest, WindowsShownOneByOneTakeTheirPlaces) {
    auto main = std::make_unique<QWidget>();
    main->setGeometry(room.left(), room.top(), room.width() / 3, room.height() / 4);
    main->show();
    SetArrangedWindow(WindowRole::Main, main.get());
    SetArrangedSize(WindowRole::Key, QSize(60, 200));
    SetArrangedSize(WindowRole::Section, QSize(200, 150), QSize(100, 75));
    auto map = std::make_unique<QWidget>();
    map->resize(300, 200);
    SetArrangedWindow(WindowRole::Map, map.get());
    SetArrangedSize(WindowRole::Map, QSize(300, 200), QSize(150, 100));
    auto order = std::make_unique<QWidget>();
    order->resize(250, 220);
    SetArrangedWindow(WindowRole::Order, order.get());

    map->show();
    PlaceArranged(*map, WindowRole::Map);
    order->show();
    PlaceArranged(*order, WindowRole::Order);
    auto key = std::make_unique<QWidget>();
    key->resize(60, 200);
    key->show();
    PlaceArranged(*key, WindowRole::Key);
    auto host = std::make_unique<QWidget>();
    host->resize(200, 150);
    host->show();
    PlaceArranged(*host, WindowRole::Section);

    const std::vector<const QWidget*> shown{main.get(), map.get(), order.get(), key.get(),
                                            host.get()};
    for (std::size_t i = 0; i < shown.size(); ++i) {
        EXPECT_TRUE(room.contains(shown[i]->frameGeometry())) << i;
        for (std::size_t j = 1; j < i; ++j)
            EXPECT_FALSE(shown[i]->frameGeometry().intersects(shown[j]->frameGeometry()))
                << i << " over " << j;
    }
    for (WindowRole r : {WindowRole::Main, WindowRole::Map, WindowRole::Order, WindowRole::Key,
                         WindowRole::Section})
        SetArrangedWindow(r, nullptr);
}

} // namespace
