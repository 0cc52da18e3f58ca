#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

// The fuzz targets read files, as the station does: each input is written to
// a scratch file first.
inline QString WriteFuzzFile(const QString &name, const std::uint8_t *data, std::size_t size)
{
    static QTemporaryDir scratch;
    const QString path = QDir(scratch.path()).filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        std::abort();
    file.write(reinterpret_cast<const char *>(data), qint64(size));
    return path;
}

inline QString ScratchPath(const QString &name)
{
    return WriteFuzzFile(name, nullptr, 0);
}

// A broken promise of the code under test: stops the run so the fuzzer keeps the input.
#define FUZZ_CHECK(condition) \
    do {                      \
        if (!(condition))     \
            std::abort();     \
    } while (false)
