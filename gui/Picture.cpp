/*
 * Keeps a 32-bit RGB image at 96 dots an inch and draws on it in scale units or device pixels. The
 * unit-based calls turn coordinates into pixels with pixelsPerUnit, hand the pixel work to a
 * Raster built for the current draw mode, width and style, move the current point, append a
 * DrawRecord while recording, and call touched, which fires the change hook only while changed_ is
 * still false. Texts are drawn and measured through MeasuredFont entries kept per thread and
 * shared by every picture of the same resolution, chosen by measuredAt from the font properties
 * and any selected device font. Polygon, Polyline, SetPixelV and BitBlt take device pixels
 * directly, and SavePicture writes the image as BMP.
 */
#include "gui/Picture.h"
#include "common/TextFit.h"
#include "gui/QtText.h"
#include "gui/Raster.h"
#include "platform/AtomicFile.h"
#include "platform/RegularFile.h"
#include "runtime/RuntimeError.h"
#include <QBuffer>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QImageWriter>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <utility>

Picture::Picture(int width, int height) {
    // Negative sizes give an empty image instead of failing; Format_RGB32 keeps each pixel one
    // 32-bit word, which pixel, SetPixelV, resize and BitBlt read and write through scanLine
    // casts.
    image_ = QImage(std::max(0, width), std::max(0, height), QImage::Format_RGB32);
    // 96 dots per inch, as the screen the program was made for.
    image_.setDotsPerMeterX(3780);
    image_.setDotsPerMeterY(3780);
    image_.fill(pixelOfColor(backColor_));
}

void Picture::resize(int width, int height) {
    width = std::max(0, width);
    height = std::max(0, height);
    // An unchanged size returns before anything is cleared or touched.
    if (width == image_.width() && height == image_.height()) return;
    QImage next(width, height, QImage::Format_RGB32);
    next.setDotsPerMeterX(3780);
    next.setDotsPerMeterY(3780);
    next.fill(pixelOfColor(backColor_));
    // Only the overlapping top-left block survives: 100x50 resized to 80x60 copies 80 pixels of
    // each of the 50 old rows, and rows 50 to 59 keep the back color.
    int cw = std::min(width, image_.width()), ch = std::min(height, image_.height());
    for (int y = 0; y < ch; ++y)
        std::copy_n(reinterpret_cast<const std::uint32_t*>(image_.constScanLine(y)), cw,
                    reinterpret_cast<std::uint32_t*>(next.scanLine(y)));
    image_ = std::move(next);
    mark_.clear();
    touched();
}

void Picture::setScaleMode(int mode) {
    // Only the two scale modes are accepted; anything else throws and leaves the mode as it was.
    if (mode != kScalePixels && mode != kScaleTwips)
        throw RuntimeError(kInvalidPropertyValue, "Invalid property value");
    scaleMode_ = mode;
}

float Picture::ScaleWidth() const {
    return static_cast<float>(toUnits(image_.width()));
}
float Picture::ScaleHeight() const {
    return static_cast<float>(toUnits(image_.height()));
}

void Picture::setFillStyle(int style) {
    // Each of these setters checks its range before storing, so an out-of-range value throws and
    // keeps the previous one: fill style 0 to 7, draw style 0 to 6, draw width 1 to 32767, draw
    // mode 1 to 16.
    if (style < 0 || style > 7) throw RuntimeError(kInvalidPropertyValue, "Invalid property value");
    fillStyle_ = style;
}

void Picture::setDrawStyle(int style) {
    if (style < 0 || style > 6) throw RuntimeError(kInvalidPropertyValue, "Invalid property value");
    drawStyle_ = style;
}

void Picture::setDrawWidth(int width) {
    if (width < 1 || width > 32767)
        throw RuntimeError(kInvalidPropertyValue, "Invalid property value");
    drawWidth_ = width;
}

void Picture::setDrawMode(int mode) {
    if (mode < 1 || mode > 16) throw RuntimeError(kInvalidPropertyValue, "Invalid property value");
    drawMode_ = mode;
}

// A font property change puts the picture's own font back in place of a device font.
void Picture::setFontName(const std::string& name) {
    fontName_ = name;
    deviceFont_.reset();
}

void Picture::setFontSize(float points) {
    // Written as !(points > 0) so that NaN is rejected along with zero and negative sizes.
    if (!(points > 0) || points > 2048)
        throw RuntimeError(kInvalidPropertyValue, "Invalid property value");
    fontSize_ = points;
    deviceFont_.reset();
}

void Picture::setFontBold(bool on) {
    fontBold_ = on;
    deviceFont_.reset();
}

void Picture::setFontItalic(bool on) {
    fontItalic_ = on;
    deviceFont_.reset();
}

void Picture::setFontUnderline(bool on) {
    fontUnderline_ = on;
    deviceFont_.reset();
}

std::optional<LogFont> Picture::selectFont(const LogFont* font) {
    // Returns the device font in use before the call, or none when the picture's own font was in
    // use, so passing it back restores the earlier state; a null font goes back to the picture's
    // own.
    std::optional<LogFont> old = deviceFont_;
    if (font)
        deviceFont_ = *font;
    else
        deviceFont_.reset();
    return old;
}

namespace {

// A font as Print draws texts: unsmoothed and without kerning.
QFont plainFont() {
    QFont f;
    f.setStyleStrategy(QFont::NoAntialias);
    f.setKerning(false);
    return f;
}

// The font a device font record asks for.
QFont deviceQFont(const LogFont& lf) {
    QFont f = plainFont();
    f.setFamily(QString::fromLatin1(lf.faceName.c_str()));
    f.setBold(lf.weight >= 600);
    f.setItalic(lf.italic);
    f.setUnderline(lf.underline);
    f.setStrikeOut(lf.strikeOut);
    // A zero height gives 16 pixels and a negative one is taken as the em size directly, both
    // clamped to 1 to 4096.
    int h = lf.height == 0 ? 16 : std::abs(lf.height);
    h = std::clamp(h, 1, 4096);
    f.setPixelSize(h);
    if (lf.height > 0) {
        // A positive height is the cell height: scale the em size down to fit it.
        QFontMetrics m(f);
        // A cell height of 25 for an em size of 20 sets the pixel size to 20 * 20 / 25 = 16.
        if (m.height() > 0)
            f.setPixelSize(
                std::max(1, static_cast<int>(std::lround(static_cast<double>(h) * h / m.height()))));
    }
    if (lf.width > 0) {
        QFontMetrics m(f);
        int avg = m.averageCharWidth();
        // The stretch is the asked width as a percentage of the font's average width: 8 against an
        // average of 10 gives 80.
        if (avg > 0) f.setStretch(std::clamp(100 * lf.width / avg, 1, 4000));
    }
    return f;
}

// The pixel size of a font of size points at 96 dots an inch.
int pixelSizeOf(float points) {
    // 9 points gives 12 pixels; 10 points gives 13.33, rounded to 13.
    return std::max(1, static_cast<int>(std::lround(points * 96.0 / 72.0)));
}

// The lines of a text: CR LF, LF or CR end a line.
std::vector<std::string> splitLines(const std::string& text) {
    // Starts with one empty line, so "" gives one line and a trailing break gives an empty last
    // line: "a\n" gives "a" and "".
    std::vector<std::string> lines(1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        char ch = text[i];
        if (ch == '\r' || ch == '\n') {
            if (ch == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            lines.emplace_back();
        } else {
            lines.back().push_back(ch);
        }
    }
    return lines;
}

// How many fonts are kept measured, and how many widths a font keeps.
constexpr std::size_t kKeptFonts = 64;
// When full, the fonts are dropped oldest first, while a font's widths are cleared all at once.
constexpr std::size_t kKeptWidths = 1024;

} // namespace

// The fields before font are the key measuredAt compares; metrics are built from font against the
// picture's image, so widths follow its resolution.
struct Picture::MeasuredFont {
    // What the font is: a device font, or the picture's own font at a pixel size; and the
    // resolution of the images it is measured for (0 for an empty one).
    std::optional<LogFont> device;
    std::string family;
    int pixelSize = 0;
    bool bold = false, italic = false, underline = false;
    int dpi = 0;

    QFont font;
    QFontMetrics metrics;
    // The width in pixels of each text measured, its widest line.
    std::unordered_map<std::string, int> widths{};

    // Each text is measured once per font, as the width of its widest line; the map is emptied
    // when it reaches kKeptWidths, before the new width is stored.
    int width(const std::string& text) {
        const auto kept = widths.find(text);
        if (kept != widths.end()) return kept->second;
        int widest = 0;
        for (const std::string& line : splitLines(text))
            widest = std::max(widest, metrics.horizontalAdvance(qtText(line)));
        if (widths.size() >= kKeptWidths) widths.clear();
        widths.emplace(text, widest);
        return widest;
    }
};

std::vector<std::unique_ptr<Picture::MeasuredFont>>& Picture::keptFonts() {
    // A text is as wide in a font on every picture of the same resolution: the fonts and the
    // widths measured are kept for all the pictures of a thread, so that a new picture (a new
    // section, a window made again) draws its texts as fast as one that has drawn them before.
    thread_local std::vector<std::unique_ptr<MeasuredFont>> kept;
    // They go with the application object, while the font database they rest on is there.
    thread_local bool released = false;
    // The clean-up is registered once per thread and only once an application object exists; it
    // empties the fonts and resets released, so a thread that measures again afterwards registers
    // anew.
    if (!released && QCoreApplication::instance() != nullptr) {
        qAddPostRoutine([] {
            kept.clear();
            released = false;
        });
        released = true;
    }
    return kept;
}

Picture::MeasuredFont& Picture::measuredAt(float size) const {
    // A device font applies only at the picture's own size; any other size gets the picture's own
    // font properties at that pixel size.
    const bool device = deviceFont_ && size == fontSize_;
    const int px = pixelSizeOf(size);
    // A null image counts as resolution 0, so empty pictures share entries among themselves only.
    const int dpi = image_.isNull() ? 0 : image_.logicalDpiY();
    std::vector<std::unique_ptr<MeasuredFont>>& measured = keptFonts();
    // Searched newest first; on a miss the font is built, the oldest entry is dropped once 64 are
    // kept, and the new one is appended. The reference returned points into a unique_ptr, so
    // appending does not move it; only erasing that entry ends it.
    for (auto it = measured.rbegin(); it != measured.rend(); ++it) {
        const MeasuredFont& m = **it;
        if (m.dpi == dpi &&
            (device ? m.device == deviceFont_
                    : !m.device && m.pixelSize == px && m.bold == fontBold_ &&
                          m.italic == fontItalic_ && m.underline == fontUnderline_ &&
                          m.family == fontName_))
            return **it;
    }
    QFont f;
    if (device) {
        f = deviceQFont(*deviceFont_);
    } else {
        f = plainFont();
        f.setFamily(QString::fromLatin1(fontName_.c_str()));
        f.setPixelSize(px);
        f.setBold(fontBold_);
        f.setItalic(fontItalic_);
        f.setUnderline(fontUnderline_);
    }
    if (measured.size() >= kKeptFonts) measured.erase(measured.begin());
    measured.push_back(std::make_unique<MeasuredFont>(MeasuredFont{
        .device = device ? deviceFont_ : std::nullopt,
        .family = fontName_,
        .pixelSize = px,
        .bold = fontBold_,
        .italic = fontItalic_,
        .underline = fontUnderline_,
        .dpi = dpi,
        .font = f,
        .metrics = QFontMetrics(f, &image_)}));
    return *measured.back();
}

int Picture::toPixel(double units) const {
    // Clamped to plus or minus 2^30 so that the int cast cannot overflow on very large
    // coordinates.
    long long p = roundPixel(units * pixelsPerUnit());
    return static_cast<int>(std::clamp<long long>(p, -(1LL << 30), 1LL << 30));
}

void Picture::touched() {
    if (!changed_) {
        changed_ = true;
        if (changedHook_) changedHook_();
    }
}

DrawRecord Picture::baseRecord(DrawKind kind, Long color) const {
    // Copies the fill and draw properties in force now, so each record carries the state it was
    // drawn with.
    DrawRecord r;
    r.kind = kind;
    r.color = color;
    r.fillColor = fillColor_;
    r.fillStyle = fillStyle_;
    r.drawMode = drawMode_;
    r.drawWidth = drawWidth_;
    return r;
}

void Picture::record(DrawRecord r) {
    if (recording_) records_.push_back(std::move(r));
}

Long Picture::pixel(int x, int y) const {
    // -1 outside the image, which no pixel color gives.
    if (x < 0 || y < 0 || x >= image_.width() || y >= image_.height()) return -1;
    return colorOfPixel(reinterpret_cast<const std::uint32_t*>(image_.constScanLine(y))[x]);
}

void Picture::Cls() {
    image_.fill(pixelOfColor(backColor_));
    // Clearing also puts the current point back at 0, 0 and counts the clear in clears_.
    ++clears_;
    currentX_ = 0;
    currentY_ = 0;
    if (recording_) record(baseRecord(DrawKind::Cls, backColor_));
    touched();
}

void Picture::Line(double x1, double y1, double x2, double y2, std::optional<Long> color,
                   LineFlag flag) {
    Long c = color.value_or(foreColor_);
    double k = pixelsPerUnit();
    double px1 = x1 * k, py1 = y1 * k, px2 = x2 * k, py2 = y2 * k;
    // Every scaled coordinate goes through checkFinite before any pixel is drawn.
    checkFinite(px1);
    checkFinite(py1);
    checkFinite(px2);
    checkFinite(py2);
    std::uint32_t pen = pixelOfColor(c);
    {
        // The Raster lives in its own block, so it is gone before the current point moves and the
        // call is recorded.
        Raster r(*this, drawMode_, drawWidth_, drawStyle_);
        if (flag == LineFlag::None)
            r.segment(px1, py1, px2, py2, pen);
        else if (flag == LineFlag::BF)
            r.filledBox(px1, py1, px2, py2, pen);
        else
            r.outlinedBox(px1, py1, px2, py2, fillStyle_, pixelOfColor(fillColor_), pen);
    }
    currentX_ = static_cast<float>(x2);
    currentY_ = static_cast<float>(y2);
    if (recording_) {
        // Drawing and recording map the flags alike: no flag is a line, B an outlined box filled
        // by fillStyle_, any other flag a box filled with the pen color.
        DrawKind kind = flag == LineFlag::None ? DrawKind::Line
                        : flag == LineFlag::B  ? DrawKind::Box
                                               : DrawKind::FilledBox;
        DrawRecord rec = baseRecord(kind, c);
        rec.at = {x1, y1, x2, y2};
        rec.px = {toPixel(x1), toPixel(y1), toPixel(x2), toPixel(y2)};
        record(std::move(rec));
    }
    touched();
}

void Picture::LineTo(double x2, double y2, std::optional<Long> color, LineFlag flag) {
    Line(currentX_, currentY_, x2, y2, color, flag);
}

void Picture::PSet(double x, double y, std::optional<Long> color) {
    // Draws with a solid style whatever drawStyle_ is.
    Long c = color.value_or(foreColor_);
    long long px = roundPixel(x * pixelsPerUnit());
    long long py = roundPixel(y * pixelsPerUnit());
    {
        Raster r(*this, drawMode_, drawWidth_, kDrawSolid);
        r.dot(px, py, pixelOfColor(c));
    }
    currentX_ = static_cast<float>(x);
    currentY_ = static_cast<float>(y);
    if (recording_) {
        DrawRecord rec = baseRecord(DrawKind::PSet, c);
        rec.at = {x, y};
        rec.px = {toPixel(x), toPixel(y)};
        record(std::move(rec));
    }
    touched();
}

void Picture::Circle(double x, double y, double radius, std::optional<Long> color,
                     std::optional<double> start, std::optional<double> end,
                     std::optional<double> aspect) {
    Long c = color.value_or(foreColor_);
    const Ellipse e = EllipseOf(x, y, radius, pixelsPerUnit(), start, end, aspect);
    // Filled only when the fill style is not transparent and the shape is a whole ellipse or an
    // arc with both radiusToStart and radiusToEnd set; zero radii skip the fill.
    bool filled =
        fillStyle_ != kFillTransparent && (!e.arc || (e.radiusToStart && e.radiusToEnd));
    {
        Raster r(*this, drawMode_, drawWidth_, kDrawSolid);
        if (filled && e.rx > 0 && e.ry > 0) r.fillEllipse(e, fillStyle_, pixelOfColor(fillColor_));
        r.outlineEllipse(e, pixelOfColor(c));
    }
    currentX_ = static_cast<float>(x);
    currentY_ = static_cast<float>(y);
    if (recording_) {
        DrawRecord rec = baseRecord(DrawKind::Circle, c);
        // Omitted start, end and aspect are recorded as 0, 0 and 1; the pixel centre and radii are
        // truncated.
        rec.at = {x, y, radius, start.value_or(0.0), end.value_or(0.0), aspect.value_or(1.0)};
        rec.px = {static_cast<int>(e.cx), static_cast<int>(e.cy), static_cast<int>(e.rx),
                  static_cast<int>(e.ry)};
        record(std::move(rec));
    }
    touched();
}

void Picture::Print(const std::string& text) {
    // Measured at fontSize_, so a selected device font applies.
    const MeasuredFont& font = measuredAt(fontSize_);
    const QFontMetrics& m = font.metrics;
    std::vector<std::string> lines = splitLines(text);
    double k = pixelsPerUnit();
    long long x0 = roundPixel(currentX_ * k);
    long long y0 = roundPixel(currentY_ * k);
    if (!image_.isNull()) {
        QPainter p(&image_);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setRenderHint(QPainter::TextAntialiasing, false);
        p.setFont(font.font);
        p.setPen(QColor::fromRgb(pixelOfColor(foreColor_)));
        // The device font's escapement is in tenths of a degree; rotate takes the negative so that
        // the text turns counter-clockwise on the y-down image.
        double angle = deviceFont_ ? deviceFont_->escapement / 10.0 : 0.0;
        long long y = y0;
        long long x = x0;
        for (const std::string& line : lines) {
            // Lines whose origin lies beyond plus or minus 2^24 pixels are skipped, yet still move
            // the next line down.
            if (x > -(1LL << 24) && x < (1LL << 24) && y > -(1LL << 24) && y < (1LL << 24)) {
                p.save();
                p.translate(static_cast<double>(x), static_cast<double>(y));
                if (angle != 0) p.rotate(-angle);
                // The y given is the baseline, so the top of each line sits at the current point.
                p.drawText(0, m.ascent(), qtText(line));
                p.restore();
            }
            y += m.height();
            // Only the first line starts at the current x; each following one starts at the left
            // edge, one font height lower.
            x = 0;
        }
    }
    if (recording_) {
        DrawRecord rec = baseRecord(DrawKind::Print, foreColor_);
        rec.at = {currentX_, currentY_};
        rec.px = {static_cast<int>(std::clamp<long long>(x0, -(1LL << 30), 1LL << 30)),
                  static_cast<int>(std::clamp<long long>(y0, -(1LL << 30), 1LL << 30))};
        rec.text = text;
        rec.textWidth = TextWidth(text);
        rec.textHeight = TextHeight(text);
        record(std::move(rec));
    }
    currentX_ = 0;
    currentY_ = static_cast<float>(
        currentY_ + toUnits(static_cast<double>(m.height()) * static_cast<double>(lines.size())));
    touched();
}

float Picture::TextWidth(const std::string& text) const {
    return TextWidthAt(text, fontSize_);
}

float Picture::TextWidthAt(const std::string& text, float size) const {
    // The widest line in pixels, converted to the current scale units.
    return static_cast<float>(toUnits(measuredAt(size).width(text)));
}

void PrintAxisLabels(Picture& pic, std::vector<AxisLabel> labels,
                     const std::vector<std::string>& texts, float y, float right) {
    std::vector<bool> shown;
    // The labels are taken by value, so the caller's positions stay as they were; the gap is the
    // width of one blank, and texts needs an entry for each shown label.
    KeepLabelsWithin(labels, shown, 0, right, pic.TextWidth(" "));
    for (std::size_t n = 0; n < labels.size(); ++n) {
        if (!shown[n]) continue;
        pic.setCurrentX(labels[n].left);
        pic.setCurrentY(y);
        pic.Print(texts[n]);
    }
}

float Picture::TextHeight(const std::string& text) const {
    return TextHeightAt(text, fontSize_);
}

float Picture::TextHeightAt(const std::string& text, float size) const {
    // The font height times the number of lines, so a trailing line break adds one more line.
    return static_cast<float>(toUnits(static_cast<double>(measuredAt(size).metrics.height()) *
                                      static_cast<double>(splitLines(text).size())));
}

void Picture::Refresh() {
    // Does nothing when no hook is set, as does SetFocus.
    if (refreshHook_) refreshHook_();
}

void Picture::SetFocus() {
    if (focusHook_) focusHook_();
}

void Picture::SavePicture(const std::string& path) const {
    // The whole image is encoded in memory first, so a failed encoding throws PathFileAccess
    // before the file is opened.
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "bmp");
        if (!writer.write(image_)) throw RuntimeError(err::PathFileAccess);
    }
    AtomicFile file;
    int rc = file.Open(path);
    // Open, WriteAt and Commit stop at the first non-zero result, which is thrown with the message
    // from WriteTargetProblem.
    if (rc == 0) rc = file.WriteAt(0, bytes.constData(), static_cast<std::size_t>(bytes.size()));
    if (rc == 0) rc = file.Commit();
    if (rc != 0) throw RuntimeError(rc, WriteTargetProblem(path, rc));
}

Long Picture::Polygon(const PointApi* points, Long count) {
    // Null points or fewer than two return 0 without drawing or recording; the points are device
    // pixels.
    if (!points || count < 2) return 0;
    std::uint32_t pen = pixelOfColor(foreColor_);
    {
        Raster r(*this, drawMode_, drawWidth_, drawStyle_);
        if (fillStyle_ != kFillTransparent)
            r.fillPolygon(points, count, fillStyle_, pixelOfColor(fillColor_));
        r.polygonOutline(points, count, pen);
    }
    if (recording_) recordPoints(DrawKind::Polygon, points, count);
    touched();
    return 1;
}

void Picture::recordPoints(DrawKind kind, const PointApi* points, Long count) {
    DrawRecord rec = baseRecord(kind, foreColor_);
    // at holds x and y pairs in scale units, px the same pairs in pixels.
    for (Long i = 0; i < count; ++i) {
        rec.at.push_back(toUnits(points[i].x));
        rec.at.push_back(toUnits(points[i].y));
        rec.px.push_back(points[i].x);
        rec.px.push_back(points[i].y);
    }
    record(std::move(rec));
}

Long Picture::Polyline(const PointApi* points, Long count) {
    // A single point draws no segment but is still recorded, marks the picture changed and returns
    // 1.
    if (!points || count < 1) return 0;
    std::uint32_t pen = pixelOfColor(foreColor_);
    {
        Raster r(*this, drawMode_, drawWidth_, drawStyle_);
        for (Long i = 0; i + 1 < count; ++i)
            r.devicePointSegment(points[i].x, points[i].y, points[i + 1].x, points[i + 1].y, pen);
    }
    if (recording_) recordPoints(DrawKind::Polyline, points, count);
    touched();
    return 1;
}

Long Picture::SetPixelV(Long x, Long y, Long color) {
    // Recorded before the bounds check, so a point outside the image is recorded yet returns 0
    // without changing anything.
    if (recording_) {
        DrawRecord rec = baseRecord(DrawKind::SetPixel, color);
        rec.at = {toUnits(x), toUnits(y)};
        rec.px = {x, y};
        record(std::move(rec));
    }
    if (x < 0 || y < 0 || x >= image_.width() || y >= image_.height()) return 0;
    reinterpret_cast<std::uint32_t*>(image_.scanLine(y))[x] = pixelOfColor(color);
    touched();
    return 1;
}

Long BitBlt(Picture& dst, Long x, Long y, Long w, Long h, const Picture& src, Long xs, Long ys,
            Long rop) {
    // Only kSrcCopy and kSrcAnd are drawn; any other rop returns 0 and is not recorded.
    if (rop != kSrcCopy && rop != kSrcAnd) return 0;
    if (dst.recording_) {
        DrawRecord rec = dst.baseRecord(DrawKind::BitBlt, 0);
        rec.px = {x, y, w, h, xs, ys, rop};
        rec.at = {dst.toUnits(x), dst.toUnits(y), dst.toUnits(w), dst.toUnits(h)};
        dst.record(std::move(rec));
    }
    // Clip the block to both images.
    long long bx = x, by = y, bw = w, bh = h, sx = xs, sy = ys;
    // A negative destination start narrows the block and moves the source start along with it: x =
    // -3, w = 10, xs = 0 gives a destination start of 0, a width of 7 and a source start of 3.
    if (bx < 0) {
        bw += bx;
        sx -= bx;
        bx = 0;
    }
    if (by < 0) {
        bh += by;
        sy -= by;
        by = 0;
    }
    // A negative source start is clipped the same way, moving the destination start right instead.
    if (sx < 0) {
        bw += sx;
        bx -= sx;
        sx = 0;
    }
    if (sy < 0) {
        bh += sy;
        by -= sy;
        sy = 0;
    }
    // The block is then limited by the right and bottom edges of both images; a block clipped away
    // entirely still returns 1.
    bw = std::min({bw, dst.width() - bx, src.width() - sx});
    bh = std::min({bh, dst.height() - by, src.height() - sy});
    if (bw <= 0 || bh <= 0) return 1;
    // A block copied within one picture is read whole before it is written.
    QImage copy;
    const QImage* from = &src.image_;
    // Within one picture the source block is copied out first, so overlapping rows are not read
    // after they have been overwritten.
    if (&src == &dst) {
        copy = src.image_.copy(static_cast<int>(sx), static_cast<int>(sy), static_cast<int>(bw),
                               static_cast<int>(bh));
        from = &copy;
        sx = 0;
        sy = 0;
    }
    for (long long row = 0; row < bh; ++row) {
        const auto* s = reinterpret_cast<const std::uint32_t*>(
                            from->constScanLine(static_cast<int>(sy + row))) +
                        sx;
        auto* d =
            reinterpret_cast<std::uint32_t*>(dst.image_.scanLine(static_cast<int>(by + row))) + bx;
        // kSrcAnd ANDs source and destination pixels and then sets the top byte, so every pixel
        // stays opaque RGB32.
        if (rop == kSrcCopy)
            std::copy_n(s, bw, d);
        else
            for (long long i = 0; i < bw; ++i)
                d[i] = 0xFF000000u | (s[i] & d[i]);
    }
    dst.touched();
    return 1;
}
