// A clip's loudness in the clip editor and the library's grid.
#include "LibraryWindowsFixture.h"
#include "LoudnessFixtures.h"
#include "editors/ClipGridView.h"
#include "editors/ClipManageForm.h"
#include "editors/ManageForm.h"
#include "i18n/LanguageTexts.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace {

using ClipLoudnessEditor = LibraryWindowsFixture;

// Builds a measured loudness: a range of 4.0 is set only when an integrated value is given, and
// notes default to 0.
ClipLoudness measured(std::optional<double> integrated, std::optional<double> peak, int notes = 0)
{
    ClipLoudness l;
    l.measured = true;
    l.integrated = integrated;
    l.range = integrated ? std::optional<double>(4.0) : std::nullopt;
    l.truePeak = peak;
    l.notes = notes;
    return l;
}

TEST_F(ClipLoudnessEditor, ShowsTheFiguresWhatKeptThemFromBeingMeasuredAndTheCeiling)
{
    // The test relies on the rows running a, b, c, d, so that the editor starts on the loud clip
    // and each Next click moves one clip on; d-new gets no measurement.
    addTypes({"新闻"});
    const int loud = addClip(QStringLiteral("a-loud"), QStringLiteral("新闻"));
    const int peaky = addClip(QStringLiteral("b-peaky"), QStringLiteral("新闻"));
    const int silent = addClip(QStringLiteral("c-silent"), QStringLiteral("新闻"));
    addClip(QStringLiteral("d-new"), QStringLiteral("新闻"));
    // Each clip gets a measurement tied to a path that need not exist; refresh then reloads the
    // dataset so that the editor and the grid see the new values.
    ASSERT_TRUE(dm->SetClipLoudness(loud, QStringLiteral("/nowhere/a-loud.mpg"), measured(-14.04, -13.9)));
    ASSERT_TRUE(dm->SetClipLoudness(peaky, QStringLiteral("/nowhere/b-peaky.mpg"), measured(-34.0, -6.0)));
    ASSERT_TRUE(dm->SetClipLoudness(silent, QStringLiteral("/nowhere/c-silent.mpg"), measured(std::nullopt, std::nullopt, ClipLoudness::Silent)));
    dm->ClipBase().refresh();
    dm->ClipBase().setCurrentRow(0);
    // With a target of -24 LUFS and a ceiling of -2 dBTP, the second clip would need 10 dB, and 10
    // minus the 4 dB its peak allows gives the 6.0 in the expected text.
    services.loudnessSettings = [] { return LoudnessSettings{-24.0, -2.0}; };

    TClipManageForm editor(services, ClipEditorState::Editing, QStringLiteral("新闻"));
    editor.show();
    // The first clip's -14.04 shows rounded to one decimal as "-14.0 LUFS", and the label's
    // accessible name follows its text.
    EXPECT_TRUE(editor.LabelLoudness->text().startsWith(QStringLiteral("-14.0 LUFS"))) << editor.LabelLoudness->text().toStdString();
    EXPECT_EQ(editor.LabelLoudness->accessibleName(), editor.LabelLoudness->text());
    editor.SP_Tool_Next->click();
    EXPECT_TRUE(editor.LabelLoudness->text().contains(LanguageText("LoudnessHeldByCeiling").arg(QStringLiteral("6.0"))))
        << "-34 LUFS peaking at -6 dBTP rises only 4 dB: 6 LU under the target";
    editor.SP_Tool_Next->click();
    // A clip noted as silent shows its own text, and the clip never measured shows another.
    EXPECT_EQ(editor.LabelLoudness->text(), LanguageText("LoudnessSilent"));
    editor.SP_Tool_Next->click();
    EXPECT_EQ(editor.LabelLoudness->text(), LanguageText("LoudnessNotMeasured"));

    // The library's grid shows the integrated loudness.
    TManageForm library(services);
    const QAbstractItemModel *grid = library.dxDBGridClip->model();
    // The grid's model is a ClipGridColumns, whose columnOf finds where the loudness column sits;
    // the test treats a negative result as the column being absent.
    const int column = static_cast<const ClipGridColumns *>(grid)->columnOf(15);
    ASSERT_GE(column, 0);
    EXPECT_EQ(grid->headerData(column, Qt::Horizontal).toString(), QStringLiteral("响度(LUFS)"));
    EXPECT_EQ(grid->index(0, column).data().toString(), QStringLiteral("-14.0"));
    // The silent clip has no integrated value, so its cell holds no data rather than a number.
    EXPECT_FALSE(grid->index(2, column).data().isValid());
}

TEST_F(ClipLoudnessEditor, RePointingAClipMeasuresTheNewFile)
{
    addTypes({"新闻"});
    const int clip = addClip(QStringLiteral("advert"), QStringLiteral("新闻"));
    ASSERT_TRUE(dm->SetClipLoudness(clip, QStringLiteral("/nowhere/advert.mpg"), measured(-14.0, -13.9)));
    dm->ClipBase().refresh();
    dm->ClipBase().setCurrentRow(0);
    const QString quieter = dir.filePath(QStringLiteral("advert-34.mpg"));
    ASSERT_TRUE(QFile::copy(LoudFixture(LoudClip::Sd34), quieter));

    TClipManageForm editor(services, ClipEditorState::Editing, QStringLiteral("新闻"));
    editor.show();
    // takeFile points the clip at the quieter copy and measures it at once, before any save, so
    // the label already shows about -34.
    editor.takeFile(quieter);
    EXPECT_TRUE(editor.LabelLoudness->text().startsWith(QStringLiteral("-34."))) << editor.LabelLoudness->text().toStdString();
    editor.EditClipName->setText(QStringLiteral("advert"));
    ASSERT_TRUE(editor.save());
    // ClipFiles(true) reads the stored rows back; the one clip must carry the new file and its new
    // measurement, not the -14.0 set before.
    const std::optional<std::vector<TDM::ClipFile>> stored = dm->ClipFiles(true);
    ASSERT_TRUE(stored && stored->size() == 1);
    EXPECT_EQ(stored->at(0).FileName, quieter);
    ASSERT_TRUE(stored->at(0).loudness.integrated);
    EXPECT_NEAR(*stored->at(0).loudness.integrated, -34.0, 0.3);
}

}  // namespace
