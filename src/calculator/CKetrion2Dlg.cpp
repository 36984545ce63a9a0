/*
 * Runs the calculator's main window, which takes weather, fuel moistures and a fuel model and
 * shows four indexes. Numbers live in the spin controls, while list and check box choices are
 * copied into members by ReadControls and back by WriteControls. A new fuel model or 88 mark goes
 * through ReadControls and then the two methods that decide which inputs are enabled. OnCalculate
 * reads the inputs afresh, stops at the first bad one and otherwise hands them to
 * CalculateIndexes. The settings record fills the dialog at the start and receives its values on
 * closing.
 */
#include "CKetrion2Dlg.h"

#include "CAboutDlg.h"
#include "CFMParamsDlg.h"
#include "CKBDIDIalog.h"
#include "CKetrion2App.h"
#include "ControlIds.h"
#include "IndexCalculation.h"

#include "platform/controls/CNumSpinCtrl.h"
#include "platform/text/CFormat.h"
#include "platform/text/TypedNumber.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QStyle>

#include <climits>
#include <cmath>
#include <cstdlib>

namespace {

// Ties an edit to its spin control, with range, step, number format and first value. SpinFor
// searches these rows and gives null for an edit that has none, so Number and EnableInput, which
// use its result at once, need a row for each edit they are called with.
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
    {MainDlgId::FM1, MainDlgId::FM1Spin, 1, 65, 1, 2, false, 2},
    {MainDlgId::FM10, MainDlgId::FM10Spin, 1, 65, 1, 2, false, 2},
    {MainDlgId::FM100, MainDlgId::FM100Spin, 1, 65, 1, 2, false, 20},
    {MainDlgId::FM1000, MainDlgId::FM1000Spin, 1, 65, 1, 2, false, 25},
    {MainDlgId::HerbFM, MainDlgId::HerbFMSpin, 30, 250, 1, 2, false, 150},
    {MainDlgId::WoodyFM, MainDlgId::WoodyFMSpin, 50, 200, 1, 2, false, 100},
    {MainDlgId::Temperature, MainDlgId::TemperatureSpin, -20, 120, 1, 0, true, 80},
    {MainDlgId::Wind, MainDlgId::WindSpin, 0, 99, 1, 0, true, 5},
    {MainDlgId::WoodyGreen, MainDlgId::WoodyGreenSpin, 0, 20, 1, 0, false, 20},
    {MainDlgId::KBDI, MainDlgId::KBDISpin, 0, 800, 1, 0, true, 100},
    {MainDlgId::GSI, MainDlgId::GSISpin, 0, 1, 0.01, 2, true, 0.5},
    {MainDlgId::KBDI2016, MainDlgId::KBDI2016Spin, 0, 800, 1, 0, true, 100},
    {MainDlgId::MaxGSI, MainDlgId::MaxGSISpin, 0, 1, 0.01, 2, true, 1.0},
    {MainDlgId::GreenupThreshold, MainDlgId::GreenupThresholdSpin, 0, 1, 0.01, 2, true, 0.5},
    {MainDlgId::FuelTemp, MainDlgId::FuelTempSpin, -50, 150, 1, 0, true, 80},
    {MainDlgId::SCM, MainDlgId::SCMSpin, 1, 1000, 1, 0, true, 30},
};

// Range test made while the text of an edit changes. Text shorter than minChars may be unfinished
// and is let through: with 3 for HerbFM, typing 150 passes 1 and 15 untested although both lie
// below 30. A finished 25 is not tested here either and is left to OnCalculate.
struct ChangeTest
{
    int edit;
    int minChars;
    double lower, upper;
    const char* message;
};

const ChangeTest kChangeTests[] = {
    {MainDlgId::FM1, 2, 1, 65, "Error: 1 - Hr FM must be between 1.0 and 65.0"},
    {MainDlgId::FM10, 2, 1, 65, "Error: 10 - Hr FM must be between 1.0 and 65.0"},
    {MainDlgId::FM100, 2, 1, 65, "Error: 100 - Hr FM must be between 1.0 and 65.0"},
    {MainDlgId::FM1000, 2, 1, 65, "Error: 1000 - Hr FM must be between 1.0 and 65.0"},
    {MainDlgId::HerbFM, 3, 30, 250, "Error: Herb FM must be between 30.0 and 250.0"},
    {MainDlgId::WoodyFM, 3, 50, 200, "Error: Woody FM must be between 50.0 and 200.0"},
    {MainDlgId::Temperature, 2, -20, 120, "Error: Temperature must be between -20 and 120"},
    {MainDlgId::Wind, 2, 0, 99, "Error: 20' Wind must be between 0 and 99.0"},
    {MainDlgId::WoodyGreen, 2, 0, 20, "Error: Woody Greenness must be between 0.0 and 20.0"},
    {MainDlgId::GSI, 1, 0, 1, "Error: GSI must be between 0 and 1.0"},
    {MainDlgId::KBDI2016, 2, 0, 800, "Error: KBDI must be between 0 and 800"},
    {MainDlgId::MaxGSI, 1, 0, 1, "Error: Max GSI must be between 0 and 1.0"},
    {MainDlgId::GreenupThreshold, 1, 0, 1,
     "Error: GSI Greenup Threshold must be between 0 and 1.0"},
    {MainDlgId::SCM, 2, 1, 1000, "Error: SCM must be between 1 and 1000"},
    {MainDlgId::FuelTemp, 1, -50, 150, "Error: Fuel Temperature must be between -50 and 150"},
};

// Message for an input that is left empty. ConnectInputChecks watches the focus of the edits
// listed in these rows, and eventFilter looks the message up.
struct BlankTest
{
    int edit;
    const char* message;
};

const BlankTest kBlankTests[] = {
    {MainDlgId::FM1, "Error: 1 - Hr FM can not be blank"},
    {MainDlgId::FM10, "Error: 10 - Hr FM can not be blank"},
    {MainDlgId::FM100, "Error: 100 - Hr FM can not be blank"},
    {MainDlgId::FM1000, "Error: 1000 - Hr FM can not be blank"},
    {MainDlgId::HerbFM, "Error: Herb FM can not be blank"},
    {MainDlgId::WoodyFM, "Error: Woody FM can not be blank"},
    {MainDlgId::Temperature, "Error: Temperature can not be blank"},
    {MainDlgId::Wind, "Error: 20' Wind can not be blank"},
    {MainDlgId::WoodyGreen, "Error: Woody Greenness can not be blank"},
    {MainDlgId::GSI, "Error: GSI can not be blank"},
    {MainDlgId::KBDI2016, "Error: KBDI can not be blank"},
    {MainDlgId::MaxGSI, "Error: Max GSI can not be blank"},
    {MainDlgId::GreenupThreshold, "Error: GSI Greenup Threshold can not be blank"},
    {MainDlgId::SCM, "Error: SCM can not be blank"},
    {MainDlgId::FuelTemp, "Error: Fuel Temperature can not be blank"},
};

// The moisture inputs, 1-hr to woody.
const int kMoistureEdits[] = {MainDlgId::FM1,    MainDlgId::FM10,   MainDlgId::FM100,
                              MainDlgId::FM1000, MainDlgId::HerbFM, MainDlgId::WoodyFM};

// List entries begin with their code, so "1 : 0 - 25%" gives 1 and "3 - Summer" gives 3. Empty
// text, which means no selection, gives 0. Numbers beyond an int are held at its limits.
int LeadingInt(const QString& text)
{
    const QByteArray bytes = text.toLocal8Bit();
    const long v = std::strtol(bytes.constData(), nullptr, 10);
    return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : static_cast<int>(v);
}

// Truncated toward zero; what does not fit an int lies outside every range.
int Truncate(double value)
{
    // NaN would pass both comparisons below as false and reach the cast, which is undefined for
    // it.
    if (std::isnan(value))
        return INT_MIN;
    // The limits are tested before the cast because converting a double that does not fit an int
    // is undefined. Within them 64.9 gives 64 and -0.5 gives 0.
    if (value >= 2147483647.0)
        return INT_MAX;
    if (value <= -2147483648.0)
        return INT_MIN;
    return static_cast<int>(value);
}

// Both limits belong to the range. NaN fails each comparison and so counts as outside.
bool Within(double value, double lower, double upper)
{
    return value >= lower && value <= upper;
}

// The letter of a fuel model entry. No selection gives '\0', which IsNFDRS2016FuelModel answers
// with false, so callers need no test of their own for that question.
char FirstChar(const QString& text)
{
    return text.isEmpty() ? '\0' : text.at(0).toLatin1();
}

// Empty text stands for no selection; OnCalculate tests for it.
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

// Unlike SelectPrefix, empty text clears the selection here, so a list that ReadControls found
// without a choice is still without one after WriteControls.
void SelectText(QComboBox* list, const QString& text)
{
    if (text.isEmpty())
        list->setCurrentIndex(-1);
    else
        SelectPrefix(list, text);
}

} // namespace

CKetrion2Dlg::CKetrion2Dlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Ketrion"));
    // The controls must exist before the checks are attached, since ConnectInputChecks uses what
    // GetDlgItem returns at once. The checks are attached before OnInitDialog fills the inputs, so
    // a text that changes there already goes through OnChangeTest.
    BuildControls();
    ConnectInputChecks();
    OnInitDialog();
}

// Defined here, where CFMParamsDlg is a complete type, as deleting it through the smart pointer
// requires. Members go before the QWidget base deletes its children, and a deleted child leaves
// its parent's list, so the parameters dialog is deleted once although it has both owners.
CKetrion2Dlg::~CKetrion2Dlg() = default;

void CKetrion2Dlg::ConnectInputChecks()
{
    for (const ChangeTest& t : kChangeTests) {
        auto* edit = static_cast<QLineEdit*>(GetDlgItem(t.edit));
        const int id = t.edit;
        connect(edit, &QLineEdit::textChanged, this, [this, id] { OnChangeTest(id); });
    }
    // Blank inputs are looked for through focus events and not through editingFinished, because
    // that signal does not carry the reason for which the focus left.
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

    // These choices hold when there is no settings record; WriteControls then selects them in the
    // lists. With a record they are replaced by what the lists show after the stored codes were
    // looked up.
    m_strSOW = QStringLiteral("1 - Scattered Clouds");
    m_strSeason = QStringLiteral("3 - Summer");
    m_strSlopeClass = QStringLiteral("1 : 0 - 25%");

    // The table's start values go in first and the record then replaces some of them. Inputs for
    // which nothing is read from the record, such as GSI and FuelTemp, keep the table's value.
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
        // Read back from the list and not taken from the record: a stored code that matches no
        // entry leaves the selection unchanged, and the member has to agree with what is shown.
        m_strFuelModel = SelectedText(m_fuelModelList);
        SelectPrefix(m_slopeList, CFormat("%d", s.m_nSlopeClass));
        m_strSlopeClass = SelectedText(m_slopeList);
        SelectPrefix(m_sowList, CFormat("%d", s.m_nSOW));
        m_strSOW = SelectedText(m_sowList);
        SelectPrefix(m_seasonList, CFormat("%d", s.m_nSeason));
        m_strSeason = SelectedText(m_seasonList);
        m_nUse88 = s.m_nUse88;
        SpinFor(MainDlgId::Temperature)->SetPos(s.m_nTemp);
        SpinFor(MainDlgId::Wind)->SetPos(s.m_nWind);
        SpinFor(MainDlgId::FM1)->SetPos(s.m_nFM1);
        SpinFor(MainDlgId::FM10)->SetPos(s.m_nFM10);
        SpinFor(MainDlgId::FM100)->SetPos(s.m_nFM100);
        SpinFor(MainDlgId::FM1000)->SetPos(s.m_nFM1000);
        SpinFor(MainDlgId::HerbFM)->SetPos(s.m_nHerbFM);
        SpinFor(MainDlgId::WoodyFM)->SetPos(s.m_nWoodyFM);
        SpinFor(MainDlgId::WoodyGreen)->SetPos(s.m_nWoodyGreen);
        SpinFor(MainDlgId::KBDI)->SetPos(s.m_nKBDI);
        m_nRainEvent = s.m_nRainEvent;
        m_nDeciduous = s.m_nDeciduous;
    } else {
        m_fuelModelList->setCurrentIndex(6);
        m_strFuelModel = SelectedText(m_fuelModelList);
    }

    // The check boxes are written before the enabling. EnableInputsFor88Model clears m_nUse88 for
    // a 2016 fuel model, and writing the box after that would remove the mark it is to keep.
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

// SCM is not read here; OnCalculate takes it from its text. The whole-number inputs are cut, so a
// position of 80.5 becomes 80 and would pass a range test. That is why OnCalculate also asks
// Refusal whether the typed text is a whole number.
void CKetrion2Dlg::ReadNumbers()
{
    m_dFM1 = Number(MainDlgId::FM1);
    m_dFM10 = Number(MainDlgId::FM10);
    m_dFM100 = Number(MainDlgId::FM100);
    m_dFM1000 = Number(MainDlgId::FM1000);
    m_dHerbFM = Number(MainDlgId::HerbFM);
    m_dWoodyFM = Number(MainDlgId::WoodyFM);
    m_nTemp = WholeNumber(MainDlgId::Temperature);
    m_nWind = WholeNumber(MainDlgId::Wind);
    m_nWoodyGreen = WholeNumber(MainDlgId::WoodyGreen);
    m_nKBDI = WholeNumber(MainDlgId::KBDI);
    m_dGSI = Number(MainDlgId::GSI);
    m_nKBDI2016 = WholeNumber(MainDlgId::KBDI2016);
    m_dMaxGSI = Number(MainDlgId::MaxGSI);
    m_dGreenupThreshold = Number(MainDlgId::GreenupThreshold);
    m_nFuelTemp = WholeNumber(MainDlgId::FuelTemp);
}

// Ends a calculation that cannot go on. Pass 0 as focusEditId when no edit is at fault, as for a
// list without a selection; the focus then stays where it is.
void CKetrion2Dlg::Fail(const QString& message, int focusEditId)
{
    // No index of other inputs may stay on screen.
    ClearResults();
    CalcMessageBox(this, message);
    if (focusEditId)
        GetDlgItem(focusEditId)->setFocus();
}

// Empties the four result edits only; m_dSC, m_dERC, m_dBI and m_dIC keep the numbers of the last
// calculation.
void CKetrion2Dlg::ClearResults()
{
    for (int id :
         {MainDlgId::ResultSC, MainDlgId::ResultERC, MainDlgId::ResultBI, MainDlgId::ResultIC})
        static_cast<QLineEdit*>(GetDlgItem(id))->clear();
}

// Gives an empty string when the text of the edit reads as a number, otherwise the message to
// show. The name is the wording the user knows the input by, and whole asks for a number without a
// fraction.
QString CKetrion2Dlg::Refusal(int editId, const char* name, bool whole) const
{
    const TypedNumberReading typed =
        ReadTyped(static_cast<const QLineEdit*>(GetDlgItem(editId))->text(), whole);
    return typed.kind == TypedNumberReading::Number ? QString()
                                                    : NotANumber(QString::fromLatin1(name), typed);
}

// Reads, checks, then calculates. A failed check goes through Fail and returns, so
// CalculateIndexes is reached only when all checks have passed. Their order decides which of
// several bad inputs is named: lists, moistures, temperature, wind, KBDI, woody greenness, the
// 2016 inputs and last SCM.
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
    // Without the 88 mark an empty season is accepted and LeadingInt turns it into 0 below.
    if (m_nUse88 && m_strSeason.isEmpty())
        return Fail(QStringLiteral("ERROR: A Season must be selected with 88 model!"), 0);

    struct RangeCheck
    {
        double value, lower, upper;
        const char* message;
        int edit;
        const char* name;
        bool whole = false;
    };
    // A text that is not a number (or not a whole one where one is used)
    // fails at its input's place in the order, in the reader's words.
    const auto check = [this](const RangeCheck& c) {
        // The text is judged before the range, because the number read from the spin control does
        // not tell whether the edit held a number at all.
        const QString refusal = Refusal(c.edit, c.name, c.whole);
        if (!refusal.isEmpty()) {
            Fail(refusal, c.edit);
            return false;
        }
        if (!Within(c.value, c.lower, c.upper)) {
            Fail(QString::fromLatin1(c.message), c.edit);
            return false;
        }
        return true;
    };
    // Whole numbers are widened to double so that one test serves all rows. No row looks at
    // whether its input is enabled: a moisture whose load is zero in the chosen fuel model must be
    // in range as well.
    const RangeCheck checks[] = {
        {m_dFM1, 1, 65, "ERROR: 1 - Hr FM must be betweeen 1.0 and 65.0", MainDlgId::FM1,
         "1 - Hr FM"},
        {m_dFM10, 1, 65, "ERROR: 10 - Hr FM must be betweeen 1.0 and 65.0", MainDlgId::FM10,
         "10 - Hr FM"},
        {m_dFM100, 1, 65, "ERROR: 100 - Hr FM must be betweeen 1.0 and 65.0", MainDlgId::FM100,
         "100 - Hr FM"},
        {m_dFM1000, 1, 65, "ERROR: 1000 - Hr FM must be betweeen 1.0 and 65.0", MainDlgId::FM1000,
         "1000 - Hr FM"},
        {m_dHerbFM, 30, 250, "ERROR: Herb FM must be betweeen 30.0 and 250.0", MainDlgId::HerbFM,
         "Herb FM"},
        {m_dWoodyFM, 50, 200, "ERROR: Woody FM must be betweeen 50.0 and 200.0", MainDlgId::WoodyFM,
         "Woody FM"},
        {double(m_nTemp), -20, 120, "ERROR: Temperature must be betweeen -20.0 and 120.0",
         MainDlgId::Temperature, "Temperature", true},
        {double(m_nWind), 0, 99, "ERROR: 20' Wind must be betweeen 0.0 and 99.0", MainDlgId::Wind,
         "20' Wind", true},
        {double(m_nKBDI), 0, 800, "ERROR: KBDI must be betweeen 0 and 800", MainDlgId::KBDI,
         "KBDI", true},
    };
    for (const RangeCheck& c : checks)
        if (!check(c))
            return;
    // Below 0 matters only to the 1988 model.
    const QString woodyRefusal = Refusal(MainDlgId::WoodyGreen, "Woody Greenness", true);
    if (!woodyRefusal.isEmpty())
        return Fail(woodyRefusal, MainDlgId::WoodyGreen);
    // With or without the 88 mark 21 is refused, while -3 is refused only with it and otherwise
    // goes on to the calculation.
    if (m_nWoodyGreen > 20 || (m_nWoodyGreen < 0 && m_nUse88))
        return Fail(QStringLiteral("ERROR: Woody Greenness must be betweeen 0.0 and 20.0"),
                    MainDlgId::WoodyGreen);
    // Checked whatever the fuel model, so these values are in range even where the older models
    // have their inputs disabled.
    const RangeCheck checks2016[] = {
        {double(m_nFuelTemp), -50, 150, "ERROR: Fuel Temperature must be betweeen -50.0 and 150.0",
         MainDlgId::FuelTemp, "Fuel Temperature", true},
        {m_dGSI, 0, 1, "ERROR: GSI must be betweeen 0.0 and 1.0", MainDlgId::GSI, "GSI"},
        {double(m_nKBDI2016), 0, 800, "ERROR: KBDI must be betweeen 0 and 800", MainDlgId::KBDI2016,
         "KBDI", true},
        {m_dMaxGSI, 0, 1, "ERROR: Max GSI must be betweeen 0.0 and 1.0", MainDlgId::MaxGSI,
         "Max GSI"},
        {m_dGreenupThreshold, 0, 1, "ERROR: GSI Greenup Threshold must be betweeen 0.0 and 1.0",
         MainDlgId::GreenupThreshold, "GSI Greenup Threshold"},
    };
    for (const RangeCheck& c : checks2016)
        if (!check(c))
            return;
    // The up-down's position: a whole number, else unreadable.
    const TypedNumberReading scmRead =
        ReadTyped(static_cast<QLineEdit*>(GetDlgItem(MainDlgId::SCM))->text(), true);
    // 0 stands for a text that could not be read. It lies below the lower limit, so a blank, a
    // word and a fraction all end in the one range message.
    const int scm = scmRead.kind == TypedNumberReading::Number ? Truncate(scmRead.value) : 0;
    if (!Within(scm, 1, 1000))
        return Fail(QStringLiteral("ERROR: SCM must be betweeen 1 and 1000"), MainDlgId::SCM);

    IndexInputs in;
    in.m_cFuelModel = FirstChar(m_strFuelModel);
    in.m_nSlopeClass = LeadingInt(m_strSlopeClass);
    in.m_bUse88 = m_nUse88 != 0;
    in.m_nSOW = LeadingInt(m_strSOW);
    in.m_nSeason = LeadingInt(m_strSeason);
    in.m_dFM1 = m_dFM1;
    in.m_dFM10 = m_dFM10;
    in.m_dFM100 = m_dFM100;
    in.m_dFM1000 = m_dFM1000;
    in.m_dHerbFM = m_dHerbFM;
    in.m_dWoodyFM = m_dWoodyFM;
    in.m_nTemp = m_nTemp;
    in.m_nWind = m_nWind;
    in.m_nWoodyGreen = m_nWoodyGreen;
    in.m_nKBDI = m_nKBDI;
    in.m_bRainEvent = m_nRainEvent != 0;
    in.m_bDeciduous = m_nDeciduous != 0;
    in.m_dGSI = m_dGSI;
    in.m_dMaxGSI = m_dMaxGSI;
    in.m_dGreenupThreshold = m_dGreenupThreshold;
    in.m_nKBDI2016 = m_nKBDI2016;
    in.m_nFuelTemp = m_nFuelTemp;
    in.m_nSCM = scm;
    in.m_bHumidMXD = m_humidCheck->isChecked();
    // The dialog passes its own two model objects, the same ones that UpdateInputsForFuelModel
    // sets when a fuel model is chosen.
    const IndexResults out = CalculateIndexes(in, m_tarvex, m_nfdrs2016);
    m_dSC = out.m_dSC;
    m_dERC = out.m_dERC;
    m_dBI = out.m_dBI;
    m_dIC = out.m_dIC;

    const auto show = [this](int id, double value) {
        static_cast<QLineEdit*>(GetDlgItem(id))->setText(CFormat("%.2f", value));
    };
    show(MainDlgId::ResultSC, m_dSC);
    show(MainDlgId::ResultERC, m_dERC);
    show(MainDlgId::ResultBI, m_dBI);
    show(MainDlgId::ResultIC, m_dIC);
    WriteControls();
}

// ReadControls comes first because it carries the new state of the check box into m_nUse88, which
// the enabling goes by.
void CKetrion2Dlg::OnUse88Model()
{
    ReadControls();
    EnableInputsFor88Model();
    UpdateInputsForFuelModel();
}

void CKetrion2Dlg::OnSelchangeFuelModel()
{
    // This also takes m_nUse88 from the check box again, so a mark that a 2016 fuel model had put
    // out of force counts once more with an older one: mark the box, choose V and then G, and the
    // 88 inputs are enabled again.
    ReadControls();
    if (IsNFDRS2016FuelModel(FirstChar(m_strFuelModel)))
        m_nUse88 = 0;
    // The indexes shown belong to the fuel model that was chosen before.
    ClearResults();
    EnableInputsFor88Model();
    UpdateInputsForFuelModel();
}

// Edit and spin control are switched together, or the spin control could still change the number
// of a disabled edit.
void CKetrion2Dlg::EnableInput(int editId, bool enable)
{
    GetDlgItem(editId)->setEnabled(enable);
    SpinFor(editId)->setEnabled(enable);
}

// Switches the inputs that go with the 88 mark. UpdateInputsForFuelModel handles a separate set of
// controls, so neither method undoes what the other has set.
void CKetrion2Dlg::EnableInputsFor88Model()
{
    // The check box keeps its mark; only the member is cleared.
    if (!m_strFuelModel.isEmpty() && IsNFDRS2016FuelModel(FirstChar(m_strFuelModel)))
        m_nUse88 = 0;
    const bool enable = m_nUse88 != 0;
    for (int id : {MainDlgId::SeasonLabel, MainDlgId::WoodyGreenLabel, MainDlgId::KBDILabel,
                   MainDlgId::Inputs88Group, MainDlgId::Season})
        GetDlgItem(id)->setEnabled(enable);
    EnableInput(MainDlgId::WoodyGreen, enable);
    EnableInput(MainDlgId::KBDI, enable);
    m_rainCheck->setEnabled(enable);
    m_deciduousCheck->setEnabled(enable);
}

// Enables the moisture inputs whose load in the chosen fuel model is not zero, and switches the
// remaining inputs between the older models and the 2016 one. Without a selected fuel model
// everything stays as it was.
void CKetrion2Dlg::UpdateInputsForFuelModel()
{
    if (m_strFuelModel.isEmpty())
        return;
    const char letter = FirstChar(m_strFuelModel);
    if (!IsNFDRS2016FuelModel(letter)) {
        // The version is set before the fuel model, and the loads are read after both.
        m_tarvex.SetNFDRSVersion(m_nUse88 ? 88 : 78);
        m_tarvex.iSetFuelModel(letter, 0);
        const double loads[] = {m_tarvex.GetL1(),    m_tarvex.GetL10(),   m_tarvex.GetL100(),
                                m_tarvex.GetL1000(), m_tarvex.GetLHerb(), m_tarvex.GetLWood()};
        // Loads and edits are paired by position, so both arrays must keep the order 1-hr, 10-hr,
        // 100-hr, 1000-hr, herb, woody. If the fourth load is 0, the FM1000 input is disabled.
        for (int i = 0; i < 6; ++i)
            EnableInput(kMoistureEdits[i], loads[i] != 0);
        for (int id : {MainDlgId::GSI, MainDlgId::MaxGSI, MainDlgId::GreenupThreshold,
                       MainDlgId::KBDI2016, MainDlgId::SCM, MainDlgId::FuelTemp})
            EnableInput(id, false);
        m_humidCheck->setEnabled(false);
        m_use88Check->setEnabled(true);
        m_sowList->setEnabled(true);
        EnableInput(MainDlgId::Temperature, true);
    } else {
        m_nfdrs2016.SetFuelModel(letter);
        const double loads[] = {m_nfdrs2016.m_dL1,    m_nfdrs2016.m_dL10,   m_nfdrs2016.m_dL100,
                                m_nfdrs2016.m_dL1000, m_nfdrs2016.m_dLHerb, m_nfdrs2016.m_dLWood};
        for (int i = 0; i < 6; ++i)
            EnableInput(kMoistureEdits[i], loads[i] != 0);
        // Choosing a 2016 fuel model puts that model's own SCM in the input and replaces a number
        // typed there before.
        SpinFor(MainDlgId::SCM)->SetPos(m_nfdrs2016.m_nSCM);
        // The three GSI inputs depend on the herb load and are disabled for a 2016 fuel model that
        // has none.
        const bool herb = m_nfdrs2016.m_dLHerb > 0;
        for (int id : {MainDlgId::GSI, MainDlgId::MaxGSI, MainDlgId::GreenupThreshold})
            EnableInput(id, herb);
        for (int id : {MainDlgId::KBDI2016, MainDlgId::SCM, MainDlgId::FuelTemp})
            EnableInput(id, true);
        m_humidCheck->setEnabled(true);
        m_use88Check->setEnabled(false);
        m_sowList->setEnabled(false);
        EnableInput(MainDlgId::Temperature, false);
    }
}

// Runs for typed text and for text set by the program, since textChanged reports both. It only
// warns: a number out of range stays in the edit, and OnCalculate refuses it later. An edit
// without a row here is not tested.
void CKetrion2Dlg::OnChangeTest(int editId)
{
    for (const ChangeTest& t : kChangeTests) {
        if (t.edit != editId)
            continue;
        auto* edit = static_cast<QLineEdit*>(GetDlgItem(editId));
        const QString text = edit->text();
        if (text.length() < t.minChars)
            return;
        // A text that is no number is refused in words by Calculate.
        const TypedNumberReading typed = ReadTyped(text);
        if (typed.kind == TypedNumberReading::Number && !Within(typed.value, t.lower, t.upper)) {
            CalcMessageBox(this, QString::fromLatin1(t.message));
            edit->setFocus();
        }
        return;
    }
}

// Tells the user about an input left empty and brings the focus back to it. The event is handed on
// to QDialog in any case, whether or not a message was shown.
bool CKetrion2Dlg::eventFilter(QObject* watched, QEvent* event)
{
    // The visibility test keeps the messages away while the dialog is being set up or is already
    // hidden.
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

// Copies the inputs to the settings record in memory; ExitInstance writes the file later. Ranges
// are not checked here. Without an application object or a record nothing is stored.
void CKetrion2Dlg::OnClose()
{
    ReadControls();
    CKetrion2App* app = CKetrion2App::Instance();
    if (!app || !app->m_pSettings)
        return;
    CalculatorSettings& s = *app->m_pSettings;
    s.m_cFuelModel = FirstChar(SelectedText(m_fuelModelList));
    s.m_nSlopeClass = LeadingInt(m_strSlopeClass);
    // ReadControls has just taken this from the check box, so a mark kept under a 2016 fuel model
    // is stored too and is shown again at the next start.
    s.m_nUse88 = m_nUse88;
    s.m_nTemp = WholeNumber(MainDlgId::Temperature);
    s.m_nWind = WholeNumber(MainDlgId::Wind);
    s.m_nSOW = LeadingInt(m_strSOW);
    // The moistures are stored as whole numbers: 7.5 is kept as 7 and comes back as 7.
    s.m_nFM1 = WholeNumber(MainDlgId::FM1);
    s.m_nFM10 = WholeNumber(MainDlgId::FM10);
    s.m_nFM100 = WholeNumber(MainDlgId::FM100);
    s.m_nFM1000 = WholeNumber(MainDlgId::FM1000);
    s.m_nHerbFM = WholeNumber(MainDlgId::HerbFM);
    s.m_nWoodyFM = WholeNumber(MainDlgId::WoodyFM);
    s.m_nSeason = LeadingInt(SelectedText(m_seasonList));
    s.m_nWoodyGreen = WholeNumber(MainDlgId::WoodyGreen);
    s.m_nKBDI = WholeNumber(MainDlgId::KBDI);
    s.m_nRainEvent = m_nRainEvent;
    s.m_nDeciduous = m_nDeciduous;
}

// The record is filled before the base class goes on with closing.
void CKetrion2Dlg::closeEvent(QCloseEvent* event)
{
    OnClose();
    QDialog::closeEvent(event);
}

// The parameters dialog is created at the first call and then kept. show() does not wait for it,
// so both windows can be used side by side, and raise() brings one that is already open to the
// front.
void CKetrion2Dlg::OnFuelModelParameters()
{
    if (!m_pParamsDlg)
        m_pParamsDlg = std::make_unique<CFMParamsDlg>(this);
    m_pParamsDlg->show();
    m_pParamsDlg->raise();
}

// An accepted result goes to both KBDI inputs, the one of the 88 model and the one of the 2016
// model, so it is there whichever fuel model is used next. Any other way of closing the calculator
// leaves both as they were.
void CKetrion2Dlg::OnKBDICalculator()
{
    CKBDIDIalog dlg(this);
    if (RunModal(dlg) == QDialog::Accepted) {
        m_nKBDI = dlg.m_nKBDIResult;
        SpinFor(MainDlgId::KBDI)->SetPos(m_nKBDI);
        SpinFor(MainDlgId::KBDI2016)->SetPos(m_nKBDI);
    }
}

void CKetrion2Dlg::OnSysCommand(int id)
{
    // The low four bits of a system command id are not part of the command, so they are masked off
    // before the comparison. IDM_ABOUTBOX must therefore have those bits clear, or it would never
    // match.
    if ((id & 0xFFF0) == IDM_ABOUTBOX) {
        CAboutDlg dlg(this);
        RunModal(dlg);
    }
}
