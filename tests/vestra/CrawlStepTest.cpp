/*
 * Drives the crawl's state machine directly, with no widgets. crawlStart arms a CrawlState, each
 * crawlStep advances it by one step, and viewOf reads back what the band would show. The tests
 * trace one pass, the gap between passes, zero passes, a hidden crawl, and the end-of-thread and
 * no-window results.
 */
#include "CrawlState.h"

#include <gtest/gtest.h>

#include <vector>

using vestra::CrawlState;
using vestra::CrawlView;
using vestra::StepResult;

namespace {

constexpr int kWindow = 100;
constexpr int kLabelWidth = 40;
constexpr int kLabelHeight = 30;
// The open band is the label height plus ten: 30 + 10 = 40.
constexpr int kOpen = kLabelHeight + 10;

CrawlState startedCrawl(int passes)
{
    CrawlState s;
    s.hasWindow = true;
    s.labelWidth = kLabelWidth;
    s.labelHeight = kLabelHeight;
    vestra::crawlStart(s, passes, kWindow);
    return s;
}

struct Step {
    CrawlView view;
    int passes;
};

// Records the view and the passes left after every step, so a test can see which step ended a
// pass; every step must return Continue.
std::vector<Step> run(CrawlState &s, int steps)
{
    std::vector<Step> out;
    for (int i = 0; i < steps; ++i) {
        EXPECT_EQ(vestra::crawlStep(s), StepResult::Continue);
        out.push_back({vestra::viewOf(s), s.remainingPasses});
    }
    return out;
}

}  // namespace

TEST(CrawlStep, OnePassWaitsCrossesOnceThenCollapses)
{
    CrawlState s = startedCrawl(1);
    const std::vector<Step> steps = run(s, 200);

    // 29 steps collapsed and empty while the text waits beyond the right edge.
    for (int i = 0; i < 29; ++i) {
        EXPECT_EQ(steps[i].view.windowHeight, 0) << "step " << i + 1;
        EXPECT_FALSE(steps[i].view.labelShown) << "step " << i + 1;
    }
    // Step 30 reaches the right edge and opens the band; the text then moves one pixel a step.
    const int firstShown = 29;
    // The text starts at kWindow + 30 = 130 and moves one pixel a step, so step 30 shows it at
    // 100. From there 100 + 40 + 1 = 141 steps take it down to -40, where its right edge leaves
    // the window.
    const int crossing = kWindow + kLabelWidth + 1;
    for (int i = firstShown; i < firstShown + crossing; ++i) {
        ASSERT_TRUE(steps[i].view.labelShown) << "step " << i + 1;
        EXPECT_EQ(steps[i].view.labelLeft, kWindow - (i - firstShown));
        EXPECT_EQ(steps[i].view.windowHeight, kOpen);
        EXPECT_EQ(steps[i].passes, 1) << "the pass runs until the text has left the left edge";
    }
    // Index 29 + 141 = 170 ends the pass: the passes drop to 0 and the label hides, while the band
    // is still 40 high.
    const Step &passEnded = steps[firstShown + crossing];
    EXPECT_EQ(passEnded.passes, 0);
    EXPECT_FALSE(passEnded.view.labelShown);
    EXPECT_EQ(passEnded.view.windowHeight, kOpen) << "the band collapses one step later";
    for (std::size_t i = firstShown + crossing + 1; i < steps.size(); ++i) {
        EXPECT_EQ(steps[i].view.windowHeight, 0);
        EXPECT_FALSE(steps[i].view.labelShown);
        EXPECT_EQ(steps[i].passes, 0);
    }
}

TEST(CrawlStep, PassesAreSeparatedByFifteenOpenEmptySteps)
{
    CrawlState s = startedCrawl(2);
    const std::vector<Step> steps = run(s, 400);

    int shownRuns = 0;
    int gap = 0;
    bool inGap = false;
    // A gap opens on the step the label hides while passes remain, and that step is counted. When
    // the label next appears the count must be 15. The last pass hides with 0 passes left, so it
    // opens no gap.
    for (std::size_t i = 1; i < steps.size(); ++i) {
        if (steps[i].view.labelShown && !steps[i - 1].view.labelShown) {
            ++shownRuns;
            if (inGap) {
                EXPECT_EQ(gap, 15);
            }
            inGap = false;
        }
        if (!steps[i].view.labelShown && steps[i - 1].view.labelShown && steps[i].passes > 0) {
            inGap = true;
            gap = 0;
        }
        if (inGap) {
            ++gap;
            EXPECT_EQ(steps[i].view.windowHeight, kOpen) << "the band stays open between passes";
        }
    }
    EXPECT_EQ(shownRuns, 2);
    EXPECT_EQ(s.remainingPasses, 0);
    EXPECT_EQ(s.windowHeight, 0);
}

TEST(CrawlStep, NoPassesShowNothing)
{
    // Zero and negative pass counts are treated alike: the band never opens in 300 steps.
    for (int passes : {0, -1, -999}) {
        CrawlState s = startedCrawl(passes);
        for (const Step &step : run(s, 300)) {
            EXPECT_EQ(step.view.windowHeight, 0) << passes;
            EXPECT_FALSE(step.view.labelShown) << passes;
        }
    }
}

TEST(CrawlStep, HiddenCrawlNeitherMovesNorUsesPasses)
{
    CrawlState s = startedCrawl(1);
    run(s, 60);
    const int left = s.labelLeft;
    ASSERT_TRUE(vestra::viewOf(s).labelShown);

    // By step 60 the label is on screen. With visibility and band height both off, 500 steps leave
    // the position and the remaining pass untouched.
    s.visible = false;
    s.windowHeight = 0;
    for (const Step &step : run(s, 500)) {
        EXPECT_FALSE(step.view.labelShown);
        EXPECT_EQ(step.view.labelLeft, left);
        EXPECT_EQ(step.passes, 1);
    }

    s.visible = true;
    s.windowHeight = kOpen;
    run(s, 1);
    EXPECT_EQ(s.labelLeft, left - 1) << "the crawl resumes where it stopped";
    EXPECT_TRUE(vestra::viewOf(s).labelShown);
}

TEST(CrawlStep, EndOfThreadAndMissingWindow)
{
    CrawlState s = startedCrawl(1);
    // A second start with kEndThread leaves the label 30 pixels beyond the window, and the next
    // step reports EndThread.
    vestra::crawlStart(s, CrawlState::kEndThread, kWindow);
    EXPECT_EQ(s.labelLeft, kWindow + 30) << "an ending start changes nothing but the passes";
    EXPECT_EQ(vestra::crawlStep(s), StepResult::EndThread);

    CrawlState noWindow = startedCrawl(1);
    // Without a window a step still returns Continue but changes nothing in the view.
    noWindow.hasWindow = false;
    const CrawlView before = vestra::viewOf(noWindow);
    EXPECT_EQ(vestra::crawlStep(noWindow), StepResult::Continue);
    EXPECT_EQ(vestra::viewOf(noWindow), before);
}
