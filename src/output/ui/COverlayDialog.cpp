/*
 * Edits up to three overlay years for one variable of an analysis, with the colour, width and line
 * style of each, in a dialog that stays open beside the graph. OverlayCUG reads its rows from the
 * analysis options in OnSetup and offers the years that Years finds drawable. OnNew and OnDelete
 * change only the grid; OnApply reads the rows back, stores them and updates the document's views.
 * The options also point to the open dialog, set by Open and cleared by Release, so that a second
 * Open finds it.
 */
#include "output/ui/COverlayDialog.h"

#include "climatology/CClimAnalysis.h"
#include "climatology/CPeriodStats.h"
#include "climatology/StatsGraphPrepare.h"
#include "database/OverlayStore.h"
#include "output/LineStyles.h"
#include "output/ui/LineGridColumns.h"
#include "platform/draw/DrawTools.h"
#include "platform/ui/Document.h"
#include "platform/ui/MessageBox.h"
#include "shell/CVantrelApp.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>

namespace {

enum { kYear = 0, kColor = 1, kWidth = 2, kStyle = 3 };

// Rain amount, whose overlay is the year's period total.
constexpr int kOverlayRainVar = 8;

void FillRow(GridCtrl& grid, long row, int year, int color, int width, int style)
{
    grid.QuickSetText(kYear, row, QString::number(year));
    grid.QuickSetBackColor(kColor, row, ColorFromRGB(color));
    grid.QuickSetText(kWidth, row, QString::number(width));
    grid.QuickSetText(kStyle, row, LineStyleName(style));
}

} // namespace

QString OverlayCUG::YearList() const
{
    const std::vector<int> years = Years();
    QString list;
    for (const int y : years)
        list += QString::number(y) + QLatin1Char('\n');
    return list;
}

// Gives the years in ascending order, each once, by testing every year of the span that both sets
// cover together. A working set of 1990 to 1992 and a compiled set of 1980 to 1985 give a span of
// 1980 to 1992; 1987, which neither reaches, drops out at the index test. Without statistics the
// span is empty and so is the result.
std::vector<int> OverlayCUG::Years() const
{
    std::vector<int> years;
    if (!m_pAnalysis)
        return years;
    const auto periodsOf = [&](const CStatsTable* table) -> const std::vector<CPeriodStats>* {
        return table && table->Has(m_nVariable) ? &(*table)[m_nVariable] : nullptr;
    };
    const std::vector<CPeriodStats>* main = periodsOf(m_pAnalysis->m_pStats.get());
    const std::vector<CPeriodStats>* compiled = periodsOf(m_pAnalysis->m_pdOptions.m_pCompiledStats.get());
    int first = INT_MAX;
    int last = INT_MIN;
    for (const std::vector<CPeriodStats>* set : {main, compiled}) {
        if (!set)
            continue;
        for (const CPeriodStats& p : *set) {
            if (p.m_nYears <= 0)
                continue;
            first = std::min(first, p.m_nFirstYear);
            last = std::max(last, p.m_nFirstYear + p.m_nYears - 1);
        }
    }
    // A year is drawn from the working-set statistics when they reach it,
    // else from the compiled ones, and only where a period has its values
    // (rain: enough days for a total).
    const bool rain = m_nVariable == kOverlayRainVar;
    for (int y = first; y <= last; ++y) {
        const std::vector<CPeriodStats>* set = main;
        int index = OverlayYearIndex(main, y);
        // The compiled set is tried only when the working set does not reach the year. A year that
        // the working set reaches but has no values for is left out, even if the compiled set has
        // some.
        if (index < 0) {
            set = compiled;
            index = OverlayYearIndex(compiled, y);
        }
        if (index < 0)
            continue;
        const bool drawn = std::any_of(set->begin(), set->end(),
                                       [&](const CPeriodStats& p) { return OverlayBucketDraws(p, index, rain); });
        if (drawn)
            years.push_back(y);
    }
    return years;
}

void OverlayCUG::OnSetup()
{
    // YearList needs the analysis and the variable, so both have to be set before Setup is called.
    SetUpLineColumns(*this, "Year", YearList());
    LayOutColumns();

    SetNumberRows(0);
    if (!m_pAnalysis)
        return;
    const CPDOptions& o = m_pAnalysis->m_pdOptions;
    // The first slot without a year ends the list: years 1995, 0, 1998 would show 1995 alone.
    // OnApply fits this by filling the slots from the front and setting year 0 in those past the
    // last row.
    for (int k = 0; k < 3 && o.m_nOverlayYear[k] > 0; ++k) {
        const long row = AppendRow();
        FillRow(*this, row, o.m_nOverlayYear[k], o.m_nOverlayColor[k], o.m_nOverlayWidth[k],
                o.m_nOverlayStyle[k]);
    }
}

void OverlayCUG::LayOutColumns()
{
    // Units of a fourteenth of the width; the first unit is the row headings'.
    const int unit = viewport()->width() / 14;
    const int units[4] = {3, 3, 3, 4};
    for (int col = 0; col < 4 && col < GetNumberCols(); ++col)
        SetColWidth(col, units[col] * unit);
}

void OverlayCUG::resizeEvent(QResizeEvent* event)
{
    GridCtrl::resizeEvent(event);
    LayOutColumns();
}

COverlayDialog::COverlayDialog(QWidget* parent, Document* doc, CClimAnalysis* analysis, int variable)
    : QDialog(parent), m_pDoc(doc), m_pAnalysis(analysis), m_nVariable(variable)
{
    setProperty("helpPage", QStringLiteral("graphs.html#overlays")); // the page F1 opens
    setWindowTitle(QStringLiteral("Set Overlay Options"));
    setModal(false);
    auto* layout = new QHBoxLayout(this);
    auto* placeholder = new QWidget(this);
    placeholder->setObjectName(QStringLiteral("Grid"));
    placeholder->setMinimumSize(380, 120);
    layout->addWidget(placeholder, 1);
    auto* buttons = new QVBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    auto* apply = new QPushButton(QStringLiteral("Apply"), this);
    auto* add = new QPushButton(QStringLiteral("New"), this);
    m_pDelete = new QPushButton(QStringLiteral("Delete"), this);
    for (QPushButton* b : {ok, cancel, apply, add, m_pDelete})
        buttons->addWidget(b);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &COverlayDialog::OnOK);
    connect(cancel, &QPushButton::clicked, this, &COverlayDialog::OnCancel);
    connect(apply, &QPushButton::clicked, this, &COverlayDialog::OnApply);
    connect(add, &QPushButton::clicked, this, &COverlayDialog::OnNew);
    connect(m_pDelete, &QPushButton::clicked, this, &COverlayDialog::OnDelete);

    // The grid takes the placeholder's place once the layout has sized it.
    m_pGrid = new OverlayCUG(this);
    m_pGrid->m_pAnalysis = m_pAnalysis;
    m_pGrid->m_nVariable = m_nVariable;
    // The layout item that held the placeholder comes back to us.
    delete layout->replaceWidget(placeholder, m_pGrid);
    placeholder->hide();
    m_pGrid->setMinimumSize(380, 120);
    m_pGrid->Setup();
    m_pDelete->setEnabled(m_pGrid->GetNumberRows() > 0);
    resize(520, 170);
}

// Covers a dialog that is deleted without OK or Cancel, for instance along with its parent: the
// analysis must not keep a pointer to it. The analysis therefore has to outlive the dialog.
COverlayDialog::~COverlayDialog() { Release(); }

// If the analysis already has a dialog open, that one is returned as it is, and parent, doc and
// variable are not used. Without an analysis the result is null.
COverlayDialog* COverlayDialog::Open(QWidget* parent, Document* doc, CClimAnalysis* analysis,
                                     int variable)
{
    if (!analysis)
        return nullptr;
    if (auto* open = qobject_cast<COverlayDialog*>(analysis->m_pdOptions.m_pOverlayDialog)) {
        open->show();
        open->raise();
        open->activateWindow();
        return open;
    }
    auto* dialog = new COverlayDialog(parent, doc, analysis, variable);
    analysis->m_pdOptions.m_pOverlayDialog = dialog;
    dialog->show();
    return dialog;
}

// OnOK and OnCancel call this at once, the destructor again later. Open may have registered a new
// dialog in between, so the pointer is cleared only while it still points to this one.
void COverlayDialog::Release()
{
    if (m_pAnalysis && m_pAnalysis->m_pdOptions.m_pOverlayDialog == this)
        m_pAnalysis->m_pdOptions.m_pOverlayDialog = nullptr;
}

void COverlayDialog::OnNew()
{
    const long rows = m_pGrid->GetNumberRows();
    if (rows >= 3) {
        AppMessageBox(QStringLiteral("ERROR: Maximum of three overlays.\n\n"), MsgButtons::Ok,
                      MsgIcon::None, this);
        return;
    }
    int year = 0;
    if (m_pAnalysis && m_pAnalysis->m_pStats && m_pAnalysis->m_pStats->Has(m_nVariable))
        year = (*m_pAnalysis->m_pStats)[m_nVariable].front().m_nFirstYear;
    // A first year without values draws nothing: the first year offered.
    const std::vector<int> offered = m_pGrid->Years();
    // If the working set starts in 1990 but that year cannot be drawn and the offered years start
    // in 1980, the new row gets 1980. With no years offered, the year stays as set above.
    if (!offered.empty() && std::find(offered.begin(), offered.end(), year) == offered.end())
        year = offered.front();
    static const int colors[3] = {RGB(255, 0, 255), RGB(0, 255, 255), RGB(0, 255, 0)};
    const long row = m_pGrid->AppendRow();
    // rows is the count before the append, 0 to 2 at this point, so it is a valid index into the
    // three colours.
    FillRow(*m_pGrid, row, year, colors[rows], 1, 0);
    m_pDelete->setEnabled(true);
    m_pGrid->RedrawAll();
}

void COverlayDialog::OnDelete()
{
    const long row = m_pGrid->GetCurrentRow();
    if (m_pGrid->GetNumberRows() > 0 && row >= 0 && row < m_pGrid->GetNumberRows())
        m_pGrid->DeleteRow(row);
    m_pGrid->RedrawAll();
}

// Writes to the database before it changes anything in memory, so a failed write leaves the
// options, theApp and the views as they were. Without a database only memory is updated.
bool COverlayDialog::OnApply()
{
    if (!m_pAnalysis)
        return false;
    const QColor window = m_pGrid->palette().color(QPalette::Base);
    std::vector<OverlaySlot> lines;
    for (long k = 0; k < m_pGrid->GetNumberRows() && k < 3; ++k) {
        OverlaySlot s;
        s.year = m_pGrid->QuickGetText(kYear, k).trimmed().toInt();
        const QColor c = m_pGrid->QuickGetBackColor(kColor, k);
        s.color = RGBFromColor(c.isValid() ? c : window);
        s.width = m_pGrid->QuickGetText(kWidth, k).trimmed().toInt();
        s.style = LineStyleFromName(m_pGrid->QuickGetText(kStyle, k));
        lines.push_back(s);
    }
    // The application's slots as they will be: unused ones keep all but the year.
    OverlaySlot current[3];
    // lines holds just the rows, current all three slots: with rows for 1995 and 1998, current[2]
    // gets year 0 and theApp's own colour, width and style.
    for (int k = 0; k < 3; ++k) {
        if (k < static_cast<int>(lines.size()))
            current[k] = lines[static_cast<size_t>(k)];
        else
            current[k] = {0, theApp.m_nOverlayColor[k], theApp.m_nOverlayWidth[k], theApp.m_nOverlayStyle[k]};
    }
    if (m_pAnalysis->m_pDatabase) {
        QString error;
        if (!StoreOverlays(*m_pAnalysis->m_pDatabase, m_pAnalysis->m_nRunID, lines, current, error)) {
            AppMessageBox(error, MsgButtons::Ok, MsgIcon::Exclamation, this);
            return false;
        }
    }
    CPDOptions& o = m_pAnalysis->m_pdOptions;
    for (int k = 0; k < 3; ++k) {
        if (k < static_cast<int>(lines.size())) {
            o.m_nOverlayColor[k] = current[k].color;
            o.m_nOverlayWidth[k] = current[k].width;
            o.m_nOverlayStyle[k] = current[k].style;
        }
        // Set for all three slots, unlike the line settings above: the year 0 is what takes a
        // deleted overlay out of the options.
        o.m_nOverlayYear[k] = current[k].year;
        theApp.m_nOverlayYear[k] = current[k].year;
        theApp.m_nOverlayColor[k] = current[k].color;
        theApp.m_nOverlayWidth[k] = current[k].width;
        theApp.m_nOverlayStyle[k] = current[k].style;
    }
    if (m_pDoc)
        m_pDoc->UpdateAllViews(nullptr);
    return true;
}

void COverlayDialog::OnOK()
{
    // A failed write keeps the dialog and its rows.
    if (!OnApply())
        return;
    // Released before the deletion so that an Open in between makes a new dialog instead of
    // raising this one. The deletion waits for the event loop because this code runs inside the
    // click signal of one of the dialog's own buttons.
    Release();
    hide();
    deleteLater();
}

// Also reached through reject(), so Escape and the window's close button end up here. Row changes
// since the last Apply are dropped; what was applied stays.
void COverlayDialog::OnCancel()
{
    Release();
    hide();
    deleteLater();
}
