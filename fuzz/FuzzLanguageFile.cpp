/*
 * Checks that an arbitrary language file can be applied to a dialog holding a label, a button, a
 * combo box, a list, a three-column tree and a menu without crashing, and that comma lists survive
 * a join and split. The input bytes serve both as the file's contents and as UTF-8 text for the
 * comma-list functions.
 */
#include "FuzzInput.h"
#include "i18n/CommaText.h"
#include "i18n/LanguageSection.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTreeView>

namespace {

QApplication &application()
{
    // These stay static because QApplication keeps referring to argc and argv after it is built.
    static int argc = 1;
    static char name[] = "fuzz_language_file";
    static char *argv[] = {name, nullptr};
    // Set before the one QApplication is built, so runs need no display; a platform the caller
    // already chose is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
    return app;
}

// One window with a control of every kind that carries texts.
struct Window {
    QDialog form;
    Window()
    {
        form.setObjectName(QStringLiteral("TFuzzForm"));
        auto add = [this](QWidget *w, const char *name) { w->setParent(&form); w->setObjectName(QString::fromLatin1(name)); };
        add(new QLabel(QStringLiteral("标签")), "Label1");
        add(new QPushButton(QStringLiteral("确定")), "BT_OK");
        auto *combo = new QComboBox;
        combo->addItems({QStringLiteral("一"), QStringLiteral("二")});
        add(combo, "CB_Mode");
        auto *items = new QListWidget;
        items->addItems({QStringLiteral("一")});
        add(items, "LB_Items");
        auto *tree = new QTreeView;
        auto *model = new QStandardItemModel(0, 3, tree);
        tree->setModel(model);
        add(tree, "LV_List");
        auto *menu = new QMenu(QStringLiteral("文件"));
        menu->addAction(QStringLiteral("打开"))->setObjectName(QStringLiteral("ID_Open"));
        add(menu, "PM_File");
    }
};

}  // namespace

// Any language file applies to a window without harm; comma lists split.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    application();
    // A fresh window for each input, so texts written by one input never reach the next.
    Window window;
    ApplyLanguageSection(&window.form, WriteFuzzFile(QStringLiteral("ENGLISH.ini"), data, size));
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    // Its result is unused; the call only has to return.
    SplitProfileCommaText(text);
    const QStringList items = SplitCommaText(text);
    FUZZ_CHECK(SplitCommaText(JoinCommaText(items)) == items);
    return 0;
}
