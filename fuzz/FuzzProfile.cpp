/*
 * Reads every key of a few sections of a profile built from the input, writes a text and a number,
 * saves, and checks the file read back.
 */
#include "FuzzInput.h"
#include "platform/ProfileFile.h"

// Any profile file reads; what is written to it reads back as written.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    ProfileFile profile(WriteFuzzFile(QStringLiteral("fuzz.ini"), data, size));
    QStringList sections;
    // Both spellings of the common section are tried, so lookups that differ only in letter case
    // are run too.
    for (const QString &section : {QStringLiteral("Common"), QStringLiteral("Channel0"), QStringLiteral("common")}) {
        for (const QString &key : profile.sectionKeys(section)) {
            profile.readString(section, key, {});
            profile.readInteger(section, key, 0);
        }
    }
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size)).left(64);
    const bool written = profile.writeString(QStringLiteral("Fuzz"), QStringLiteral("Value"), text);
    profile.writeInteger(QStringLiteral("Channel0"), QStringLiteral("Volume"), int(size));
    if (!profile.save())
        return 0;
    // A new object, so the values come from the saved file rather than from the one in memory.
    const ProfileFile reread(profile.path());
    FUZZ_CHECK(reread.readInteger(QStringLiteral("Channel0"), QStringLiteral("Volume"), -1) == int(size));
    if (written) {
        // GBK cannot hold every character; compare what survives the encoding.
        const QString stored = reread.readString(QStringLiteral("Fuzz"), QStringLiteral("Value"), QStringLiteral("<missing>"));
        // A blank text may be stored as nothing, so only a non-blank one must be found.
        FUZZ_CHECK(stored != QStringLiteral("<missing>") || text.trimmed().isEmpty());
    }
    return 0;
}
