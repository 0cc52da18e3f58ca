/*
 * Moves the crawl label one pixel left per step, counts a pass each time it leaves the window, and
 * seeds a new crawl; CrawlEngine runs both under its lock.
 */
#include "CrawlState.h"

namespace vestra {

StepResult crawlStep(CrawlState &s)
{
    if (!s.hasWindow)
        return StepResult::Continue;
    if (s.remainingPasses <= CrawlState::kEndThread)
        return StepResult::EndThread;
    if (!s.visible) {
        s.labelShown = false;
        return StepResult::Continue;
    }
    if (s.remainingPasses < 1) {
        s.windowHeight = 0;
        s.labelShown = false;
        return StepResult::Continue;
    }
    s.labelShown = true;
    --s.labelLeft;
    // With labelWidth 200, the step that takes labelLeft to -201 counts a pass and restarts the
    // label 15 pixels past the right edge.
    if (s.labelLeft < -s.labelWidth) {
        --s.remainingPasses;
        s.labelLeft = s.windowWidth + 15;
    }
    if (s.labelLeft > s.windowWidth) {
        s.labelShown = false;
        return StepResult::Continue;
    }
    if (s.windowHeight != s.labelHeight + 10)
        s.windowHeight = s.labelHeight + 10;
    return StepResult::Continue;
}

void crawlStart(CrawlState &s, int passes, int windowWidth)
{
    if (passes <= CrawlState::kEndThread) {
        s.remainingPasses = passes;
        return;
    }
    s.windowWidth = windowWidth;
    s.windowHeight = 0;
    s.labelShown = true;
    s.labelLeft = windowWidth + 30;
    s.remainingPasses = passes;
}

}  // namespace vestra
