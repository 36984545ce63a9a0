/*
 * Builds the common body of a generic import dialog and turns its controls into a GenericLayout
 * and back. A derived dialog fills the defaults box, names and connects the import button, then
 * passes a saved layout to ShowLayout. On import it calls StartJob, which reads the controls
 * through CurrentLayout, and hands RunImport one function that reads the file and one that saves
 * the layout. The date and time choices live in members as well as on the buttons, so code that
 * checks a button must set the member too.
 */
#include "exchange/ui/CGenericImportDialog.h"

#include "exchange/GenericWxImport.h"
#include "exchange/ui/ImportRoad.h"
#include "platform/db/DbException.h"
#include "platform/draw/WaitCursor.h"
#include "platform/feedback/ProgressSink.h"
#include "platform/ui/FieldPicker.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QVBoxLayout>

namespace {

// One radio button of a group. Its place in the list gives its option code, so the entries must
// stand in the order of the matching constants.
struct RadioChoice
{
    int id;
    const char* text;
};

// A titled group of radio buttons; each button's group id is its option code.
QButtonGroup* RadioGroup(QWidget* parent, QVBoxLayout* column, const char* title,
                         std::initializer_list<RadioChoice> radios, QGroupBox** box = nullptr)
{
    auto* group = new QGroupBox(QString::fromLatin1(title), parent);
    auto* layout = new QVBoxLayout(group);
    layout->setSpacing(2);
    auto* buttons = new QButtonGroup(parent);
    // Codes count up from 0: in the date group MM/DD/YYYY gets 0, MMDDYYYY 1 and YYYYMMDD 2.
    // Reordering a list changes what a saved layout selects.
    int code = 0;
    for (const RadioChoice& r : radios) {
        auto* b = new QRadioButton(QString::fromLatin1(r.text), group);
        // Radio() finds the button by this name.
        b->setObjectName(QString::number(r.id));
        buttons->addButton(b, code++);
        layout->addWidget(b);
    }
    column->addWidget(group);
    if (box)
        *box = group;
    return buttons;
}

// A code without a button leaves the group as it was. Checking from code does not emit idClicked,
// so the members behind the date and time groups are not updated here.
void Check(QButtonGroup* group, int code)
{
    if (QAbstractButton* b = group->button(code))
        b->setChecked(true);
}

} // namespace

CGenericImportDialog::CGenericImportDialog(QWidget* parent, Database* pDatabase, const QString& title, int dialogId,
                                           const char* const* fieldNames, int fieldCount,
                                           const QString& instructions, const QString& dupNote, int importId)
    : QDialog(parent), m_pDatabase(pDatabase)
{
    // The page F1 opens; each import names its own.
    setProperty("helpPage", QStringLiteral("import.html#dialog"));
    setWindowTitle(title);
    setObjectName(QString::number(dialogId));

    auto* text = new QLabel(instructions, this);
    text->setObjectName(QStringLiteral("1371"));
    text->setWordWrap(true);

    m_pPicker = new FieldPicker(this);
    m_pPicker->m_available->setObjectName(QStringLiteral("1351"));
    m_pPicker->m_selected->setObjectName(QStringLiteral("1353"));
    m_pPicker->m_available->setMinimumSize(170, 300);
    m_pPicker->m_selected->setMinimumSize(170, 300);
    // The labels go in by table index, and ShowLayout later looks fields up by that same number.
    QStringList labels;
    for (int i = 0; i < fieldCount; ++i)
        labels << QString::fromLatin1(fieldNames[i]);
    m_pPicker->SetFields(labels);

    // A column of fixed width, so the wrapped note gets the height it needs.
    constexpr int kOptionsWidth = 250;
    auto* optionsPane = new QWidget(this);
    optionsPane->setFixedWidth(kOptionsWidth);
    auto* options = new QVBoxLayout(optionsPane);
    options->setContentsMargins(0, 0, 0, 0);
    m_pDelimiter = RadioGroup(this, options, "Field Delimiter",
                              {{1376, "Tab"}, {1377, "Comma"}, {1226, "Semicolon (;)"}});
    m_pDate = RadioGroup(this, options, "Date Format", {{1378, "MM/DD/YYYY"}, {1363, "MMDDYYYY"}, {1364, "YYYYMMDD"}});
    m_pTime = RadioGroup(this, options, "Time Format", {{1367, "HH:MM"}, {1368, "HHMM"}});
    QGroupBox* dupBox = nullptr;
    m_pDup = RadioGroup(this, options, "Duplicate Handling",
                        {{1512, "Overwrite Duplicates"}, {1511, "Reject Duplicates"}}, &dupBox);
    auto* note = new QLabel(dupNote, dupBox);
    note->setWordWrap(true);
    // The note gets the height its text needs when wrapped at 250 - 30 = 220 pixels, the margin
    // left for the frame of the box.
    note->setMinimumHeight(note->heightForWidth(kOptionsWidth - 30));
    dupBox->layout()->addWidget(note);
    options->addStretch();

    m_pDefaults = new QGroupBox(QStringLiteral("Optional Default Values"), this);

    // The button has neither text nor handler yet; the derived constructor supplies both.
    m_pImport = new QPushButton(this);
    m_pImport->setObjectName(QString::number(importId));
    m_pImport->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("2"));
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* middle = new QHBoxLayout;
    middle->addWidget(m_pPicker, 1);
    middle->addSpacing(8);
    middle->addWidget(optionsPane);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_pImport);
    buttons->addWidget(cancel);
    auto* top = new QVBoxLayout(this);
    top->addWidget(text);
    top->addLayout(middle, 1);
    top->addWidget(m_pDefaults);
    top->addLayout(buttons);

    // Defaults of a fresh dialog; a saved layout replaces them.
    Check(m_pDup, m_nDupHandling);
    // These match the initial values of m_nDateFormat and m_nTimeFormat, so buttons and members
    // agree before any click.
    Check(m_pDate, kDateSlashed);
    Check(m_pTime, kTimeColon);
    Check(m_pDelimiter, kDelimComma);
    // Delimiter and duplicate choices need no handler, because CurrentLayout asks their groups
    // directly.
    connect(m_pDate, &QButtonGroup::idClicked, this, &CGenericImportDialog::OnDateFormat);
    connect(m_pTime, &QButtonGroup::idClicked, this, &CGenericImportDialog::OnTimeFormat);
}

QRadioButton* CGenericImportDialog::Radio(int id) const
{
    // Null when no radio button carries this id.
    return findChild<QRadioButton*>(QString::number(id));
}

void CGenericImportDialog::OnDateFormat(int form)
{
    m_nDateFormat = form;
}

void CGenericImportDialog::OnTimeFormat(int form)
{
    m_nTimeFormat = form;
    // The hook comes after the store, since an override reads m_nTimeFormat.
    OnTimeFormatChanged();
}

void CGenericImportDialog::ShowLayout(const GenericLayout& layout)
{
    Check(m_pDelimiter, layout.delimiter);
    Check(m_pDate, layout.dateFormat);
    Check(m_pTime, layout.timeFormat);
    Check(m_pDup, layout.dupHandling);
    // Check does not trigger the click handlers, so the members are copied by hand; CurrentLayout
    // would otherwise return the old date and time formats.
    m_nDateFormat = layout.dateFormat;
    m_nTimeFormat = layout.timeFormat;
    m_nDupHandling = layout.dupHandling;
    QListWidget* available = m_pPicker->m_available;
    for (const int field : layout.fields) {
        // The search starts again at row 0 for each field, because Add changes the list. A field
        // number that is not in the available list is skipped.
        for (int row = 0; row < available->count(); ++row) {
            if (available->item(row)->data(Qt::UserRole).toInt() == field) {
                available->setCurrentRow(row);
                m_pPicker->Add();
                break;
            }
        }
    }
    OnTimeFormatChanged();
}

GenericLayout CGenericImportDialog::CurrentLayout() const
{
    GenericLayout out;
    const int delimiter = m_pDelimiter->checkedId();
    // With no button checked, checkedId is -1 and the delimiter falls through to semicolon; the
    // duplicate choice below falls to overwrite in the same way.
    out.delimiter = delimiter == kDelimTab ? kDelimTab : delimiter == kDelimComma ? kDelimComma : kDelimSemicolon;
    out.dateFormat = m_nDateFormat;
    out.timeFormat = m_nTimeFormat;
    out.dupHandling = m_pDup->checkedId() == kDupReject ? kDupReject : kDupOverwrite;
    out.fields = m_pPicker->Selected();
    return out;
}

void CGenericImportDialog::RunImport(const std::function<long(ProgressSink&)>& import,
                                     const std::function<void()>& saveLayout)
{
    // Keeps the user from starting a second import or changing the choices while this one runs.
    setEnabled(false);
    {
        WaitCursor wait;
        // Preset to a cancel, so a run that ends before the import function has returned a result
        // does not look like a file with 0 rejects.
        m_nRejected = kGenericImportCancelled;
        RunWithProgress(QStringLiteral("Please Wait.."), [&](ProgressSink& sink) {
            m_nRejected = GuardedFileImport(m_strFileName, m_pLog, m_strBusyFile, [&] { return import(sink); });
            return m_nRejected != kGenericImportCancelled;
        });
    }
    try {
        // Only a busy project holds the save back. A cancelled import still stores its layout, so
        // the user need not pick the fields again.
        if (m_strBusyFile.isEmpty())
            saveLayout();
    } catch (const DbException& e) {
        ReportDBException(e);
    }
    setEnabled(true);
    // The dialog closes as accepted after a cancel or a failure too; the caller has to look at
    // m_nRejected and m_strBusyFile to tell them apart.
    accept();
}
