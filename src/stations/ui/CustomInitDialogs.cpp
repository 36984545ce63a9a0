/*
 * Creates, edits and deletes a station's yearly start values through three dialogs, of which the
 * first two share a base class that builds the form. Their exec fills the fields through
 * OnInitDialog, and accept reads them back once TakeTypedNumbers has agreed. Creating goes through
 * CreateCustomInits, which can answer with a refusal, while editing writes to the current row of
 * the recordset handed in. Deleting first opens that recordset on the year in question. Each
 * dialog ends accepted only after its database work raised no error.
 */
#include "stations/ui/CustomInitDialogs.h"

#include "database/CCustomInitSet.h"
#include "database/CVantrelSet.h"
#include "platform/controls/CNumSpinCtrl.h"
#include "platform/db/DbException.h"
#include "platform/ui/TypedNumberValidator.h"
#include "platform/db/SqlText.h"
#include "platform/feedback/Prompt.h"
#include "platform/text/TypedNumber.h"
#include "platform/text/CFormat.h"
#include "shell/ui/BuddySpin.h"
#include "stations/CustomInits.h"

#include <QDate>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <limits>

namespace {

// A date whose status is not valid becomes today, so the picker has a day to show. The time of day
// is dropped.
QDate ToQDate(const DateTime& d)
{
    if (d.GetStatus() != DateTime::valid)
        return QDate::currentDate();
    return QDate(d.GetYear(), d.GetMonth(), d.GetDay());
}

// Gives midnight at the start of the day.
DateTime ToDateTime(const QDate& d)
{
    return DateTime(d.year(), d.month(), d.day(), 0, 0, 0);
}

QDateEdit* DatePicker(QWidget* parent, const char* id)
{
    auto* d = new QDateEdit(parent);
    d->setObjectName(QLatin1String(id));
    // Only month and day are shown, but the control holds a full date. The year set with setDate
    // goes along unseen when the date is read back.
    d->setDisplayFormat(QStringLiteral("M/d"));
    d->setCalendarPopup(true);
    d->setFixedWidth(110);
    return d;
}

// A whole-number edit with arrows. OK refuses what it holds when it is not
// one whole number, or, where the range is kept, one outside it; a year's
// range has the create dialog's own words.
QWidget* IntSpin(QWidget* parent, const char* editId, const char* spinId, int lo, int hi, bool keepRange,
                 QLineEdit** edit, BuddySpin** spin)
{
    QWidget* box = IntSpinEdit(parent, editId, spinId, 70, edit, spin);
    (*spin)->SetRange(lo, hi);
    // Infinite bounds let any whole number through, so a typed 1900 passes the validator although
    // the arrows' range starts at 1960.
    const double inf = std::numeric_limits<double>::infinity();
    (*edit)->setValidator(keepRange ? new TypedNumberValidator(lo, hi, 0, *edit)
                                    : new TypedNumberValidator(-inf, inf, 0, *edit));
    return box;
}

// The whole number an edit holds, as the one reader reads it (0 when empty).
long WholeOf(const QLineEdit* edit)
{
    // Takes the value alone and drops whatever else the reader reports. Both callers run
    // TakeTypedNumbers first, so text that is no number has been dealt with before this.
    return ReadTypedWhole(edit->text()).value;
}

// The counterpart of IntSpin for numbers with two decimals. Validator and arrows get the same
// bounds and decimals and have to stay in step. Only the spin is handed back, because the dialogs
// read and write the number through its GetPos and SetPos.
QWidget* NumSpin(QWidget* parent, const char* editId, const char* spinId, double lo, double hi,
                 CNumSpinCtrl** spin)
{
    auto* box = new QWidget(parent);
    auto* lay = new QHBoxLayout(box);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(2);
    auto* edit = new QLineEdit(box);
    edit->setObjectName(QLatin1String(editId));
    edit->setValidator(new TypedNumberValidator(lo, hi, 2, edit));
    edit->setFixedWidth(70);
    *spin = new CNumSpinCtrl(box);
    (*spin)->setObjectName(QLatin1String(spinId));
    (*spin)->m_decimals = 2;
    (*spin)->m_trimZeros = false;
    (*spin)->SetBuddy(edit);
    (*spin)->SetRangeAndDelta(lo, hi, 1);
    (*spin)->setFixedSize(18, edit->sizeHint().height());
    lay->addWidget(edit);
    lay->addWidget(*spin);
    lay->addStretch();
    return box;
}

int CurrentYear()
{
    return QDate::currentDate().year();
}

} // namespace

// m_toYear and its spin are made only when bCreate is set, so only the create dialog may use them.
CCustomInitFormDialog::CCustomInitFormDialog(QWidget* parent, CCustomInitSet* set,
                                             CVantrelSet* workingSet, bool bCreate,
                                             const QString& okText)
    : QDialog(parent), m_pSet(set), m_pWorkingSet(workingSet)
{
    setProperty("helpPage", QStringLiteral("menu-weather.html#custom-inits")); // the page F1 opens
    auto* grid = new QGridLayout;
    int row = 0;
    // row is captured by reference and moves on with each call, so the fields stand in the order
    // of the add calls.
    const auto add = [&](const QString& label, QWidget* w) {
        grid->addWidget(new QLabel(label, this), row, 0);
        grid->addWidget(w, row, 1);
        ++row;
    };
    const int year = CurrentYear();
    // Both forms need this edit, so it is made before the branch. In the create form the layout
    // moves it from the dialog into the years box.
    QWidget* from = IntSpin(this, "1446", "1428", 1960, year, false, &m_fromYear, &m_fromYearSpin);
    if (bCreate) {
        auto* years = new QWidget(this);
        auto* lay = new QHBoxLayout(years);
        lay->setContentsMargins(0, 0, 0, 0);
        lay->addWidget(from);
        lay->addWidget(new QLabel(QStringLiteral("to year:"), years));
        lay->addWidget(IntSpin(years, "1432", "1433", 1960, year, false, &m_toYear, &m_toYearSpin));
        add(QStringLiteral("From year:"), years);
    } else {
        add(QStringLiteral("Year:"), from);
    }
    m_green = DatePicker(this, "1147");
    add(QStringLiteral("Green Up Date:"), m_green);
    // Here the range is kept: 800 is accepted and 801 refused, unlike the years above.
    add(QStringLiteral("Start KBDI:"), IntSpin(this, "1444", "1427", 0, 800, true, &m_kbdi, &m_kbdiSpin));
    add(QStringLiteral("Start FM 1000:"), NumSpin(this, "1453", "1454", 0, 100, &m_start1000));
    m_startUp = DatePicker(this, "1148");
    add(QStringLiteral("Start Up Day (Can):"), m_startUp);
    add(QStringLiteral("FFMC (Can.):"), NumSpin(this, "1455", "1456", 0, 101, &m_ffmc));
    add(QStringLiteral("DMC (Can.):"), NumSpin(this, "1457", "1458", 0, 2000, &m_dmc));
    add(QStringLiteral("DC (Can.):"), NumSpin(this, "1459", "1460", 0, 2000, &m_dc));

    auto* ok = new QPushButton(okText, this);
    ok->setObjectName(QStringLiteral("1"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("2"));
    // Otherwise Cancel would become the default button while it has the focus, and Enter would
    // press it.
    cancel->setAutoDefault(false);
    // accept is virtual, so the click reaches the override in the create or edit dialog although
    // QDialog's is named here.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
}

QString CCustomInitFormDialog::Station() const
{
    // Read from the working set at each call and not stored, so it follows the station that set
    // holds at the time.
    return m_pWorkingSet->m_SIGStation;
}

CCustomInitCreateDialog::CCustomInitCreateDialog(QWidget* parent, CCustomInitSet* set,
                                                 CVantrelSet* workingSet)
    : CCustomInitFormDialog(parent, set, workingSet, true, QStringLiteral("Create custom init"))
{
    setWindowTitle(QStringLiteral("Create custom yearly init..."));
    setObjectName(QStringLiteral("367"));
}

void CCustomInitCreateDialog::OnInitDialog()
{
    // Fills the fields once. Without this test, a second call would overwrite what the user has
    // typed since.
    if (m_bInitialised)
        return;
    // Set before the database work, so a failed read is not tried again by a later call.
    m_bInitialised = true;
    try {
        const CustomInitValues v = CustomInitStartValues(m_pSet->m_pDatabase, Station());
        m_green->setDate(ToQDate(v.green));
        m_startUp->setDate(ToQDate(v.startUp));
        m_kbdi->setText(QString::number(v.kbdi));
        m_start1000->SetPos(v.start1000);
        m_ffmc->SetPos(v.ffmc);
        m_dmc->SetPos(v.dmc);
        m_dc->SetPos(v.dc);
        // Read last, so an error here leaves the values above filled in and only the years unset.
        // Both edits get the same year, so the range starts as a single year.
        const int year = CustomInitStartYear(m_pSet->m_pDatabase, CurrentYear());
        m_fromYear->setText(QString::number(year));
        m_toYear->setText(QString::number(year));
    } catch (const DbException& e) {
        ReportDBException(e);
    }
}

int CCustomInitCreateDialog::exec()
{
    // Runs before the event loop starts, so the fields are filled when the dialog appears. An
    // error while filling is reported, and the dialog opens all the same.
    OnInitDialog();
    return QDialog::exec();
}

void CCustomInitCreateDialog::accept()
{
    // On false the dialog stays open with its entries.
    if (!TakeTypedNumbers(this))
        return;
    CustomInitValues v;
    v.green = ToDateTime(m_green->date());
    v.startUp = ToDateTime(m_startUp->date());
    v.kbdi = WholeOf(m_kbdi);
    v.start1000 = m_start1000->GetPos();
    v.ffmc = m_ffmc->GetPos();
    v.dmc = m_dmc->GetPos();
    v.dc = m_dc->GetPos();
    QString refusal;
    try {
        // The year edits accept any whole number, so this call is where their values are judged.
        // An empty answer means there was no refusal.
        refusal = CreateCustomInits(m_pSet->m_pDatabase, Station(), int(WholeOf(m_fromYear)),
                                    int(WholeOf(m_toYear)), CurrentYear(), v);
    } catch (const DbException& e) {
        ReportDBException(e);
        return;
    }
    // A refusal, like a database error above, leaves the dialog open so that the entries can be
    // corrected.
    if (!refusal.isEmpty()) {
        GetPrompt().Message(refusal);
        return;
    }
    QDialog::accept();
}

CCustomInitEditDialog::CCustomInitEditDialog(QWidget* parent, CCustomInitSet* set,
                                             CVantrelSet* workingSet, int year)
    : CCustomInitFormDialog(parent, set, workingSet, false, QStringLiteral("Save changes")),
      m_nYear(year)
{
    setWindowTitle(QStringLiteral("Edit custom yearly init..."));
    setObjectName(QStringLiteral("368"));
    // A range of one year gives the arrows nowhere to go.
    m_fromYearSpin->SetRange(year, year);
}

void CCustomInitEditDialog::OnInitDialog()
{
    if (m_bInitialised)
        return;
    m_bInitialised = true;
    try {
        // Takes the first row of the set as the caller opened it, so the caller must have opened
        // it on the record to edit.
        m_pSet->MoveFirst();
        m_bHasRow = !m_pSet->IsEOF();
    } catch (const DbException& e) {
        ReportDBException(e);
    }
    // The dialog still opens after this message, but accept tests the same flag and does nothing,
    // so no write is tried without a row.
    if (!m_bHasRow) {
        GetPrompt().Message(QStringLiteral("Error: No record(s) to edit."));
        return;
    }
    CCustomInitSet& s = *m_pSet;
    m_green->setDate(ToQDate(s.m_GreenJulian));
    m_startUp->setDate(ToQDate(s.m_StartUpDay));
    // A null shows as 0, and saving then stores that 0 in place of the null.
    m_kbdi->setText(QString::number(s.IsFieldNull(&s.m_StartKBDI) ? 0 : s.m_StartKBDI));
    m_fromYear->setText(QString::number(s.m_Year));
    // Takes the field by reference because IsFieldNull knows a field by its address. A copy would
    // have an address the set does not know.
    const auto number = [&s](const float& f) { return s.IsFieldNull(&f) ? 0.0 : double(f); };
    m_ffmc->SetPos(number(s.m_FFMC));
    m_dmc->SetPos(number(s.m_DMC));
    m_dc->SetPos(number(s.m_DC));
    m_start1000->SetPos(number(s.m_Start1000));
}

int CCustomInitEditDialog::exec()
{
    OnInitDialog();
    return QDialog::exec();
}

void CCustomInitEditDialog::accept()
{
    if (!m_bHasRow || !TakeTypedNumbers(this))
        return;
    CCustomInitSet& s = *m_pSet;
    try {
        // Edit opens the change and Update writes it, so the fields have to be assigned between
        // the two. m_Year is not among them: the record keeps its year.
        s.Edit();
        s.m_GreenJulian = ToDateTime(m_green->date());
        // Written from the working set, whatever station the row held before.
        s.m_SIG_Station = Station();
        s.m_StartKBDI = WholeOf(m_kbdi);
        s.m_FFMC = float(m_ffmc->GetPos());
        s.m_DMC = float(m_dmc->GetPos());
        s.m_DC = float(m_dc->GetPos());
        s.m_StartUpDay = ToDateTime(m_startUp->date());
        s.m_Start1000 = float(m_start1000->GetPos());
        s.Update();
    } catch (const DbException& e) {
        // Drops the edit that Edit began, so the recordset is not left halfway through a change
        // while the dialog stays open for another try.
        s.CancelUpdate();
        ReportDBException(e);
        return;
    }
    QDialog::accept();
}

CCustomInitDeleteConfirmDialog::CCustomInitDeleteConfirmDialog(QWidget* parent,
                                                               CCustomInitSet* set,
                                                               CVantrelSet* workingSet, int year)
    : QDialog(parent), m_pSet(set), m_pWorkingSet(workingSet), m_nYear(year)
{
    setProperty("helpPage", QStringLiteral("menu-weather.html#custom-inits")); // the page F1 opens
    setWindowTitle(QStringLiteral("Delete custom yearly init?"));
    setObjectName(QStringLiteral("366"));
    // The underscore keeps this edit apart from the year parameter it shows.
    auto* year_ = new QLineEdit(CFormat("%d", year), this);
    year_->setObjectName(QStringLiteral("1504"));
    year_->setReadOnly(true);
    year_->setFixedWidth(70);
    auto* del = new QPushButton(QStringLiteral("Delete"), this);
    del->setObjectName(QStringLiteral("1"));
    auto* exit = new QPushButton(QStringLiteral("Exit without deleting"), this);
    exit->setObjectName(QStringLiteral("2"));
    // Enter leaves without deleting, so removing the record takes a deliberate choice.
    exit->setDefault(true);
    connect(del, &QPushButton::clicked, this, &CCustomInitDeleteConfirmDialog::OnDelete);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Year:"), this));
    top->addWidget(year_);
    top->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(del);
    buttons->addWidget(exit);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);
}

void CCustomInitDeleteConfirmDialog::OnDelete()
{
    try {
        // Delete acts on the current record, so the set is first opened on this station and year.
        // The row it stood on before does not matter. This is the caller's own recordset, which
        // therefore does not come back as it was handed in.
        OpenCustomInitYear(*m_pSet, m_pWorkingSet->m_SIGStation, m_nYear);
        // The year may have no row. The dialog then stays open and nothing is deleted.
        if (m_pSet->IsEOF()) {
            GetPrompt().Message(QStringLiteral("ERROR: Custom Init Year not found."));
            return;
        }
        m_pSet->Delete();
    } catch (const DbException& e) {
        ReportDBException(e);
        return;
    }
    // Reached only when Delete raised no error, so an accepted result tells the caller that the
    // row is gone.
    GetPrompt().Message(QStringLiteral("Custom Init deleted."));
    accept();
}
