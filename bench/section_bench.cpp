// Times the section control's drawing of a vertical section as its Draw makes it: the date and
// dataset line, the titles, the cells, both axes with the axis title, and the colour legend
// (the ramp, then a colour key). The section runs along a row of the global sample from 87.5 W
// to 87.5 E, drawn from the values held on pictures of 160 x 120, 250 x 200, 400 x 300 and
// 1000 x 700: at the narrow ones its texts take smaller fonts and shorter forms. A drawing is
// timed on the same pictures again and again, as the control redraws, and on new pictures each
// time, which have measured no text yet, and on the same pictures with a date not drawn before
// each time, as stepping through time draws. Each figure stands beside nc_get_var_float of the
// variable drawn, read whole from the same file.
// Usage: section_bench [samples folder] [repeats] [WxH] [same|new|step]   (WxH: that picture
// size alone, same, new or step: those drawings alone; a profiler that counts inside DrawHeld
// sees 5 x repeats + 1 drawings of each kind with each legend)
#include "bench/BenchClock.h"
#include "gui/Picture.h"
#include "runtime/VArray.h"
#include "tyxsection/ColorKey.h"
#include "tyxsection/TyxMain.h"
#include "tyxsection/TyxModel.h"
#include "tyxsection/TyxPictures.h"

#include <QApplication>

#include <netcdf.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace bench;

// The section on the sample's 5-degree grid: along the row of 12.5 N from 87.5 W to 87.5 E.
constexpr int kRow = 20;
constexpr float kWest = -87.5f, kEast = 87.5f;

// The latitude of the row and the time nc_get_var_float takes to read the variable the section
// is cut from, whole; false when the file cannot be read.
bool variableRead(const std::string& path, const char* variable, int repeats, float& lat,
                  double& ms) {
    int id = -1;
    if (nc_open(path.c_str(), NC_NOWRITE, &id) != NC_NOERR) return false;
    int latId = -1, v = -1, nd = 0;
    int dims[NC_MAX_VAR_DIMS] = {};
    const std::size_t at = kRow;
    bool ok = nc_inq_varid(id, "lat", &latId) == NC_NOERR &&
              nc_inq_varid(id, variable, &v) == NC_NOERR &&
              nc_inq_varndims(id, v, &nd) == NC_NOERR &&
              nc_inq_vardimid(id, v, dims) == NC_NOERR &&
              nc_get_var1_float(id, latId, &at, &lat) == NC_NOERR;
    if (ok) {
        std::size_t values = 1;
        for (int d = 0; d < nd; ++d) {
            std::size_t len = 0;
            nc_inq_dimlen(id, dims[d], &len);
            values *= len;
        }
        std::vector<float> out(values);
        int status = NC_NOERR;
        ms = bestMs(repeats, [&] { status = nc_get_var_float(id, v, out.data()); });
        ok = status == NC_NOERR;
    }
    nc_close(id);
    return ok;
}

enum class Drawing { Same, New, Step };

// The best time of one drawing of the held section on pictures w x h, in milliseconds: rounds
// of repeats drawings each. Same: the same pictures draw each time, as the control's do; New:
// new ones each time, which have drawn nothing yet (the time counts making them); Step: the same
// pictures, with a date in the header that no drawing had before.
double drawingMs(TyxModel& m, int w, int h, int repeats, Drawing kind) {
    Picture view(w, h), date(w, h), sect(w, h), cont(w, h);
    TyxPictures pictures{view, date, sect, cont};
    DrawHeld(m, pictures); // the fonts' first use
    const std::string shownDate = m.main.Titles(2);
    long step = 0;
    const auto draw = [&] {
        if (kind == Drawing::New) {
            Picture view1(w, h), date1(w, h), sect1(w, h), cont1(w, h);
            TyxPictures newPictures{view1, date1, sect1, cont1};
            DrawHeld(m, newPictures);
            return;
        }
        if (kind == Drawing::Step) {
            // A date of the same length as the sample's, its digits new each drawing.
            ++step;
            char stamp[32];
            std::snprintf(stamp, sizeof stamp, "%04ld-%02ld-%02ld %02ld:00:00", 1000 + step % 9000,
                          1 + step % 12, 1 + step % 28, step % 24);
            m.main.Titles(2) = stamp;
        }
        DrawHeld(m, pictures);
    };
    double best = 1e30;
    for (int round = 0; round < 5; ++round)
        best = std::min(best, bestMs(1,
                                     [&] {
                                         for (int r = 0; r < repeats; ++r)
                                             draw();
                                     }) /
                                  repeats);
    m.main.Titles(2) = shownDate;
    return best;
}

} // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    const std::filesystem::path samples = argc > 1 ? argv[1] : PELORIN_SAMPLES_DIR;
    const int repeats = argc > 2 ? std::max(1, std::atoi(argv[2])) : 100;
    const std::string only = argc > 3 ? argv[3] : "";
    const std::string kind = argc > 4 ? argv[4] : "";
    const std::string path = (samples / "regular_global.nc").string();

    TyxModel m;
    if (OpenDataset(m, path) != 1) {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), m.ErrorMessage.c_str());
        return 1;
    }
    const std::string item = m.main.items.DrawAbleItem(m.main.Item_shown).name;
    float lat = 0;
    double read = 0;
    if (!variableRead(path, item.c_str(), repeats, lat, read)) {
        std::fprintf(stderr, "%s: cannot read %s\n", path.c_str(), item.c_str());
        return 1;
    }
    NewSection(m);
    AddSection(m, kWest, lat);
    AddSection(m, kEast, lat);
    if (EndSection(m) != 1) {
        std::fprintf(stderr, "section: %s\n", m.ErrorMessage.c_str());
        return 1;
    }
    {
        // The first read, on a picture of its own.
        Picture view(400, 300), date(400, 300), sect(400, 300), cont(400, 300);
        TyxPictures pictures{view, date, sect, cont};
        if (!DrawCurrent(m, pictures).IsEmpty()) {
            std::fprintf(stderr, "draw: %s\n", m.ErrorMessage.c_str());
            return 1;
        }
    }
    std::printf("regular_global.nc: section of %s along %.2f N, %d cells x %d levels; "
                "nc_get_var_float of %s %.4f ms\n",
                item.c_str(), static_cast<double>(lat), m.main.SectData.UBound(1),
                m.main.SectData.UBound(2), item.c_str(), read);

    struct Size {
        int w, h;
    };
    const Size sizes[] = {{160, 120}, {250, 200}, {400, 300}, {1000, 700}};
    for (const bool key : {false, true}) {
        NewColorKey(m);
        if (key)
            for (int d = 0; d < 10; ++d)
                AddColorKey(m, 3.0f * static_cast<float>(d), 3.0f * static_cast<float>(d + 1),
                            0x101010 * (d + 1));
        SetUseColorKey(m, key);
        for (const Size& s : sizes) {
            if (!only.empty() && only != std::to_string(s.w) + "x" + std::to_string(s.h)) continue;
            std::printf("  %-4s %4d x %-3d", key ? "key" : "ramp", s.w, s.h);
            const struct {
                Drawing drawing;
                const char* name;
                const char* said;
            } kinds[] = {{Drawing::Same, "same", "one drawing"},
                         {Drawing::New, "new", "on new pictures"},
                         {Drawing::Step, "step", "with a new date"}};
            for (const auto& k : kinds) {
                if (!kind.empty() && kind != k.name) continue;
                const double ms = drawingMs(m, s.w, s.h, repeats, k.drawing);
                std::printf("   %s %.4f ms (x%.2f of the read)", k.said, ms,
                            read > 0 ? ms / read : 0.0);
            }
            std::printf("\n");
        }
    }
    return 0;
}
