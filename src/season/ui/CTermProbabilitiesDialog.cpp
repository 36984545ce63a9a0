/*
 * Lets the user edit a term's list of probabilities as texts in a one-column grid. The grid holds
 * the working state: sorting, inserting, appending and deleting each take all texts out, change
 * the list and put it back. Nothing reaches the database until OK or Set As Defaults, and both run
 * Check before Store. The defaults are kept in the same storage as the terms, under the term id
 * -1.
 */
#include "season/ui/CTermProbabilitiesDialog.h"

#include "platform/db/Database.h"
#include "platform/db/DbException.h"
#include "platform/text/CFormat.h"
#include "platform/text/TypedNumber.h"
#include "platform/ui/MessageBox.h"
#include "season/TermStorage.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QPushButton* Button(QWidget* parent, int id, const char* text)
{
    auto* b = new QPushButton(QString::fromLatin1(text), parent);
    b->setObjectName(QString::number(id));
    // Buttons in a QDialog are auto-default unless told otherwise, and Enter would press the
    // focused one. With this off, OK stays the default button.
    b->setAutoDefault(false);
    return b;
}

QString NumberText(double value)
{
    // Ten significant digits: 0.25 shows as 0.25, and a third as 0.3333333333. The grid keeps only
    // this text, so storing again writes the rounded value.
    return QString::number(value, 'g', 10);
}

} // namespace

void TermProbabilitiesCUG::OnSetup()
{
    SetNumberCols(1);
    QuickSetText(0, -1, QStringLiteral("Probability"));
}

void TermProbabilitiesCUG::resizeEvent(QResizeEvent* event)
{
    GridCtrl::resizeEvent(event);
    SetColWidth(0, std::max(viewport()->width() - 1, 10));
}

QStringList TermProbabilitiesCUG::Texts() const
{
    QStringList texts;
    for (long r = 0; r < GetNumberRows(); ++r)
        texts << QuickGetText(0, r);
    return texts;
}

void TermProbabilitiesCUG::SetTexts(const QStringList& texts)
{
    // The row count comes first, so that each text has a row to go into and rows left from a
    // longer list disappear.
    SetNumberRows(texts.size());
    for (int r = 0; r < texts.size(); ++r)
        QuickSetText(0, r, texts[r]);
    RedrawAll();
}

CTermProbabilitiesDialog::CTermProbabilitiesDialog(QWidget* parent, Database* db, long termId)
    : QDialog(parent), m_pDatabase(db), m_nTermID(termId)
{
    setProperty("helpPage", QStringLiteral("term-analysis.html#dates")); // the page F1 opens
    setWindowTitle(QStringLiteral("Term Key Probabilities"));
    setObjectName(QStringLiteral("378"));
    auto* layout = new QHBoxLayout(this);
    m_grid = new TermProbabilitiesCUG(this);
    m_grid->setObjectName(QStringLiteral("1039"));
    m_grid->Setup();
    m_grid->setMinimumSize(160, 220);
    layout->addWidget(m_grid, 1);
    auto* buttons = new QVBoxLayout;
    auto* ok = Button(this, 1, "OK");
    ok->setDefault(true);
    auto* cancel = Button(this, 2, "Cancel");
    auto* ascending = Button(this, 1566, "Sort Ascending");
    auto* descending = Button(this, 1567, "Sort Descending");
    auto* insert = Button(this, 1564, "Insert");
    auto* append = Button(this, 1563, "Append");
    auto* remove = Button(this, 1528, "Delete");
    auto* load = Button(this, 1568, "Load Defaults");
    auto* setDefaults = Button(this, 1569, "Set As Defaults");
    for (QPushButton* b : {ok, cancel})
        buttons->addWidget(b);
    buttons->addSpacing(12);
    for (QPushButton* b : {ascending, descending, insert, append, remove})
        buttons->addWidget(b);
    buttons->addSpacing(12);
    buttons->addWidget(load);
    buttons->addWidget(setDefaults);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &CTermProbabilitiesDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &CTermProbabilitiesDialog::reject);
    connect(ascending, &QPushButton::clicked, this, &CTermProbabilitiesDialog::OnSortAscending);
    connect(descending, &QPushButton::clicked, this, &CTermProbabilitiesDialog::OnSortDescending);
    connect(insert, &QPushButton::clicked, this, &CTermProbabilitiesDialog::OnInsert);
    connect(append, &QPushButton::clicked, this, &CTermProbabilitiesDialog::OnAppend);
    connect(remove, &QPushButton::clicked, this, &CTermProbabilitiesDialog::OnDelete);
    connect(load, &QPushButton::clicked, this, &CTermProbabilitiesDialog::OnLoadDefaults);
    connect(setDefaults, &QPushButton::clicked, this, &CTermProbabilitiesDialog::OnSetAsDefaults);

    // The term's own values are asked for in sorted order, while OnLoadDefaults takes the defaults
    // as they are stored.
    ShowPercentiles(m_nTermID, true);
}

// Stops at the first bad row, so values is complete only when this returns true. The limits
// themselves are allowed: 0 and 1 both pass. Messages count rows from 1 and the grid from 0: with
// the texts 0.5 and 1.2 the message names row 2 and the cursor goes to grid row 1. A grid without
// rows passes and gives an empty list.
bool CTermProbabilitiesDialog::Check(std::vector<double>& values)
{
    values.clear();
    const QStringList texts = m_grid->Texts();
    for (int i = 0; i < texts.size(); ++i) {
        const int row = i + 1;
        QString message;
        // The whole text must read as one number.
        const TypedNumberReading typed = ReadTyped(texts[i]);
        const double value = typed.value;
        if (typed.kind == TypedNumberReading::Empty)
            message = CFormat("Error! Row %d cannot be blank!", row);
        else if (typed.kind == TypedNumberReading::Refused)
            message = CFormat("Error! Row %d must be a number from 0.00 to 1.00!", row);
        else if (value < 0.0)
            message = CFormat("Error! Row %d cannot be less than 0.00!", row);
        else if (value > 1.0)
            message = CFormat("Error! Row %d cannot be greater than 1.00!", row);
        if (!message.isEmpty()) {
            AppMessageBox(message, MsgButtons::Ok, MsgIcon::Exclamation, this);
            m_grid->GotoCell(0, i);
            return false;
        }
        values.push_back(value);
    }
    return true;
}

// Database errors are reported here and turned into false, so no DbException leaves the button
// handlers that call this. A null database also gives false, which keeps the dialog open in
// accept.
bool CTermProbabilitiesDialog::Store(long termId, const std::vector<double>& values)
{
    if (!m_pDatabase)
        return false;
    try {
        StoreTermPercentiles(*m_pDatabase, termId, values);
        return true;
    } catch (const DbException& e) {
        ReportDBException(e);
        return false;
    }
}

void CTermProbabilitiesDialog::accept()
{
    std::vector<double> values;
    // The dialog closes only when the values are both valid and stored; otherwise it stays open
    // with the typed rows intact.
    if (Check(values) && Store(m_nTermID, values))
        QDialog::accept();
}

void CTermProbabilitiesDialog::OnSetAsDefaults()
{
    std::vector<double> values;
    if (Check(values))
        Store(-1, values);
}

void CTermProbabilitiesDialog::OnLoadDefaults()
{
    // Replaces the texts in the grid, including unsaved typing; the term's stored rows stay as
    // they are until OK.
    ShowPercentiles(-1, false);
}

void CTermProbabilitiesDialog::ShowPercentiles(long termId, bool sorted)
{
    if (!m_pDatabase)
        return;
    try {
        // The list is built in full before the grid is touched, so a read that throws halfway
        // leaves the old rows showing.
        QStringList texts;
        for (double v : ReadTermPercentiles(*m_pDatabase, termId, sorted))
            texts << NumberText(v);
        m_grid->SetTexts(texts);
    } catch (const DbException& e) {
        ReportDBException(e);
    }
}

void CTermProbabilitiesDialog::Sort(bool ascending)
{
    QStringList texts = m_grid->Texts();
    // A typed text sorts by the number it reads as; one that is none by 0.
    const auto number = [](const QString& text) { return ReadTyped(text).value; };
    // A stable sort keeps rows of equal value in their present order. Both comparisons must stay
    // strict, because std::stable_sort requires that equal items do not compare as less. Blank
    // rows count as 0: ascending, the texts 0.5, blank, 0.1 become blank, 0.1, 0.5.
    std::stable_sort(texts.begin(), texts.end(), [ascending, &number](const QString& a, const QString& b) {
        const double x = number(a);
        const double y = number(b);
        return ascending ? x < y : x > y;
    });
    m_grid->SetTexts(texts);
}

void CTermProbabilitiesDialog::OnSortAscending()
{
    Sort(true);
}

void CTermProbabilitiesDialog::OnSortDescending()
{
    Sort(false);
}

void CTermProbabilitiesDialog::OnInsert()
{
    QStringList texts = m_grid->Texts();
    const long row = m_grid->GetCurrentRow();
    // A row equal to the size is allowed, since inserting there appends. Without a current row
    // nothing happens.
    if (row < 0 || row > texts.size())
        return;
    // The new row goes above the current one: with the cursor on row 1 of three, the old rows 1
    // and 2 become 2 and 3. It starts blank, and Check refuses a blank row, so it must be filled
    // or deleted before OK.
    texts.insert(row, QString());
    m_grid->SetTexts(texts);
    m_grid->GotoCell(0, row);
}

void CTermProbabilitiesDialog::OnAppend()
{
    QStringList texts = m_grid->Texts();
    texts << QString();
    m_grid->SetTexts(texts);
    m_grid->GotoCell(0, texts.size() - 1);
}

void CTermProbabilitiesDialog::OnDelete()
{
    QStringList texts = m_grid->Texts();
    const long row = m_grid->GetCurrentRow();
    // Stricter than OnInsert: the row must exist to be removed, so a row equal to the size is
    // refused.
    if (row < 0 || row >= texts.size())
        return;
    texts.removeAt(row);
    m_grid->SetTexts(texts);
    // The cursor stays at the same index, or moves to the new last row: deleting row 2 of three
    // leaves rows 0 and 1, and min(2, 1) gives 1. An emptied grid has no cell to go to.
    if (!texts.isEmpty())
        m_grid->GotoCell(0, std::min<long>(row, texts.size() - 1));
}
