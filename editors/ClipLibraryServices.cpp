/*
 * Connects the clip library windows to the station. It supplies the desktop open dialog, which
 * remembers the media folder, and a probe that measures a file's length, frames and format and
 * then its loudness.
 */
#include "editors/ClipLibraryServices.h"

#include "data/TDM.h"
#include "loudness/MeasureClip.h"
#include "player/ClipProbe.h"

#include <QFileDialog>
#include <QFileInfo>

QStringList ChooseMediaFiles(TDM &dm, QWidget *parent, bool multiple, const QString &filter)
{
    QStringList files;
    if (multiple) {
        files = QFileDialog::getOpenFileNames(parent, QString(), dm.mediaFolder, filter);
    } else {
        const QString file = QFileDialog::getOpenFileName(parent, QString(), dm.mediaFolder, filter);
        if (!file.isEmpty())
            files << file;
    }
    if (!files.isEmpty())
        dm.mediaFolder = QFileInfo(files.first()).path();
    return files;
}

ClipLibraryServices StationClipLibrary(TDM &dm, OperatorMessages &messages, const QString &programDir,
                                       const std::int32_t &playMode)
{
    ClipLibraryServices services;
    services.dm = &dm;
    services.messages = &messages;
    services.programDir = programDir;
    // playMode and dm are captured by reference, so both must outlive the returned services.
    services.probe = [&playMode](const QString &file) {
        ProbedClip measured;
        measured.length = ProbeClip(nullptr, file, playMode, measured.frames, measured.formatCode, {});
        if (measured.length > 0)
            measured.loudness = MeasureClip(file).value_or(ClipLoudness{});
        return measured;
    };
    services.chooseFiles = [&dm](QWidget *parent, bool multiple, const QString &filter) {
        return ChooseMediaFiles(dm, parent, multiple, filter);
    };
    return services;
}
