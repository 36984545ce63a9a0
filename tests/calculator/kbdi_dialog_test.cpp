/*
 * Drives the KBDI calculator dialog through its edits and handlers and compares its index with a
 * direct call of CTarvex::iCalcKBDI. The dialog fills its edits from the settings record when it
 * is built, so tests that need other start values change the record first. Calculate shows an
 * index and enables Apply; Apply and the close box write the inputs back, while Escape drops them.
 * Values out of range are pulled to the limit when they come from the record, but refused with a
 * message when typed.
 */
#include "calc_fixture.h"

#include "calculator/CKBDIDIalog.h"
#include "rating/CTarvex.h"
#include "rating/RatingState.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

namespace {

class KbdiDialog : public CalculatorTest
{
protected:
    // In this dialog 1038 is the previous day's KBDI, 1040 the rainfall, 1042 the maximum
    // temperature, 1044 the cumulative and 1046 the average annual precipitation; 1034 shows the
    // result. The cast is unchecked, so the id must belong to a line edit.
    QLineEdit* Edit(CKBDIDIalog& dlg, int id)
    {
        return static_cast<QLineEdit*>(dlg.GetDlgItem(id));
    }
    QPushButton* Apply(CKBDIDIalog& dlg)
    {
        return static_cast<QPushButton*>(dlg.GetDlgItem(CKBDIDIalog::IDOK));
    }
    // Uses a new CTarvex per call, so the expected index rests on the arguments alone and not on
    // an earlier day.
    static int Expected(double rain, int maxTemp, double cum, int prev, double annual)
    {
        CTarvex t;
        return t.iCalcKBDI(rain, static_cast<short>(maxTemp), cum, static_cast<short>(prev),
                           annual);
    }
};

TEST_F(KbdiDialog, OpensWithTheRecordsInputsAndApplyDisabled)
{
    CKBDIDIalog dlg;
    EXPECT_EQ(dlg.windowTitle(), "KBDI Calculator");
    EXPECT_EQ(Edit(dlg, 1038)->text(), "100");
    EXPECT_EQ(Edit(dlg, 1040)->text(), "0.00");
    EXPECT_EQ(Edit(dlg, 1042)->text(), "87");
    EXPECT_EQ(Edit(dlg, 1044)->text(), "9.00");
    EXPECT_EQ(Edit(dlg, 1046)->text(), "18.00");
    EXPECT_EQ(Edit(dlg, 1034)->text(), "");
    EXPECT_FALSE(Apply(dlg)->isEnabled());

    // Enter does nothing while Apply is disabled.
    dlg.show();
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(&dlg, &enter);
    // Accepting the dialog would have hidden it, so still being visible shows that the key did
    // nothing.
    EXPECT_TRUE(dlg.isVisible());
}

TEST_F(KbdiDialog, WithoutRecordItStartsFromItsOwnValues)
{
    // Must come before the dialog is built, as the edits are filled during construction. The
    // fallback differs from a default record: 80 instead of 87 for the temperature, 0.00 instead
    // of 18.00 for the annual precipitation.
    m_app->m_pSettings.reset();
    CKBDIDIalog dlg;
    EXPECT_EQ(Edit(dlg, 1038)->text(), "100");
    EXPECT_EQ(Edit(dlg, 1042)->text(), "80");
    EXPECT_EQ(Edit(dlg, 1046)->text(), "0.00");
}

TEST_F(KbdiDialog, CalculateShowsTheIndexAndEnablesApply)
{
    CKBDIDIalog dlg;
    dlg.OnCalculate();
    const int want = Expected(0.0, 87, 9.0, 100, 18.0);
    EXPECT_EQ(dlg.m_nKBDIResult, want);
    EXPECT_GT(want, 100) << "a hot dry day dries";
    EXPECT_EQ(Edit(dlg, 1034)->text(), QString::number(want));
    EXPECT_TRUE(Apply(dlg)->isEnabled());

    // At 50 F or less without rain the index stays.
    Edit(dlg, 1042)->setText("50");
    // The fraction is cut off, not rounded: 321.9 enters the step as 321, and at 50 degrees
    // without rain it comes out as 321 again.
    Edit(dlg, 1038)->setText("321.9");
    dlg.OnCalculate();
    EXPECT_EQ(Edit(dlg, 1034)->text(), "321");
}

// The edits change after Calculate, so the index on display is out of date when Apply runs. Apply
// has to calculate again from the edits; otherwise the caller would get an index that does not
// match the stored inputs.
TEST_F(KbdiDialog, ApplyHandsOverTheIndexOfTheInputsItStores)
{
    CKBDIDIalog dlg;
    dlg.OnCalculate();
    const int shown = dlg.m_nKBDIResult;
    Edit(dlg, 1038)->setText("300");
    Edit(dlg, 1040)->setText("0.75");
    Edit(dlg, 1042)->setText("95");
    dlg.OnApply();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    const int want = Expected(0.75, 95, 9.0, 300, 18.0);
    // Makes sure the two indexes differ, as the next check could not tell a new result from the
    // old one if they were equal.
    EXPECT_NE(want, shown);
    EXPECT_EQ(dlg.m_nKBDIResult, want);

    const CalculatorSettings& s = Settings();
    EXPECT_EQ(s.m_nKBDIPrev, 300);
    EXPECT_FLOAT_EQ(s.m_fRainfall, 0.75f);
    EXPECT_EQ(s.m_nMaxTemp, 95);
    EXPECT_FLOAT_EQ(s.m_fCumPrecip, 9.0f);
    EXPECT_FLOAT_EQ(s.m_fAnnualPrecip, 18.0f);
}

// Both ways out end with Rejected, so the result code cannot tell them apart; the record is what
// differs. It is read after the dialog's scope has ended, which also covers anything the
// destructor might store.
TEST_F(KbdiDialog, CloseBoxStoresTheInputsAndEscapeDoesNot)
{
    {
        CKBDIDIalog dlg;
        dlg.show();
        Edit(dlg, 1046)->setText("44.5");
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(&dlg, &escape);
        EXPECT_EQ(dlg.result(), QDialog::Rejected);
    }
    EXPECT_FLOAT_EQ(Settings().m_fAnnualPrecip, 18.0f);

    {
        CKBDIDIalog dlg;
        dlg.show();
        Edit(dlg, 1046)->setText("44.5");
        Edit(dlg, 1042)->setText("77.9");
        dlg.close();
        EXPECT_EQ(dlg.result(), QDialog::Rejected);
    }
    // The precipitation keeps its fraction, while the temperature is stored as a whole number:
    // 77.9 becomes 77.
    EXPECT_FLOAT_EQ(Settings().m_fAnnualPrecip, 44.5f);
    EXPECT_EQ(Settings().m_nMaxTemp, 77);

    CKBDIDIalog reopened;
    EXPECT_EQ(Edit(reopened, 1046)->text(), "44.50");
    EXPECT_EQ(Edit(reopened, 1042)->text(), "77");
}

// Inputs beyond the calculator's ranges from a settings file are taken at
// the range's end before the whole-number step, and the edits show what was
// used (typed ones are refused, below).
TEST_F(KbdiDialog, InputsBeyondTheirRangesAreTakenAtTheirEnds)
{
    // The first three numbers go into the record, the used ones are what the calculation must work
    // with. For example a maxTemp of 1200 is taken as 200 and a prev of -1600 as 0.
    struct Case
    {
        const char* what;
        float rainfall;
        int maxTemp;
        int prev;
        double usedRain;
        int usedTemp;
        int usedPrev;
    };
    const Case cases[] = {
        {"huge rain", 5.0e9f, 87, 100, 500.0, 87, 100},
        {"very hot", 0.0f, 1200, -1600, 0.0, 200, 0},
        {"negative rain", -3.0f, 90, 5000, 0.0, 90, 2000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set before the dialog is built, since it reads the record at that point. Cumulative and
        // annual precipitation keep their defaults, hence the 9.0 and 18.0 below.
        Settings().m_fRainfall = c.rainfall;
        Settings().m_nMaxTemp = c.maxTemp;
        Settings().m_nKBDIPrev = c.prev;
        CKBDIDIalog dlg;
        dlg.OnCalculate();
        EXPECT_EQ(dlg.m_nKBDIResult, Expected(c.usedRain, c.usedTemp, 9.0, c.usedPrev, 18.0));
        EXPECT_EQ(Edit(dlg, 1042)->text(), QString::number(c.usedTemp));
        EXPECT_EQ(Edit(dlg, 1038)->text(), QString::number(c.usedPrev));
        EXPECT_EQ(Edit(dlg, 1040)->text(), QString::number(c.usedRain, 'f', 2));
    }
}

// The drought step itself holds its index to the integer range, whatever
// the day brings.
TEST_F(KbdiDialog, DroughtStepSurvivesAbsurdDays)
{
    CTarvex t;
    // Rain far beyond the index washes it out, then the day dries as usual.
    const short washed = t.iCalcKBDI(20.0, 87, 9.0, 100, 18.0);
    // Both amounts lie far above what an int can hold, yet must give the same index as a rainfall
    // of 20.
    EXPECT_EQ(t.iCalcKBDI(5.0e9, 87, 9.0, 100, 18.0), washed);
    EXPECT_EQ(t.iCalcKBDI(1.0e300, 87, 9.0, 100, 18.0), washed);
    // A heat no day has moves the index a long way, within the integers.
    t.iCalcKBDI(0.0, 32000, 0.0, 100, 18.0);
    // Read from the rating state because a number of this size does not fit into a short. Starting
    // from 2000 instead of 100, the same heat drives the index the other way, so both directions
    // are covered.
    EXPECT_GT(t.State()->m_nKBDI, 1000000);
    t.iCalcKBDI(0.0, 32000, 0.0, 2000, 18.0);
    EXPECT_LT(t.State()->m_nKBDI, -1000000);
}

} // namespace

namespace {

// Replaces what the edit holds by text, key by key as a user types it.
void TypeOver(QLineEdit* edit, const QString& text)
{
    edit->selectAll();
    QKeyEvent erase(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
    QApplication::sendEvent(edit, &erase);
    for (const QChar ch : text) {
        // The edit inserts the event's text, so the key code can stay 0. Unlike setText, key
        // events pass through the edit's input handling, where a validator could reject a
        // character, and they emit textEdited.
        QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(edit, &key);
    }
}

// An input typed beyond its range, or no number, stays as typed; Calculate
// and Apply say so, naming the input, and compute nothing.
TEST_F(KbdiDialog, TypedInputsBeyondTheirRangesAreRefusedAloud)
{
    const struct
    {
        int edit;
        const char* typed;
        const char* message;
    } cases[] = {
        {1038, "-1", "Error: Previous Day's KBDI must be between 0 and 2000"},
        {1038, "2001", "Error: Previous Day's KBDI must be between 0 and 2000"},
        {1040, "500.01", "Error: Current Day's Rainfall must be between 0 and 500"},
        {1042, "201", "Error: Max Temperature must be between 0 and 200"},
        {1044, "-0.5", "Error: Cumulative Precip must be between 0 and 500"},
        {1046, "", "ERROR: Average Annual Precip: Please enter a number."},
        {1042, "8o", "ERROR: Max Temperature: \"8o\" is not a number."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // The first pass presses Calculate on a new dialog, with no result and Apply disabled. The
        // second calculates with good inputs beforehand, because Apply can be clicked only once it
        // is enabled.
        for (bool apply : {false, true}) {
            CKBDIDIalog dlg;
            dlg.show();
            if (apply)
                dlg.OnCalculate();
            QLineEdit* edit = Edit(dlg, c.edit);
            TypeOver(edit, QString::fromLatin1(c.typed));
            // Drops whatever came up while typing, so that the list below holds the button's
            // message alone.
            m_messages.clear();
            const QString shown = Edit(dlg, 1034)->text();
            if (apply)
                Apply(dlg)->click();
            else
                dlg.OnCalculate();
            EXPECT_EQ(m_messages, QStringList{QString::fromLatin1(c.message)});
            EXPECT_EQ(edit->text(), QString::fromLatin1(c.typed));
            // A refusal leaves the result as it was: empty in the first pass, the earlier index in
            // the second.
            EXPECT_EQ(Edit(dlg, 1034)->text(), shown);
            EXPECT_EQ(Apply(dlg)->isEnabled(), apply);
            EXPECT_TRUE(dlg.isVisible());
            // focusWidget() names the child that holds the focus within its window, even if that
            // window is not the active one.
            EXPECT_EQ(dlg.focusWidget(), edit);
        }
    }
}

} // namespace
