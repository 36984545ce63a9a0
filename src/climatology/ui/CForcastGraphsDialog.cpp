/*
 * Lets the user choose which outputs to graph by moving items between an Available and a Selected
 * list, and whether a report is wanted too. Buttons and double clicks all go through Move, which
 * hands the same item object from one list to the other, so the VarID stored in it travels along.
 * The public result members are filled from the widgets in OnOK, which keeps the dialog open when
 * there would be nothing to produce.
 */
#include "climatology/ui/CForcastGraphsDialog.h"

#include "platform/ui/MessageBox.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A push button in a dialog is auto-default unless told otherwise; switched off here, Enter does
// not press one of the list buttons.
QPushButton* Button(QWidget* parent, const char* text, const char* id)
{
    auto* b = new QPushButton(QLatin1String(text), parent);
    b->setObjectName(QLatin1String(id));
    b->setAutoDefault(false);
    return b;
}

} // namespace

CForcastGraphsDialog::CForcastGraphsDialog(QWidget* parent, std::vector<std::pair<QString, int>> available)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("260"));
    setProperty("helpPage", QStringLiteral("projections.html#report")); // the page F1 opens
    setWindowTitle(QStringLiteral("Select Outputs to Generate"));
    m_pReport = new QCheckBox(QStringLiteral("Generate Report"), this);
    m_pReport->setObjectName(QStringLiteral("1333"));
    m_pClose = new QCheckBox(QStringLiteral("Close Forecast Window"), this);
    m_pClose->setObjectName(QStringLiteral("1022"));
    auto* note = new QLabel(QStringLiteral("Select the variables to graph.\nA separate graph will be "
                                           "generated\nfor each variable selected."),
                            this);
    m_pAvailable = new QListWidget(this);
    m_pAvailable->setObjectName(QStringLiteral("1351"));
    m_pSelected = new QListWidget(this);
    m_pSelected->setObjectName(QStringLiteral("1353"));
    auto* right = Button(this, ">>>>", "1055");
    auto* left = Button(this, "<<<<", "1042");
    auto* all = Button(this, "Select All", "1118");
    auto* none = Button(this, "Remove All", "1117");
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);

    auto* moves = new QVBoxLayout;
    moves->addStretch();
    for (QPushButton* b : {right, left, all, none})
        moves->addWidget(b);
    moves->addStretch();
    auto* lists = new QGridLayout;
    lists->addWidget(new QLabel(QStringLiteral("Available"), this), 0, 0);
    lists->addWidget(new QLabel(QStringLiteral("Selected"), this), 0, 2);
    lists->addWidget(m_pAvailable, 1, 0);
    lists->addLayout(moves, 1, 1);
    lists->addWidget(m_pSelected, 1, 2);
    auto* top = new QVBoxLayout(this);
    top->addWidget(m_pReport);
    top->addWidget(m_pClose);
    top->addWidget(note);
    top->addLayout(lists);
    top->addWidget(buttons);

    connect(right, &QPushButton::clicked, this, &CForcastGraphsDialog::OnMoveRight);
    connect(left, &QPushButton::clicked, this, &CForcastGraphsDialog::OnMoveLeft);
    connect(all, &QPushButton::clicked, this, &CForcastGraphsDialog::OnSelectAll);
    connect(none, &QPushButton::clicked, this, &CForcastGraphsDialog::OnRemoveAll);
    connect(m_pAvailable, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { Move(m_pAvailable, m_pSelected, m_pAvailable->row(item)); });
    connect(m_pSelected, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { Move(m_pSelected, m_pAvailable, m_pSelected->row(item)); });
    connect(buttons, &QDialogButtonBox::accepted, this, &CForcastGraphsDialog::OnOK);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // An item made with the list as its parent is appended to it, so Available starts in the
    // caller's column order. The VarID is kept in the item because its row changes with every
    // move.
    for (const auto& [heading, varID] : available) {
        auto* item = new QListWidgetItem(heading, m_pAvailable);
        item->setData(Qt::UserRole, varID);
    }
}

// takeItem gives up the list's ownership and addItem passes it to the other list, so nothing is
// copied or freed. The item lands at the end, which makes Selected's order the order of the moves.
void CForcastGraphsDialog::Move(QListWidget* from, QListWidget* to, int row)
{
    if (row < 0 || row >= from->count())
        return;
    QListWidgetItem* item = from->takeItem(row);
    to->addItem(item);
    // Left selected, the item would go straight back at the next press of the opposite button.
    item->setSelected(false);
}

void CForcastGraphsDialog::OnMoveRight()
{
    if (!m_pAvailable->selectedItems().isEmpty())
        Move(m_pAvailable, m_pSelected, m_pAvailable->row(m_pAvailable->selectedItems().front()));
}

void CForcastGraphsDialog::OnMoveLeft()
{
    if (!m_pSelected->selectedItems().isEmpty())
        Move(m_pSelected, m_pAvailable, m_pSelected->row(m_pSelected->selectedItems().front()));
}

// Row 0 is taken until the list is empty, which keeps the order: with D already selected, A, B, C
// give D, A, B, C.
void CForcastGraphsDialog::OnSelectAll()
{
    while (m_pAvailable->count() > 0)
        Move(m_pAvailable, m_pSelected, 0);
}

void CForcastGraphsDialog::OnRemoveAll()
{
    while (m_pSelected->count() > 0)
        Move(m_pSelected, m_pAvailable, 0);
}

// The results are rebuilt at each press, so a refused press leaves no indexes behind for the next
// one.
void CForcastGraphsDialog::OnOK()
{
    m_bGenerateReport = m_pReport->isChecked();
    m_bCloseWindow = m_pClose->isChecked();
    m_varIndexes.clear();
    // Callers get an index one below the VarID: VarID 5 becomes 4.
    for (int i = 0; i < m_pSelected->count(); ++i)
        m_varIndexes.push_back(m_pSelected->item(i)->data(Qt::UserRole).toInt() - 1);
    // A report alone is enough to go on; the close switch alone is not.
    if (m_varIndexes.empty() && !m_bGenerateReport) {
        AppMessageBox(QStringLiteral("ERROR: At least one graph variable or\nGenerate Report must be selected."),
                      MsgButtons::Ok, MsgIcon::None, this);
        return;
    }
    // The base version is named outright because this class's accept() calls OnOK, and calling
    // that would recurse without end.
    QDialog::accept();
}
