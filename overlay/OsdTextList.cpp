/*
 * Reads and writes the crawl text list as GBK bytes. Loading splits on LF, strips one trailing CR
 * and drops blank lines; saving ends every text with CR LF and hands the whole buffer to one
 * atomic file write.
 */
#include "overlay/OsdTextList.h"

#include "platform/AtomicFile.h"
#include "platform/GbkText.h"

#include <QFile>

QStringList LoadOsdTextList(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList texts;
    for (const QByteArray &line : file.readAll().split('\n')) {
        QString text = gbkToUnicode(line);
        if (text.endsWith(QLatin1Char('\r')))
            text.chop(1);
        if (!text.trimmed().isEmpty())
            texts << text;
    }
    return texts;
}

bool SaveOsdTextList(const QString &path, const QStringList &texts)
{
    QByteArray bytes;
    for (const QString &text : texts)
        bytes += unicodeToGbk(text) + "\r\n";
    return WriteFileAtomically(path, bytes);
}
