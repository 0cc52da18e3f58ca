/*
 * Maps ClipLoudness to and from the four loudness columns. A missing number becomes a NULL of type
 * double. LoudnessNotes is NULL just when the clip is unmeasured, which is how LoudnessFrom tells
 * measured from not.
 */
#include "data/LoudnessColumns.h"

#include <QSqlQuery>

namespace {

QVariant real(const std::optional<double> &value)
{
    // A typed null, so NULL is bound in place of a value.
    return value ? QVariant(*value) : QVariant(QMetaType::fromType<double>());
}

std::optional<double> realFrom(const QVariant &value)
{
    return value.isNull() ? std::nullopt : std::optional<double>(value.toDouble());
}

}  // namespace

QString LoudnessColumnList()
{
    return QStringLiteral(", Loudness, LoudnessRange, TruePeak, LoudnessNotes");
}

QVariantList LoudnessValues(const ClipLoudness &loudness)
{
    return {real(loudness.integrated), real(loudness.range), real(loudness.truePeak),
            loudness.measured ? QVariant(loudness.notes) : QVariant(QMetaType::fromType<int>())};
}

ClipLoudness LoudnessFrom(const QSqlQuery &query, int first)
{
    ClipLoudness loudness;
    loudness.integrated = realFrom(query.value(first));
    loudness.range = realFrom(query.value(first + 1));
    loudness.truePeak = realFrom(query.value(first + 2));
    const QVariant notes = query.value(first + 3);
    loudness.measured = !notes.isNull();
    // For an unmeasured clip the null notes read as 0.
    loudness.notes = notes.toInt();
    return loudness;
}
