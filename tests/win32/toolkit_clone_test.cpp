// Clones on the Windows toolkit: a clone has its source's form as stored, whatever was written to
// the source since, the source's place and size now, is hidden and lies directly beneath its
// source; a right release over a shown clone runs its source's handler, and nothing else does.
#include "shell/win32/wide_text.h"
#include "tests/win32/toolkit_fixture.h"

namespace {

using Releases = std::vector<std::string>;

class Clone : public ToolkitTest {};

TEST_F(Clone, HasTheSourcesFormAsStoredAndItsPlaceAndSizeNow) {
    loadProbe();
    tk().move(probeTemplateA, 210, 220);
    tk().setWidth(probeTemplateA, 90);
    tk().setCaption(probeTemplateA, "written");
    tk().setBackgroundColour(probeTemplateA, colourValue(255, 0, 0));
    const TileRef copy = tk().clone(probeTemplateA);
    const WindowForm form = probeForm();
    const ControlForm& stored = form.controls.front();
    TileRef ref = copy;
    // Then a clone of the clone, its caption written too.
    for (int generation = 1; generation <= 2; ++generation) {
        SCOPED_TRACE(testing::Message() << "generation " << generation);
        const Label* cloned = tk().findLabel(ref);
        ASSERT_NE(cloned, nullptr);
        EXPECT_EQ(utf8Text(cloned->caption), stored.caption);
        // The form has no background: the system's button face.
        EXPECT_EQ(cloned->background, GetSysColor(COLOR_BTNFACE));
        EXPECT_EQ(cloned->form, tk().findLabel(probeTemplateA)->form);
        ASSERT_TRUE(cloned->form->font.has_value());
        EXPECT_EQ(cloned->form->font->families, stored.font->families);
        EXPECT_EQ(cloned->form->font->weight, stored.font->weight);
        EXPECT_EQ(cloned->form->font->pixelHeight, stored.font->pixelHeight);
        EXPECT_EQ(cloned->form->textColour, stored.textColour);
        EXPECT_EQ(cloned->form->onRightButtonReleased, stored.onRightButtonReleased);
        EXPECT_FALSE(cloned->visible);
        EXPECT_EQ(tk().left(ref), 210);
        EXPECT_EQ(tk().top(ref), 220);
        EXPECT_EQ(tk().width(ref), 90);
        EXPECT_EQ(tk().height(ref), stored.height);
        EXPECT_EQ(ref.window, probeWindow.window);
        tk().setCaption(ref, "also written");
        ref = tk().clone(ref);
    }
    EXPECT_NE(ref, copy);
}

// The strip at y 300 to 428: template A over its clone a, a over b, template B over its clone b.
struct StripSpot {
    int x;
    COLORREF colour;
    Releases handlers;
};

constexpr COLORREF kBlue = RGB(0, 0, 255), kRed = RGB(255, 0, 0), kGreen = RGB(0, 255, 0),
                   kYellow = RGB(255, 255, 0), kBackdrop = RGB(194, 184, 169);

TEST_F(Clone, LiesDirectlyBeneathItsSource) {
    loadProbe();
    const TileRef a = showClone(probeTemplateA, 100, 300);
    const TileRef b = showClone(probeTemplateB, 164, 300);
    tk().move(probeTemplateA, 36, 300);
    tk().move(probeTemplateB, 228, 300);
    tk().show(probeTemplateA);
    tk().show(probeTemplateB);
    const std::pair<TileRef, COLORREF> looks[] = {
        {probeTemplateA, kBlue}, {a, kRed}, {b, kGreen}, {probeTemplateB, kYellow}};
    for (const auto& [label, colour] : looks) {
        tk().setCaption(label, "");
        tk().setBackgroundColour(label, colour);
    }
    tk().setBackgroundColour(probeBackdrop, kBackdrop);

    const Pixels picture = windowPixels(handleOf(probeWindow));
    const StripSpot spots[] = {
        {70, kBlue, {"A"}},    {130, kBlue, {"A"}},   {180, kRed, {"A"}},
        {260, kYellow, {"B"}}, {320, kYellow, {"B"}}, {400, kBackdrop, {}},
    };
    for (const StripSpot& spot : spots) {
        SCOPED_TRACE(testing::Message() << "x " << spot.x);
        EXPECT_EQ(picture.at(device(spot.x), device(364)), spot.colour);
        rightReleases.clear();
        PostMessageW(handleOf(probeWindow), WM_RBUTTONUP, 0, devicePoint(spot.x, 364));
        pumpMessages();
        EXPECT_EQ(rightReleases, spot.handlers);
    }
}

// --- Releases on the probe with the templates hidden and a clone of each shown, as in the game ---

enum class Spot { CloneOfA, CloneOfB, TemplateA, TemplateB, Backdrop };

POINT pointOf(Spot spot) {
    switch (spot) {
        case Spot::CloneOfA:
            return {90, 228};  // centre of the clone at (26, 164)
        case Spot::CloneOfB:
            return {228, 228};  // centre of the clone at (164, 164)
        case Spot::TemplateA:
            return {80, 80};
        case Spot::TemplateB:
            return {kTemplateBLeft + 64, 80};
        case Spot::Backdrop:
            break;
    }
    return {600, 600};
}

struct ReleaseCase {
    const char* name;
    UINT message;
    Spot spot;
    bool takesInput;
    Releases handlers;
};

class Release : public ToolkitTest, public ::testing::WithParamInterface<ReleaseCase> {};

TEST_P(Release, OverAShownCloneRunsItsSourcesHandler) {
    const ReleaseCase& release = GetParam();
    loadProbe();
    showClone(probeTemplateA, 26, 164);
    showClone(probeTemplateB, 164, 164);
    pumpMessages();
    tk().window(probeWindow)->setTakesInput(release.takesInput);
    const POINT at = pointOf(release.spot);
    PostMessageW(handleOf(probeWindow), release.message, 0, devicePoint(at.x, at.y));
    pumpMessages();
    EXPECT_EQ(rightReleases, release.handlers);
    // The window still stands, as it was.
    EXPECT_EQ(tk().width(probeWindow), 730);
    EXPECT_EQ(tk().left(probeWindow), kProbeLeft);
}

INSTANTIATE_TEST_SUITE_P(
    Spots, Release,
    ::testing::Values(
        ReleaseCase{"OverCloneOfA", WM_RBUTTONUP, Spot::CloneOfA, true, {"A"}},
        ReleaseCase{"OverCloneOfB", WM_RBUTTONUP, Spot::CloneOfB, true, {"B"}},
        ReleaseCase{"WhereHiddenTemplateALies", WM_RBUTTONUP, Spot::TemplateA, true, {}},
        ReleaseCase{"WhereHiddenTemplateBLies", WM_RBUTTONUP, Spot::TemplateB, true, {}},
        ReleaseCase{"OverBackdrop", WM_RBUTTONUP, Spot::Backdrop, true, {}},
        ReleaseCase{"RightPressOverClone", WM_RBUTTONDOWN, Spot::CloneOfA, true, {}},
        ReleaseCase{"LeftReleaseOverClone", WM_LBUTTONUP, Spot::CloneOfA, true, {}},
        ReleaseCase{"MiddleReleaseOverClone", WM_MBUTTONUP, Spot::CloneOfA, true, {}},
        ReleaseCase{"OverCloneWhilePromptOpen", WM_RBUTTONUP, Spot::CloneOfA, false, {}}),
    [](const ::testing::TestParamInfo<ReleaseCase>& info) { return std::string(info.param.name); });

}  // namespace
