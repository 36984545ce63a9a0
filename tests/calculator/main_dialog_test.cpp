/*
 * Exercises the main calculator dialog as a user would, by setting its controls, calling its
 * handlers and reading back texts, messages and the settings record. Inputs are tested at three
 * moments: while the text changes, when an edit is left, and on Calculate, which stops at the
 * first bad input. The fuel model and the 1988 box decide which controls are enabled. The
 * sub-dialogs and the program run go through SetModalRunner, whose callback plays the user in
 * place of a modal loop. Closing the dialog with the close box fills the record that a later
 * dialog starts from.
 */
#include "calc_fixture.h"

#include "calculator/CAboutDlg.h"
#include "calculator/CFMParamsDlg.h"
#include "calculator/CKBDIDIalog.h"
#include "calculator/CKetrion2Dlg.h"
#include "calculator/FMPViewCUG.h"
#include "platform/controls/CNumSpinCtrl.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>

#include <map>

namespace {

// Controls are addressed by id. Lists: 1136 fuel model, 1002 slope class, 1014 State of Weather,
// 1013 season. Box 1001 switches to the 1988 model. Results: 1006 SC, 1007 ERC, 1008 BI, 1012 IC.
// There are two KBDI inputs, 1034 for the 1988 model and 1038 for the 2016 one.
class MainDialog : public CalculatorTest
{
protected:
    // This helper and the two after it cast without a check, so the id passed in must belong to a
    // control of that type.
    QLineEdit* Edit(CKetrion2Dlg& dlg, int id)
    {
        return static_cast<QLineEdit*>(dlg.GetDlgItem(id));
    }
    QComboBox* List(CKetrion2Dlg& dlg, int id)
    {
        return static_cast<QComboBox*>(dlg.GetDlgItem(id));
    }
    QCheckBox* Check(CKetrion2Dlg& dlg, int id)
    {
        return static_cast<QCheckBox*>(dlg.GetDlgItem(id));
    }
    void SetText(CKetrion2Dlg& dlg, int id, const char* text) { Edit(dlg, id)->setText(text); }
    QString Text(CKetrion2Dlg& dlg, int id) { return Edit(dlg, id)->text(); }
    // Picks the entry whose text starts with the letter, such as "G - Short-Needle (Heavy Dead)".
    // A letter that is not in the list fails the assertion and leaves the selection alone, but
    // ends this helper only, not the calling test.
    void ChooseFuelModel(CKetrion2Dlg& dlg, char letter)
    {
        QComboBox* list = List(dlg, 1136);
        const int index = list->findText(QString(QLatin1Char(letter)), Qt::MatchStartsWith);
        ASSERT_GE(index, 0);
        list->setCurrentIndex(index);
        // Changing the index from code does not emit activated, which Qt reserves for a choice by
        // the user. Without this line a handler on that signal would not run, and the dependent
        // inputs would keep their old state.
        emit list->activated(index);
    }
    void Calculate(CKetrion2Dlg& dlg)
    {
        // Setting texts may already have produced on-change messages; clearing them here leaves
        // only what Calculate itself reports.
        m_messages.clear();
        dlg.OnCalculate();
    }
};

TEST_F(MainDialog, FirstRunShowsTheDefaults)
{
    CKetrion2Dlg dlg;
    EXPECT_EQ(dlg.windowTitle(), "Ketrion");
    EXPECT_EQ(List(dlg, 1136)->currentText(), "G - Short-Needle (Heavy Dead)");
    EXPECT_EQ(List(dlg, 1136)->count(), 25);
    EXPECT_EQ(List(dlg, 1002)->currentText(), "1 : 0 - 25%");
    EXPECT_EQ(List(dlg, 1014)->currentText(), "1 - Scattered Clouds");
    EXPECT_EQ(List(dlg, 1013)->currentText(), "1- Winter");
    // Fuel moistures are shown with two decimals, temperature and wind as whole numbers. The 2016
    // inputs, from 1036 up, are part of the defaults too.
    const std::map<int, const char*> texts = {
        {1000, "80"},    {1009, "5"},     {1011, "4.00"},  {1021, "5.00"},
        {1023, "10.00"}, {1026, "12.00"}, {1028, "30.00"}, {1030, "60.00"},
        {1032, "5"},     {1034, "100"},   {1036, "0.5"},   {1038, "100"},
        {1040, "1"},     {1042, "0.5"},   {1044, "30"},    {1046, "80"}};
    for (const auto& [id, text] : texts)
        EXPECT_EQ(Text(dlg, id), text) << id;
    for (int id : {1001, 1004, 1005, 1053})
        EXPECT_FALSE(Check(dlg, id)->isChecked()) << id;
    // Filling the edits while opening must not set off the on-change tests.
    EXPECT_TRUE(m_messages.isEmpty());
}

TEST_F(MainDialog, WithoutSettingsRecordTheStartValuesApply)
{
    // Has to happen before the dialog is built. The fallback values are not those of a default
    // record: the season is Summer instead of Winter, and the 1-hour moisture is 2.00 instead of
    // 4.00.
    m_app->m_pSettings.reset();
    CKetrion2Dlg dlg;
    EXPECT_EQ(List(dlg, 1136)->currentText(), "G - Short-Needle (Heavy Dead)");
    EXPECT_EQ(List(dlg, 1013)->currentText(), "3 - Summer");
    EXPECT_EQ(Text(dlg, 1011), "2.00");
    EXPECT_EQ(Text(dlg, 1028), "150.00");
    EXPECT_EQ(Text(dlg, 1032), "20");
}

TEST_F(MainDialog, CalculateWithTheDefaultsFillsTheFourResults)
{
    CKetrion2Dlg dlg;
    Calculate(dlg);
    EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join("|").toStdString();
    // Accepts an optional minus sign, digits, and exactly two decimals, so "12.50" matches while
    // "12.5" and an empty text do not.
    const QRegularExpression twoDecimals("^-?\\d+\\.\\d\\d$");
    for (int id : {1006, 1007, 1008, 1012})
        EXPECT_TRUE(twoDecimals.match(Text(dlg, id)).hasMatch())
            << id << " " << Text(dlg, id).toStdString();
    // SC, BI and IC are whole numbers under the 1978/1988 rating.
    for (int id : {1006, 1008, 1012})
        EXPECT_TRUE(Text(dlg, id).endsWith(".00")) << id;
    EXPECT_GT(dlg.m_dERC, 0);
    EXPECT_GT(dlg.m_dSC, 0);
    EXPECT_GT(dlg.m_dBI, 0);
    // The edit shows the member rounded to two decimals; the member itself keeps its full
    // precision.
    EXPECT_EQ(Text(dlg, 1007), QString::asprintf("%.2f", dlg.m_dERC));

    // A dry, windy day rates higher than the defaults.
    const double erc = dlg.m_dERC, sc = dlg.m_dSC;
    // Wind goes from 5 to 25 and the 100-hour moisture from 10 down to 5; the other inputs stay,
    // so the rise comes from these two.
    SetText(dlg, 1009, "25");
    SetText(dlg, 1023, "5");
    Calculate(dlg);
    EXPECT_GT(dlg.m_dSC, sc);
    EXPECT_GT(dlg.m_dERC, erc);
}

TEST_F(MainDialog, Calculate2016FuelModelGivesUnroundedResults)
{
    CKetrion2Dlg dlg;
    ChooseFuelModel(dlg, 'X');
    Calculate(dlg);
    EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join("|").toStdString();
    EXPECT_GT(dlg.m_dSC, 0);
    EXPECT_GT(dlg.m_dERC, 0);
    EXPECT_GT(dlg.m_dBI, 0);
    // Unlike under the older models, SC and IC are not expected to end in ".00" here; the text has
    // to be the plain two-decimal form of the member.
    EXPECT_EQ(Text(dlg, 1006), QString::asprintf("%.2f", dlg.m_dSC));
    EXPECT_EQ(Text(dlg, 1012), QString::asprintf("%.2f", dlg.m_dIC));
}

// Starts with everything wrong and repairs one input per round. As Calculate reports just the
// first failure, the sequence of messages reveals the order of the checks: the four lists first,
// then the edits.
TEST_F(MainDialog, InputChecksFireInTheirOrder)
{
    CKetrion2Dlg dlg;
    List(dlg, 1136)->setCurrentIndex(-1);
    List(dlg, 1002)->setCurrentIndex(-1);
    List(dlg, 1014)->setCurrentIndex(-1);
    List(dlg, 1013)->setCurrentIndex(-1);
    // The season is required only with the 1988 model, so its check would be passed over if this
    // box were not marked.
    Check(dlg, 1001)->setChecked(true);

    struct Step
    {
        int edit;
        const char* bad;
        const char* good;
        const char* message;
    };
    // The order of the rows is the order of the checks, so a row cannot be moved without a
    // matching change in the dialog. Messages are compared letter for letter. Several good values
    // are limits themselves, such as 120 for the temperature and 800 for the KBDI, which shows
    // that the limits are allowed. An empty SCM gets the range message as well.
    const Step steps[] = {
        {1011, "0.5", "4", "ERROR: 1 - Hr FM must be betweeen 1.0 and 65.0"},
        {1021, "65.5", "5", "ERROR: 10 - Hr FM must be betweeen 1.0 and 65.0"},
        {1023, "0", "10", "ERROR: 100 - Hr FM must be betweeen 1.0 and 65.0"},
        {1026, "70", "12", "ERROR: 1000 - Hr FM must be betweeen 1.0 and 65.0"},
        {1028, "29.9", "30", "ERROR: Herb FM must be betweeen 30.0 and 250.0"},
        {1030, "201", "60", "ERROR: Woody FM must be betweeen 50.0 and 200.0"},
        {1000, "121", "120", "ERROR: Temperature must be betweeen -20.0 and 120.0"},
        {1009, "100", "99", "ERROR: 20' Wind must be betweeen 0.0 and 99.0"},
        {1034, "801", "800", "ERROR: KBDI must be betweeen 0 and 800"},
        {1032, "-1", "0", "ERROR: Woody Greenness must be betweeen 0.0 and 20.0"},
        {1046, "-51", "-50", "ERROR: Fuel Temperature must be betweeen -50.0 and 150.0"},
        {1036, "1.01", "1", "ERROR: GSI must be betweeen 0.0 and 1.0"},
        {1038, "-1", "0", "ERROR: KBDI must be betweeen 0 and 800"},
        {1040, "2", "0", "ERROR: Max GSI must be betweeen 0.0 and 1.0"},
        {1042, "-0.1", "0", "ERROR: GSI Greenup Threshold must be betweeen 0.0 and 1.0"},
        {1044, "", "1000", "ERROR: SCM must be betweeen 1 and 1000"},
    };
    // All bad texts are in place before the first Calculate, so a check made too early would show
    // up as the wrong message.
    for (const Step& s : steps)
        SetText(dlg, s.edit, s.bad);

    struct ListStep
    {
        int list;
        int index;
        const char* message;
    };
    const ListStep lists[] = {
        {1136, 6, "ERROR: A fuel model must be selected!"},
        {1002, 0, "ERROR: A slope class must be selected!"},
        {1014, 1, "ERROR: A State of Weather (SOW) must be selected!"},
        {1013, 2, "ERROR: A Season must be selected with 88 model!"},
    };
    for (const ListStep& l : lists) {
        Calculate(dlg);
        // Asserts instead of expecting, because after one message out of order the remaining
        // rounds would all be out of step.
        ASSERT_EQ(m_messages, QStringList{l.message});
        List(dlg, l.list)->setCurrentIndex(l.index);
    }
    for (const Step& s : steps) {
        Calculate(dlg);
        ASSERT_EQ(m_messages, QStringList{s.message});
        if (Edit(dlg, s.edit)->isEnabled()) { // a disabled input cannot take the focus
            EXPECT_EQ(dlg.focusWidget(), Edit(dlg, s.edit)) << s.edit;
        }
        // SC still being empty shows that the checks come before the calculation, not after it.
        EXPECT_EQ(Text(dlg, 1006), "") << "nothing computed";
        SetText(dlg, s.edit, s.good);
    }
    Calculate(dlg);
    EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join("|").toStdString();
    // Once the last input is repaired, the same dialog calculates; the earlier refusals leave
    // nothing that blocks it.
    EXPECT_FALSE(Text(dlg, 1006).isEmpty());
}

// The two limits of the woody greenness differ: a value below 0 is refused only with the 1988
// model, one above 20 with either. So -1 passes while the box is unmarked, but 21 does not. A
// missing season stops only the 1988 model.
TEST_F(MainDialog, SeasonAndWoodyGreennessMatterOnlyTo88Model)
{
    struct Case
    {
        bool use88;
        const char* woodyGreen;
        bool seasonChosen;
        const char* message; // null: passes
    };
    const Case cases[] = {
        {false, "-1", false, nullptr},
        {true, "-1", true, "ERROR: Woody Greenness must be betweeen 0.0 and 20.0"},
        {false, "21", true, "ERROR: Woody Greenness must be betweeen 0.0 and 20.0"},
        {true, "21", true, "ERROR: Woody Greenness must be betweeen 0.0 and 20.0"},
        {true, "5", false, "ERROR: A Season must be selected with 88 model!"},
        {true, "20", true, nullptr},
    };
    for (const Case& c : cases) {
        CKetrion2Dlg dlg;
        Check(dlg, 1001)->setChecked(c.use88);
        // Index 0 is the first season, -1 means that nothing is selected.
        List(dlg, 1013)->setCurrentIndex(c.seasonChosen ? 0 : -1);
        SetText(dlg, 1032, c.woodyGreen);
        Calculate(dlg);
        if (c.message)
            EXPECT_EQ(m_messages, QStringList{c.message}) << c.use88 << c.woodyGreen;
        else
            EXPECT_TRUE(m_messages.isEmpty()) << c.use88 << c.woodyGreen;
    }
}

// While a text is still growing it may be too short to judge, so an input is tested only from a
// certain length on. With "0.5" in the 1-hour edit, "0" is accepted in silence and "0." at length
// 2 brings the message. A herb moisture of "29" passes here although Calculate would refuse it,
// and "290" is reported at length 3.
TEST_F(MainDialog, OnChangeTestsFireFromTheirLength)
{
    struct Case
    {
        int edit;
        const char* typed; // one character at a time
        int messageAt;     // length at which the first message comes; 0 none
        const char* message;
    };
    const Case cases[] = {
        {1011, "0.5", 2, "Error: 1 - Hr FM must be between 1.0 and 65.0"},
        {1011, "7", 0, nullptr},
        {1011, "66", 2, "Error: 1 - Hr FM must be between 1.0 and 65.0"},
        {1028, "29", 0, nullptr},
        {1028, "290", 3, "Error: Herb FM must be between 30.0 and 250.0"},
        {1030, "201", 3, "Error: Woody FM must be between 50.0 and 200.0"},
        {1000, "-21", 3, "Error: Temperature must be between -20 and 120"},
        {1009, "100", 3, "Error: 20' Wind must be between 0 and 99.0"},
        {1032, "21", 2, "Error: Woody Greenness must be between 0.0 and 20.0"},
        {1036, "2", 1, "Error: GSI must be between 0 and 1.0"},
        {1038, "900", 3, "Error: KBDI must be between 0 and 800"},
        {1040, "3", 1, "Error: Max GSI must be between 0 and 1.0"},
        {1042, "5", 1, "Error: GSI Greenup Threshold must be between 0 and 1.0"},
        {1044, "1001", 4, "Error: SCM must be between 1 and 1000"},
        {1046, "-51", 3, "Error: Fuel Temperature must be between -50 and 150"},
        {1034, "9999", 0, nullptr}, // the 1988 KBDI has no such test
    };
    CKetrion2Dlg dlg;
    for (const Case& c : cases) {
        // Clears the edit before the message list, so that a message caused by emptying it is not
        // counted against the first character.
        Edit(dlg, c.edit)->clear();
        m_messages.clear();
        const QString typed = QString::fromLatin1(c.typed);
        for (int n = 1; n <= typed.size(); ++n) {
            // Sets growing prefixes, which changes the text once per character as typing does.
            // Lengths beyond messageAt are set but not checked.
            Edit(dlg, c.edit)->setText(typed.left(n));
            if (n < c.messageAt || c.messageAt == 0)
                EXPECT_TRUE(m_messages.isEmpty()) << c.edit << " " << c.typed << " at " << n;
            else if (n == c.messageAt) {
                EXPECT_EQ(m_messages, QStringList{c.message}) << c.edit;
                // Messages also come for disabled inputs; just the focus check has to be skipped
                // for them.
                if (Edit(dlg, c.edit)->isEnabled()) {
                    EXPECT_EQ(dlg.focusWidget(), Edit(dlg, c.edit));
                }
                // The dialog complains but does not correct or shorten the text, so the user can
                // go on editing it.
                EXPECT_EQ(Text(dlg, c.edit), typed.left(n)) << "text stays as typed";
            }
        }
    }
}

// A blank edit is reported when it loses the focus, not while it is being emptied, since the user
// may be about to type a new value.
TEST_F(MainDialog, BlankInputsComplainWhenLeft)
{
    CKetrion2Dlg dlg;
    dlg.show();
    const std::map<int, const char*> blanks = {
        {1011, "Error: 1 - Hr FM can not be blank"},
        {1000, "Error: Temperature can not be blank"},
        {1009, "Error: 20' Wind can not be blank"},
        {1044, "Error: SCM can not be blank"},
        {1046, "Error: Fuel Temperature can not be blank"},
        {1034, nullptr}, // no blank test
    };
    for (const auto& [id, message] : blanks) {
        Edit(dlg, id)->clear();
        m_messages.clear();
        // Sending the event directly runs the edit's focus handling without a real change of
        // focus, so the test does not depend on the window being active.
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(Edit(dlg, id), &out);
        if (message) {
            EXPECT_EQ(m_messages, QStringList{message});
            if (Edit(dlg, id)->isEnabled()) {
                EXPECT_EQ(dlg.focusWidget(), Edit(dlg, id));
            }
        } else {
            EXPECT_TRUE(m_messages.isEmpty());
        }
    }
    // Leaving a filled input says nothing.
    m_messages.clear();
    // 1021 still holds its default of 5.00, so leaving it must stay silent.
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(Edit(dlg, 1021), &out);
    EXPECT_TRUE(m_messages.isEmpty());
}

// Choosing a fuel model enables the inputs it uses and disables the others. V and Y stand for the
// 2016 models, A and G for the older ones. A 2016 model also puts its own SCM into the edit, 108
// for V and 5 for Y, while an older one leaves the default of 30.
TEST_F(MainDialog, FuelModelChoiceEnablesItsInputs)
{
    struct Case
    {
        char letter;
        bool use88;
        const char* scm; // null: unchanged
        // Maps a control id to whether it must be enabled; ids that are not listed are not checked
        // in that case.
        std::map<int, bool> enabled;
    };
    // V takes the 1-hour and herb moistures with the GSI inputs, Y the four dead fuel moistures
    // without GSI. Y runs with the 1988 box marked to show that the 1988 inputs stay off
    // regardless. G with the box marked has them on, A without it has them off.
    const Case cases[] = {
        {'V', false, "108", {{1001, false}, {1014, false}, {1000, false}, {1003, false},
                             {1011, true},  {1020, true},  {1021, false}, {1023, false},
                             {1026, false}, {1028, true},  {1030, false}, {1031, false},
                             {1036, true},  {1037, true},  {1038, true},  {1040, true},
                             {1042, true},  {1044, true},  {1045, true},  {1046, true},
                             {1053, true},  {1019, false}, {1013, false}, {1032, false},
                             {1034, false}, {1004, false}, {1005, false}, {1016, false}}},
        {'Y',
         true,
         "5",
         {{1001, false},
          {1014, false},
          {1000, false},
          {1011, true},
          {1021, true},
          {1023, true},
          {1026, true},
          {1028, false},
          {1030, false},
          {1036, false},
          {1037, false},
          {1040, false},
          {1042, false},
          {1038, true},
          {1044, true},
          {1046, true},
          {1053, true},
          {1019, false}}},
        {'A', false, nullptr, {{1001, true},  {1014, true},  {1000, true},  {1003, true},
                               {1011, true},  {1021, false}, {1023, false}, {1026, false},
                               {1028, true},  {1030, false}, {1036, false}, {1038, false},
                               {1040, false}, {1042, false}, {1044, false}, {1045, false},
                               {1046, false}, {1053, false}, {1019, false}, {1013, false},
                               {1032, false}, {1034, false}, {1004, false}, {1005, false},
                               {1016, false}}},
        {'G', true, nullptr, {{1001, true}, {1014, true},  {1000, true},  {1011, true},
                              {1021, true}, {1023, true},  {1026, true},  {1028, true},
                              {1030, true}, {1036, false}, {1044, false}, {1053, false},
                              {1019, true}, {1013, true},  {1032, true},  {1033, true},
                              {1034, true}, {1004, true},  {1005, true},  {1016, true}}},
    };
    for (const Case& c : cases) {
        CKetrion2Dlg dlg;
        // Marked before the fuel model is chosen, so that the choice is made with the box already
        // in its final state.
        Check(dlg, 1001)->setChecked(c.use88);
        ChooseFuelModel(dlg, c.letter);
        if (c.scm)
            EXPECT_EQ(Text(dlg, 1044), c.scm) << c.letter;
        else
            EXPECT_EQ(Text(dlg, 1044), "30") << c.letter;
        for (const auto& [id, on] : c.enabled)
            EXPECT_EQ(dlg.GetDlgItem(id)->isEnabled(), on) << c.letter << " control " << id;
        // A V..Z choice leaves the 1988 box marked, only disabled.
        EXPECT_EQ(Check(dlg, 1001)->isChecked(), c.use88) << c.letter;
    }
}

// The 1988 inputs follow the box in both directions. click() is used because it emits clicked as a
// user's click does, which setChecked() does not.
TEST_F(MainDialog, Use88BoxSwitchesThe88Inputs)
{
    CKetrion2Dlg dlg;
    ASSERT_FALSE(dlg.GetDlgItem(1013)->isEnabled());
    Check(dlg, 1001)->click();
    for (int id : {1016, 1017, 1018, 1019, 1013, 1032, 1033, 1034, 1035, 1004, 1005})
        EXPECT_TRUE(dlg.GetDlgItem(id)->isEnabled()) << id;
    Check(dlg, 1001)->click();
    for (int id : {1016, 1019, 1013, 1032, 1034, 1004, 1005})
        EXPECT_FALSE(dlg.GetDlgItem(id)->isEnabled()) << id;
}

// As in the KBDI calculator, Escape discards and the close box stores. The changed temperature of
// 95 must not reach the record, which keeps 80.
TEST_F(MainDialog, CloseBoxSavesTheInputsAndEscapeDoesNot)
{
    {
        CKetrion2Dlg dlg;
        dlg.show();
        SetText(dlg, 1000, "95");
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(&dlg, &escape);
        EXPECT_FALSE(dlg.isVisible());
        EXPECT_EQ(dlg.result(), QDialog::Rejected);
    }
    EXPECT_EQ(Settings().m_nTemp, 80);

    CKetrion2Dlg dlg;
    dlg.show();
    ChooseFuelModel(dlg, 'K');
    // Slope class and season are stored counting from 1, so index 3 becomes 4 for both, while the
    // State of Weather is stored as its index and 6 stays 6.
    List(dlg, 1002)->setCurrentIndex(3);
    List(dlg, 1014)->setCurrentIndex(6);
    List(dlg, 1013)->setCurrentIndex(3);
    Check(dlg, 1001)->setChecked(true);
    Check(dlg, 1004)->setChecked(true);
    Check(dlg, 1005)->setChecked(true);
    // The record keeps whole numbers and the fraction is cut toward zero: -12.7 becomes -12, not
    // -13, and 19.99 becomes 19.
    SetText(dlg, 1000, "-12.7");
    SetText(dlg, 1009, "17");
    SetText(dlg, 1011, "4.75");
    SetText(dlg, 1021, "6.5");
    SetText(dlg, 1023, "15");
    SetText(dlg, 1026, "19.99");
    SetText(dlg, 1028, "88");
    SetText(dlg, 1030, "120.4");
    SetText(dlg, 1032, "12");
    SetText(dlg, 1034, "432");
    SetText(dlg, 1036, "0.9"); // not kept
    dlg.close();
    EXPECT_FALSE(dlg.isVisible());

    const CalculatorSettings& s = Settings();
    EXPECT_EQ(s.m_cFuelModel, 'K');
    EXPECT_EQ(s.m_nSlopeClass, 4);
    EXPECT_EQ(s.m_nSOW, 6);
    EXPECT_EQ(s.m_nSeason, 4);
    EXPECT_EQ(s.m_nUse88, 1);
    EXPECT_EQ(s.m_nRainEvent, 1);
    EXPECT_EQ(s.m_nDeciduous, 1);
    EXPECT_EQ(s.m_nTemp, -12);
    EXPECT_EQ(s.m_nWind, 17);
    EXPECT_EQ(s.m_nFM1, 4);
    EXPECT_EQ(s.m_nFM10, 6);
    EXPECT_EQ(s.m_nFM100, 15);
    EXPECT_EQ(s.m_nFM1000, 19);
    EXPECT_EQ(s.m_nHerbFM, 88);
    EXPECT_EQ(s.m_nWoodyFM, 120);
    EXPECT_EQ(s.m_nWoodyGreen, 12);
    EXPECT_EQ(s.m_nKBDI, 432);
    EXPECT_EQ(s.m_nKBDIPrev, 100) << "the KBDI calculator's fields are not touched";
}

// Goes through whole program runs, where the inputs travel from the dialog to the record, from
// there to the settings file, and back in the next run. The runner must be set before
// InitInstance, which opens the main dialog through it.
TEST_F(MainDialog, ProgramRunRestoresTheLastInputs)
{
    // First run: change inputs, close with the close box.
    SetModalRunner([this](QDialog& d) {
        auto& dlg = dynamic_cast<CKetrion2Dlg&>(d);
        dlg.show();
        ChooseFuelModel(dlg, 'W');
        SetText(dlg, 1011, "7.9");
        SetText(dlg, 1009, "12");
        SetText(dlg, 1038, "300");
        // The inputs must be stored while the callback runs, and the close box is the way out that
        // does so.
        dlg.close();
        return dlg.result();
    });
    // Replaces the fixture's application object, whose folder and record were filled in by hand;
    // this one has to set up both itself.
    m_app = std::make_unique<CKetrion2App>();
    // False means that there is no message loop to enter: the dialog has already been run and
    // closed inside InitInstance.
    EXPECT_FALSE(m_app->InitInstance());
    EXPECT_EQ(m_app->m_strWorkFolder, QDir::currentPath() + "/");
    EXPECT_EQ(m_app->ExitInstance(), 0);
    // ExitInstance gives up the record, so after it the inputs survive only in the settings file.
    EXPECT_EQ(m_app->m_pSettings, nullptr);
    ASSERT_TRUE(QFile::exists(SettingsPath()));

    // Second run shows them again; the 2016 inputs start afresh.
    QString fuelModel, fm1, wind, kbdi2016;
    // Copies the texts out while the dialog is open, to be compared after InitInstance has
    // returned. Returning Rejected without closing the dialog changes nothing.
    SetModalRunner([&](QDialog& d) {
        auto& dlg = dynamic_cast<CKetrion2Dlg&>(d);
        fuelModel = List(dlg, 1136)->currentText();
        fm1 = Text(dlg, 1011);
        wind = Text(dlg, 1009);
        kbdi2016 = Text(dlg, 1038);
        return int(QDialog::Rejected);
    });
    m_app = std::make_unique<CKetrion2App>();
    m_app->InitInstance();
    EXPECT_EQ(fuelModel, "W - Grass-Shrub");
    // 7.9 was stored as 7 and comes back with two decimals. The 300 typed into 1038 is not kept,
    // so that edit is back at 100.
    EXPECT_EQ(fm1, "7.00");
    EXPECT_EQ(wind, "12");
    EXPECT_EQ(kbdi2016, "100");
    m_app->ExitInstance();
}

// An applied index goes into both KBDI inputs of the main dialog, whichever fuel model is
// selected; a calculator that was closed without Apply changes neither.
TEST_F(MainDialog, KbdiCalculatorApplyFeedsBothInputs)
{
    CKetrion2Dlg dlg;
    SetText(dlg, 1038, "222");
    // Stays at -1 if the callback is not run, which the assertion below would then catch.
    int handedOver = -1;
    SetModalRunner([&](QDialog& d) {
        auto& k = dynamic_cast<CKBDIDIalog&>(d);
        // Here 1038 is the calculator's own edit for the previous day's KBDI, not the main
        // dialog's input of the same id.
        static_cast<QLineEdit*>(k.GetDlgItem(1038))->setText("400");
        k.OnCalculate();
        k.OnApply();
        handedOver = k.m_nKBDIResult;
        return k.result();
    });
    dlg.OnKBDICalculator();
    ASSERT_GT(handedOver, 0);
    EXPECT_EQ(Text(dlg, 1034), QString::number(handedOver));
    EXPECT_EQ(Text(dlg, 1038), QString::number(handedOver));

    // Closed with the close box: both keep their values.
    SetText(dlg, 1034, "150");
    SetText(dlg, 1038, "160");
    // This time an index is calculated but not applied. The result code is Rejected, so the main
    // dialog must ignore the index although the calculator holds one.
    SetModalRunner([&](QDialog& d) {
        auto& k = dynamic_cast<CKBDIDIalog&>(d);
        k.show();
        k.OnCalculate();
        k.close();
        return k.result();
    });
    dlg.OnKBDICalculator();
    EXPECT_EQ(Text(dlg, 1034), "150");
    EXPECT_EQ(Text(dlg, 1038), "160");
}

// The About box is opened by its system command and also offered as the last action of the dialog.
// The build date in its text is taken from the application object, so it is set there first.
TEST_F(MainDialog, AboutBoxShowsVersionAndBuildDate)
{
    m_app->m_strBuildDate = "Jan 27 2023";
    CKetrion2Dlg dlg;
    QString caption, line;
    SetModalRunner([&](QDialog& d) {
        auto& about = dynamic_cast<CAboutDlg&>(d);
        caption = about.windowTitle();
        line = static_cast<QLabel*>(about.GetDlgItem(1052))->text();
        return int(QDialog::Accepted);
    });
    dlg.OnSysCommand(CKetrion2Dlg::IDM_ABOUTBOX);
    EXPECT_EQ(caption, "About Ketrion");
    EXPECT_EQ(line, "Version 1.0 Build Date: Jan 27 2023");

    // Emptied first, so that it stays empty unless the callback runs again; that is how the test
    // sees that another command opens no box.
    caption.clear();
    dlg.OnSysCommand(0xF060); // any other command
    EXPECT_TRUE(caption.isEmpty());
    // The item sits in the dialog's context menu.
    ASSERT_FALSE(dlg.actions().isEmpty());
    EXPECT_EQ(dlg.actions().last()->text(), "&About Ketrion...");
}

// The parameter table is created on the first press of its button and kept from then on. Hiding it
// loses nothing, and a second press shows the same window with its row still in place.
TEST_F(MainDialog, ParametersButtonCreatesTheTableOnceAndItsRowsReachTheRecord)
{
    {
        CKetrion2Dlg dlg;
        EXPECT_EQ(dlg.ParamsDialog(), nullptr);
        dlg.OnFuelModelParameters();
        CFMParamsDlg* params = dlg.ParamsDialog();
        ASSERT_NE(params, nullptr);
        EXPECT_TRUE(params->isVisible());
        params->AddFuelModelRow('B', 1);
        params->hide();
        dlg.OnFuelModelParameters();
        // The same pointer and a row count of 1 show that the second press neither built a new
        // table nor added to the old one.
        EXPECT_EQ(dlg.ParamsDialog(), params);
        EXPECT_EQ(params->Grid()->GetNumberRows(), 1);
    }
    // Destroying the main dialog saved the table.
    EXPECT_EQ(Settings().m_nTableRows, 1);
    EXPECT_EQ(Settings().m_pTableFuelModels, std::vector<char>{'B'});
    EXPECT_EQ(Settings().m_pTable88Flags, std::vector<int>{1});
}

} // namespace
