#include "i18n/LanguageSection.h"

#include "i18n/ControlTexts.h"
#include "platform/GbkText.h"
#include "platform/ProfileFile.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QPointer>
#include <QTabBar>
#include <QWidget>

#include <functional>

namespace {

const char *const kFrameProperty = "embeddedFrame";

// Parts Qt builds inside its own widgets: named "qt_...", and the scroll buttons of tab bars.
bool isQtPart(const QObject *control)
{
    return control->objectName().startsWith(QLatin1String("qt_")) || qobject_cast<const QTabBar *>(control->parent());
}

// A named control as the section names it, e.g. "FrameClips.LV_Clips"; empty for
// objects without a name of their own.
QString keyName(const QObject *control, const QWidget *window)
{
    const QString name = control->objectName();
    if (name.isEmpty() || isQtPart(control))
        return {};
    QString key = name;
    for (const QObject *outer = control->parent(); outer && outer != window; outer = outer->parent()) {
        if (outer->property(kFrameProperty).toBool() && !outer->objectName().isEmpty())
            key = outer->objectName() + QLatin1Char('.') + key;
    }
    return key;
}

// Every named control of the window with every text it carries, in component order.
void forEachText(QWidget *window, const std::function<void(QObject *, const QString &, const ControlText &)> &visit)
{
    // Applying item lists may delete controls further down the list.
    QList<QPointer<QObject>> controls;
    for (QObject *control : window->findChildren<QObject *>())
        controls << control;
    for (const QPointer<QObject> &control : controls) {
        if (!control)
            continue;
        const QString name = keyName(control, window);
        if (name.isEmpty())
            continue;
        for (const ControlText &text : ReadControlTexts(control))
            visit(control, name + text.key, text);
    }
}

// One line per value: a line break inside a text would end the value early.
QString oneLine(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return text;
}

// Read-only as operators mark files: no write permission for anyone, which
// holds even for the superuser, who may write any file.
bool isReadOnly(const QString &path)
{
    const QFileInfo info(path);
    constexpr auto anyWrite = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
    return info.exists() && (!info.isWritable() || !(info.permissions() & anyWrite));
}

}  // namespace

void MarkEmbeddedFrame(QWidget *frame)
{
    frame->setProperty(kFrameProperty, true);
}

QString LanguageSectionName(const QWidget *window)
{
    return window->objectName().isEmpty() ? QString::fromLatin1(window->metaObject()->className()) : window->objectName();
}

// The section is appended: the rest of the file keeps its bytes, even those a
// translator's editor wrote in another encoding.
bool GenerateLanguageSection(QWidget *window, const QString &languageFile)
{
    if (isReadOnly(languageFile))
        return false;
    const QString section = LanguageSectionName(window);
    if (ProfileFile(languageFile).sectionExists(section))
        return false;

    const QString lineEnd = QStringLiteral("\r\n");
    QString text = lineEnd + u'[' + section + u']' + lineEnd;
    auto line = [&](const QString &key, const QString &value) { text += key + u'=' + oneLine(value) + lineEnd; };
    line(QStringLiteral("caption"), window->windowTitle());
    if (!window->toolTip().isEmpty())
        line(QStringLiteral("Hint"), window->toolTip());
    forEachText(window, [&](QObject *, const QString &key, const ControlText &control) {
        if (control.written)
            line(key, control.text);
    });

    QFile file(languageFile);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    const QByteArray bytes = unicodeToGbk(text);
    return file.write(bytes) == bytes.size() && file.flush();
}

void ApplyLanguageSection(QWidget *window, const QString &languageFile)
{
    if (!QFileInfo(languageFile).isFile())
        return;
    const ProfileFile file(languageFile);
    const QString section = LanguageSectionName(window);
    if (!file.sectionExists(section))
        return;

    QHash<QString, QString> values;
    for (const QString &key : file.sectionKeys(section)) {
        const QString value = file.readString(section, key, QString());
        if (!value.trimmed().isEmpty() && !values.contains(key.toLower()))
            values.insert(key.toLower(), value);
    }
    auto valueOf = [&values](const QString &key) { return values.value(key.toLower()); };

    if (const QString caption = valueOf(QStringLiteral("caption")); !caption.isEmpty())
        window->setWindowTitle(caption);
    if (const QString hint = valueOf(QStringLiteral("Hint")); !hint.isEmpty())
        window->setToolTip(hint);
    forEachText(window, [&](QObject *control, const QString &key, const ControlText &text) {
        if (const QString value = valueOf(key); !value.isEmpty())
            WriteControlText(control, text.key, value);
    });
}
