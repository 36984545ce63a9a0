/*
 * Shows a station's yearly start values in an editable grid, with one box that enables or disables
 * them together. The dialog, the grid's model and the sub-dialogs share one recordset owned by the
 * caller, so after a sub-dialog the station filter is restored and the rows are counted again.
 * Typed text goes from the delegate's editor to the model, which checks numbers before they are
 * written; dates pass without that check. exec() loads the rows before showing the dialog, and
 * done() applies the box on the way out.
 */
#include "stations/ui/CCustomInitsDialog.h"

#include "database/CCustomInitSet.h"
#include "database/CVantrelSet.h"
#include "platform/db/DbException.h"
#include "platform/grid/EditRefusal.h"
#include "platform/grid/GridNumericEdit.h"
#include "platform/text/TypedNumber.h"
#include "platform/feedback/Prompt.h"
#include "platform/text/CFormat.h"
#include "shell/WorkingSetForm.h"
#include "stations/CustomInits.h"
#include "stations/ui/CustomInitDialogs.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QDate>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {

// Column numbers follow the order of the AddColumn calls: 0 year, 1 greenup, 2 StartKBDI, 3
// Start1000, 4 spacer, 5 start day, 6 FFMC, 7 DMC, 8 DC. Moving a column means changing these
// constants, IsDateCol, CellDigits and the widths as well.
constexpr int kSpacerCol = 4;
constexpr int kLastCol = 8;

bool IsDateCol(int col)
{
    return col == 1 || col == 5;
}

// Whole numbers, or numbers with two decimals, of so many whole digits.
GridNumericEdit CellDigits(int col)
{
    GridNumericEdit digits;
    // DMC and DC may have four whole digits, as in 1234.56, and FFMC three. StartKBDI and
    // Start1000 take whole numbers of up to three digits, although Start1000 is bound as a Single.
    digits.SetMaxWholeDigits(col == 7 || col == 8 ? 4 : 3);
    digits.SetMaxDecimalPlaces(col == 2 || col == 3 ? 0 : 2);
    return digits;
}

// Why a typed cell is refused: not read as the cell's number, or the number
// read out of its range; empty when it is taken.
QString CellRefusal(const QAbstractItemModel& model, int col, const QString& text)
{
    const TypedNumberReading typed = CellDigits(col).Read(text);
    if (typed.kind == TypedNumberReading::Refused)
        return QStringLiteral("Error: %1: %2").arg(model.headerData(col, Qt::Horizontal).toString(), typed.why);
    // A reading that is neither refused nor a number has no value to compare, so it passes without
    // a range check.
    return typed.kind == TypedNumberReading::Number ? CheckCustomInitCell(col, typed.value) : QString();
}

// The cell's number; an empty cell is 0.
bool ParseNumber(const QString& text, double& value, bool& null)
{
    // null stays false for empty text too, so clearing a cell gives a zero and not a null.
    null = false;
    if (text.isEmpty()) {
        value = 0;
        return true;
    }
    return ReadTypedNumber(text, value);
}

QString MonthDay(const DateTime& d, bool null)
{
    // 5 March gives 3/5. The delegate splits this text at the slash to fill its date picker, so
    // the format and setEditorData must change together.
    if (null || d.GetStatus() != DateTime::valid)
        return {};
    return CFormat("%d/%d", d.GetMonth(), d.GetDay());
}

} // namespace

CCustomInitsDataSource::CCustomInitsDataSource(CCustomInitSet* set, QObject* parent)
    : RecordsetTableModel(set, parent), m_pSet(set)
{
    // The format functions ignore their argument and read the members of the set when called, so
    // they show the row it stands on at that moment. They hold a bare pointer, which means the set
    // must outlive this model.
    CCustomInitSet* s = set;
    Column year;
    year.heading = QStringLiteral("Year");
    year.kind = FieldKind::Long;
    year.member = &s->m_Year;
    year.readOnly = true;
    year.format = [s](const RecordsetTableModel&) {
        return CFormat("%ld", s->IsFieldNull(&s->m_Year) ? 0L : s->m_Year);
    };
    AddColumn(year);

    // Date columns get no parse function. The delegate hands over a complete date string instead
    // of what the cell displays.
    const auto date = [s](const QString& heading, DateTime* member) {
        Column c;
        c.heading = heading;
        c.kind = FieldKind::Date;
        c.member = member;
        c.format = [s, member](const RecordsetTableModel&) {
            return MonthDay(*member, s->IsFieldNull(member));
        };
        return c;
    };
    const auto number = [](const QString& heading, FieldKind kind, void* member) {
        Column c;
        c.heading = heading;
        c.kind = kind;
        c.member = member;
        c.parse = ParseNumber;
        return c;
    };
    AddColumn(date(QStringLiteral("Greenup"), &s->m_GreenJulian));
    Column kbdi = number(QStringLiteral("StartKBDI"), FieldKind::Long, &s->m_StartKBDI);
    kbdi.format = [s](const RecordsetTableModel&) {
        return QString::number(s->IsFieldNull(&s->m_StartKBDI) ? 0L : s->m_StartKBDI);
    };
    AddColumn(kbdi);
    AddColumn(number(QStringLiteral("Start1000"), FieldKind::Single, &s->m_Start1000));
    // Bound to no member: a blank strip that sets the CFDRS columns apart from those before it.
    Column spacer;
    spacer.readOnly = true;
    AddColumn(spacer);
    AddColumn(date(QStringLiteral("CFDRS Start Day"), &s->m_StartUpDay));
    AddColumn(number(QStringLiteral("FFMC"), FieldKind::Single, &s->m_FFMC));
    AddColumn(number(QStringLiteral("DMC"), FieldKind::Single, &s->m_DMC));
    AddColumn(number(QStringLiteral("DC"), FieldKind::Single, &s->m_DC));
}

bool CCustomInitsDataSource::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // A changed number is checked as read before it is written; a refusal
    // is said once the edit is over and the cell shows what is stored.
    const bool changed = index.isValid() && role == Qt::EditRole && !IsDateCol(index.column()) &&
                         value.toString() != index.data(Qt::EditRole).toString();
    // Text equal to the stored value skips the check, so a cell that is opened and left as it was
    // raises no message, even if its value is out of range.
    const QString refusal = changed ? CellRefusal(*this, index.column(), value.toString()) : QString();
    if (refusal.isEmpty())
        return RecordsetTableModel::setData(index, value, role);
    SayAfterEdit(refusal, this, onError);
    emit dataChanged(index, index);
    return false;
}

CustomInitsCUG::CustomInitsCUG(QWidget* parent) : QTableView(parent)
{
    setObjectName(QStringLiteral("1039"));
    setItemDelegate(new CustomInitsDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    verticalHeader()->hide();
    horizontalHeader()->setHighlightSections(false);
    // The header's usual minimum is wider than this and would keep the spacer from shrinking to
    // the 2 pixels SetWidths gives it.
    horizontalHeader()->setMinimumSectionSize(2);
}

void CustomInitsCUG::Attach(CCustomInitsDataSource* source)
{
    // The model has to be set first, since SetWidths returns at once without one.
    setModel(source);
    SetWidths();
}

void CustomInitsCUG::SetWidths()
{
    if (!model())
        return;
    // Seven columns take a tenth, the start day two tenths and the spacer 2 pixels. A viewport of
    // 640 gives 64 per tenth, so the columns fill 578 and leave a little spare.
    const int tenth = viewport()->width() / 10;
    for (int c = 0; c <= kLastCol; ++c)
        setColumnWidth(c, c == kSpacerCol ? 2 : c == 5 ? 2 * tenth : tenth);
}

void CustomInitsCUG::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    SetWidths();
}

// Steps one column and jumps over the spacer: forward from column 3 lands on 5, and back from 5 on
// 3. An invalid index is returned as it is.
QModelIndex CustomInitsCUG::NextCell(const QModelIndex& index, bool back) const
{
    if (!model() || !index.isValid())
        return index;
    int row = index.row();
    int col = index.column() + (back ? -1 : 1);
    if (col == kSpacerCol)
        col += back ? -1 : 1;
    // Past column 8 the step continues at column 0 of the next row, and before column 0 at column
    // 8 of the row above. At the very last or first cell the index comes back unchanged, so the
    // cursor stays put instead of wrapping round.
    if (col > kLastCol) {
        if (row + 1 >= model()->rowCount())
            return index;
        col = 0;
        ++row;
    } else if (col < 0) {
        if (row == 0)
            return index;
        col = kLastCol;
        --row;
    }
    return model()->index(row, col);
}

QModelIndex CustomInitsCUG::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    // Qt asks for these two moves on Tab and Shift+Tab, also when the key leaves an open editor.
    // Arrow keys and the rest keep the table's own behaviour.
    if (action == MoveNext || action == MovePrevious)
        return NextCell(currentIndex(), action == MovePrevious);
    return QTableView::moveCursor(action, modifiers);
}

QWidget* CustomInitsDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                           const QModelIndex& index) const
{
    // The editor's type chosen here is what setEditorData and setModelData later test with
    // qobject_cast, so a new kind of editor needs a branch in both.
    if (IsDateCol(index.column())) {
        auto* d = new QDateEdit(parent);
        d->setDisplayFormat(QStringLiteral("MM/dd"));
        d->setCalendarPopup(true);
        return d;
    }
    auto* edit = new QLineEdit(parent);
    // Limits typing to the digits that CellRefusal accepts; the range is checked only in the
    // model's setData. The edit is the validator's parent and deletes it.
    edit->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QRegularExpression::anchoredPattern(CellDigits(index.column()).Pattern())), edit));
    return edit;
}

void CustomInitsDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    if (auto* d = qobject_cast<QDateEdit*>(editor)) {
        // Month and day of the stored date, in a leap year so 29 February
        // can be picked.
        const QStringList md = index.data(Qt::DisplayRole).toString().split(QLatin1Char('/'));
        // The text 3/5 gives 5 March 2000. A blank cell, or a pair that forms no date, falls back
        // to 1 January.
        QDate date(2000, 1, 1);
        if (md.size() == 2)
            date = QDate(2000, md[0].toInt(), md[1].toInt());
        d->setDate(date.isValid() ? date : QDate(2000, 1, 1));
        return;
    }
    if (auto* e = qobject_cast<QLineEdit*>(editor))
        e->setText(index.data(Qt::EditRole).toString());
}

void CustomInitsDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                       const QModelIndex& index) const
{
    if (auto* d = qobject_cast<QDateEdit*>(editor)) {
        const QDate picked = d->date();
        // The year is fixed, so only month and day carry meaning: picking 29 February writes
        // 2000-02-29 00:00:00.
        model->setData(index,
                       CFormat("2000-%02d-%02d 00:00:00", picked.month(), picked.day()),
                       Qt::EditRole);
        return;
    }
    if (auto* e = qobject_cast<QLineEdit*>(editor))
        model->setData(index, e->text(), Qt::EditRole);
}

CCustomInitsDialog::CCustomInitsDialog(QWidget* parent, CCustomInitSet* set,
                                       CVantrelSet* workingSet, const QString& title)
    : QDialog(parent), m_pSet(set), m_pWorkingSet(workingSet)
{
    setProperty("helpPage", QStringLiteral("menu-weather.html#custom-inits")); // the page F1 opens
    setWindowTitle(QStringLiteral("Custom Yearly Station Inits"));
    setObjectName(QStringLiteral("365"));
    m_title = new QLineEdit(title, this);
    m_title->setObjectName(QStringLiteral("1506"));
    m_title->setReadOnly(true);
    m_enable = new QCheckBox(
        QStringLiteral("Enable the custom yearly inits listed below (if this box is not checked, "
                       "climate analysis will run using the normal defaults for this station)"),
        this);
    m_enable->setObjectName(QStringLiteral("1505"));
    m_grid = new CustomInitsCUG(this);
    m_grid->setMinimumSize(640, 260);
    const auto button = [this](const char* text, const char* id) {
        auto* b = new QPushButton(QString::fromUtf8(text), this);
        b->setObjectName(QLatin1String(id));
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter pressed in
        // the dialog could then click one of them.
        b->setAutoDefault(false);
        return b;
    };
    QPushButton* create = button("Create New", "1501");
    QPushButton* edit = button("Edit / View", "1502");
    QPushButton* del = button("Delete", "1503");
    QPushButton* close = button("Close", "1");
    // clicked fires on user action and not on setChecked, so loading the box in OnInitDialog does
    // not write to the rows.
    connect(m_enable, &QCheckBox::clicked, this, &CCustomInitsDialog::OnEnableClicked);
    connect(create, &QPushButton::clicked, this, &CCustomInitsDialog::OnCreate);
    connect(edit, &QPushButton::clicked, this, &CCustomInitsDialog::OnEdit);
    connect(del, &QPushButton::clicked, this, &CCustomInitsDialog::OnDelete);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(create);
    buttons->addWidget(edit);
    buttons->addWidget(del);
    buttons->addStretch();
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_title);
    layout->addWidget(m_enable);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);
}

CCustomInitsDialog::~CCustomInitsDialog()
{
    // Members are destroyed before the base class deletes its child widgets, so the model would go
    // while the grid still held it. Detaching it first avoids that.
    m_grid->setModel(nullptr);
}

QString CCustomInitsDialog::Station() const
{
    return m_pWorkingSet->m_SIGStation;
}

void CCustomInitsDialog::OnInitDialog()
{
    // Lets a caller initialise the dialog ahead of exec(), which calls this again, without
    // replacing the model under the grid.
    if (m_bInitialised)
        return;
    m_bInitialised = true;
    try {
        // The filter is set before Open or Requery because it takes effect only when the rows are
        // fetched.
        m_pSet->m_strFilter = CustomInitStationFilter(Station());
        if (m_pSet->IsOpen())
            m_pSet->Requery();
        else
            m_pSet->Open();
        if (!m_pSet->IsEOF()) {
            m_pSet->MoveFirst();
            // The first row's flag speaks for the whole station, since the box is applied to its
            // rows together. Without rows the box stays unchecked.
            m_enable->setChecked(m_pSet->m_Enabled != 0);
        }
    } catch (const DbException& e) {
        ReportDBException(e);
    }
    // Created even when the read failed, so the grid still has its columns and the later m_source
    // tests succeed.
    m_source = std::make_unique<CCustomInitsDataSource>(m_pSet);
    m_grid->Attach(m_source.get());
}

int CCustomInitsDialog::exec()
{
    OnInitDialog();
    return QDialog::exec();
}

void CCustomInitsDialog::ApplyEnabled()
{
    try {
        ApplyCustomInitsEnabled(*m_pSet, Station(), m_enable->isChecked());
    } catch (const DbException& e) {
        ReportDBException(e);
    }
    // The call above worked on the same set the grid reads from, so the model counts its rows
    // again.
    if (m_source)
        m_source->Recount();
}

void CCustomInitsDialog::OnEnableClicked()
{
    ApplyEnabled();
}

// accept() and reject() both end in done(), which makes it the one place to catch them. Before
// initialisation the box has not been loaded from the rows, and applying it then could disable
// them.
void CCustomInitsDialog::done(int result)
{
    // Close, Esc and the title bar alike leave every row with the box's state.
    if (m_bInitialised)
        ApplyEnabled();
    QDialog::done(result);
}

void CCustomInitsDialog::Refresh()
{
    try {
        // OnEdit and OnDelete narrow the shared set to one year; this widens it to the station
        // again, sorted by year.
        m_pSet->m_strFilter = CustomInitStationFilter(Station());
        m_pSet->m_strSort = QStringLiteral("[Year]");
        m_pSet->Requery();
    } catch (const DbException& e) {
        ReportDBException(e);
    }
    if (m_source)
        m_source->Recount();
    m_grid->viewport()->update();
}

int CCustomInitsDialog::CurrentYear() const
{
    const QModelIndex cur = m_grid->currentIndex();
    // After a delete the current index may lie beyond the rows that remain, so it is checked
    // against the count.
    if (!cur.isValid() || !m_source || cur.row() >= m_source->rowCount())
        return -1;
    const QString text = m_source->index(cur.row(), 0).data(Qt::DisplayRole).toString();
    return text.isEmpty() ? -1 : AtoI(text);
}

void CCustomInitsDialog::OnCreate()
{
    CCustomInitCreateDialog dlg(this, m_pSet, m_pWorkingSet);
    dlg.exec();
    // Runs however the sub-dialog ended, because it was given the same set and may have left it on
    // other rows.
    Refresh();
}

void CCustomInitsDialog::OnEdit()
{
    const int year = CurrentYear();
    if (year < 0) {
        GetPrompt().Message(QStringLiteral("Please select a Custom Init to edit."));
        return;
    }
    try {
        // Narrows the set to the chosen year. If it is then at the end, there is no such row to
        // open and a message is shown instead.
        OpenCustomInitYear(*m_pSet, Station(), year);
        if (m_pSet->IsEOF()) {
            GetPrompt().Message(QStringLiteral("Please select a CustomInit to edit or view."));
        } else {
            CCustomInitEditDialog dlg(this, m_pSet, m_pWorkingSet, year);
            dlg.exec();
        }
    } catch (const DbException& e) {
        ReportDBException(e);
    }
    // Also reached after an exception or an empty result, when the set may still be filtered to
    // one year.
    Refresh();
}

void CCustomInitsDialog::OnDelete()
{
    const int year = CurrentYear();
    if (year < 0) {
        GetPrompt().Message(QStringLiteral("Please select a Custom Init to delete."));
        return;
    }
    try {
        // For 2015 this gives the station's condition followed by AND [Year] = 2015, in one pair
        // of brackets.
        m_pSet->m_strFilter = QStringLiteral("(") + CustomInitStationFilter(Station()) +
                              CFormat(" AND [Year] = %d)", year);
        if (m_pSet->IsOpen())
            m_pSet->Requery();
        else
            m_pSet->Open();
        if (m_pSet->IsEOF()) {
            GetPrompt().Message(QStringLiteral("Please select a Custom Init to delete."));
        } else {
            // Nothing is deleted in this method: the confirmation dialog receives the set, already
            // on the chosen row, and carries on from there.
            CCustomInitDeleteConfirmDialog dlg(this, m_pSet, m_pWorkingSet, year);
            dlg.exec();
        }
    } catch (const DbException& e) {
        ReportDBException(e);
    }
    // Needed after a refusal too, or the grid would be left showing the single year filtered
    // above.
    Refresh();
}
