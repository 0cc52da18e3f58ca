/*
 * Writes a play request as its row, track, overlay text and file joined by "||", and reads such
 * text back, also accepting shorter forms.
 */
#include "playout/PlayRequest.h"

namespace {
const QString kSeparator = QStringLiteral("||");
}

QString JoinPlayRequest(int row, const QString &track, const QString &overlayText, const QString &file)
{
    return QString::number(row) + kSeparator + track + kSeparator + overlayText + kSeparator + file;
}

std::optional<PlayRequest> SplitPlayRequest(const QString &text)
{
    qsizetype cut = text.indexOf(kSeparator);
    if (cut < 0)
        return std::nullopt;
    PlayRequest request;
    bool ok = false;
    // A row that does not read as a number becomes -1.
    request.row = text.left(cut).trimmed().toInt(&ok);
    if (!ok)
        request.row = -1;
    QString rest = text.mid(cut + kSeparator.size());

    cut = rest.indexOf(kSeparator);
    // With only two fields, the second is the file.
    if (cut < 0) {
        request.file = rest.trimmed();
        return request;
    }
    request.track = rest.left(cut).trimmed().toInt(&ok);
    if (!ok)
        request.track = 0;
    rest = rest.mid(cut + kSeparator.size());

    cut = rest.indexOf(kSeparator);
    if (cut < 0) {
        request.file = rest.trimmed();
        return request;
    }
    request.overlayText = rest.left(cut).trimmed();
    // Everything after the third separator is the file, separators included.
    request.file = rest.mid(cut + kSeparator.size()).trimmed();
    return request;
}
