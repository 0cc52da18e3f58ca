/*
 * Account management dialog over the accounts table. accounts_ mirrors the table's rows in grid
 * order. Each button handler checks the fields, calls the table and reports a failure, then calls
 * reload() to read and repaint, keeping the cursor on a chosen account id. A double click copies a
 * row into the fields with the password cleared. The rights text is read from the combo's items,
 * so it follows whatever texts the combo holds.
 */
#include "editors/UserForm.h"
#include "i18n/LanguageTexts.h"

#include "platform/OperatorMessages.h"
#include "data/TDM.h"
#include "platform/Clock.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Maximum length of both the user name and the password fields.
constexpr int kFieldLength = 16;

QLabel *fieldLabel(QWidget *parent, const char *name, const QString &caption, QWidget *field)
{
    auto *label = new QLabel(caption, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setBuddy(field);
    return label;
}

}  // namespace

TUserForm::TUserForm(TDM &dm, OperatorMessages &messages, const Clock &clock, QWidget *parent)
    : QDialog(parent), accountsTable_(dm), messages_(messages), clock_(clock)
{
    setObjectName(QStringLiteral("TUserForm"));
    setWindowTitle(QStringLiteral("用户管理"));
    setModal(true);
    resize(560, 420);

    DBGridUser = new QTableWidget(0, 4, this);
    DBGridUser->setObjectName(QStringLiteral("DBGridUser"));
    DBGridUser->setHorizontalHeaderLabels(
        {QStringLiteral("用户名"), QStringLiteral("密码"), QStringLiteral("权限"), QStringLiteral("创建日期")});
    DBGridUser->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridUser->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGridUser->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridUser->verticalHeader()->hide();
    DBGridUser->horizontalHeader()->setStretchLastSection(true);

    EditUser = new QLineEdit(this);
    EditUser->setObjectName(QStringLiteral("EditUser"));
    EditUser->setMaxLength(kFieldLength);
    EditPassword = new QLineEdit(this);
    EditPassword->setObjectName(QStringLiteral("EditPassword"));
    EditPassword->setMaxLength(kFieldLength);
    EditPassword->setEchoMode(QLineEdit::Password);
    CB_Popedom = new QComboBox(this);
    CB_Popedom->setObjectName(QStringLiteral("CB_Popedom"));
    // The index doubles as the rights value: add and change pass currentIndex(), and rightsText
    // reads back by the same index.
    CB_Popedom->addItems({QStringLiteral("普通用户"), QStringLiteral("超级用户")});
    CB_Popedom->setCurrentIndex(0);

    auto *fields = new QFormLayout;
    fields->addRow(QStringLiteral("用户名："), EditUser);
    fields->addRow(QStringLiteral("密  码："), EditPassword);
    // The edit fields' labels are their edit labels in the language file; the choice's label needs a name.
    fields->addRow(fieldLabel(this, "LabelPopedom", QStringLiteral("权  限："), CB_Popedom), CB_Popedom);

    auto *buttons = new QHBoxLayout;
    auto addButton = [&](QPushButton *&b, const char *name, const QString &caption) {
        b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        buttons->addWidget(b);
    };
    addButton(BtnAdd, "BtnAdd", QStringLiteral("添加"));
    addButton(BtnEdit, "BtnEdit", QStringLiteral("修改"));
    addButton(BtnDelete, "BtnDelete", QStringLiteral("删除"));
    addButton(BtnClose, "BtnClose", QStringLiteral("关闭"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(DBGridUser, 1);
    layout->addLayout(fields);
    layout->addLayout(buttons);

    connect(DBGridUser, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { DBGridUserDblClick(row); });
    connect(BtnAdd, &QPushButton::clicked, this, &TUserForm::BtnAddClick);
    connect(BtnEdit, &QPushButton::clicked, this, &TUserForm::BtnEditClick);
    connect(BtnDelete, &QPushButton::clicked, this, &TUserForm::BtnDeleteClick);
    connect(BtnClose, &QPushButton::clicked, this, &QDialog::accept);

    // With no account to keep, the first row becomes current.
    reload(-1);
    // Another station sharing the library changed the accounts.
    connect(&dm, &TDM::accountsChanged, this, [this] {
        const int row = DBGridUser->currentRow();
        reload(row >= 0 && row < int(accounts_.size()) ? accounts_[std::size_t(row)].id : -1);
    });
}

QString TUserForm::rightsText(int popedom) const
{
    // Any value other than 1 shows the first item's text.
    return CB_Popedom->itemText(popedom == 1 ? 1 : 0);
}

void TUserForm::showEvent(QShowEvent *event)
{
    // The constructor filled the grid before ShowUserManagement attached the language files, which
    // may have changed the combo's texts, so the rights cells are rewritten from the combo when
    // the dialog is shown.
    QDialog::showEvent(event);
    for (int row = 0; row < DBGridUser->rowCount() && row < int(accounts_.size()); ++row) {
        if (QTableWidgetItem *cell = DBGridUser->item(row, 2))
            cell->setText(rightsText(accounts_[std::size_t(row)].Popedom));
    }
}

// Reads the table again and shows it, on the account keepId when it is still there.
void TUserForm::reload(qint64 keepId)
{
    QString error;
    // When the list cannot be read, a warning is shown and the grid empties instead of keeping
    // stale rows.
    std::optional<std::vector<OperatorAccount>> read = accountsTable_.list(error);
    if (!read)
        messages_.warning(this, windowTitle(), LanguageText("UsersUnreadable").arg(error));
    accounts_ = read.value_or(std::vector<OperatorAccount>{});

    DBGridUser->setRowCount(int(accounts_.size()));
    int current = accounts_.empty() ? -1 : 0;
    for (int row = 0; row < int(accounts_.size()); ++row) {
        const OperatorAccount &a = accounts_[std::size_t(row)];
        // The password column always shows a fixed mask, never the stored value.
        const QString cells[] = {a.UserName, QStringLiteral("****************"), rightsText(a.Popedom), a.CreateDate};
        for (int column = 0; column < 4; ++column)
            DBGridUser->setItem(row, column, new QTableWidgetItem(cells[column]));
        if (a.id == keepId)
            current = row;
    }
    // On an empty grid this passes -1, which leaves no current cell.
    DBGridUser->setCurrentCell(current, 0);
}

void TUserForm::DBGridUserDblClick(int row)
{
    if (row < 0 || row >= int(accounts_.size()))
        return;
    const OperatorAccount &a = accounts_[std::size_t(row)];
    EditUser->setText(a.UserName);
    // The password is not loaded, so an edit needs it typed again, since fieldsFilled refuses an
    // empty password.
    EditPassword->clear();
    CB_Popedom->setCurrentIndex(a.Popedom == 1 ? 1 : 0);
}

bool TUserForm::fieldsFilled()
{
    // Only the user name is trimmed, and only for this test: the untrimmed text goes to the table,
    // and the password is never trimmed.
    if (!EditUser->text().trimmed().isEmpty() && !EditPassword->text().isEmpty())
        return true;
    messages_.warning(this, windowTitle(), LanguageText("UserAndPasswordRequired"));
    EditUser->setFocus();
    return false;
}

bool TUserForm::reportFailure(const AccountChange &change)
{
    // Returns true only when a failure was reported, so callers can branch on it.
    if (change.ok)
        return false;
    messages_.warning(this, windowTitle(), LanguageText("UserNotSaved").arg(change.error));
    return true;
}

void TUserForm::BtnAddClick()
{
    if (!fieldsFilled())
        return;
    QString error;
    // An empty result means the lookup itself failed; its error is reported the same way as a
    // failed change.
    const std::optional<bool> taken = accountsTable_.nameTaken(EditUser->text(), error);
    if (!taken) {
        reportFailure({false, error});
        return;
    }
    if (*taken) {
        messages_.warning(this, windowTitle(), LanguageText("UserExists"));
        EditUser->setFocus();
        return;
    }
    const AccountChange added = accountsTable_.add(EditUser->text(), EditPassword->text(), CB_Popedom->currentIndex(),
                                                   clock_.now());
    // The grid is reread even after a failure, so it shows what the table now holds.
    if (reportFailure(added)) {
        reload(-1);
        return;
    }
    // The new account is the last row.
    reload(-1);
    DBGridUser->setCurrentCell(DBGridUser->rowCount() - 1, 0);
}

void TUserForm::BtnEditClick()
{
    if (!fieldsFilled())
        return;
    const int row = DBGridUser->currentRow();
    if (row < 0 || row >= int(accounts_.size()))
        return;
    const qint64 id = accounts_[std::size_t(row)].id;
    reportFailure(accountsTable_.change(id, EditUser->text(), EditPassword->text(), CB_Popedom->currentIndex(), clock_.now()));
    reload(id);
}

void TUserForm::BtnDeleteClick()
{
    // With one account or none, deleting does nothing, so this form never removes the last
    // account.
    if (accounts_.size() <= 1)
        return;
    if (!messages_.question(this, windowTitle(), LanguageText("DeleteCurrent")))
        return;
    const int row = DBGridUser->currentRow();
    if (row < 0 || row >= int(accounts_.size()))
        return;
    reportFailure(accountsTable_.remove(accounts_[std::size_t(row)].id));
    reload(-1);
    // The cursor stays at the deleted row's position, or moves to the new last row. For example,
    // deleting row 2 of 3 accounts leaves 2 rows, and the cursor goes to row 1.
    DBGridUser->setCurrentCell(std::min(row, DBGridUser->rowCount() - 1), 0);
}
