#include "CKetrion2Dlg.h"

#include "CAboutDlg.h"
#include "CFMParamsDlg.h"
#include "CKBDIDIalog.h"
#include "CKetrion2App.h"
#include "FuelModelNames.h"

#include "models/controls/CNumSpinCtrl.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QVBoxLayout>

#include <climits>
#include <cmath>
#include <cstdlib>

namespace {

struct SpinSetup
{
    int edit, spin;
    double lower, upper, step;
    int decimals;
    bool trim;
    double start;
};

// Every numeric input; SCM, last, counts in whole numbers.
const SpinSetup kSpins[] = {
    {1011, 1020, 1, 65, 1, 2, false, 2},     {1021, 1022, 1, 65, 1, 2, false, 2},
    {1023, 1025, 1, 65, 1, 2, false, 20},    {1026, 1027, 1, 65, 1, 2, false, 25},
    {1028, 1029, 30, 250, 1, 2, false, 150}, {1030, 1031, 50, 200, 1, 2, false, 100},
    {1000, 1003, -20, 120, 1, 0, true, 80},  {1009, 1010, 0, 99, 1, 0, true, 5},
    {1032, 1033, 0, 20, 1, 0, false, 20},    {1034, 1035, 0, 800, 1, 0, true, 100},
    {1036, 1037, 0, 1, 0.01, 2, true, 0.5},  {1038, 1039, 0, 800, 1, 0, true, 100},
    {1040, 1041, 0, 1, 0.01, 2, true, 1.0},  {1042, 1043, 0, 1, 0.01, 2, true, 0.5},
    {1046, 1047, -50, 150, 1, 0, true, 80},  {1044, 1045, 1, 1000, 1, 0, true, 30},
};

struct ChangeTest
{
    int edit;
    int minChars;
    double lower, upper;
    const char* message;
};

const ChangeTest kChangeTests[] = {
    {1011, 2, 1, 65, "Error: 1 - Hr FM must be between 1.0 and 65.0"},
    {1021, 2, 1, 65, "Error: 10 - Hr FM must be between 1.0 and 65.0"},
    {1023, 2, 1, 65, "Error: 100 - Hr FM must be between 1.0 and 65.0"},
    {1026, 2, 1, 65, "Error: 1000 - Hr FM must be between 1.0 and 65.0"},
    {1028, 3, 30, 250, "Error: Herb FM must be between 30.0 and 250.0"},
    {1030, 3, 50, 200, "Error: Woody FM must be between 50.0 and 200.0"},
    {1000, 2, -20, 120, "Error: Temperature must be between -20 and 120"},
    {1009, 2, 0, 99, "Error: 20' Wind must be between 0 and 99.0"},
    {1032, 2, 0, 20, "Error: Woody Greenness must be between 0.0 and 20.0"},
    {1036, 1, 0, 1, "Error: GSI must be between 0 and 1.0"},
    {1038, 2, 0, 800, "Error: KBDI must be between 0 and 800"},
    {1040, 1, 0, 1, "Error: Max GSI must be between 0 and 1.0"},
    {1042, 1, 0, 1, "Error: GSI Greenup Threshold must be between 0 and 1.0"},
    {1044, 2, 1, 1000, "Error: SCM must be between 1 and 1000"},
    {1046, 1, -50, 150, "Error: Fuel Temperature must be between -50 and 150"},
};

struct BlankTest
{
    int edit;
    const char* message;
};

const BlankTest kBlankTests[] = {
    {1011, "Error: 1 - Hr FM can not be blank"},
    {1021, "Error: 10 - Hr FM can not be blank"},
    {1023, "Error: 100 - Hr FM can not be blank"},
    {1026, "Error: 1000 - Hr FM can not be blank"},
    {1028, "Error: Herb FM can not be blank"},
    {1030, "Error: Woody FM can not be blank"},
    {1000, "Error: Temperature can not be blank"},
    {1009, "Error: 20' Wind can not be blank"},
    {1032, "Error: Woody Greenness can not be blank"},
    {1036, "Error: GSI can not be blank"},
    {1038, "Error: KBDI can not be blank"},
    {1040, "Error: Max GSI can not be blank"},
    {1042, "Error: GSI Greenup Threshold can not be blank"},
    {1044, "Error: SCM can not be blank"},
    {1046, "Error: Fuel Temperature can not be blank"},
};

// The moisture inputs, 1-hr to woody.
const int kMoistureEdits[] = {1011, 1021, 1023, 1026, 1028, 1030};

double LeadingNumber(const QString& text)
{
    const QByteArray bytes = text.toLocal8Bit();
    return std::strtod(bytes.constData(), nullptr);
}

int LeadingInt(const QString& text)
{
    const QByteArray bytes = text.toLocal8Bit();
    const long v = std::strtol(bytes.constData(), nullptr, 10);
    return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : static_cast<int>(v);
}

// Truncated toward zero; what does not fit an int lies outside every range.
int Truncate(double value)
{
    if (std::isnan(value))
        return INT_MIN;
    if (value >= 2147483647.0)
        return INT_MAX;
    if (value <= -2147483648.0)
        return INT_MIN;
    return static_cast<int>(value);
}

bool Within(double value, double lower, double upper)
{
    return value >= lower && value <= upper;
}

char FirstChar(const QString& text)
{
    return text.isEmpty() ? '\0' : text.at(0).toLatin1();
}

QString SelectedText(const QComboBox* list)
{
    return list->currentIndex() >= 0 ? list->currentText() : QString();
}

// The first entry that begins with the text, case ignored; no match leaves
// the selection as it is.
void SelectPrefix(QComboBox* list, const QString& prefix)
{
    if (prefix.isEmpty())
        return;
    for (int i = 0; i < list->count(); ++i)
        if (list->itemText(i).startsWith(prefix, Qt::CaseInsensitive)) {
            list->setCurrentIndex(i);
            return;
        }
}

void SelectText(QComboBox* list, const QString& text)
{
    if (text.isEmpty())
        list->setCurrentIndex(-1);
    else
        SelectPrefix(list, text);
}

// Check box with its text left of the box.
QCheckBox* LeftTextCheck(const QString& caption)
{
    auto* check = new QCheckBox(caption);
    check->setLayoutDirection(Qt::RightToLeft);
    return check;
}

} // namespace

CKetrion2Dlg::CKetrion2Dlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Ketrion"));
    BuildControls();
    OnInitDialog();
}

CKetrion2Dlg::~CKetrion2Dlg() = default;

void CKetrion2Dlg::BuildControls()
{
    auto addInput = [this](QGridLayout* grid, int row, const QString& caption, int editId,
                           int spinId, int labelId = 0) {
        auto* label = new QLabel(caption);
        if (labelId)
            m_items.Add(labelId, label);
        auto* edit = m_items.Add(editId, new QLineEdit);
        edit->setFixedWidth(80);
        auto* spin = m_items.Add(spinId, new CNumSpinCtrl);
        spin->SetBuddy(edit);
        grid->addWidget(label, row, 0);
        grid->addWidget(edit, row, 1);
        grid->addWidget(spin, row, 2);
    };
    auto addList = [this](QGridLayout* grid, int row, const QString& caption, int id,
                          std::initializer_list<const char*> entries) {
        auto* list = m_items.Add(id, new QComboBox);
        for (const char* e : entries)
            list->addItem(QString::fromLatin1(e));
        list->setCurrentIndex(-1);
        grid->addWidget(new QLabel(caption), row, 0);
        grid->addWidget(list, row, 1, 1, 2);
        return list;
    };

    // Site
    auto* site = new QGroupBox(QStringLiteral("Site"));
    auto* siteGrid = new QGridLayout(site);
    m_fuelModelList = addList(siteGrid, 0, QStringLiteral("Fuel Model:"), 1136, {});
    for (const char* e : kFuelModelNames)
        m_fuelModelList->addItem(QString::fromLatin1(e));
    m_fuelModelList->setCurrentIndex(-1);
    m_slopeList =
        addList(siteGrid, 1, QStringLiteral("Slope Class:"), 1002,
                {"1 : 0 - 25%", "2 : 26 - 40%", "3 : 41 - 55%", "4 : 56 - 75%", "5 : > 75%"});
    m_use88Check = m_items.Add(1001, LeftTextCheck(QStringLiteral("Use 88 Model:")));
    siteGrid->addWidget(m_use88Check, 2, 0, 1, 3, Qt::AlignLeft);

    // Weather
    auto* weather = new QGroupBox(QStringLiteral("Weather"));
    auto* weatherGrid = new QGridLayout(weather);
    addInput(weatherGrid, 0, QStringLiteral("Temperature:"), 1000, 1003);
    addInput(weatherGrid, 1, QStringLiteral("20' Wind:"), 1009, 1010);
    m_sowList = addList(weatherGrid, 2, QStringLiteral("SOW:"), 1014,
                        {"0 - Clear", "1 - Scattered Clouds", "2 - Broken Clouds", "3 - Overcast",
                         "4 - Foggy", "5 - Drizzling", "6 - Raining", "7 - Snow or Sleet",
                         "8 - Showering", "9 - Thunderstorms in progress"});

    // Fuel Moistures
    auto* moistures = new QGroupBox(QStringLiteral("Fuel Moistures"));
    auto* moistureGrid = new QGridLayout(moistures);
    addInput(moistureGrid, 0, QStringLiteral("1 - Hr FM:"), 1011, 1020);
    addInput(moistureGrid, 1, QStringLiteral("10 - Hr FM:"), 1021, 1022);
    addInput(moistureGrid, 2, QStringLiteral("100 - Hr FM:"), 1023, 1025);
    addInput(moistureGrid, 3, QStringLiteral("1000 - Hr FM:"), 1026, 1027);
    addInput(moistureGrid, 4, QStringLiteral("Herb FM:"), 1028, 1029);
    addInput(moistureGrid, 5, QStringLiteral("Woody FM:"), 1030, 1031);

    // 88 Model Inputs
    auto* inputs88 = m_items.Add(1019, new QGroupBox(QStringLiteral("88 Model Inputs")));
    auto* grid88 = new QGridLayout(inputs88);
    m_seasonList = m_items.Add(1013, new QComboBox);
    for (const char* e : {"1- Winter", "2 - Spring", "3 - Summer", "4 - Fall"})
        m_seasonList->addItem(QString::fromLatin1(e));
    m_seasonList->setCurrentIndex(-1);
    grid88->addWidget(m_items.Add(1016, new QLabel(QStringLiteral("Season:"))), 0, 0);
    grid88->addWidget(m_seasonList, 0, 1, 1, 2);
    addInput(grid88, 1, QStringLiteral("Woody Greenness:"), 1032, 1033, 1017);
    addInput(grid88, 2, QStringLiteral("KBDI:"), 1034, 1035, 1018);
    m_rainCheck = m_items.Add(1004, LeftTextCheck(QStringLiteral("Rain Event:")));
    m_deciduousCheck = m_items.Add(1005, LeftTextCheck(QStringLiteral("Deciduous Shrubs:")));
    grid88->addWidget(m_rainCheck, 3, 0, 1, 3, Qt::AlignLeft);
    grid88->addWidget(m_deciduousCheck, 4, 0, 1, 3, Qt::AlignLeft);

    // Calculated Indices
    auto* results = new QGroupBox(QStringLiteral("Calculated Indices"));
    auto* resultGrid = new QGridLayout(results);
    int row = 0;
    for (const auto& [id, caption] :
         {std::pair{1006, "SC:"}, {1007, "ERC:"}, {1008, "BI:"}, {1012, "IC:"}}) {
        auto* edit = m_items.Add(id, new QLineEdit);
        edit->setReadOnly(true);
        edit->setMaximumWidth(80);
        resultGrid->addWidget(new QLabel(QString::fromLatin1(caption)), row, 0);
        resultGrid->addWidget(edit, row++, 1);
    }

    // NFDRS4 Specific
    auto* nfdrs4 = new QGroupBox(QStringLiteral("NFDRS4 Specific"));
    auto* grid4 = new QGridLayout(nfdrs4);
    addInput(grid4, 0, QStringLiteral("GSI:"), 1036, 1037);
    addInput(grid4, 1, QStringLiteral("KBDI:"), 1038, 1039);
    addInput(grid4, 2, QStringLiteral("Max GSI:"), 1040, 1041);
    addInput(grid4, 3, QStringLiteral("GSI Greenup Threshold:"), 1042, 1043);
    addInput(grid4, 4, QStringLiteral("SCM:"), 1044, 1045);
    static_cast<QLineEdit*>(GetDlgItem(1044))
        ->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), this));
    m_humidCheck = m_items.Add(1053, new QCheckBox(QStringLiteral("Humid MXD")));
    grid4->addWidget(m_humidCheck, 5, 0, 1, 3, Qt::AlignLeft);
    addInput(grid4, 6, QStringLiteral("Fuel Temperature:"), 1046, 1047);

    // Buttons
    auto* params = m_items.Add(1024, new QPushButton(QStringLiteral("Fuel Model Parameters")));
    auto* kbdi = m_items.Add(1015, new QPushButton(QStringLiteral("KBDI Calculator")));
    auto* calculate = m_items.Add(IDOK, new QPushButton(QStringLiteral("Calculate")));
    calculate->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(params);
    buttons->addWidget(kbdi);
    buttons->addStretch();
    buttons->addWidget(calculate);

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
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addLayout(buttons);

    connect(calculate, &QPushButton::clicked, this, &CKetrion2Dlg::OnCalculate);
    connect(params, &QPushButton::clicked, this, &CKetrion2Dlg::OnFuelModelParameters);
    connect(kbdi, &QPushButton::clicked, this, &CKetrion2Dlg::OnKBDICalculator);
    connect(m_use88Check, &QCheckBox::clicked, this, &CKetrion2Dlg::OnUse88Model);
    connect(m_fuelModelList, &QComboBox::activated, this, &CKetrion2Dlg::OnSelchangeFuelModel);
    for (const ChangeTest& t : kChangeTests) {
        auto* edit = static_cast<QLineEdit*>(GetDlgItem(t.edit));
        const int id = t.edit;
        connect(edit, &QLineEdit::textChanged, this, [this, id] { OnChangeTest(id); });
    }
    for (const BlankTest& t : kBlankTests)
        GetDlgItem(t.edit)->installEventFilter(this);
}

CNumSpinCtrl* CKetrion2Dlg::SpinFor(int editId) const
{
    for (const SpinSetup& s : kSpins)
        if (s.edit == editId)
            return static_cast<CNumSpinCtrl*>(GetDlgItem(s.spin));
    return nullptr;
}

void CKetrion2Dlg::OnInitDialog()
{
    const QString about = QStringLiteral("&About Ketrion...");
    if (!about.isEmpty()) {
        auto* separator = new QAction(this);
        separator->setSeparator(true);
        addAction(separator);
        auto* item = new QAction(about, this);
        connect(item, &QAction::triggered, this, [this] { OnSysCommand(IDM_ABOUTBOX); });
        addAction(item);
        setContextMenuPolicy(Qt::ActionsContextMenu);
    }

    m_hIcon = style()->standardIcon(QStyle::SP_ComputerIcon);
    setWindowIcon(m_hIcon);

    m_strSOW = QStringLiteral("1 - Scattered Clouds");
    m_strSeason = QStringLiteral("3 - Summer");
    m_strSlopeClass = QStringLiteral("1 : 0 - 25%");

    for (const SpinSetup& s : kSpins) {
        CNumSpinCtrl* spin = SpinFor(s.edit);
        spin->m_decimals = s.decimals;
        spin->m_trimZeros = s.trim;
        spin->SetRangeAndDelta(s.lower, s.upper, s.step);
        spin->SetPos(s.start);
    }
    m_humidCheck->setChecked(false);

    const CKetrion2App* app = CKetrion2App::Instance();
    if (app && app->m_pSettings) {
        const CalculatorSettings& s = *app->m_pSettings;
        SelectPrefix(m_fuelModelList, QString(QLatin1Char(s.m_cFuelModel)));
        m_strFuelModel = SelectedText(m_fuelModelList);
        SelectPrefix(m_slopeList, QString::asprintf("%d", s.m_nSlopeClass));
        m_strSlopeClass = SelectedText(m_slopeList);
        SelectPrefix(m_sowList, QString::asprintf("%d", s.m_nSOW));
        m_strSOW = SelectedText(m_sowList);
        SelectPrefix(m_seasonList, QString::asprintf("%d", s.m_nSeason));
        m_strSeason = SelectedText(m_seasonList);
        m_nUse88 = s.m_nUse88;
        SpinFor(1000)->SetPos(s.m_nTemp);
        SpinFor(1009)->SetPos(s.m_nWind);
        SpinFor(1011)->SetPos(s.m_nFM1);
        SpinFor(1021)->SetPos(s.m_nFM10);
        SpinFor(1023)->SetPos(s.m_nFM100);
        SpinFor(1026)->SetPos(s.m_nFM1000);
        SpinFor(1028)->SetPos(s.m_nHerbFM);
        SpinFor(1030)->SetPos(s.m_nWoodyFM);
        SpinFor(1032)->SetPos(s.m_nWoodyGreen);
        SpinFor(1034)->SetPos(s.m_nKBDI);
        m_nRainEvent = s.m_nRainEvent;
        m_nDeciduous = s.m_nDeciduous;
    } else {
        m_fuelModelList->setCurrentIndex(6);
        m_strFuelModel = SelectedText(m_fuelModelList);
    }

    WriteControls();
    EnableInputsFor88Model();
    UpdateInputsForFuelModel();
}

void CKetrion2Dlg::ReadControls()
{
    m_strFuelModel = SelectedText(m_fuelModelList);
    m_strSlopeClass = SelectedText(m_slopeList);
    m_strSOW = SelectedText(m_sowList);
    m_strSeason = SelectedText(m_seasonList);
    m_nUse88 = m_use88Check->isChecked() ? 1 : 0;
    m_nRainEvent = m_rainCheck->isChecked() ? 1 : 0;
    m_nDeciduous = m_deciduousCheck->isChecked() ? 1 : 0;
}

void CKetrion2Dlg::WriteControls()
{
    SelectText(m_fuelModelList, m_strFuelModel);
    SelectText(m_slopeList, m_strSlopeClass);
    SelectText(m_sowList, m_strSOW);
    SelectText(m_seasonList, m_strSeason);
    m_use88Check->setChecked(m_nUse88 != 0);
    m_rainCheck->setChecked(m_nRainEvent != 0);
    m_deciduousCheck->setChecked(m_nDeciduous != 0);
}

double CKetrion2Dlg::Number(int editId) const
{
    return SpinFor(editId)->GetPos();
}

int CKetrion2Dlg::WholeNumber(int editId) const
{
    return Truncate(Number(editId));
}

void CKetrion2Dlg::ReadNumbers()
{
    m_dFM1 = Number(1011);
    m_dFM10 = Number(1021);
    m_dFM100 = Number(1023);
    m_dFM1000 = Number(1026);
    m_dHerbFM = Number(1028);
    m_dWoodyFM = Number(1030);
    m_nTemp = WholeNumber(1000);
    m_nWind = WholeNumber(1009);
    m_nWoodyGreen = WholeNumber(1032);
    m_nKBDI = WholeNumber(1034);
    m_dGSI = Number(1036);
    m_nKBDI2016 = WholeNumber(1038);
    m_dMaxGSI = Number(1040);
    m_dGreenupThreshold = Number(1042);
    m_nFuelTemp = WholeNumber(1046);
}

void CKetrion2Dlg::Fail(const QString& message, int focusEditId)
{
    CalcMessageBox(this, message);
    if (focusEditId)
        GetDlgItem(focusEditId)->setFocus();
}

void CKetrion2Dlg::OnCalculate()
{
    ReadControls();
    ReadNumbers();

    if (m_strFuelModel.isEmpty())
        return Fail(QStringLiteral("ERROR: A fuel model must be selected!"), 0);
    if (m_strSlopeClass.isEmpty())
        return Fail(QStringLiteral("ERROR: A slope class must be selected!"), 0);
    if (m_strSOW.isEmpty())
        return Fail(QStringLiteral("ERROR: A State of Weather (SOW) must be selected!"), 0);
    if (m_nUse88 && m_strSeason.isEmpty())
        return Fail(QStringLiteral("ERROR: A Season must be selected with 88 model!"), 0);

    struct RangeCheck
    {
        double value, lower, upper;
        const char* message;
        int edit;
    };
    const RangeCheck checks[] = {
        {m_dFM1, 1, 65, "ERROR: 1 - Hr FM must be betweeen 1.0 and 65.0", 1011},
        {m_dFM10, 1, 65, "ERROR: 10 - Hr FM must be betweeen 1.0 and 65.0", 1021},
        {m_dFM100, 1, 65, "ERROR: 100 - Hr FM must be betweeen 1.0 and 65.0", 1023},
        {m_dFM1000, 1, 65, "ERROR: 1000 - Hr FM must be betweeen 1.0 and 65.0", 1026},
        {m_dHerbFM, 30, 250, "ERROR: Herb FM must be betweeen 30.0 and 250.0", 1028},
        {m_dWoodyFM, 50, 200, "ERROR: Woody FM must be betweeen 50.0 and 200.0", 1030},
        {double(m_nTemp), -20, 120, "ERROR: Temperature must be betweeen -20.0 and 120.0", 1000},
        {double(m_nWind), 0, 99, "ERROR: 20' Wind must be betweeen 0.0 and 99.0", 1009},
        {double(m_nKBDI), 0, 800, "ERROR: KBDI must be betweeen 0 and 800", 1034},
    };
    for (const RangeCheck& c : checks)
        if (!Within(c.value, c.lower, c.upper))
            return Fail(QString::fromLatin1(c.message), c.edit);
    // Below 0 matters only to the 1988 model.
    if (m_nWoodyGreen > 20 || (m_nWoodyGreen < 0 && m_nUse88))
        return Fail(QStringLiteral("ERROR: Woody Greenness must be betweeen 0.0 and 20.0"), 1032);
    const RangeCheck checks2016[] = {
        {double(m_nFuelTemp), -50, 150, "ERROR: Fuel Temperature must be betweeen -50.0 and 150.0",
         1046},
        {m_dGSI, 0, 1, "ERROR: GSI must be betweeen 0.0 and 1.0", 1036},
        {double(m_nKBDI2016), 0, 800, "ERROR: KBDI must be betweeen 0 and 800", 1038},
        {m_dMaxGSI, 0, 1, "ERROR: Max GSI must be betweeen 0.0 and 1.0", 1040},
        {m_dGreenupThreshold, 0, 1, "ERROR: GSI Greenup Threshold must be betweeen 0.0 and 1.0",
         1042},
    };
    for (const RangeCheck& c : checks2016)
        if (!Within(c.value, c.lower, c.upper))
            return Fail(QString::fromLatin1(c.message), c.edit);
    // The up-down's position: digits only, else unreadable.
    bool scmRead = false;
    const int scm = static_cast<QLineEdit*>(GetDlgItem(1044))->text().toInt(&scmRead);
    if (!scmRead || !Within(scm, 1, 1000))
        return Fail(QStringLiteral("ERROR: SCM must be betweeen 1 and 1000"), 1044);

    const char letter = FirstChar(m_strFuelModel);
    const int slopeClass = LeadingInt(m_strSlopeClass);
    const int sow = LeadingInt(m_strSOW);
    const int season = LeadingInt(m_strSeason);

    if (IsNFDRS2016FuelModel(letter)) {
        m_nfdrs2016.Init(letter, slopeClass, true, true, false, 100, 13, 45.0, 30.0);
        m_nfdrs2016.SetFuelModel(letter);
        m_nfdrs2016.SetSCM(scm);
        m_nfdrs2016.SetHumidMXD(m_humidCheck->isChecked());
        m_nfdrs2016.SetHerbGSIParams(m_dMaxGSI, m_dGreenupThreshold, -2.0, 5.0, 900.0, 4100.0,
                                     36000.0, 39600.0, 21, false, 30, 0.5, 1.5, false, 30.0, 250.0);
        m_nfdrs2016.SetMoistures(m_dFM1, m_dFM10, m_dFM100, m_dFM1000, m_dWoodyFM, m_dHerbFM,
                                 (m_nFuelTemp - 32) / 1.8);
        m_nfdrs2016.CalcIndexes(m_nWind, slopeClass, &m_dSC, &m_dERC, &m_dBI, &m_dIC, m_dGSI,
                                static_cast<double>(m_nKBDI2016));
    } else {
        m_tarvex.iInitialize(m_nUse88 ? 88 : 78, 1, 100, 300, 45, 0,
                             static_cast<short>(m_nDeciduous), 0, 20.0, 25.0, 100, 30.0);
        m_tarvex.iSetFuelModel(letter, 0);
        m_tarvex.iSetMoistures(m_dFM1, m_dFM10, m_dFM100, m_dFM1000, m_dWoodyFM, m_dHerbFM,
                               static_cast<short>(m_nRainEvent), static_cast<short>(m_nKBDI), 15,
                               static_cast<short>(m_nWoodyGreen), static_cast<short>(season),
                               static_cast<short>(sow));
        double ros = 0, erc = 0, flameLength = 0;
        int sc = 0, fireClass = 0, bi = 0, ic = 0;
        m_tarvex.iCalcIndexes(static_cast<short>(m_nWind), static_cast<short>(slopeClass), &ros,
                              &sc, &erc, &flameLength, &fireClass, &bi);
        m_tarvex.iCalcIC(static_cast<short>(m_nTemp), static_cast<short>(sow), m_dFM1, sc, &ic);
        m_dSC = sc;
        m_dERC = erc;
        m_dBI = bi;
        m_dIC = ic;
    }

    static_cast<QLineEdit*>(GetDlgItem(1006))->setText(QString::asprintf("%.2f", m_dSC));
    static_cast<QLineEdit*>(GetDlgItem(1007))->setText(QString::asprintf("%.2f", m_dERC));
    static_cast<QLineEdit*>(GetDlgItem(1008))->setText(QString::asprintf("%.2f", m_dBI));
    static_cast<QLineEdit*>(GetDlgItem(1012))->setText(QString::asprintf("%.2f", m_dIC));
    WriteControls();
}

void CKetrion2Dlg::OnUse88Model()
{
    ReadControls();
    EnableInputsFor88Model();
    UpdateInputsForFuelModel();
}

void CKetrion2Dlg::OnSelchangeFuelModel()
{
    ReadControls();
    if (IsNFDRS2016FuelModel(FirstChar(m_strFuelModel)))
        m_nUse88 = 0;
    EnableInputsFor88Model();
    UpdateInputsForFuelModel();
}

void CKetrion2Dlg::EnableInput(int editId, bool enable)
{
    GetDlgItem(editId)->setEnabled(enable);
    SpinFor(editId)->setEnabled(enable);
}

void CKetrion2Dlg::EnableInputsFor88Model()
{
    // The check box keeps its mark; only the member is cleared.
    if (!m_strFuelModel.isEmpty() && IsNFDRS2016FuelModel(FirstChar(m_strFuelModel)))
        m_nUse88 = 0;
    const bool enable = m_nUse88 != 0;
    for (int id : {1016, 1017, 1018, 1019, 1013})
        GetDlgItem(id)->setEnabled(enable);
    EnableInput(1032, enable);
    EnableInput(1034, enable);
    m_rainCheck->setEnabled(enable);
    m_deciduousCheck->setEnabled(enable);
}

void CKetrion2Dlg::UpdateInputsForFuelModel()
{
    if (m_strFuelModel.isEmpty())
        return;
    const char letter = FirstChar(m_strFuelModel);
    if (!IsNFDRS2016FuelModel(letter)) {
        m_tarvex.SetNFDRSVersion(m_nUse88 ? 88 : 78);
        m_tarvex.iSetFuelModel(letter, 0);
        const double loads[] = {m_tarvex.GetL1(),    m_tarvex.GetL10(),   m_tarvex.GetL100(),
                                m_tarvex.GetL1000(), m_tarvex.GetLHerb(), m_tarvex.GetLWood()};
        for (int i = 0; i < 6; ++i)
            EnableInput(kMoistureEdits[i], loads[i] != 0);
        for (int id : {1036, 1040, 1042, 1038, 1044, 1046})
            EnableInput(id, false);
        m_humidCheck->setEnabled(false);
        m_use88Check->setEnabled(true);
        m_sowList->setEnabled(true);
        EnableInput(1000, true);
    } else {
        m_nfdrs2016.SetFuelModel(letter);
        const double loads[] = {m_nfdrs2016.m_dL1,    m_nfdrs2016.m_dL10,   m_nfdrs2016.m_dL100,
                                m_nfdrs2016.m_dL1000, m_nfdrs2016.m_dLHerb, m_nfdrs2016.m_dLWood};
        for (int i = 0; i < 6; ++i)
            EnableInput(kMoistureEdits[i], loads[i] != 0);
        SpinFor(1044)->SetPos(m_nfdrs2016.m_nSCM);
        const bool herb = m_nfdrs2016.m_dLHerb > 0;
        for (int id : {1036, 1040, 1042})
            EnableInput(id, herb);
        for (int id : {1038, 1044, 1046})
            EnableInput(id, true);
        m_humidCheck->setEnabled(true);
        m_use88Check->setEnabled(false);
        m_sowList->setEnabled(false);
        EnableInput(1000, false);
    }
}

void CKetrion2Dlg::OnChangeTest(int editId)
{
    for (const ChangeTest& t : kChangeTests) {
        if (t.edit != editId)
            continue;
        auto* edit = static_cast<QLineEdit*>(GetDlgItem(editId));
        const QString text = edit->text();
        if (text.length() < t.minChars)
            return;
        if (!Within(LeadingNumber(text), t.lower, t.upper)) {
            CalcMessageBox(this, QString::fromLatin1(t.message));
            edit->setFocus();
        }
        return;
    }
}

bool CKetrion2Dlg::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut && isVisible()) {
        // Focus that leaves with the window (a message box, another program)
        // is not the user leaving the input.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            for (const BlankTest& t : kBlankTests) {
                auto* edit = static_cast<QLineEdit*>(GetDlgItem(t.edit));
                if (edit == watched && edit->text().isEmpty()) {
                    CalcMessageBox(this, QString::fromLatin1(t.message));
                    edit->setFocus();
                    break;
                }
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void CKetrion2Dlg::OnClose()
{
    ReadControls();
    CKetrion2App* app = CKetrion2App::Instance();
    if (!app || !app->m_pSettings)
        return;
    CalculatorSettings& s = *app->m_pSettings;
    s.m_cFuelModel = FirstChar(SelectedText(m_fuelModelList));
    s.m_nSlopeClass = LeadingInt(m_strSlopeClass);
    s.m_nUse88 = m_nUse88;
    s.m_nTemp = WholeNumber(1000);
    s.m_nWind = WholeNumber(1009);
    s.m_nSOW = LeadingInt(m_strSOW);
    s.m_nFM1 = WholeNumber(1011);
    s.m_nFM10 = WholeNumber(1021);
    s.m_nFM100 = WholeNumber(1023);
    s.m_nFM1000 = WholeNumber(1026);
    s.m_nHerbFM = WholeNumber(1028);
    s.m_nWoodyFM = WholeNumber(1030);
    s.m_nSeason = LeadingInt(SelectedText(m_seasonList));
    s.m_nWoodyGreen = WholeNumber(1032);
    s.m_nKBDI = WholeNumber(1034);
    s.m_nRainEvent = m_nRainEvent;
    s.m_nDeciduous = m_nDeciduous;
}

void CKetrion2Dlg::closeEvent(QCloseEvent* event)
{
    OnClose();
    QDialog::closeEvent(event);
}

void CKetrion2Dlg::OnFuelModelParameters()
{
    if (!m_pParamsDlg)
        m_pParamsDlg = std::make_unique<CFMParamsDlg>(this);
    m_pParamsDlg->show();
    m_pParamsDlg->raise();
}

void CKetrion2Dlg::OnKBDICalculator()
{
    CKBDIDIalog dlg(this);
    if (RunModal(dlg) == QDialog::Accepted) {
        m_nKBDI = dlg.m_nKBDIResult;
        SpinFor(1034)->SetPos(m_nKBDI);
        SpinFor(1038)->SetPos(m_nKBDI);
    }
}

void CKetrion2Dlg::OnSysCommand(int id)
{
    if ((id & 0xFFF0) == IDM_ABOUTBOX) {
        CAboutDlg dlg(this);
        RunModal(dlg);
    }
}
