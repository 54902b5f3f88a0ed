// Where the viewer's windows open: beside each other, never over another's controls while the
// screen has room, never over what the work needs of another where it has less, always inside
// the screen.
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

// The main window as it opens without a window manager (no frames) at the top left, at the
// size it takes there: its layout's, cut to two thirds of the screen. Its menus, entries and
// buttons are kept clear where the screen has room; where it has not, all but the buttons the
// work beside it does not need (all but Plot in the bottom row).
ArrangedWindow mainWindow(const QSize& size) {
    const int w = size.width();
    const int bottom = size.height() - 31;
    const std::vector<QRect> top = {{0, 0, w, 19},          {103, 28, w - 236, 24},
                                    {w - 127, 28, 32, 24},   {w - 89, 29, 80, 22},
                                    {103, 59, w - 236, 22},  {w - 127, 58, 32, 24},
                                    {103, 88, w - 236, 22},  {w - 127, 88, 32, 22}};
    const QRect plot(9, bottom, 80, 22);
    const std::vector<QRect> coverable = {{95, bottom, 97, 22}, {198, bottom, 105, 22},
                                          {309, bottom, 80, 22}, {395, bottom, 80, 22}};
    ArrangedWindow main;
    main.frame = QRect(QPoint(0, 0), size);
    main.fixed = true;
    main.needed = top;
    main.needed.push_back(plot);
    main.controls = main.needed;
    main.controls.insert(main.controls.end(), coverable.begin(), coverable.end());
    main.buttons = main.controls;
    return main;
}

// The viewer's windows at the sizes they open at: the main window, the map, the order window
// (its narrowest layout with every control in sight), the colour key and the section host,
// in the order they are shown.
std::vector<ArrangedWindow> viewerWindows(const QSize& mainSize) {
    ArrangedWindow map;
    map.frame = QRect(0, 0, 640, 480);
    map.smallest = QSize(360, 270);
    map.buttons = {{0, 0, 640, 480}}; // clicked all over
    ArrangedWindow order;
    order.frame = QRect(0, 0, 1084, 481);
    order.smallest = QSize(650, 481);
    order.buttons = {{0, 0, 650, 19},   {9, 28, 147, 292},  {174, 57, 455, 50},
                     {174, 230, 383, 50}, {174, 326, 455, 134}};
    ArrangedWindow key;
    key.frame = QRect(0, 0, 268, 466);
    key.buttons = {{0, 0, 268, 466}};
    ArrangedWindow host;
    host.frame = QRect(0, 0, 640, 480);
    host.smallest = QSize(360, 270);
    return {mainWindow(mainSize), map, order, key, host};
}

enum Role : std::size_t { kMain, kMap, kOrder, kKey, kHost };

// The windows opened one at a time, as the viewer opens them: each takes the place the
// arrangement gives it, the ones before it staying where they are, the ones after it not
// shown yet but given room.
std::vector<QRect> openOneByOne(const QRect& screen, std::vector<ArrangedWindow> windows) {
    for (std::size_t i = kMap; i < windows.size(); ++i) {
        windows[i].frame = ArrangeWindows(screen, windows)[i];
        windows[i].fixed = true;
    }
    std::vector<QRect> frames;
    for (const ArrangedWindow& w : windows)
        frames.push_back(w.frame);
    return frames;
}

// A new user's work, step by step: the windows open at each step, and those whose every
// part it needs in sight (the main window: the parts given).
struct Step {
    const char* name;
    std::vector<Role> open, whole;
    std::vector<QRect> mainParts;
};

// On every screen the windows open inside it, and at each step of a new user's work the
// windows and controls it needs are in sight whatever the stacking (a window manager raises
// a clicked window): no other window overlaps them. The map shrinks first, the order window
// takes its narrower layout, and the key and the host may lie over the main window's
// summaries and lesser buttons, never over its menus, entries, Load or Plot.
TEST_F(ScreenPlaceTest, ANewUsersWorkOnScreensOfEverySize) {
    struct Case {
        QSize screen, main; // the main window as it really opens on that screen
        bool roomForAll;    // the map and the order window keep their sizes
    };
    const Case cases[] = {
        {{1280, 800}, {853, 533}, false},   {{1366, 768}, {862, 512}, false},
        {{1440, 900}, {862, 600}, false},   {{1280, 1024}, {853, 649}, false},
        {{1600, 1000}, {862, 649}, false},  {{1920, 1080}, {862, 649}, true},
        {{1920, 1200}, {862, 649}, true},   {{2560, 1440}, {862, 649}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.screen.width()) + "x" +
                     ::testing::PrintToString(c.screen.height()));
        const QRect screen(QPoint(0, 0), c.screen);
        const std::vector<ArrangedWindow> windows = viewerWindows(c.main);
        const std::vector<QRect> frames = openOneByOne(screen, windows);
        ASSERT_EQ(frames.size(), windows.size());
        EXPECT_EQ(frames[kMain], windows[kMain].frame);
        for (std::size_t i = 0; i < frames.size(); ++i) {
            EXPECT_TRUE(screen.contains(frames[i])) << i;
            if (windows[i].smallest.isValid()) {
                EXPECT_TRUE(frames[i].width() >= windows[i].smallest.width() &&
                            frames[i].height() >= windows[i].smallest.height())
                    << i;
            } else {
                EXPECT_EQ(frames[i].size(), windows[i].frame.size()) << i;
            }
        }
        if (c.roomForAll) {
            EXPECT_EQ(frames[kMap].size(), windows[kMap].frame.size());
            EXPECT_EQ(frames[kOrder].size(), windows[kOrder].frame.size());
        }

        const std::vector<QRect>& top = windows[kMain].needed;
        const QRect plot = top.back();
        const std::vector<QRect> entry(top.begin(), top.end() - 1);
        const Step steps[] = {
            {"Load", {kMain}, {}, entry},
            {"Plot", {kMain}, {}, {plot}},
            {"Draw", {kMain, kMap, kOrder}, {kMap, kOrder}, top},
            {"> >> Esc zoom", {kMain, kMap, kOrder, kKey}, {kMap, kOrder, kKey}, top},
            {"Section and its path", {kMain, kMap, kOrder, kKey, kHost},
             {kMap, kOrder, kKey, kHost}, top},
            {"Save", {kMain, kMap, kOrder, kKey, kHost}, {kMap, kOrder, kKey, kHost}, top},
        };
        for (const Step& step : steps) {
            SCOPED_TRACE(step.name);
            for (Role other : step.open) {
                if (other == kMain) continue;
                for (const QRect& part : step.mainParts)
                    EXPECT_FALSE(frames[other].intersects(part))
                        << "window " << other << " covers the main window's " << part.x() << ","
                        << part.y();
                for (Role whole : step.whole) {
                    if (whole != other) {
                        EXPECT_FALSE(frames[other].intersects(frames[whole]))
                            << "window " << other << " overlaps window " << whole;
                    }
                }
            }
        }
    }

    // Where the order window's narrower layout leaves room, the map takes back some of what it
    // gave up first.
    const std::vector<QRect> at1600 =
        openOneByOne(QRect(0, 0, 1600, 1000), viewerWindows(QSize(862, 649)));
    EXPECT_GT(at1600[kMap].width(), 360);
}

// With room for all of the main window's controls they are all kept clear; where there is
// none, the parts it needs are, and the others lie under the later windows.
TEST_F(ScreenPlaceTest, TheMainWindowsLesserButtonsGoUnderOnlyWithoutRoom) {
    ArrangedWindow main;
    main.frame = QRect(0, 0, 400, 300);
    main.fixed = true;
    main.controls = {{0, 0, 400, 20}, {0, 280, 100, 20}, {100, 280, 300, 20}};
    main.needed = {{0, 0, 400, 20}, {0, 280, 100, 20}};
    ArrangedWindow tall;
    tall.frame = QRect(0, 0, 200, 270);

    // A screen with room beside the main window: the lesser buttons stay clear.
    const std::vector<QRect> wide = ArrangeWindows(QRect(0, 0, 600, 300), {main, tall});
    for (const QRect& part : main.controls)
        EXPECT_FALSE(wide[1].intersects(part));

    // One without: the window lies over the lesser buttons, never over the needed parts.
    const std::vector<QRect> narrow = ArrangeWindows(QRect(0, 0, 400, 300), {main, tall});
    for (const QRect& part : main.needed)
        EXPECT_FALSE(narrow[1].intersects(part));
    EXPECT_TRUE(narrow[1].intersects(main.controls[2]));
}

// A window that no arrangement has room for is still put inside the screen, at its smallest.
TEST_F(ScreenPlaceTest, AScreenTooSmallForAnyArrangement) {
    const std::vector<ArrangedWindow> windows = viewerWindows(QSize(853, 649));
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
