/*
 * Builds an About dialog with a bold, enlarged product name, a version line, a read-only text
 * panel and an OK button that accepts the dialog. The language texts are attached first, and the
 * name, version and about text are written after that call, so they are the last values set on
 * those widgets.
 */
#include "app/AboutForm.h"

#include "i18n/Multilanguage.h"
#include "RavelleVersion.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

TAboutForm::TAboutForm(const QString &productName, const QString &aboutText, const QString &programDir, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TAboutForm"));
    setWindowTitle(QStringLiteral("关于版权"));
    auto *layout = new QVBoxLayout(this);

    auto *app = new QLabel(this);
    app->setObjectName(QStringLiteral("LabelApp"));
    QFont bold = app->font();
    bold.setBold(true);
    // Four points above the label's default size, e.g. 9 becomes 13.
    bold.setPointSize(bold.pointSize() + 4);
    app->setFont(bold);
    layout->addWidget(app);

    // The caption is the hint with the program's version in place of %s.
    auto *version = new QLabel(QStringLiteral("版本 %s"), this);
    version->setObjectName(QStringLiteral("LabelVersion"));
    version->setToolTip(QStringLiteral("版本 %s"));
    layout->addWidget(version);

    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("PanelMain"));
    auto *panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    auto *memo = new QPlainTextEdit(panel);
    memo->setObjectName(QStringLiteral("MemoAbout"));
    memo->setReadOnly(true);
    panelLayout->addWidget(memo);
    layout->addWidget(panel);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
    resize(420, 320);

    AttachMultilanguage(this, programDir);
    app->setText(productName);
    // toolTip() returns a copy, so replace() edits only that copy: the tooltip keeps its %s, while
    // the label shows the text with the version macro's value put in its place.
    version->setText(version->toolTip().replace(QLatin1String("%s"), QStringLiteral(RAVELLE_VERSION)));
    // An empty about text falls back to a built-in text.
    memo->setPlainText(aboutText.isEmpty() ? QStringLiteral("多路硬盘播出系统专业版") : aboutText);
    panel->setVisible(memo->document()->blockCount() > 0 && !memo->toPlainText().isEmpty());
}
