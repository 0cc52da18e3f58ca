/*
 * Chooses pins and sound devices by their upper-cased names. Pins are counted in the order of the
 * list given, and every index returned points into that list.
 */
#include "player/PinRules.h"

#include <QStringList>

#include <algorithm>

int FindStreamPinIndex(const std::vector<PinInfo> &pins, bool output, StreamKind kind, int n)
{
    int counted = 0;
    for (std::size_t i = 0; i < pins.size(); ++i) {
        const PinInfo &pin = pins[i];
        if (pin.output != output)
            continue;
        const QString name = pin.name.toUpper();
        bool counts = true;
        // Video outputs count when named VIDEO or MAIN. Audio outputs count by codec words, by ")
        // A", by a zero-padded "STREAM nn" numbered one past the pins counted so far, or by a
        // space followed by n. Input pins always count.
        if (output && kind == StreamKind::Video) {
            counts = name.contains(QLatin1String("VIDEO")) || name.contains(QLatin1String("MAIN"));
        } else if (output) {
            counts = name.contains(QLatin1String("AUDIO")) || name.contains(QLatin1String("AC3")) ||
                     name.contains(QLatin1String("PCM")) || name.contains(QLatin1String(") A")) ||
                     name.contains(QStringLiteral("STREAM %1").arg(counted + 1, 2, 10, QLatin1Char('0'))) ||
                     name.contains(QStringLiteral(" %1").arg(n));
        }
        // n is 1-based, so an n of 0 or less never matches.
        if (counts && ++counted == n)
            return int(i);
    }
    return -1;
}

int FindNthPinIndex(const std::vector<PinInfo> &pins, bool output, int n)
{
    int counted = 0;
    for (std::size_t i = 0; i < pins.size(); ++i) {
        if (pins[i].output != output)
            continue;
        // The first video pin in that direction ends the search with -1, even before n is reached.
        if (pins[i].name.toUpper().contains(QLatin1String("VIDEO")))
            return -1;
        if (++counted == n)
            return int(i);
    }
    return -1;
}

int CountAudioPins(const std::vector<PinInfo> &pins)
{
    return int(std::count_if(pins.begin(), pins.end(), [](const PinInfo &p) { return p.output && p.audio; }));
}

AudioPinChoice FindAudioPinIndex(const std::vector<PinInfo> &pins, int track)
{
    AudioPinChoice choice;
    std::vector<int> collected;
    QStringList texts;
    for (std::size_t i = 0; i < pins.size(); ++i) {
        if (!pins[i].output || !pins[i].audio)
            continue;
        const QString name = pins[i].name.toUpper();
        // Each text carries the pin's position among the audio pins after "||", so sorting can
        // reorder the texts and still find the pin.
        texts << QStringLiteral("%1||%2]").arg(name).arg(collected.size());
        collected.push_back(int(i));
        // The last matching pin decides, and a name with both codec words gives 3.
        if (name.contains(QLatin1String("AC3")))
            choice.audioKind = 2;
        if (name.contains(QLatin1String("AAC")))
            choice.audioKind = 3;
    }
    // Lists of one or two are taken in name order, longer ones in list order. E.g. with pins
    // "AUDIO B" and "AUDIO A", track 0 picks "AUDIO A", the second pin.
    if (texts.size() <= 2)
        texts.sort(Qt::CaseInsensitive);
    if (track < 0 || track >= texts.size())
        return choice;
    const QString &text = texts.at(track);
    const qsizetype bars = text.lastIndexOf(QLatin1String("||"));
    const int number = text.at(bars + 2).digitValue();
    if (number >= 0 && number < int(collected.size()))
        choice.index = collected[std::size_t(number)];
    return choice;
}

bool AudioDeviceCounts(const QString &name, bool primaryOutput)
{
    const QString upper = name.toUpper();
    // On the main service a device counts unless its name holds either excluded word; elsewhere
    // only names with the second word count.
    if (primaryOutput)
        return !upper.contains(QLatin1String("DEFAULT")) && !upper.contains(QLatin1String("MAYA"));
    return upper.contains(QLatin1String("MAYA"));
}
