/*
 * Shows the parameters of chosen fuel models as grid rows and carries the table over through the
 * calculator settings. AddFuelModelRow loads a model letter into one of two model objects and
 * copies its values into a new row. The settings keep just the letter and the flag of each row,
 * and the values are worked out again when the dialog is built. While the dialog lives, the grid
 * is the record of the table, and saving reads it back from there.
 */
#include "CFMParamsDlg.h"

#include "CKetrion2App.h"
#include "ControlIds.h"
#include "FMPViewCUG.h"
#include "FuelModelNames.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

// Left edge of the grid in the dialog.
constexpr int kGridLeft = 7;

} // namespace

CFMParamsDlg::CFMParamsDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Fuel Model Parameters"));

    m_controls = new QWidget(this);
    auto* selection = new QGroupBox(QStringLiteral("Model Selection"));
    auto* selectionLayout = new QHBoxLayout(selection);
    m_fuelModelList = m_items.Add(ParamsDlgId::FuelModel, new QComboBox);
    for (const char* e : kFuelModelNames)
        m_fuelModelList->addItem(QString::fromLatin1(e));
    // Nothing is selected at first, which OnAddToTable detects by the negative index.
    m_fuelModelList->setCurrentIndex(-1);
    m_use88Check =
        m_items.Add(ParamsDlgId::Use88Model, new QCheckBox(QStringLiteral("Use 88 Model:")));
    m_use88Check->setLayoutDirection(Qt::RightToLeft);
    auto* add =
        m_items.Add(ParamsDlgId::AddToTable, new QPushButton(QStringLiteral("Add To Table")));
    auto* remove =
        m_items.Add(ParamsDlgId::RemoveCurrent, new QPushButton(QStringLiteral("Remove Current")));
    auto* clear =
        m_items.Add(ParamsDlgId::ClearTable, new QPushButton(QStringLiteral("Clear Table")));
    selectionLayout->addWidget(new QLabel(QStringLiteral("Fuel Model:")));
    selectionLayout->addWidget(m_fuelModelList);
    selectionLayout->addWidget(m_use88Check);
    selectionLayout->addWidget(add);
    selectionLayout->addWidget(remove);
    selectionLayout->addWidget(clear);
    auto* close = m_items.Add(IDOK, new QPushButton(QStringLiteral("Close")));
    close->setDefault(true);
    auto* top = new QHBoxLayout(m_controls);
    top->addWidget(selection);
    top->addStretch();
    top->addWidget(close, 0, Qt::AlignBottom);

    connect(add, &QPushButton::clicked, this, &CFMParamsDlg::OnAddToTable);
    connect(remove, &QPushButton::clicked, this, &CFMParamsDlg::OnRemoveCurrent);
    connect(clear, &QPushButton::clicked, this, &CFMParamsDlg::OnClearTable);
    connect(close, &QPushButton::clicked, this, [this] {
        m_nUse88 = m_use88Check->isChecked() ? 1 : 0;
        accept();
    });

    // The grid takes the place of the placeholder below the controls.
    m_grid = m_items.Add(ParamsDlgId::Grid, new FMPViewCUG(this));
    const QSize controls = m_controls->sizeHint();
    // The grid gets the height left under the controls. With controls 60 high, the dialog is 380
    // high and the grid starts at 64 with a height of 306, which leaves 10 below it.
    resize(std::max(controls.width(), 760), controls.height() + 320);
    m_controls->setGeometry(0, 0, width(), controls.height());
    m_grid->setGeometry(kGridLeft, controls.height() + 4, width() - 14,
                        height() - controls.height() - 4 - 10);

    // This comes last because it fills the grid, which must exist by then.
    OnInitDialog();
}

CFMParamsDlg::~CFMParamsDlg()
{
    // The grid is a child widget and is destroyed after this body, so its rows can still be read
    // here.
    SaveTableToSettings();
}

void CFMParamsDlg::OnInitDialog()
{
    m_grid->OnSetup();
    m_grid->SetNumberRows(0);
    const CKetrion2App* app = CKetrion2App::Instance();
    if (!app || !app->m_pSettings)
        return;
    const CalculatorSettings& s = *app->m_pSettings;
    // The stored count is not taken on its own: 5 rows with 3 letters and 4 flags load as 3, so
    // neither list is read past its end. A count of zero or less loads nothing.
    const int rows = std::min<int>(
        s.m_nTableRows,
        static_cast<int>(std::min(s.m_pTableFuelModels.size(), s.m_pTable88Flags.size())));
    for (int i = 0; i < rows; ++i)
        AddFuelModelRow(s.m_pTableFuelModels[static_cast<size_t>(i)],
                        s.m_pTable88Flags[static_cast<size_t>(i)]);
}

void CFMParamsDlg::AddFuelModelRow(char fuelModel, int use88)
{
    double values[18];
    double flag;
    // The letter alone decides which model object is used; for a 2016 model use88 is ignored.
    if (IsNFDRS2016FuelModel(fuelModel)) {
        NFDRS2016Model& m = m_nfdrs2016;
        m.SetFuelModel(fuelModel);
        // The flag -1 marks a row to which the choice between 78 and 88 does not apply. It is
        // saved and passed in again on the next load, where it has no effect.
        flag = -1;
        // The order of this list fixes the grid columns and must match the list in the other
        // branch, or the same column would mix different parameters.
        const double v[18] = {m.m_dL1,
                              m.m_dL10,
                              m.m_dL100,
                              m.m_dL1000,
                              m.m_dLHerb,
                              m.m_dLWood,
                              m.m_dLDrought,
                              double(m.m_nSG1),
                              double(m.m_nSG10),
                              double(m.m_nSG100),
                              double(m.m_nSG1000),
                              double(m.m_nSGHerb),
                              double(m.m_nSGWood),
                              double(m.m_nHD),
                              double(m.m_nMXD),
                              m.m_dDepth,
                              m.m_dWindFC,
                              double(m.m_nSCM)};
        std::copy(std::begin(v), std::end(v), values);
    } else {
        CTarvex& t = m_tarvex;
        // The object is shared by all rows, so the version is set for each one and not left from
        // the row before. Any nonzero flag selects 88.
        t.SetNFDRSVersion(use88 ? 88 : 78);
        t.iSetFuelModel(fuelModel, 0);
        flag = use88;
        const double v[18] = {t.GetL1(),
                              t.GetL10(),
                              t.GetL100(),
                              t.GetL1000(),
                              t.GetLHerb(),
                              t.GetLWood(),
                              t.GetLDrought(),
                              double(t.GetSG1()),
                              double(t.GetSG10()),
                              double(t.GetSG100()),
                              double(t.GetSG1000()),
                              double(t.GetSGHerb()),
                              double(t.GetSGWood()),
                              double(t.GetHD()),
                              double(t.GetMXD()),
                              t.GetDepth(),
                              t.GetWindFC(),
                              double(t.GetSCM())};
        std::copy(std::begin(v), std::end(v), values);
    }
    const int row = m_grid->AppendRow();
    m_grid->QuickSetText(0, row, QString(QLatin1Char(fuelModel)));
    m_grid->QuickSetNumber(1, row, flag);
    // Column 0 holds the letter and column 1 the flag, so column 2 takes values[0] and column 19
    // would take values[17]. A new column needs a new entry in both lists above, or this loop
    // reads past the array.
    for (int col = 2; col < FMPViewCUG::kColumns; ++col)
        m_grid->QuickSetNumber(col, row, values[col - 2]);
}

void CFMParamsDlg::OnAddToTable()
{
    m_nUse88 = m_use88Check->isChecked() ? 1 : 0;
    if (m_fuelModelList->currentIndex() < 0) {
        CalcMessageBox(this, QStringLiteral("Error: No Fuel Model selected!"));
        return;
    }
    const QString entry = m_fuelModelList->currentText();
    // The first character of a list entry serves as the model letter, so entries must begin with
    // it. Duplicates are not refused, which lets one model stand in the table with and without the
    // 88 flag.
    AddFuelModelRow(entry.at(0).toLatin1(), m_nUse88);
    m_grid->RedrawAll();
}

void CFMParamsDlg::OnRemoveCurrent()
{
    const int row = m_grid->GetCurrentRow();
    // With no current row the table stays as it is.
    if (row >= 0)
        m_grid->DeleteRow(row);
}

void CFMParamsDlg::OnClearTable()
{
    // The settings change at the next save, which then stores zero rows, so a cleared table is
    // also empty when the dialog is built again.
    m_grid->SetNumberRows(0);
    m_grid->RedrawAll();
}

void CFMParamsDlg::SaveTableToSettings()
{
    CKetrion2App* app = CKetrion2App::Instance();
    if (!app || !app->m_pSettings)
        return;
    CalculatorSettings& s = *app->m_pSettings;
    const int rows = m_grid->GetNumberRows();
    s.m_nTableRows = rows;
    // Both lists are sized to the row count before filling, so a letter and its flag share one
    // index and no entry of a longer earlier table is left.
    s.m_pTableFuelModels.assign(static_cast<size_t>(rows), '\0');
    s.m_pTable88Flags.assign(static_cast<size_t>(rows), 0);
    for (int i = 0; i < rows; ++i) {
        const QString letter = m_grid->QuickGetText(0, i);
        s.m_pTableFuelModels[static_cast<size_t>(i)] =
            letter.isEmpty() ? '\0' : letter.at(0).toLatin1();
        // The cell holds a double; a stored -1, 0 or 1 comes back as the same whole number.
        s.m_pTable88Flags[static_cast<size_t>(i)] =
            static_cast<int>(std::trunc(m_grid->QuickGetNumber(1, i)));
    }
}

void CFMParamsDlg::closeEvent(QCloseEvent* event)
{
    // Saving here brings the settings up to date when the window closes, even if the object lives
    // on. The save in the destructor then repeats it.
    SaveTableToSettings();
    QDialog::closeEvent(event);
}

void CFMParamsDlg::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // A resize can arrive before the constructor has made the grid. The controls are created
    // earlier, so this test covers them too.
    if (!m_grid)
        return;
    m_controls->setGeometry(0, 0, width(), m_controls->sizeHint().height());
    const QPoint topLeft = m_grid->pos();
    // The top left corner stays put and the constructor's margins are kept: a size of 800 by 500
    // with the grid at 7, 64 gives 786 by 426.
    m_grid->setGeometry(topLeft.x(), topLeft.y(), event->size().width() - 14,
                        event->size().height() - topLeft.y() - 10);
}
