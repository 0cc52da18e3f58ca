#pragma once

#include "player/MediaGraph.h"

#include <QString>

#include <memory>

// The clip preview: one graph at a time, shown in the preview window.
// formatIndex is the clip's format code: 0 "MPEG1" and 1 "MPEG2" take the
// MPEG preview, 2 "DIVX" and 5 "DIVXMP3" the AVI preview.
class TPreview {
public:
    // Length in ms (0 without seeking) or a negative code; other formats: 0 and no graph.
    int OpenPreview(const QString &fileName, quintptr window, int formatIndex);
    void PreviewRun();
    void PreviewPause();
    void PreviewClose();
    int PreviewPosition() const;
    // The clip has played to its end (or failed while playing).
    bool PreviewEnded();
    void setPreviewPosition(int ms);

    MediaGraph *Graph() const { return graph_.get(); }

private:
    int openMpeg(const QString &fileName, quintptr window);
    int openAvi(const QString &fileName, quintptr window);
    int lengthMs() const;

    std::unique_ptr<MediaGraph> graph_;
};
