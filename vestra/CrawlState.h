#pragma once

namespace vestra {

// Crawl state shared by the interface thread and the crawl thread; whoever
// reads or changes it holds CrawlEngine's lock.
struct CrawlState {
    static constexpr int kEndThread = -1000;  // remaining passes at or below this end the crawl thread

    bool hasWindow = false;
    int remainingPasses = -1;  // above 0 the crawl runs
    int intervalMs = 10;       // one pixel per interval
    bool visible = true;       // the host's visible flag

    int windowWidth = 0;       // the crawl window, laid over the output window
    int windowHeight = 0;      // 0: collapsed
    int labelLeft = 0;         // the crawl label, relative to the window
    int labelWidth = 0;
    int labelHeight = 0;
    bool labelShown = false;   // false: the label is emptied and draws nothing
};

// What the crawl window shows; the window follows it on its own thread.
struct CrawlView {
    int windowHeight = 0;
    int labelLeft = 0;
    bool labelShown = false;

    bool operator==(const CrawlView &) const = default;
};

inline CrawlView viewOf(const CrawlState &s)
{
    return {s.windowHeight, s.labelLeft, s.labelShown && s.visible};
}

enum class StepResult { EndThread, Continue };

// One step of the crawl thread, after its wait.
StepResult crawlStep(CrawlState &state);

// A crawl start with the given passes over a window of the given width; the
// label has already taken the text and its size.
void crawlStart(CrawlState &state, int passes, int windowWidth);

}  // namespace vestra
