/*
 * Writes a generated language section for each of four library windows into its own file, in a
 * section named after the window. It then checks that every key with a non-blank generated text
 * also has a non-blank text in the shipped English file.
 */
#include "LibraryWindowsFixture.h"

#include "editors/ClipManageForm.h"
#include "editors/ClipTypeDialogs.h"
#include "editors/ManageForm.h"
#include "i18n/LanguageSection.h"
#include "platform/ProfileFile.h"

using LibraryLanguageTest = LibraryWindowsFixture;

// Every text a library window writes into a new language file has an English text.
TEST_F(LibraryLanguageTest, EnglishCarriesEveryTextOfTheLibraryWindows)
{
    TManageForm manager(services);
    TClipManageForm editor(services, ClipEditorState::Adding, QString());
    TClipEditForm typeName{QString()};
    TClipSortForm sort({}, QString());
    const ProfileFile english(QStringLiteral(RAVELLE_SOURCE_DIR "/i18n/lang/ENGLISH.ini"));
    for (QWidget *window : std::initializer_list<QWidget *>{&manager, &editor, &typeName, &sort}) {
        const QString generated = dir.filePath(window->objectName() + QStringLiteral(".ini"));
        ASSERT_TRUE(GenerateLanguageSection(window, generated));
        const ProfileFile designed(generated);
        const QString section = window->objectName();
        const QStringList keys = designed.sectionKeys(section);
        EXPECT_FALSE(keys.isEmpty());
        for (const QString &key : keys) {
            // Keys whose generated text is blank have nothing to translate, so they are skipped.
            if (designed.readString(section, key, QString()).trimmed().isEmpty())
                continue;
            EXPECT_FALSE(english.readString(section, key, QString()).trimmed().isEmpty())
                << section.toStdString() << "." << key.toStdString();
        }
    }
}
