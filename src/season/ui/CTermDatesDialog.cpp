/*
 * Edits one fire term: its name, comment and start day, and a grid with one date and comment per
 * year. The constructor loads the term and Fill() the yearly rows. ReadRows() turns the grid text
 * back into checked data, which Apply uses to rebuild the year range and both save buttons pass to
 * Store(). Save && Run also fits a Weibull curve to the dated rows, stores its coefficients, loads
 * the term back from the database and opens the report in a window. Closing passes through
 * reject(), which deletes a term still marked as new, so a successful Store() must clear that mark
 * first.
 */
#include "season/ui/CTermDatesDialog.h"

#include "database/CTermDatesSet.h"
#include "database/CTermsSet.h"
#include "database/CVantrelSet.h"
#include "platform/db/Database.h"
#include "platform/db/DbException.h"
#include "platform/draw/WaitCursor.h"
#include "platform/text/CFormat.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/TypedNumberValidator.h"
#include "season/CTermAnalysis.h"
#include "season/CTermWeibullFit.h"
#include "season/TermStorage.h"
#include "season/ui/CTermProbabilitiesDialog.h"
#include "season/ui/TermWindows.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace {

// Digits typed into a date edit fill the section the cursor is in. After a
// click, the focus or a move, the first digit replaces that section (the
// first selected one when the selection spans several), as after Tab; the
// next digits go on in it. Without this a digit typed with the cursor inside
// a section makes no date and is dropped.
class DatePartTyping : public QObject
{
public:
    // Parented to the edit, so it is deleted along with it. Both the edit and its inner line are
    // watched, since a click lands on the inner line.
    explicit DatePartTyping(QDateTimeEdit* edit)
        : QObject(edit), m_edit(edit), m_line(edit->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly))
    {
        edit->installEventFilter(this);
        if (m_line)
            m_line->installEventFilter(this);
    }
    // Returns false for each event, so the edit still handles it; the filter only sets the
    // selection beforehand. Typing 07 after a click in the month: 0 selects the month and replaces
    // it, 7 finds m_bFresh cleared and continues in the same section.
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonRelease:
        case QEvent::FocusIn:
            m_bFresh = true;
            break;
        case QEvent::KeyPress: {
            const auto* key = static_cast<QKeyEvent*>(event);
            const QString text = key->text();
            if (text.size() == 1 && text.front().isDigit()) {
                // The section must be selected before the edit sees the digit, or the digit would
                // not replace it.
                if (m_bFresh)
                    SelectSectionAtCursor();
                m_bFresh = false;
            } else if (!text.isEmpty() || key->key() < Qt::Key_Shift || key->key() > Qt::Key_ScrollLock) {
                // Keys that may move the cursor or change the text, such as arrows, Tab or
                // Backspace, make the next digit start afresh. Bare modifier and lock keys, from
                // Shift to ScrollLock, carry no text and leave the state alone, so pressing one
                // between two digits does not split the number.
                m_bFresh = true;
            }
            break;
        }
        default:
            break;
        }
        return false;
    }

private:
    void SelectSectionAtCursor()
    {
        // Setting the cursor to the start of the selection makes currentSection() the first
        // selected section, not the one where the selection ended.
        if (m_line && m_line->hasSelectedText())
            m_line->setCursorPosition(m_line->selectionStart());
        m_edit->setSelectedSection(m_edit->currentSection());
    }

    QDateTimeEdit* m_edit;
    QLineEdit* m_line;
    bool m_bFresh = true;
};

} // namespace

namespace {

constexpr int kYearCol = 0;
constexpr int kDayCol = 1;
constexpr int kCommentCol = 2;

QPushButton* Button(QWidget* parent, int id, const char* text)
{
    auto* b = new QPushButton(QString::fromLatin1(text), parent);
    b->setObjectName(QString::number(id));
    // Dialog buttons are auto-default unless told otherwise, and Enter would then press the
    // focused one in place of the default button.
    b->setAutoDefault(false);
    return b;
}

QString MonthDay(const DateTime& date)
{
    return QString::fromStdString(date.Format("%m/%d"));
}

// "MM/DD" of a Day cell: false when the text is not a month and day.
bool ReadMonthDay(const QString& text, int& month, int& day)
{
    // Checks the form only: 13/45 matches and yields 13 and 45, so callers must still test the
    // resulting DateTime. On a mismatch month and day keep their values, which OnEditStart()
    // relies on for its fallback.
    static const QRegularExpression pattern(QStringLiteral("^\\s*(\\d{1,2})/(\\d{1,2})\\s*$"));
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch())
        return false;
    month = m.captured(1).toInt();
    day = m.captured(2).toInt();
    return true;
}

QString TrimmedRight(QString text)
{
    while (!text.isEmpty() && text.back().isSpace())
        text.chop(1);
    return text;
}

} // namespace

void TermDatesCUG::OnSetup()
{
    // The date type has to be registered first, because the id returned is what the Day column's
    // default and OnCellTypeNotify() refer to.
    m_nDateType = AddCellType(&m_dateType);
    SetNumberCols(3);
    // Row -1 holds the column headings.
    QuickSetText(kYearCol, -1, QStringLiteral("Year"));
    QuickSetText(kDayCol, -1, QStringLiteral("Day"));
    QuickSetText(kCommentCol, -1, QStringLiteral("Comment"));
    GridCell cell;
    GetColDefault(kYearCol, cell);
    // ReadRows() takes the year of each date from this column, so it is not open to typing.
    cell.readOnly = true;
    SetColDefault(kYearCol, cell);
    GetColDefault(kDayCol, cell);
    cell.cellType = m_nDateType;
    SetColDefault(kDayCol, cell);
}

// The Day cell carries a full date for the picker and MM/DD as its text. An invalid date becomes
// the grid's null date with empty text, which ReadRows() later reads as a year without a date.
void TermDatesCUG::SetRow(long row, int year, const DateTime& date, const QString& comment)
{
    QuickSetText(kYearCol, row, QString::number(year));
    if (date.GetStatus() == DateTime::valid)
        QuickSetDate(kDayCol, row, date, MonthDay(date));
    else
        QuickSetDate(kDayCol, row, GridNullDate(), QString());
    QuickSetText(kCommentCol, row, comment);
}

bool TermDatesCUG::OnEditStart(int col, long row, GridNumericEdit*& editor)
{
    if (col == kDayCol) {
        // The picker opens in the row's year: on the cell's month and day, or
        // on September 30.
        const int year = QuickGetText(kYearCol, row).toInt();
        // These values survive when ReadMonthDay() finds no month and day in the cell.
        int month = 9, day = 30;
        ReadMonthDay(QuickGetText(kDayCol, row), month, day);
        DateTime date(year, month, day, 0, 0, 0);
        // A month and day the year lacks also falls back: 02/29 in a 2001 row opens on 09/30/2001.
        if (date.GetStatus() != DateTime::valid)
            date = DateTime(year, 9, 30, 0, 0, 0);
        // Only the date behind the cell changes. The text is written back as it was, so merely
        // opening the picker on an empty cell does not give the row a date.
        QuickSetDate(kDayCol, row, date, QuickGetText(kDayCol, row));
    }
    return GridCtrl::OnEditStart(col, row, editor);
}

int TermDatesCUG::OnCellTypeNotify(long typeId, int col, long row, long msg, GridNotifyParam& param)
{
    // A picked date is shown in the MM/DD form that ReadMonthDay() accepts; the year stays in its
    // own column.
    if (typeId == m_nDateType && msg == kNotifyDateDisplayText)
        param.text = MonthDay(param.date);
    return GridCtrl::OnCellTypeNotify(typeId, col, row, msg, param);
}

void TermDatesCUG::resizeEvent(QResizeEvent* event)
{
    GridCtrl::resizeEvent(event);
    const int w = viewport()->width();
    // Year and Day get a tenth of the width each, rounded down, and Comment the rest but at least
    // 20: a width of 405 gives 40, 40 and 325.
    SetColWidth(kYearCol, w * 2 / 20);
    SetColWidth(kDayCol, w * 2 / 20);
    SetColWidth(kCommentCol, std::max(w - 2 * (w * 2 / 20), 20));
}

CTermDatesDialog::CTermDatesDialog(QWidget* parent, long termId, Database* db, CVantrelSet* workingSet)
    : QDialog(parent), m_nTermID(termId), m_pDatabase(db), m_pWorkingSet(workingSet)
{
    // The dialog deletes itself once closed, so it must be created with new, and nothing may use
    // it after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("375"));
    setProperty("helpPage", QStringLiteral("term-analysis.html#dates")); // the page F1 opens
    setModal(false);

    m_pName = new QLineEdit(this);
    m_pName->setObjectName(QStringLiteral("1546"));
    m_pName->setMaxLength(kTermNameWidth);
    m_pStartDay = new QDateEdit(this);
    m_pStartDay->setObjectName(QStringLiteral("1547"));
    m_pStartDay->setDisplayFormat(QStringLiteral("MM/dd"));
    m_pStartDay->setCalendarPopup(true);
    m_pStartDay->setWrapping(true);
    new DatePartTyping(m_pStartDay);
    auto* keyProbabilities = Button(this, 1569, "Key Probabilities");
    m_pComment = new QPlainTextEdit(this);
    m_pComment->setObjectName(QStringLiteral("1558"));
    m_pComment->setFixedHeight(70);
    m_pStartYear = new QSpinBox(this);
    m_pStartYear->setObjectName(QStringLiteral("1548"));
    m_pEndYear = new QSpinBox(this);
    m_pEndYear->setObjectName(QStringLiteral("1550"));
    // Both spin boxes share one range and the same handling of typed text, which OnApply() checks
    // through TakeTypedIntegers().
    for (QSpinBox* spin : {m_pStartYear, m_pEndYear}) {
        spin->setRange(1900, 3000);
        spin->setMinimumWidth(80);
        KeepTypedInteger(spin);
    }
    auto* apply = Button(this, 1552, "Apply");
    m_grid = new TermDatesCUG(this);
    m_grid->setObjectName(QStringLiteral("1039"));
    m_grid->Setup();
    m_grid->setMinimumSize(420, 240);
    auto* save = Button(this, 1556, "Save");
    auto* run = Button(this, 1, "Save && Run");
    // Enter saves and runs, as the other buttons made by Button() are neither default nor
    // auto-default.
    run->setDefault(true);
    auto* close = Button(this, 2, "Close");

    auto* top = new QGridLayout;
    top->addWidget(new QLabel(QStringLiteral("Name:"), this), 0, 0);
    top->addWidget(m_pName, 0, 1);
    top->addWidget(new QLabel(QStringLiteral("Start Day:"), this), 0, 2);
    top->addWidget(m_pStartDay, 0, 3);
    top->addWidget(keyProbabilities, 0, 4);
    top->addWidget(new QLabel(QStringLiteral("Comment:"), this), 1, 0, Qt::AlignTop);
    top->addWidget(m_pComment, 1, 1, 1, 4);
    top->setColumnStretch(1, 1);

    auto* years = new QHBoxLayout;
    years->addWidget(new QLabel(QStringLiteral("Start Year:"), this));
    years->addWidget(m_pStartYear);
    years->addSpacing(12);
    years->addWidget(new QLabel(QStringLiteral("End Year:"), this));
    years->addWidget(m_pEndYear);
    years->addWidget(apply);
    years->addStretch(1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(save);
    buttons->addWidget(run);
    buttons->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(years);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);
    resize(560, 520);

    connect(keyProbabilities, &QPushButton::clicked, this, &CTermDatesDialog::OnKeyProbabilities);
    connect(apply, &QPushButton::clicked, this, &CTermDatesDialog::OnApply);
    connect(save, &QPushButton::clicked, this, [this] { OnSave(); });
    connect(run, &QPushButton::clicked, this, &CTermDatesDialog::OnSaveAndRun);
    connect(close, &QPushButton::clicked, this, &CTermDatesDialog::close);

    try {
        CTermsSet term(m_pDatabase);
        term.m_strFilter = QStringLiteral("[TermID] = %1").arg(m_nTermID);
        term.Open();
        // When the term is not found, name, comment and station stay empty and the start date
        // falls to the default below.
        if (!term.IsEOF()) {
            m_strSIGStation = term.m_SIG_Station;
            m_pName->setText(TrimmedRight(term.m_Name));
            m_pComment->setPlainText(TrimmedRight(term.m_Comment));
            m_StoredStart = term.m_StartDate;
        }
    } catch (const DbException& e) {
        ReportDBException(e);
    }
    setWindowTitle(m_strSIGStation.size() < 7
                       ? QStringLiteral("Edit Term Data for Station %1").arg(m_strSIGStation)
                       : QStringLiteral("Edit Term Data for %1").arg(m_strSIGStation));
    // Covers a missing record, a failed read and a stored date that is not valid, since QDate
    // needs a real day.
    if (m_StoredStart.GetStatus() != DateTime::valid)
        m_StoredStart = DateTime(1985, 1, 1, 0, 0, 0);
    // The edit shows only MM/dd but carries the stored year along, and StartDate() hands that year
    // back with the day.
    m_pStartDay->setDate(QDate(m_StoredStart.GetYear(), m_StoredStart.GetMonth(), m_StoredStart.GetDay()));
    // These only propose a range for Apply; the grid is filled from the stored rows whatever years
    // they have.
    m_pStartYear->setValue(m_pWorkingSet ? int(m_pWorkingSet->m_StartYear) : 1985);
    m_pEndYear->setValue(m_pWorkingSet ? int(m_pWorkingSet->m_EndYear) : 2010);
    Fill();
}

DateTime CTermDatesDialog::StartDate() const
{
    const QDate d = m_pStartDay->date();
    return DateTime(d.year(), d.month(), d.day(), 0, 0, 0);
}

void CTermDatesDialog::Fill()
{
    // Emptied first, so a failed read cannot leave earlier rows standing as if they were current.
    m_grid->SetNumberRows(0);
    try {
        CTermDatesSet dates(m_pDatabase);
        dates.m_strFilter = QStringLiteral("[TermID] = %1").arg(m_nTermID);
        dates.m_strSort = QStringLiteral("[Year]");
        dates.Open();
        // The rows must exist before SetRow() writes into them, hence the count ahead of the loop.
        m_grid->SetNumberRows(dates.GetRecordCount());
        long row = 0;
        for (dates.MoveFirst(); !dates.IsEOF(); dates.MoveNext(), ++row) {
            // A null in the database becomes the grid's null date, which leaves the Day cell
            // empty.
            const DateTime date = dates.IsFieldNull(&dates.m_Date) ? GridNullDate() : dates.m_Date;
            m_grid->SetRow(row, int(dates.m_Year), date, TrimmedRight(dates.m_Comment));
        }
    } catch (const DbException&) {
        // The grid keeps what was filled.
    }
    m_grid->RedrawAll();
}

// Stops at the first bad day, shows a message, moves to that cell and returns false; rows then
// holds just the part before it, and callers drop it. A row with an empty day is valid and is kept
// with a null date, so its comment is not lost on saving.
bool CTermDatesDialog::ReadRows(std::vector<TermDatesData>& rows)
{
    rows.clear();
    for (long r = 0; r < m_grid->GetNumberRows(); ++r) {
        TermDatesData data;
        data.year = m_grid->QuickGetText(kYearCol, r).toInt();
        data.comment = m_grid->QuickGetText(kCommentCol, r);
        data.date = GridNullDate();
        const QString day = m_grid->QuickGetText(kDayCol, r).trimmed();
        if (!day.isEmpty()) {
            int month = 0, d = 0;
            // Text such as "June 5" fails here on its form, while 02/30 passes and fails below,
            // because the check for a real day needs the row's year.
            if (!ReadMonthDay(day, month, d)) {
                AppMessageBox(QStringLiteral("Error! The day \"%1\" of %2 is not a month and day (MM/DD).")
                                  .arg(day, QString::number(data.year)),
                              MsgButtons::Ok, MsgIcon::Exclamation, this);
                m_grid->GotoCell(kDayCol, r);
                return false;
            }
            data.date = DateTime(data.year, month, d, 0, 0, 0);
            if (data.date.GetStatus() != DateTime::valid) {
                AppMessageBox(QStringLiteral("Error! %1 has no day %2.").arg(QString::number(data.year), day), MsgButtons::Ok,
                              MsgIcon::Exclamation, this);
                m_grid->GotoCell(kDayCol, r);
                return false;
            }
        }
        rows.push_back(data);
    }
    return true;
}

void CTermDatesDialog::OnApply()
{
    if (!TakeTypedIntegers({m_pStartYear, m_pEndYear}))
        return;
    const int startYear = m_pStartYear->value();
    // Both end years count: 2001 to 2010 gives 10 rows.
    const int n = m_pEndYear->value() - startYear + 1;
    if (n < 0) {
        AppMessageBox(QStringLiteral("Error! End Year must be greater than Start Year."), MsgButtons::Ok,
                      MsgIcon::Exclamation, this);
        return;
    }
    std::vector<TermDatesData> rows;
    // The old rows are copied out before the grid is rebuilt. A bad day stops Apply here, with the
    // grid as it was.
    if (!ReadRows(rows))
        return;
    m_grid->SetNumberRows(n);
    for (int i = 0; i < n; ++i)
        m_grid->SetRow(i, startYear + i, GridNullDate(), QString());
    // Dated rows come back in their year; a later one of a year wins.
    for (const TermDatesData& row : rows) {
        if (row.date.GetStatus() != DateTime::valid)
            continue;
        // With a start year of 2001, a row of 2004 returns to index 3; one of 1999 gives -2 and is
        // dropped.
        const int i = row.year - startYear;
        if (i >= 0 && i < n)
            m_grid->SetRow(i, row.year, row.date, row.comment);
    }
    m_grid->RedrawAll();
}

// Writes the term and its rows; coeffs is null for a plain save, else alpha, beta and R squared in
// that order. False means nothing further should run: each failure has been shown in a message,
// except a missing database, which returns silently.
bool CTermDatesDialog::Store(const std::vector<TermDatesData>& rows, const double* coeffs)
{
    if (!m_pDatabase)
        return false;
    const QString name = m_pName->text();
    if (name.size() > kTermNameWidth) {
        AppMessageBox(QStringLiteral("Error! The name cannot be longer than %1 characters.").arg(kTermNameWidth),
                      MsgButtons::Ok, MsgIcon::Exclamation, this);
        return false;
    }
    const QString comment = m_pComment->toPlainText();
    // The name field limits its own length, but a plain text edit has no such limit, so this check
    // is what stops an overlong comment.
    if (comment.size() > kTermCommentWidth) {
        AppMessageBox(QStringLiteral("Error! The comment cannot be longer than %1 characters.").arg(kTermCommentWidth),
                      MsgButtons::Ok, MsgIcon::Exclamation, this);
        return false;
    }
    try {
        WaitCursor wait;
        if (!StoreTermDates(*m_pDatabase, m_nTermID, name, comment, StartDate(), rows, coeffs)) {
            AppMessageBox(CFormat("ERROR: No term record was found for ID %ld", m_nTermID),
                          MsgButtons::Ok, MsgIcon::Exclamation, this);
            return false;
        }
        // From here on the term is kept: reject() no longer deletes it when the dialog closes.
        m_bNewTerm = false;
        return true;
    } catch (const DbException& e) {
        ReportDBException(e);
        return false;
    }
}

void CTermDatesDialog::reject()
{
    // Reached from the Close button and the window frame as well, since QDialog turns a close into
    // reject(). A term still marked new has not been saved and is removed again.
    if (m_bNewTerm && m_pDatabase) {
        // Cleared before the delete, so a second pass through here does not try it again. A failed
        // delete is reported and the dialog closes all the same.
        m_bNewTerm = false;
        try {
            DeleteTerm(*m_pDatabase, m_nTermID);
        } catch (const DbException& e) {
            ReportDBException(e);
        }
    }
    QDialog::reject();
}

bool CTermDatesDialog::OnSave()
{
    std::vector<TermDatesData> rows;
    // Nothing is stored unless every row reads well; the null leaves the fit coefficients out.
    return ReadRows(rows) && Store(rows, nullptr);
}

// Works in a fixed order: read the grid, fit the dated rows, store, load back, write the report,
// open the window. Any failure returns with the dialog still open, and what was stored by then
// remains.
void CTermDatesDialog::OnSaveAndRun()
{
    std::vector<TermDatesData> rows;
    if (!ReadRows(rows))
        return;
    std::vector<TermDatesData> dated;
    // Only dated rows go into the fit, while rows keeps the undated ones for Store().
    for (const TermDatesData& row : rows)
        if (row.date.GetStatus() == DateTime::valid)
            dated.push_back(row);
    if (dated.empty()) {
        // The term is stored all the same.
        if (Store(rows, nullptr))
            AppMessageBox(QStringLiteral("Error! At least one date needed to run Term module."), MsgButtons::Ok,
                          MsgIcon::Exclamation, this);
        return;
    }
    // Puts the points in year order; rows of the same year keep their order in the grid.
    std::stable_sort(dated.begin(), dated.end(),
                     [](const TermDatesData& a, const TermDatesData& b) { return a.year < b.year; });
    std::vector<DateTime> dates;
    for (const TermDatesData& row : dated)
        dates.push_back(row.date);
    CTermWeibullFit fit;
    // The fit measures against the start day as now set in the dialog, the same value Store()
    // writes.
    fit.SetPoints(dates, StartDate());
    {
        WaitCursor wait;
        fit.Fit();
    }
    // The order is part of the call: alpha, beta, R squared.
    const double coeffs[3] = {fit.m_dBestAlpha, fit.m_dBestBeta, fit.GetBestRSquared()};
    if (!Store(rows, coeffs))
        return;

    auto term = std::make_unique<CTermAnalysis>();
    QString path;
    try {
        // The analysis reads the term from the database and not from the controls, so Store() must
        // have succeeded before this point.
        CTermsSet terms(m_pDatabase);
        terms.m_strFilter = QStringLiteral("[TermID] = %1").arg(m_nTermID);
        terms.Open();
        CTermDatesSet dateRows(m_pDatabase);
        dateRows.m_strFilter = QStringLiteral("[TermID] = %1").arg(m_nTermID);
        dateRows.m_strSort = QStringLiteral("[Year]");
        dateRows.Open();
        if (terms.IsEOF() || !term->Load(terms, dateRows)) {
            AppMessageBox(QStringLiteral("Error: No valid dates"), MsgButtons::Ok, MsgIcon::Exclamation, this);
            return;
        }
    } catch (const DbException& e) {
        ReportDBException(e);
        return;
    }
    path = term->WriteTermReport(m_pDatabase);
    if (path.isEmpty())
        return; // WriteTermReport has said why
    // The window takes over the analysis through the move, so term is empty afterwards. Its parent
    // is this dialog's parent, because the dialog itself is deleted by the close() that follows.
    OpenTermWindow(path, std::move(term), m_pDatabase, m_pWorkingSet, parentWidget());
    close();
}

void CTermDatesDialog::OnKeyProbabilities()
{
    // Passes only the database and the term's id, not the values still being edited here; exec()
    // holds this dialog until it is closed.
    CTermProbabilitiesDialog dialog(this, m_pDatabase, m_nTermID);
    dialog.exec();
}
