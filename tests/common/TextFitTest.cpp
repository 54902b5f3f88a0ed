// Texts that keep to their room: a smaller font, then a shorter form, then a cut; and the
// labels along an axis kept within their stretch and apart.
#include "common/TextFit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each letter as wide as its font size.
float letters(const std::string& text, float size) {
    return size * static_cast<float>(text.size());
}

} // namespace

TEST(FitText, TakesTheFirstFormAndSizeThatFit) {
    // Sizes tried: 10, 9.25 and 8.5 (not below 80 %).
    const std::vector<std::string> forms = {"Longitude 15N", "Lon 15N"};
    struct Case {
        float room;
        std::string text;
        float size;
    };
    const Case cases[] = {
        {200, "Longitude 15N", 10},  // room to spare: the full form as it is
        {130, "Longitude 15N", 10},  // exactly
        {111, "Longitude 15N", 8.5}, // a smaller font
        {103, "Lon 15N", 10},        // the full form would need less than 80 %: the next form
        {60, "Lon 15N", 8.5},
        {52, "Lon...", 8.5}, // the last form cut short, at the smallest size, without the blank
        {50, "Lo...", 8.5},
        {28, "...", 8.5}, // no letter fits before "..."
        {20, "", 10},     // not even "..." fits
    };
    for (const Case& c : cases) {
        const FittedText t = FitText(forms, c.room, 10, letters);
        EXPECT_EQ(t.text, c.text) << c.room;
        if (c.text.empty()) continue;
        EXPECT_FLOAT_EQ(t.size, c.size) << c.room;
        EXPECT_LE(t.width, c.room);
        EXPECT_FLOAT_EQ(t.width, letters(t.text, t.size));
    }
}

TEST(FitText, TheLargestSizeThatFits) {
    EXPECT_FLOAT_EQ(FittingSize(10, [](float s) { return s <= 9; }), 8.5f);
    EXPECT_FLOAT_EQ(FittingSize(10, [](float) { return true; }), 10);
    // None fits: the smallest tried.
    EXPECT_FLOAT_EQ(FittingSize(10, [](float) { return false; }), 8.5f);
    // A caller keeps what it measured in its last call: that call is at the size returned.
    for (const float largest : {11.f, 9.f, 9.5f, 5.f}) {
        float last = 0;
        const float size = FittingSize(10, [&](float s) {
            last = s;
            return s <= largest;
        });
        EXPECT_FLOAT_EQ(last, size) << largest;
    }
}

TEST(KeepLabelsWithin, LabelsMoveInAndGiveWay) {
    struct Case {
        const char* what;
        std::vector<AxisLabel> labels;
        std::vector<float> lefts; // -1: left out
    };
    const std::vector<Case> cases = {
        {"all within: unchanged", {{0, 10}, {30, 10}, {60, 10}}, {0, 30, 60}},
        {"ends moved in", {{-4, 10}, {30, 10}, {95, 10}}, {0, 30, 90}},
        {"the last stays, its neighbour gives way",
         {{0, 10}, {40, 10}, {82, 10}, {95, 10}},
         {0, 40, -1, 90}},
        {"the first never gives way", {{0, 70}, {95, 40}}, {0, -1}},
        {"wider than the stretch", {{0, 10}, {20, 120}}, {0, -1}},
    };
    for (const Case& c : cases) {
        std::vector<AxisLabel> labels = c.labels;
        std::vector<bool> shown;
        KeepLabelsWithin(labels, shown, 0, 100, 2);
        ASSERT_EQ(shown.size(), c.lefts.size()) << c.what;
        for (std::size_t n = 0; n < c.lefts.size(); ++n) {
            EXPECT_EQ(shown[n], c.lefts[n] >= 0) << c.what << " " << n;
            if (shown[n]) {
                EXPECT_FLOAT_EQ(labels[n].left, c.lefts[n]) << c.what << " " << n;
            }
        }
    }
    EXPECT_FLOAT_EQ(KeptWithin(-5, 10, 0, 100), 0);
    EXPECT_FLOAT_EQ(KeptWithin(95, 10, 0, 100), 90);
    EXPECT_FLOAT_EQ(KeptWithin(20, 10, 0, 100), 20);
}
