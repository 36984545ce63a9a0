/*
 * Lets the user maintain a tree of agencies, regions, units and subunits, with one list dialog
 * class serving the four levels. A list shows the rows under one parent, and its child button
 * opens another instance one level down for the selected row. New and Edit open a small entry
 * dialog that saves the row itself and closes with Accepted only on success, after which the list
 * is read again from the database. The numeric value of the level indexes the text tables, so the
 * order of the enumerators matters throughout.
 */
#include "stations/ui/CAgencyDialog.h"

#include "platform/db/Database.h"
#include "platform/db/DbException.h"
#include "platform/draw/WaitCursor.h"
#include "platform/feedback/Prompt.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The word is put into messages in mid-sentence, so it is in lower case. The empty return covers a
// value outside the enumeration.
const char* LevelWord(UnitLevel level)
{
    switch (level) {
    case UnitLevel::Agency: return "agency";
    case UnitLevel::Region: return "region";
    case UnitLevel::Unit: return "unit";
    case UnitLevel::Subunit: return "subunit";
    }
    return "";
}

} // namespace

CUnitListDialog::CUnitListDialog(QWidget* parent, Database* db, UnitLevel level, long parentId,
                                 const QString& parentText)
    : QDialog(parent), m_db(db), m_level(level), m_parentId(parentId)
{
    // Indexed by int(level), so the enumerators must run from Agency as 0 to Subunit as 3. Only
    // the agency title lacks a %1, which is why it is used without arg().
    static const char* const kTitles[] = {"Agencies", "Create/Edit/Delete Regions for %1",
                                          "Create/Edit/Delete Units for %1",
                                          "Create/Edit/Delete Subunits for %1"};
    static const char* const kListLabels[] = {"Custom Agencies:", "Regions:", "Units:",
                                              "Subunits:"};
    // The button text names the level below. The nullptr for subunits means no button is made, so
    // OnChild is connected only where a next level exists.
    static const char* const kChild[] = {"Regions", "Units", "Subunits", nullptr};
    const int i = int(level);
    setWindowTitle(level == UnitLevel::Agency ? QLatin1String(kTitles[0])
                                              : QString::fromLatin1(kTitles[i]).arg(parentText));
    // The page F1 opens.
    setProperty("helpPage", level == UnitLevel::Agency ? QStringLiteral("agencies.html#agencies")
                                                       : QStringLiteral("agencies.html#regions"));
    m_list = new QListWidget(this);
    m_list->setMinimumSize(300, 240);
    auto* newBtn = new QPushButton(QStringLiteral("New"), this);
    auto* edit = new QPushButton(QStringLiteral("Edit"), this);
    auto* del = new QPushButton(QStringLiteral("Delete"), this);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setDefault(true);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(newBtn);
    buttons->addWidget(edit);
    buttons->addWidget(del);
    if (kChild[i]) {
        auto* child = new QPushButton(QLatin1String(kChild[i]), this);
        buttons->addWidget(child);
        connect(child, &QPushButton::clicked, this, &CUnitListDialog::OnChild);
    }
    buttons->addStretch();
    buttons->addWidget(ok);
    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(QLatin1String(kListLabels[i]), this));
    left->addWidget(m_list);
    auto* top = new QHBoxLayout(this);
    top->addLayout(left, 1);
    top->addLayout(buttons);
    connect(newBtn, &QPushButton::clicked, this, &CUnitListDialog::OnNew);
    connect(edit, &QPushButton::clicked, this, &CUnitListDialog::OnEdit);
    connect(del, &QPushButton::clicked, this, &CUnitListDialog::OnDelete);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    // The id a new row will take. It is set before the lookup so that it has a value even when
    // NextUnitId throws.
    m_nNextId = 1;
    try {
        m_nNextId = NextUnitId(db, level);
    } catch (const DbException& e) {
        ReportDBException(e);
    }
    // Nested dialogs cascade.
    if (parent && level != UnitLevel::Agency) {
        setAttribute(Qt::WA_ShowWithoutActivating);
        // A parent at (100, 100) puts this dialog at (110, 106).
        move(parent->pos() + QPoint(10, 6));
    }
    FillList();
}

// Reads the rows afresh instead of patching single items. With the default of -1, or an id that is
// not among the rows, the refilled list has no selection.
void CUnitListDialog::FillList(long selectId)
{
    m_list->clear();
    try {
        for (const auto& [id, name] : UnitListRows(m_db, m_level, m_parentId)) {
            auto* item = new QListWidgetItem(name, m_list);
            // The id travels with the item, so the handlers need not look a row up by its text.
            item->setData(Qt::UserRole, qlonglong(id));
            if (id == selectId)
                m_list->setCurrentItem(item);
        }
    } catch (const DbException& e) {
        // The list was cleared before the read, so a failure leaves no stale rows on show.
        ReportDBException(e);
    }
}

bool CUnitListDialog::Selected(long* id, QString* text)
{
    QListWidgetItem* item = m_list->currentItem();
    // Keyboard focus can make an item current without selecting it, so both states are tested
    // before a row is taken as the user's choice.
    if (!item || !item->isSelected()) {
        GetPrompt().Message(QStringLiteral("No %1 selected").arg(QLatin1String(LevelWord(m_level))));
        return false;
    }
    *id = long(item->data(Qt::UserRole).toLongLong());
    *text = item->text();
    return true;
}

void CUnitListDialog::OnNew()
{
    // The entry dialog is told the id in advance and saves under it, which is how the list knows
    // afterwards which row to select.
    int result;
    if (m_level == UnitLevel::Agency) {
        CNewAgencyDialog dlg(this, m_db, true, m_nNextId);
        result = dlg.exec();
    } else {
        CNewUnitRowDialog dlg(this, m_db, m_level, true, m_nNextId, m_parentId);
        result = dlg.exec();
    }
    // The old number is passed on and then advanced: with m_nNextId at 7, row 7 is selected and
    // the following new row gets 8. After a cancel the number is kept for the next try.
    if (result == QDialog::Accepted)
        FillList(m_nNextId++);
}

void CUnitListDialog::OnEdit()
{
    long id;
    QString text;
    if (!Selected(&id, &text))
        return;
    int result;
    if (m_level == UnitLevel::Agency) {
        CNewAgencyDialog dlg(this, m_db, false, id);
        result = dlg.exec();
    } else {
        CNewUnitRowDialog dlg(this, m_db, m_level, false, id, m_parentId);
        result = dlg.exec();
    }
    // The id does not change in an edit, so the renamed row is found and selected again even if
    // its place in the list has moved.
    if (result == QDialog::Accepted)
        FillList(id);
}

void CUnitListDialog::OnDelete()
{
    long id;
    QString text;
    if (!Selected(&id, &text))
        return;
    // Indexed by level like the titles; the text tells the user how far down the delete reaches.
    static const char* const kQuestions[] = {
        "Delete agency '%1' and all of its regions,\nunits, and subunits?",
        "Delete region '%1' and all of its\nunits and subunits?",
        "Delete unit '%1' and all of its\nsubunits?", "Delete subunit '%1'?"};
    if (GetPrompt().Question(QString::fromLatin1(kQuestions[int(m_level)]).arg(text),
                             MsgButtons::YesNo) != IDYES)
        return;
    WaitCursor wait;
    try {
        DeleteUnitCascade(m_db, m_level, id);
    } catch (const DbException& e) {
        ReportDBException(e);
    }
    // Also runs after a failed delete, so that the list shows what the database holds rather than
    // what was asked for.
    FillList();
}

void CUnitListDialog::OnChild()
{
    long id;
    QString text;
    if (!Selected(&id, &text))
        return;
    // Relies on the enumerators being consecutive: Region is 1, so its child level is 2, Unit.
    const auto child = UnitLevel(int(m_level) + 1);
    // The selected row's id becomes the parent id of the nested list, and its text goes into that
    // list's title.
    CUnitListDialog dlg(this, m_db, child, id, text);
    dlg.exec();
}

// Serves both create and edit: agencyId is the id to be given to a new agency, or that of the
// existing one whose name is loaded.
CNewAgencyDialog::CNewAgencyDialog(QWidget* parent, Database* db, bool isNew, long agencyId)
    : QDialog(parent), m_db(db), m_bIsNew(isNew), m_id(agencyId)
{
    setProperty("helpPage", QStringLiteral("agencies.html#agencies")); // the page F1 opens
    setWindowTitle(QStringLiteral("Enter Agency Name"));
    m_name = new QLineEdit(this);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Agency Name (1 - 12 chars): "), this));
    row->addWidget(m_name);
    auto* top = new QVBoxLayout(this);
    top->addLayout(row);
    top->addWidget(new QLabel(QStringLiteral("Note: Use abbreviations for agency names as\n"
                                             "the agency name will be used on tabs\n"
                                             "for Fire Associations"),
                              this));
    top->addWidget(box);
    connect(box, &QDialogButtonBox::accepted, this, &CNewAgencyDialog::OnOK);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    if (!isNew) {
        try {
            m_name->setText(UnitRowName(db, UnitLevel::Agency, agencyId));
        } catch (const DbException& e) {
            ReportDBException(e);
        }
    }
}

void CNewAgencyDialog::OnOK()
{
    QString msg;
    try {
        // SaveAgency returns a message when it does not take the name and an empty string when it
        // does. On a message or an exception the dialog stays open with the typed text, and only
        // accept() makes the calling list refill.
        msg = SaveAgency(m_db, m_bIsNew, m_id, m_name->text());
    } catch (const DbException& e) {
        ReportDBException(e);
        return;
    }
    if (!msg.isEmpty()) {
        GetPrompt().Message(msg);
        return;
    }
    accept();
}

CNewUnitRowDialog::CNewUnitRowDialog(QWidget* parent, Database* db, UnitLevel level, bool isNew,
                                     long id, long parentId)
    : QDialog(parent), m_db(db), m_level(level), m_bIsNew(isNew), m_id(id), m_parentId(parentId)
{
    setProperty("helpPage", QStringLiteral("agencies.html#regions")); // the page F1 opens
    const QString word = QLatin1String(LevelWord(level));
    // The first entry is blank because agencies have an entry dialog of their own.
    static const char* const kTitles[] = {"", "Edit Region", "Edit Unit", "Edit Subunit"};
    setWindowTitle(QLatin1String(kTitles[int(level)]));
    m_code = new QLineEdit(this);
    m_name = new QLineEdit(this);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* top = new QVBoxLayout(this);
    top->addWidget(new QLabel(QStringLiteral("A %1 has two parts: A code that appears in fire\n"
                                             "data import files to identify the %1, and a name.")
                                  .arg(word),
                              this));
    top->addWidget(new QLabel(QStringLiteral("Code (EXACTLY as found in import files!):"), this));
    top->addWidget(m_code);
    top->addWidget(new QLabel(QStringLiteral("Name (How you want to see it on reports):"), this));
    top->addWidget(m_name);
    top->addWidget(box);
    connect(box, &QDialogButtonBox::accepted, this, &CNewUnitRowDialog::OnOK);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    if (!isNew) {
        try {
            // Code and name come back as one string and are split for the two fields. A new row
            // has nothing to load and starts with both empty.
            const auto [code, name] = SplitUnitName(UnitRowName(db, level, id));
            m_code->setText(code);
            m_name->setText(name);
        } catch (const DbException& e) {
            ReportDBException(e);
        }
    }
}

void CNewUnitRowDialog::OnOK()
{
    QString msg;
    try {
        // Same contract as SaveAgency: an empty message means saved. The two parts are handed over
        // separately, with the parent id the list was opened for.
        msg = SaveUnitRow(m_db, m_level, m_bIsNew, m_id, m_parentId, m_code->text(), m_name->text());
    } catch (const DbException& e) {
        ReportDBException(e);
        return;
    }
    if (!msg.isEmpty()) {
        GetPrompt().Message(msg);
        return;
    }
    accept();
}
