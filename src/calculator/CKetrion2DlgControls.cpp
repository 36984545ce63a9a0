// The calculator window's controls and their places.

#include "CKetrion2Dlg.h"

#include "ControlIds.h"
#include "FuelModelNames.h"

#include "platform/controls/CNumSpinCtrl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {

// Check box with its text left of the box.
QCheckBox* LeftTextCheck(const QString& caption)
{
    // The right-to-left layout direction mirrors the control, which puts the box after its caption
    // without a separate label.
    auto* check = new QCheckBox(caption);
    check->setLayoutDirection(Qt::RightToLeft);
    return check;
}

} // namespace

// Creates the window's controls without parents, files the ones other code looks up in m_items,
// and lets the layouts adopt them. It is meant to run once per window: a second run would put new
// widgets under the same numbers while the dialog already has its layout.
void CKetrion2Dlg::BuildControls()
{
    // Builds one input row: label in column 0, edit in column 1, spin in column 2. A labelId of 0
    // leaves the label unnumbered, so GetDlgItem can't find it; the 88 model rows pass a number to
    // make theirs reachable.
    auto addInput = [this](QGridLayout* grid, int row, const QString& caption, int editId,
                           int spinId, int labelId = 0) {
        auto* label = new QLabel(caption);
        if (labelId)
            m_items.Add(labelId, label);
        auto* edit = m_items.Add(editId, new QLineEdit);
        edit->setFixedWidth(80);
        auto* spin = m_items.Add(spinId, new CNumSpinCtrl);
        // The buddy link ties the spin to its edit, and it is also how SpinFor recognises the spin
        // that belongs to an edit number.
        spin->SetBuddy(edit);
        grid->addWidget(label, row, 0);
        grid->addWidget(edit, row, 1);
        grid->addWidget(spin, row, 2);
    };
    // Builds one list row and returns the list so that the caller can keep a pointer to it. The
    // list spans columns 1 and 2, matching the edit and spin of the input rows.
    auto addList = [this](QGridLayout* grid, int row, const QString& caption, int id,
                          std::initializer_list<const char*> entries) {
        auto* list = m_items.Add(id, new QComboBox);
        for (const char* e : entries)
            list->addItem(QString::fromLatin1(e));
        // A combo box selects its first entry as soon as one is added, so the selection is cleared
        // after filling. The list then shows no choice until one is set.
        list->setCurrentIndex(-1);
        grid->addWidget(new QLabel(caption), row, 0);
        grid->addWidget(list, row, 1, 1, 2);
        return list;
    };

    // Site
    auto* site = new QGroupBox(QStringLiteral("Site"));
    auto* siteGrid = new QGridLayout(site);
    m_fuelModelList = addList(siteGrid, 0, QStringLiteral("Fuel Model:"), MainDlgId::FuelModel, {});
    // The names come from an array, so addList gets an empty entry list and the filling happens
    // here. That again selects the first name, which is why the index must be cleared a second
    // time.
    for (const char* e : kFuelModelNames)
        m_fuelModelList->addItem(QString::fromLatin1(e));
    m_fuelModelList->setCurrentIndex(-1);
    m_slopeList =
        addList(siteGrid, 1, QStringLiteral("Slope Class:"), MainDlgId::SlopeClass,
                {"1 : 0 - 25%", "2 : 26 - 40%", "3 : 41 - 55%", "4 : 56 - 75%", "5 : > 75%"});
    m_use88Check =
        m_items.Add(MainDlgId::Use88Model, LeftTextCheck(QStringLiteral("Use 88 Model:")));
    // The left alignment keeps the check box at its natural width. Stretched over three columns,
    // its mirrored layout would carry the box to the far right edge.
    siteGrid->addWidget(m_use88Check, 2, 0, 1, 3, Qt::AlignLeft);

    // Weather
    auto* weather = new QGroupBox(QStringLiteral("Weather"));
    auto* weatherGrid = new QGridLayout(weather);
    addInput(weatherGrid, 0, QStringLiteral("Temperature:"), MainDlgId::Temperature,
             MainDlgId::TemperatureSpin);
    addInput(weatherGrid, 1, QStringLiteral("20' Wind:"), MainDlgId::Wind, MainDlgId::WindSpin);
    // List positions agree with the leading digits here: position 6 is "6 - Raining". The slope
    // and season lists start at 1, so there position 0 stands for entry 1.
    m_sowList = addList(weatherGrid, 2, QStringLiteral("SOW:"), MainDlgId::SOW,
                        {"0 - Clear", "1 - Scattered Clouds", "2 - Broken Clouds", "3 - Overcast",
                         "4 - Foggy", "5 - Drizzling", "6 - Raining", "7 - Snow or Sleet",
                         "8 - Showering", "9 - Thunderstorms in progress"});

    // Fuel Moistures
    auto* moistures = new QGroupBox(QStringLiteral("Fuel Moistures"));
    auto* moistureGrid = new QGridLayout(moistures);
    addInput(moistureGrid, 0, QStringLiteral("1 - Hr FM:"), MainDlgId::FM1, MainDlgId::FM1Spin);
    addInput(moistureGrid, 1, QStringLiteral("10 - Hr FM:"), MainDlgId::FM10, MainDlgId::FM10Spin);
    addInput(moistureGrid, 2, QStringLiteral("100 - Hr FM:"), MainDlgId::FM100,
             MainDlgId::FM100Spin);
    addInput(moistureGrid, 3, QStringLiteral("1000 - Hr FM:"), MainDlgId::FM1000,
             MainDlgId::FM1000Spin);
    addInput(moistureGrid, 4, QStringLiteral("Herb FM:"), MainDlgId::HerbFM, MainDlgId::HerbFMSpin);
    addInput(moistureGrid, 5, QStringLiteral("Woody FM:"), MainDlgId::WoodyFM,
             MainDlgId::WoodyFMSpin);

    // 88 Model Inputs
    auto* inputs88 =
        m_items.Add(MainDlgId::Inputs88Group, new QGroupBox(QStringLiteral("88 Model Inputs")));
    // Unlike the other groups, this one has a number of its own, as do its labels, so that the
    // whole block can be reached through GetDlgItem.
    auto* grid88 = new QGridLayout(inputs88);
    // Built by hand because addList makes an unnumbered label, and the season label needs its
    // number.
    m_seasonList = m_items.Add(MainDlgId::Season, new QComboBox);
    for (const char* e : {"1- Winter", "2 - Spring", "3 - Summer", "4 - Fall"})
        m_seasonList->addItem(QString::fromLatin1(e));
    m_seasonList->setCurrentIndex(-1);
    grid88->addWidget(m_items.Add(MainDlgId::SeasonLabel, new QLabel(QStringLiteral("Season:"))), 0,
                      0);
    grid88->addWidget(m_seasonList, 0, 1, 1, 2);
    addInput(grid88, 1, QStringLiteral("Woody Greenness:"), MainDlgId::WoodyGreen,
             MainDlgId::WoodyGreenSpin, MainDlgId::WoodyGreenLabel);
    addInput(grid88, 2, QStringLiteral("KBDI:"), MainDlgId::KBDI, MainDlgId::KBDISpin,
             MainDlgId::KBDILabel);
    m_rainCheck = m_items.Add(MainDlgId::RainEvent, LeftTextCheck(QStringLiteral("Rain Event:")));
    m_deciduousCheck =
        m_items.Add(MainDlgId::DeciduousShrubs, LeftTextCheck(QStringLiteral("Deciduous Shrubs:")));
    grid88->addWidget(m_rainCheck, 3, 0, 1, 3, Qt::AlignLeft);
    grid88->addWidget(m_deciduousCheck, 4, 0, 1, 3, Qt::AlignLeft);

    // Calculated Indices
    auto* results = new QGroupBox(QStringLiteral("Calculated Indices"));
    auto* resultGrid = new QGridLayout(results);
    int row = 0;
    // The first entry spells out std::pair and so fixes the element type for the bare braces after
    // it. At least one entry has to stay typed for the loop to compile.
    for (const auto& [id, caption] : {std::pair{MainDlgId::ResultSC, "SC:"},
                                      {MainDlgId::ResultERC, "ERC:"},
                                      {MainDlgId::ResultBI, "BI:"},
                                      {MainDlgId::ResultIC, "IC:"}}) {
        auto* edit = m_items.Add(id, new QLineEdit);
        // Read-only rather than disabled, so a result can still be selected and copied.
        edit->setReadOnly(true);
        edit->setMaximumWidth(80);
        resultGrid->addWidget(new QLabel(QString::fromLatin1(caption)), row, 0);
        // The row number steps on here, after the label has used it; swapping the two calls would
        // put each label one row below its edit.
        resultGrid->addWidget(edit, row++, 1);
    }

    // NFDRS4 Specific
    auto* nfdrs4 = new QGroupBox(QStringLiteral("NFDRS4 Specific"));
    auto* grid4 = new QGridLayout(nfdrs4);
    addInput(grid4, 0, QStringLiteral("GSI:"), MainDlgId::GSI, MainDlgId::GSISpin);
    addInput(grid4, 1, QStringLiteral("KBDI:"), MainDlgId::KBDI2016, MainDlgId::KBDI2016Spin);
    addInput(grid4, 2, QStringLiteral("Max GSI:"), MainDlgId::MaxGSI, MainDlgId::MaxGSISpin);
    addInput(grid4, 3, QStringLiteral("GSI Greenup Threshold:"), MainDlgId::GreenupThreshold,
             MainDlgId::GreenupThresholdSpin);
    addInput(grid4, 4, QStringLiteral("SCM:"), MainDlgId::SCM, MainDlgId::SCMSpin);
    // The cast relies on the addInput call just above having registered a QLineEdit under this
    // number. The pattern admits digits or an empty text, with no sign or decimal point, but it
    // sets no limit on length. The dialog owns the validator.
    static_cast<QLineEdit*>(GetDlgItem(MainDlgId::SCM))
        ->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), this));
    m_humidCheck = m_items.Add(MainDlgId::HumidMXD, new QCheckBox(QStringLiteral("Humid MXD")));
    grid4->addWidget(m_humidCheck, 5, 0, 1, 3, Qt::AlignLeft);
    addInput(grid4, 6, QStringLiteral("Fuel Temperature:"), MainDlgId::FuelTemp,
             MainDlgId::FuelTempSpin);

    // Buttons
    auto* params = m_items.Add(MainDlgId::FuelModelParameters,
                               new QPushButton(QStringLiteral("Fuel Model Parameters")));
    auto* kbdi =
        m_items.Add(MainDlgId::KBDICalculator, new QPushButton(QStringLiteral("KBDI Calculator")));
    auto* calculate = m_items.Add(IDOK, new QPushButton(QStringLiteral("Calculate")));
    // Enter pressed in an input triggers the default button, so it calculates.
    calculate->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(params);
    buttons->addWidget(kbdi);
    // The stretch takes up the spare width and pushes Calculate to the right edge, away from the
    // two buttons that open other dialogs.
    buttons->addStretch();
    buttons->addWidget(calculate);

    // Each column ends in a stretch, which keeps its groups at the top when the columns differ in
    // height.
    auto* left = new QVBoxLayout;
    left->addWidget(site);
    left->addWidget(weather);
    left->addWidget(results);
    left->addStretch();
    auto* middle = new QVBoxLayout;
    middle->addWidget(moistures);
    middle->addWidget(inputs88);
    middle->addStretch();
    auto* right = new QVBoxLayout;
    right->addWidget(nfdrs4);
    right->addStretch();
    auto* columns = new QHBoxLayout;
    columns->addLayout(left);
    columns->addLayout(middle);
    columns->addLayout(right);
    // Installing this layout on the dialog makes the group boxes and buttons its children, so they
    // are destroyed with it.
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addLayout(buttons);

    connect(calculate, &QPushButton::clicked, this, &CKetrion2Dlg::OnCalculate);
    connect(params, &QPushButton::clicked, this, &CKetrion2Dlg::OnFuelModelParameters);
    connect(kbdi, &QPushButton::clicked, this, &CKetrion2Dlg::OnKBDICalculator);
    // The clicked and activated signals answer the user's action, not setChecked or
    // setCurrentIndex. Code that changes these controls itself must therefore bring the dependent
    // inputs up to date on its own. The handler for the list takes no index and has to read the
    // selection from the list.
    connect(m_use88Check, &QCheckBox::clicked, this, &CKetrion2Dlg::OnUse88Model);
    connect(m_fuelModelList, &QComboBox::activated, this, &CKetrion2Dlg::OnSelchangeFuelModel);
}
