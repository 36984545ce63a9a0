/*
 * Builds the options window in code and moves the settings between its controls and a working
 * copy. The constructor makes the controls, then OnInitDialog fills them from the copy and lists
 * the output variables read from the database. Choosing a radio button writes to the copy at once;
 * the other controls are read only in OnOK. The caller's record is written in one assignment at
 * the end of OnOK, so Cancel leaves it as it was.
 */
#include "climatology/ui/CForecastOptionsDialog.h"

#include "database/CClimateSet.h"
#include "output/LineStyles.h"
#include "platform/ui/TypedNumberValidator.h"
#include "shell/ui/CColorButton.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

QSpinBox* Spin(QWidget* parent, const char* id, int low, int high)
{
    auto* spin = new QSpinBox(parent);
    spin->setObjectName(QLatin1String(id));
    spin->setRange(low, high);
    KeepTypedInteger(spin);
    return spin;
}

} // namespace

// The record is copied here and written again on OK, so options must not be null and must outlive
// the dialog.
CForecastOptionsDialog::CForecastOptionsDialog(QWidget* parent, CForecastOptions* options, Database* db)
    : QDialog(parent), m_pOptions(options), m_pDatabase(db), m_work(*options)
{
    setObjectName(QStringLiteral("258"));
    setProperty("helpPage", QStringLiteral("projections.html#options")); // the page F1 opens
    setWindowTitle(QStringLiteral("Projection Options"));

    auto* newDay = new QGroupBox(QStringLiteral("New Day  WX Values"), this);
    auto* newDayLayout = new QVBoxLayout(newDay);
    // A button's position is the value stored in AddType: 0 previous day, 1 blank, 2 percentiles.
    // Reordering the texts would change what saved options mean.
    const char* const radioTexts[] = {"Same as Previous Day", "Blank", "Use Historic Daily Percentiles"};
    const char* const radioIds[] = {"1340", "1339", "1341"};
    for (int i = 0; i < 3; ++i) {
        m_pAddType[i] = new QRadioButton(QLatin1String(radioTexts[i]), newDay);
        m_pAddType[i]->setObjectName(QLatin1String(radioIds[i]));
        newDayLayout->addWidget(m_pAddType[i]);
        // clicked comes from the user and not from setChecked, so UpdateAddTypeControls can set
        // the buttons without coming back here.
        connect(m_pAddType[i], &QRadioButton::clicked, this, [this, i] {
            m_work.AddType = i;
            UpdateAddTypeControls();
        });
    }
    auto* pcts = new QFormLayout;
    m_pTempPct = Spin(newDay, "1439", 1, 100);
    m_pRHPct = Spin(newDay, "1437", 1, 100);
    m_pWindPct = Spin(newDay, "1435", 1, 100);
    pcts->addRow(QStringLiteral("Temp:"), m_pTempPct);
    pcts->addRow(QStringLiteral("RH:"), m_pRHPct);
    pcts->addRow(QStringLiteral("Wind Speed:"), m_pWindPct);
    newDayLayout->addLayout(pcts);

    auto* outputs = new QGroupBox(QStringLiteral("Output Columns"), this);
    auto* outputsLayout = new QVBoxLayout(outputs);
    m_pOutputs = new QListWidget(outputs);
    m_pOutputs->setObjectName(QStringLiteral("1338"));
    m_pOutputs->setSelectionMode(QAbstractItemView::MultiSelection);
    outputsLayout->addWidget(m_pOutputs);

    auto* graph = new QGroupBox(QStringLiteral("Graph Options"), this);
    auto* graphLayout = new QFormLayout(graph);
    m_pLineColor = new CColorButton(graph);
    m_pLineColor->setObjectName(QStringLiteral("1345"));
    m_pLineColor->setMinimumWidth(60);
    m_pLineWidth = Spin(graph, "1440", 1, 10);
    m_pLineStyle = new QComboBox(graph);
    m_pLineStyle->setObjectName(QStringLiteral("1346"));
    for (const char* name : {"Solid", "Dash", "Dot", "DashDot", "DashDotDot"})
        m_pLineStyle->addItem(QLatin1String(name));
    graphLayout->addRow(QStringLiteral("Line Color:"), m_pLineColor);
    graphLayout->addRow(QStringLiteral("Line Width:"), m_pLineWidth);
    graphLayout->addRow(QStringLiteral("Line Style:"), m_pLineStyle);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CForecastOptionsDialog::OnOK);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* left = new QVBoxLayout;
    left->addWidget(newDay);
    left->addWidget(graph);
    left->addStretch();
    auto* columns = new QHBoxLayout;
    columns->addLayout(left);
    columns->addWidget(outputs, 1);
    auto* top = new QVBoxLayout(this);
    top->addLayout(columns);
    top->addWidget(buttons);

    // Comes last, since it fills controls that must all exist by now.
    OnInitDialog();
}

void CForecastOptionsDialog::OnInitDialog()
{
    m_pLineColor->SetColor(m_work.LineColor);
    // Rounded: a stored fraction such as 0.29 is 28.999... times 100.
    m_pTempPct->setValue(int(std::lround(m_work.TempPct * 100.0)));
    // The spin box clamps to its range of 1 to 100: a stored 0 shows as 1 and is saved as 0.01 on
    // OK.
    m_pRHPct->setValue(int(std::lround(m_work.RHPct * 100.0)));
    m_pWindPct->setValue(int(std::lround(m_work.WindPct * 100.0)));
    m_pLineWidth->setValue(m_work.LineWidth);
    // A stored style that matches no name in the list falls back to the first entry, Solid.
    int style = 0;
    for (int i = 0; i < m_pLineStyle->count(); ++i)
        if (LineStyleFromName(m_pLineStyle->itemText(i)) == m_work.LineStyle) {
            style = i;
            break;
        }
    m_pLineStyle->setCurrentIndex(style);

    m_pOutputs->clear();
    CClimateSet climate(m_pDatabase);
    climate.m_strFilter = QStringLiteral("[OptionType] = 1 OR [OptionType] = 3");
    climate.Open();
    for (; !climate.IsEOF(); climate.MoveNext()) {
        auto* item = new QListWidgetItem(climate.m_VariableName, m_pOutputs);
        // The variable's id travels with the item, so OnOK can read it back without the database.
        item->setData(Qt::UserRole, int(climate.m_VarID));
        const auto& ids = m_work.m_outputVarIDs;
        // Works only because the item was created inside the list; selection is kept by the list,
        // not by a loose item. A saved id that the filter does not return gets no item, and so is
        // dropped on OK.
        item->setSelected(std::find(ids.begin(), ids.end(), int(climate.m_VarID)) != ids.end());
    }
    climate.Close();
    UpdateAddTypeControls();
}

// The radio buttons share a parent and exclude each other: unchecking the current one does
// nothing, and checking the chosen one clears it, so the order of the loop does not matter.
// Disabled percentiles keep their values, and OnOK still stores them.
void CForecastOptionsDialog::UpdateAddTypeControls()
{
    for (int i = 0; i < 3; ++i)
        m_pAddType[i]->setChecked(m_work.AddType == i);
    const bool percentiles = m_work.AddType == 2;
    for (QSpinBox* spin : {m_pTempPct, m_pRHPct, m_pWindPct})
        spin->setEnabled(percentiles);
}

void CForecastOptionsDialog::OnOK()
{
    // Returns before the working copy is touched, leaving the dialog open and the caller's record
    // unchanged.
    if (!TakeTypedIntegers({m_pTempPct, m_pRHPct, m_pWindPct, m_pLineWidth}))
        return;
    m_work.LineColor = m_pLineColor->m_crColor;
    // The divisor is a double because whole-number division would turn 90 into 0; here it gives
    // 0.9.
    m_work.RHPct = m_pRHPct->value() / 100.0;
    m_work.TempPct = m_pTempPct->value() / 100.0;
    m_work.WindPct = m_pWindPct->value() / 100.0;
    m_work.LineWidth = m_pLineWidth->value();
    m_work.LineStyle = LineStyleFromName(m_pLineStyle->currentText());
    // Rebuilt from the selected items, so the ids end up in list order, whatever order they were
    // stored in.
    m_work.m_outputVarIDs.clear();
    for (int i = 0; i < m_pOutputs->count(); ++i)
        if (m_pOutputs->item(i)->isSelected())
            m_work.m_outputVarIDs.push_back(m_pOutputs->item(i)->data(Qt::UserRole).toInt());
    *m_pOptions = m_work;
    // Named with its class because this dialog's own accept() calls OnOK, and a plain call would
    // recurse without end.
    QDialog::accept();
}
