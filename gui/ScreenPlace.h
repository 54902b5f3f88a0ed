#pragma once
// Where a window comes back: a position stored on a larger screen, on another screen layout or
// at another device pixel ratio may lie beyond every screen's edge today.
#include <QMargins>
#include <QRect>
#include <QSize>

#include <functional>
#include <vector>

class QScreen;
class QWidget;

// The geometry (frame top-left, inside size) that puts a window wanted at `wanted` (frame
// top-left, inside size) with a frame of `frame` inside the free area of the screen that shows
// it: the screen under the centre of the wanted frame, else the one it overlaps most, else
// `fallback` (the primary screen when null). The size is cut to that area first; then the
// window is moved in by as little as it takes. `wanted` comes back unchanged without screens.
QRect FitOnScreen(const QRect& wanted, const QMargins& frame, const QScreen* fallback = nullptr);

// The part of the screen that windows opened beside others leave free where they can (the main
// window's menus and dataset entry), in screen coordinates: what the provider installed
// answers (a null rectangle while none is installed or it has nothing to keep free). Returns
// the provider replaced.
using KeepClearProvider = std::function<QRect()>;
KeepClearProvider SetKeepClearArea(KeepClearProvider provider);
QRect KeepClearArea();

// FitOnScreen, and then, where the frame would cover part of KeepClearArea(), moved clear of it
// (to its right, below, to its left or above it, by as little as it takes) when the screen has
// room for the whole frame there; otherwise left as FitOnScreen put it.
QRect PlaceOnScreen(const QRect& wanted, const QMargins& frame, const QScreen* fallback = nullptr);

// ---- The viewer's windows side by side --------------------------------------------------------

// One window of an arrangement, in screen coordinates.
struct ArrangedWindow {
    QRect frame;        // fixed: where its frame stands; else its frame's size (top-left unused)
    bool fixed = false;
    QSize smallest;     // the smallest frame it may be shrunk to; invalid: it keeps its size
    // What no other window may cover while the screen has room (none given: the whole frame),
    // what the user's work needs of it where the screen has no room for all that (none given:
    // the same as controls), and what stays in sight where it has not even room for that (its
    // buttons), relative to the frame's top-left.
    std::vector<QRect> controls, needed, buttons;
};

// Frames for the windows (in their order) inside room: the fixed ones where they stand, the
// others in their order, each over those before it (as a window shown later opens over them),
// where it covers none of their controls, as little of them as it can, the top first, then the
// left. Where no such layout fits, the shrinkable windows shrink, the first down to its smallest
// before the next; where none fits at their smallest, only the parts the windows need are kept
// clear, the windows shrinking again from their own sizes; where none fits then, only their
// buttons; where not even that fits, they are covered as little as can be. Always inside room.
std::vector<QRect> ArrangeWindows(const QRect& room, const std::vector<ArrangedWindow>& windows);

// The roles of the viewer's windows that are arranged side by side, in the order they are placed.
enum class WindowRole { Main, Map, Order, Key, Section, Count };

// The window that plays role (none while it is not made), and the inside size and the smallest
// inside size (invalid: no shrinking) that the arrangement gives it until it is made.
void SetArrangedWindow(WindowRole role, QWidget* window);
void SetArrangedSize(WindowRole role, const QSize& inside, const QSize& smallest = {});

// Places window, which plays role and is shown (its frame is known then), by ArrangeWindows:
// the main window and the other windows shown now stay where they stand; the windows not shown
// yet are given their places too, so that each opens where the arrangement left room for it.
// The main window keeps its menus, entries and buttons clear, or where the screen has no room
// all but those marked coverable (SetCoverable); the others all of themselves, or their buttons
// alone where the screen has not even room for that. Resized where the arrangement shrinks it.
void PlaceArranged(QWidget& window, WindowRole role);

// Marks a button of the main window that the windows arranged beside it may cover where the
// screen has no room to leave all its controls clear (one the user's usual work does not need).
void SetCoverable(QWidget& control);

// The frame the window system gives window (none known before it is first shown).
QMargins FrameMarginsOf(const QWidget& window);
