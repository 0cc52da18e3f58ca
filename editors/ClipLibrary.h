#pragma once

#include "data/ClipRecord.h"

#include <QString>
#include <QStringList>

#include <functional>

class TDM;

// The rules of the clip library that hold in every window that adds clips.

// The format names by the probe's format code; empty for an unknown code.
QString VideoFormatName(int formatCode);
// The position of a format name in that table; 0 when it is not there.
int VideoFormatIndex(const QString &formatName);

// The file's name without its extension: /clips/news/film.mpg gives film.
QString FileTitle(const QString &file);
// The name a clip takes from its file: the folder that holds it, "_", the
// file's name without extension (/clips/Action/film.mpg gives Action_film);
// a file in the root folder gives its name alone.
QString DefaultClipName(const QString &file);

// Why a clip name or a type name cannot be stored, for the operator; empty
// when it can. A name is one line: tabs and line breaks would split the
// schedule lines and type lists that carry it.
QString ClipNameProblem(const QString &name);
QString ClipTypeNameProblem(const QString &name);
// Why a file cannot become a clip before it is probed (missing, a folder,
// unreadable, empty); empty when it may be probed.
QString MediaFileProblem(const QString &file);

// What a probe measured; a length of 0 or less means the file is not usable.
struct ProbedClip {
    int length = 0;      // whole seconds
    int frames = 0;
    int formatCode = -1;
    ClipLoudness loudness;  // not measured when the prober does not measure it
};
// Measures a media file and writes its thumbnail beside it.
using ClipProber = std::function<ProbedClip(const QString &file)>;

// The length a clip keeps: the low 16 bits of what the probe said.
inline int StoredDuration(int probedLength)
{
    return probedLength & 0xFFFF;
}

// What a bulk add writes besides the file's own values; the library manager
// and the clip pane each have their own.
struct BulkAddRules {
    bool folderInName = false;   // the default clip name, or the file's name alone
    QString author;
    QString authorAbbreviation;
    bool trackFromFormat = false;  // (format code + 1) mod 2, or left channel
};
BulkAddRules ManagerBulkAddRules();
BulkAddRules PaneBulkAddRules();

// The clip a bulk add appends for a probed file.
ClipRecord BulkAddedClip(const QString &file, const QString &type, const ProbedClip &probe, const BulkAddRules &rules);
// The name a bulk add gives the file.
QString BulkAddedName(const QString &file, const BulkAddRules &rules);
