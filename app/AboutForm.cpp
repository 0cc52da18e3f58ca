#include "app/AboutForm.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

TAboutForm::TAboutForm(const QString &productName, const QString &aboutText, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TAboutForm"));
    setWindowTitle(QStringLiteral("关于版权"));
    auto *layout = new QVBoxLayout(this);

    auto *app = new QLabel(productName, this);
    app->setObjectName(QStringLiteral("LabelApp"));
    QFont bold = app->font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + 4);
    app->setFont(bold);
    layout->addWidget(app);

    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("PanelMain"));
    auto *panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    auto *memo = new QPlainTextEdit(panel);
    memo->setObjectName(QStringLiteral("MemoAbout"));
    memo->setReadOnly(true);
    memo->setPlainText(aboutText.isEmpty() ? QStringLiteral("多路硬盘播出系统专业版") : aboutText);
    panelLayout->addWidget(memo);
    layout->addWidget(panel);
    panel->setVisible(memo->document()->blockCount() > 0 && !memo->toPlainText().isEmpty());

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
    resize(420, 320);
}
