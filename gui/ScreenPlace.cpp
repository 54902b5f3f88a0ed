#include "gui/ScreenPlace.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <array>
#include <climits>
#include <optional>
#include <tuple>
#include <cstdlib>
#include <utility>
#include <vector>

namespace {

const QScreen* screenShowing(const QRect& frameRect, const QScreen* fallback) {
    if (QScreen* s = QGuiApplication::screenAt(frameRect.center())) return s;
    const QScreen* best = nullptr;
    long long bestArea = 0;
    for (const QScreen* s : QGuiApplication::screens()) {
        const QRect common = s->geometry().intersected(frameRect);
        const long long area = static_cast<long long>(common.width()) * common.height();
        if (area > bestArea) {
            bestArea = area;
            best = s;
        }
    }
    if (best) return best;
    return fallback ? fallback : QGuiApplication::primaryScreen();
}

// The start of a span of length `length` at `at`, moved into [low, low + room).
int moveIn(int at, int length, int low, int room) {
    return std::max(low, std::min(at, low + room - length));
}

KeepClearProvider& keepClear() {
    static KeepClearProvider provider;
    return provider;
}

} // namespace

KeepClearProvider SetKeepClearArea(KeepClearProvider provider) {
    return std::exchange(keepClear(), std::move(provider));
}

QRect KeepClearArea() {
    return keepClear() ? keepClear()() : QRect();
}

QRect FitOnScreen(const QRect& wanted, const QMargins& frame, const QScreen* fallback) {
    const QRect frameRect(wanted.topLeft(), wanted.size().grownBy(frame));
    const QScreen* screen = screenShowing(frameRect, fallback);
    if (!screen) return wanted;
    const QRect room = screen->availableGeometry();
    const QSize inside = wanted.size().boundedTo(room.size().shrunkBy(frame));
    const QSize outside = inside.grownBy(frame);
    return QRect(QPoint(moveIn(wanted.x(), outside.width(), room.x(), room.width()),
                        moveIn(wanted.y(), outside.height(), room.y(), room.height())),
                 inside);
}

QRect PlaceOnScreen(const QRect& wanted, const QMargins& frame, const QScreen* fallback) {
    const QRect fitted = FitOnScreen(wanted, frame, fallback);
    const QRect clear = KeepClearArea();
    const QSize outside = fitted.size().grownBy(frame);
    const QRect frameRect(fitted.topLeft(), outside);
    if (clear.isEmpty() || !frameRect.intersects(clear)) return fitted;
    const QScreen* screen = screenShowing(frameRect, fallback);
    if (!screen) return fitted;
    const QRect room = screen->availableGeometry();
    const auto across = [&](int at) { return moveIn(at, outside.width(), room.x(), room.width()); };
    const auto down = [&](int at) { return moveIn(at, outside.height(), room.y(), room.height()); };
    const QPoint tries[] = {
        {clear.right() + 1, down(fitted.y())},
        {across(fitted.x()), clear.bottom() + 1},
        {clear.left() - outside.width(), down(fitted.y())},
        {across(fitted.x()), clear.top() - outside.height()},
    };
    QPoint best = fitted.topLeft();
    int bestMove = INT_MAX;
    for (const QPoint& at : tries) {
        const QRect r(at, outside);
        if (!room.contains(r) || r.intersects(clear)) continue;
        const int move = std::abs(at.x() - fitted.x()) + std::abs(at.y() - fitted.y());
        if (move < bestMove) {
            bestMove = move;
            best = at;
        }
    }
    return QRect(best, fitted.size());
}

// ---- The arrangement ---------------------------------------------------------------------------

namespace {

long long areaOf(const QRect& r) {
    return r.isEmpty() ? 0 : static_cast<long long>(r.width()) * r.height();
}

// The length of the edges that r shares with o lying beside it.
int touching(const QRect& r, const QRect& o) {
    const int across = std::min(r.bottom(), o.bottom()) - std::max(r.top(), o.top()) + 1;
    const int along = std::min(r.right(), o.right()) - std::max(r.left(), o.left()) + 1;
    int length = 0;
    if (across > 0 && (r.left() == o.right() + 1 || r.right() + 1 == o.left())) length += across;
    if (along > 0 && (r.top() == o.bottom() + 1 || r.bottom() + 1 == o.top())) length += along;
    return length;
}

// The length of the edges of r that lie on the edges of room: a window put in a corner or
// against a side leaves the rest of the screen in one piece for the windows after it.
int contactOf(const QRect& r, const QRect& room) {
    int length = 0;
    if (r.left() == room.left() || r.right() == room.right()) length += r.height();
    if (r.top() == room.top() || r.bottom() == room.bottom()) length += r.width();
    return length;
}

// Which parts of the windows are kept clear: their controls (the screen has room), the parts
// the user's work needs (it has room for no more), or their buttons alone.
enum class Kept { Controls, Needed, Buttons };

// The parts of window w kept clear with its frame at frame, in screen coordinates.
std::vector<QRect> keptParts(const ArrangedWindow& w, const QRect& frame, Kept kept) {
    if (kept == Kept::Needed && w.needed.empty()) kept = Kept::Controls;
    const std::vector<QRect>& parts =
        kept == Kept::Controls ? w.controls : kept == Kept::Needed ? w.needed : w.buttons;
    if (kept == Kept::Controls && parts.empty()) return {frame};
    std::vector<QRect> out;
    for (const QRect& p : parts) {
        const QRect r = p.translated(frame.topLeft()).intersected(frame);
        if (!r.isEmpty()) out.push_back(r);
    }
    return out;
}

// How a place of a window, or a whole arrangement, does: how many of the kept parts of the
// windows under it it covers, then how much of them it covers at all; then (for one place) how much of its
// edges lie on the screen's or other windows' edges, the more the better, its top and its left.
struct Score {
    long long covered = 0, overlap = 0;
    int contact = 0, y = 0, x = 0;
    bool operator<(const Score& o) const {
        return std::tie(covered, overlap, o.contact, y, x) <
               std::tie(o.covered, o.overlap, contact, o.y, o.x);
    }
};

// The places tried for each window: the best few, so that a window placed early can leave room
// for the ones after it.
constexpr std::size_t kPlacesTried = 3;

class Placing {
public:
    Placing(const QRect& room, const std::vector<ArrangedWindow>& windows,
            const std::vector<QSize>& sizes, Kept kept, bool bestEffort)
        : room_(room), windows_(windows), sizes_(sizes), kept_(kept), bestEffort_(bestEffort),
          frames_(windows.size()), keptOf_(windows.size()) {
        for (std::size_t i = 0; i < windows.size(); ++i)
            if (windows[i].fixed) {
                frames_[i] = windows[i].frame;
                keptOf_[i] = keptParts(windows[i], frames_[i], kept);
                placed_.push_back(i);
            }
    }

    std::optional<std::vector<QRect>> run() {
        search(0, {});
        return best_;
    }

private:
    // The places of window i over the windows placed so far, best first.
    std::vector<std::pair<Score, QRect>> placesOf(std::size_t i) const {
        const QSize size = sizes_[i].boundedTo(room_.size());
        std::vector<int> xs{room_.left(), room_.right() + 1 - size.width()};
        std::vector<int> ys{room_.top(), room_.bottom() + 1 - size.height()};
        for (std::size_t j : placed_) {
            std::vector<QRect> edges = keptOf_[j];
            edges.push_back(frames_[j]);
            for (const QRect& e : edges) {
                xs.insert(xs.end(), {e.left(), e.right() + 1, e.left() - size.width(),
                                     e.right() + 1 - size.width()});
                ys.insert(ys.end(), {e.top(), e.bottom() + 1, e.top() - size.height(),
                                     e.bottom() + 1 - size.height()});
            }
        }
        for (std::vector<int>* v : {&xs, &ys}) {
            std::sort(v->begin(), v->end());
            v->erase(std::unique(v->begin(), v->end()), v->end());
        }
        std::vector<std::pair<Score, QRect>> places;
        for (int y : ys)
            for (int x : xs) {
                const QRect r(QPoint(x, y), size);
                if (!room_.contains(r)) continue;
                Score score{0, 0, contactOf(r, room_), y, x};
                for (std::size_t j : placed_) {
                    // Each part covered counts, however little of it: a button half hidden
                    // is lost as one wholly hidden.
                    for (const QRect& k : keptOf_[j])
                        if (r.intersects(k)) score.covered += 1;
                    score.overlap += areaOf(r.intersected(frames_[j]));
                    score.contact += touching(r, frames_[j]);
                }
                if (score.covered > 0 && !bestEffort_) continue;
                places.emplace_back(score, r);
            }
        const std::size_t kept = std::min(places.size(), kPlacesTried);
        std::partial_sort(places.begin(), places.begin() + static_cast<std::ptrdiff_t>(kept),
                          places.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        places.resize(kept);
        return places;
    }

    // Places the windows from i on, the arrangement so far scoring sum.
    void search(std::size_t i, Score sum) {
        while (i < windows_.size() && windows_[i].fixed)
            ++i;
        if (best_ && !(Score{sum.covered, sum.overlap} < Score{bestSum_.covered, bestSum_.overlap}))
            return; // no better than an arrangement found before
        if (i == windows_.size()) {
            best_ = frames_;
            bestSum_ = sum;
            return;
        }
        for (const auto& [score, r] : placesOf(i)) {
            frames_[i] = r;
            keptOf_[i] = keptParts(windows_[i], r, kept_);
            placed_.push_back(i);
            search(i + 1, Score{sum.covered + score.covered, sum.overlap + score.overlap});
            placed_.pop_back();
            if (best_ && bestSum_.covered == 0 && bestSum_.overlap == 0) return;
        }
    }

    const QRect room_;
    const std::vector<ArrangedWindow>& windows_;
    const std::vector<QSize>& sizes_;
    const Kept kept_;
    const bool bestEffort_;
    std::vector<QRect> frames_;
    std::vector<std::vector<QRect>> keptOf_;
    std::vector<std::size_t> placed_;
    std::optional<std::vector<QRect>> best_;
    Score bestSum_;
};

// The windows placed in their order at the given frame sizes, each over the ones placed before
// it (as a window shown later comes up over those shown before), covering none of their kept
// parts (the least of them when bestEffort) and as little of them as can be. None when the
// windows find no places.
std::optional<std::vector<QRect>> placeInOrder(const QRect& room,
                                               const std::vector<ArrangedWindow>& windows,
                                               const std::vector<QSize>& sizes, Kept kept,
                                               bool bestEffort) {
    return Placing(room, windows, sizes, kept, bestEffort).run();
}

bool shrinkable(const ArrangedWindow& w) {
    return !w.fixed && w.smallest.isValid();
}

// Window w at tenths of the size it wants, no smaller than its smallest.
QSize tenthsOf(const ArrangedWindow& w, int tenths) {
    const QSize wanted = w.frame.size();
    return QSize(wanted.width() * tenths / 10, wanted.height() * tenths / 10)
        .expandedTo(w.smallest)
        .boundedTo(wanted);
}

// The windows shrunk before the last one that had to shrink were shrunk while the later ones
// still had their own sizes: with those shrunk too they may have room to grow again. Each, in
// turn, takes the largest tenth of its own size that still leaves a layout.
std::vector<QRect> growBack(const QRect& room, const std::vector<ArrangedWindow>& windows,
                            std::vector<QSize>& sizes, Kept kept, std::vector<QRect> frames) {
    for (std::size_t i = 0; i < windows.size(); ++i) {
        if (!shrinkable(windows[i])) continue;
        const QSize found = sizes[i];
        for (int tenths = 10; tenths > 0; --tenths) {
            sizes[i] = tenthsOf(windows[i], tenths);
            if (sizes[i].width() <= found.width() && sizes[i].height() <= found.height()) break;
            if (auto grown = placeInOrder(room, windows, sizes, kept, false)) {
                frames = std::move(*grown);
                break;
            }
        }
        sizes[i] = frames[i].size();
    }
    return frames;
}

// The windows placed at their sizes keeping kept clear, and where that fails, shrunk: each
// shrinkable window in turn, a tenth of its size at a time, down to its smallest, then grown
// back where the later ones' shrinking left room. sizes comes back as the last tried.
std::optional<std::vector<QRect>> placeShrinking(const QRect& room,
                                                 const std::vector<ArrangedWindow>& windows,
                                                 std::vector<QSize>& sizes, Kept kept) {
    sizes.clear();
    for (const ArrangedWindow& w : windows)
        sizes.push_back(w.frame.size());
    if (auto frames = placeInOrder(room, windows, sizes, kept, false)) return frames;
    for (std::size_t i = 0; i < windows.size(); ++i) {
        if (!shrinkable(windows[i])) continue;
        for (int tenths = 9; tenths >= 0 && sizes[i] != windows[i].smallest; --tenths) {
            sizes[i] = tenthsOf(windows[i], tenths);
            if (auto frames = placeInOrder(room, windows, sizes, kept, false))
                return growBack(room, windows, sizes, kept, std::move(*frames));
        }
    }
    return std::nullopt;
}

} // namespace

std::vector<QRect> ArrangeWindows(const QRect& room, const std::vector<ArrangedWindow>& windows) {
    std::vector<QSize> sizes;
    for (Kept kept : {Kept::Controls, Kept::Needed})
        if (auto frames = placeShrinking(room, windows, sizes, kept)) return *frames;
    if (auto frames = placeInOrder(room, windows, sizes, Kept::Buttons, false)) return *frames;
    return *placeInOrder(room, windows, sizes, Kept::Buttons, true);
}

namespace {

// The windows of the roles and the sizes they open at until they are made.
struct Arranged {
    QPointer<QWidget> window;
    QSize inside, smallest;
};

std::array<Arranged, static_cast<std::size_t>(WindowRole::Count)>& arranged() {
    static std::array<Arranged, static_cast<std::size_t>(WindowRole::Count)> roles;
    return roles;
}

Arranged& arrangedAs(WindowRole role) {
    return arranged()[static_cast<std::size_t>(role)];
}

// The property that marks a control the arranged windows may cover where the screen has no room.
constexpr const char* kCoverable = "arrangedCoverable";

// The rectangles, relative to the top-left of window's frame, of what is clicked in window (its
// buttons, menus and lists), and with entries also of the boxes that take typed text; without
// coverable, not of the controls marked coverable.
std::vector<QRect> partsOf(const QWidget& window, bool entries, bool coverable = true) {
    const QPoint inside = window.geometry().topLeft() - window.frameGeometry().topLeft();
    std::vector<QRect> out;
    for (const QWidget* w : window.findChildren<QWidget*>()) {
        const bool button = qobject_cast<const QAbstractButton*>(w) ||
                            qobject_cast<const QMenuBar*>(w) ||
                            qobject_cast<const QComboBox*>(w) ||
                            qobject_cast<const QListWidget*>(w);
        const bool entry = entries && qobject_cast<const QLineEdit*>(w) &&
                           !qobject_cast<const QComboBox*>(w->parentWidget());
        if (!(button || entry) || !w->isVisibleTo(&window)) continue;
        if (!coverable && w->property(kCoverable).toBool()) continue;
        out.emplace_back(w->mapTo(&window, QPoint(0, 0)) + inside, w->size());
    }
    return out;
}

} // namespace

void SetArrangedWindow(WindowRole role, QWidget* window) {
    arrangedAs(role).window = window;
}

void SetArrangedSize(WindowRole role, const QSize& inside, const QSize& smallest) {
    arrangedAs(role).inside = inside;
    arrangedAs(role).smallest = smallest;
}

void PlaceArranged(QWidget& window, WindowRole role) {
    arrangedAs(role).window = &window;
    const QMargins frame = FrameMarginsOf(window);
    const QWidget* main = arrangedAs(WindowRole::Main).window;
    const QScreen* screen = main && main->isVisible() ? main->screen() : window.screen();
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    std::vector<ArrangedWindow> windows;
    std::size_t self = 0;
    for (std::size_t r = 0; r < arranged().size(); ++r) {
        const Arranged& a = arranged()[r];
        const QWidget* w = a.window;
        ArrangedWindow one;
        // The map is clicked all over: all of it stays in sight.
        const bool clicked = static_cast<WindowRole>(r) == WindowRole::Map;
        if (w == &window) {
            self = windows.size();
            one.frame = QRect(QPoint(), window.size().grownBy(frame));
            if (a.smallest.isValid()) one.smallest = a.smallest.grownBy(frame);
            one.buttons = clicked ? std::vector<QRect>{QRect(QPoint(), one.frame.size())}
                                  : partsOf(window, false);
        } else if (w && w->isVisible() && !w->isMinimized()) {
            one.frame = w->frameGeometry();
            one.fixed = true;
            one.buttons = clicked ? std::vector<QRect>{QRect(QPoint(), one.frame.size())}
                                  : partsOf(*w, false);
            // The main window's summaries may be covered, its menus, entries and buttons not
            // (where the screen has no room, but for those marked coverable).
            if (static_cast<WindowRole>(r) == WindowRole::Main) {
                one.controls = partsOf(*w, true);
                one.needed = partsOf(*w, true, false);
            }
        } else if (static_cast<WindowRole>(r) == WindowRole::Main) {
            continue;
        } else {
            // Not shown yet: the room it will want, all of it kept.
            const QSize inside = w ? w->size() : a.inside;
            if (inside.isEmpty()) continue;
            one.frame = QRect(QPoint(), inside.grownBy(frame));
            if (a.smallest.isValid()) one.smallest = a.smallest.grownBy(frame);
            one.buttons = {QRect(QPoint(), one.frame.size())};
        }
        windows.push_back(std::move(one));
    }
    if (windows.empty()) return;
    const QRect placed = ArrangeWindows(screen->availableGeometry(), windows)[self];
    const QSize inside = placed.size().shrunkBy(frame);
    if (inside != window.size()) window.resize(inside);
    if (placed.topLeft() != window.pos()) window.move(placed.topLeft());
}

void SetCoverable(QWidget& control) {
    control.setProperty(kCoverable, true);
}

QMargins FrameMarginsOf(const QWidget& window) {
    const QWindow* handle = window.windowHandle();
    return handle ? handle->frameMargins() : QMargins();
}
