/*
 * Loads a hive from the input, adds one value, copies every integer and string value into a new
 * hive, saves that, and checks that it loads back the same.
 */
#include "FuzzInput.h"
#include "platform/RegistryHive.h"

// Any hive file loads; a saved hive loads back with the same keys and values.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    RegistryHive hive(WriteFuzzFile(QStringLiteral("fuzz.hive"), data, size));
    if (!hive.load())
        return 0;
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size)).left(48);
    hive.writeString(QStringLiteral("Software\\Fuzz\\") + text, text, text);
    const QString saved = ScratchPath(QStringLiteral("saved.hive"));
    RegistryHive copy(saved);
    // A value is copied as an integer if it reads as one, otherwise as a string; one readable as
    // neither is left out, so the checks below cover only these two kinds.
    for (const QString &key : hive.keys()) {
        copy.createKey(key);
        for (const QString &name : hive.valueNames(key)) {
            if (const auto number = hive.readInteger(key, name))
                copy.writeInteger(key, name, *number);
            else if (const auto string = hive.readString(key, name))
                copy.writeString(key, name, *string);
        }
    }
    FUZZ_CHECK(copy.save());
    RegistryHive reread(saved);
    FUZZ_CHECK(reread.load());
    FUZZ_CHECK(reread.keys().size() == copy.keys().size());
    for (const QString &key : copy.keys()) {
        FUZZ_CHECK(reread.hasKey(key));
        for (const QString &name : copy.valueNames(key)) {
            // The optional results are compared, so a missing value or one that reads as the other
            // kind fails as well as changed content.
            FUZZ_CHECK(reread.readInteger(key, name) == copy.readInteger(key, name));
            FUZZ_CHECK(reread.readString(key, name) == copy.readString(key, name));
        }
    }
    return 0;
}
