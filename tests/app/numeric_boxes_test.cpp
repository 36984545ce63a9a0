// Every number box of the program keeps what is typed into it: leaving the
// box puts no old value back, and OK refuses a value out of range with a
// message that names the box and its range, leaving the dialog open with
// the typed text in the box and the focus on it.
#include "support/one_day_station.h"

#include "batch/ui/CQuickBatchDialogs.h"
#include "climatology/CForecastOptions.h"
#include "climatology/ui/CForecastOptionsDialog.h"
#include "database/CFireOptionsSet.h"
#include "database/CPocketCardSet.h"
#include "database/CSIGStationSet.h"
#include "exchange/ui/CFriskExportDialog.h"
#include "fireanalysis/ui/CFireAnalysisDialog.h"
#include "output/ui/CGraphPropSheet.h"
#include "output/ui/CGraphSaveDialog.h"
#include "season/ui/CPocketCardDialog.h"
#include "season/ui/CSeverityDialog.h"
#include "stations/ui/CEditStationDialog.h"
#include "stations/ui/CFireQuerySheet.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

#include <functional>
#include <memory>
#include <vector>

namespace numericboxes {

// Gives each test its own shell with one project open, a station day in it and the working set
// opened, so that the dialogs can be made from Main(), m_db and m_ws.
class NumericBoxesTest : public onedaystation::OneDayStationTest
{
protected:
    void SetUp() override
    {
        // ShellTest is called by name, which passes over any SetUp of the class between, so the
        // steps below have to make the project and its data themselves.
        ShellTest::SetUp();
        Start();
        m_db.Open(MakeProject(QStringLiteral("boxes.vtdb")));
        // The day goes in once the project is open, as it needs the database, and before the
        // working set opens over it.
        onedaystation::AddStationDay(m_db);
        OpenWorkingSet();
    }
};

// What a dialog works on and must outlive it.
using Keep = std::vector<std::shared_ptr<void>>;

// Pairs a dialog with the way to press its OK. A maker that returns only the dialog gets the
// default below; one whose sheet takes its pages by another button replaces ok, as GraphSheet
// does.
struct Opened
{
    std::unique_ptr<QDialog> dialog;
    // This default needs a button of the accept role somewhere in the dialog, since OkOf gives
    // null without one; a dialog that has none must bring its own ok.
    std::function<void(QDialog*)> ok = [](QDialog* d) { OkOf(d)->click(); };

    // The button that accepts a dialog: OK, or its accepting button.
    static QAbstractButton* OkOf(QDialog* d)
    {
        // The role is compared and not the text, so a button with other words on it is found as
        // well. With several, the first in the order of findChildren wins.
        for (QDialogButtonBox* box : d->findChildren<QDialogButtonBox*>())
            for (QAbstractButton* b : box->buttons())
                if (box->buttonRole(b) == QDialogButtonBox::AcceptRole)
                    return b;
        return nullptr;
    }
};

using Make = std::function<Opened(NumericBoxesTest& t, CMainFrame* main, Database* db, CVantrelSet* ws, Keep& keep)>;

// The edit that takes the typing: a spin box's own, or the edit itself.
QLineEdit* EditOf(QWidget* box)
{
    if (auto* edit = qobject_cast<QLineEdit*>(box))
        return edit;
    // A spin box holds its edit as a direct child, so the search goes no deeper. A widget that
    // neither is an edit nor holds one directly gives null.
    return box->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly);
}

// The field of a form row with this label; the edit of a row that holds an
// edit with its arrows.
QWidget* FormField(QDialog* d, const QString& label)
{
    // Forms at any depth are searched, those on hidden pages too, and the first row that fits
    // wins.
    for (QFormLayout* form : d->findChildren<QFormLayout*>()) {
        for (int row = 0; row < form->rowCount(); ++row) {
            QLayoutItem* l = form->itemAt(row, QFormLayout::LabelRole);
            QLayoutItem* f = form->itemAt(row, QFormLayout::FieldRole);
            // itemAt gives null for a row without a label, and the cast gives null for a label
            // that is no QLabel; either way the row is passed over.
            auto* text = l ? qobject_cast<QLabel*>(l->widget()) : nullptr;
            // The whole text has to match, units and colon included: "Elevation (ft):" finds its
            // row, "Elevation" would not. A field that is a layout has no widget and is passed
            // over.
            if (!text || text->text() != label || !f || !f->widget())
                continue;
            QWidget* field = f->widget();
            if (qobject_cast<QAbstractSpinBox*>(field) || qobject_cast<QLineEdit*>(field))
                return field;
            // The field is a widget around the edit, so the first edit at any depth inside it is
            // taken, or null if it has none.
            return field->findChild<QLineEdit*>();
        }
    }
    return nullptr;
}

// The dialogs' boxes carry their numbers as object names, so "1302" is text here. A name that is
// not found gives null, which the test over kCases asserts against.
QWidget* Named(QDialog* d, const char* name)
{
    return d->findChild<QWidget*>(QLatin1String(name));
}

// Shows the page of a tab widget with this title, as a click on its tab does.
void ShowTab(QDialog* d, const QString& title)
{
    auto* tabs = d->findChild<QTabWidget*>();
    // Without a tab widget the loop does not run, and a title that no tab has leaves the shown
    // page as it is.
    for (int i = 0; tabs && i < tabs->count(); ++i)
        if (tabs->tabText(i) == title)
            tabs->setCurrentIndex(i);
}

Opened FireAnalysis(NumericBoxesTest&, CMainFrame* main, Database*, CVantrelSet* ws, Keep&)
{
    return {std::make_unique<CFireAnalysisDialog>(main, ws, 0, 0)};
}

Opened QuickFireOptions(NumericBoxesTest&, CMainFrame* main, Database* db, CVantrelSet* ws, Keep& keep)
{
    auto options = std::make_shared<CFireOptionsSet>(db);
    options->m_strFilter = QStringLiteral("[SIG/Station] = 'ST1'");
    options->Open();
    // The row is added only if the station has none, so a later call on the same project finds the
    // row and adds no second one.
    if (options->IsEOF()) {
        options->AddNew();
        options->m_SIGStation = ws->m_SIGStation;
        options->m_LFAcres = 10;
        options->m_MFDFires = 5;
        options->Update();
        // Reads the set again, so that the dialog is given a set that includes the row just added.
        options->Requery();
    }
    // The dialog gets only a plain pointer to the set, so the caller's Keep has to own it for as
    // long as the dialog lives.
    keep.push_back(options);
    return {std::make_unique<CQuickFireOptionsDlg>(main, options.get())};
}

// The graph options sheet on one of its pages; Set As Default takes the
// pages (Apply is greyed with no graph window).
Opened GraphSheet(CMainFrame* main, Database* db, const char* page)
{
    Opened o{std::make_unique<CGraphPropSheet>(main, db, main)};
    o.dialog->show();
    ShowTab(o.dialog.get(), QString::fromLatin1(page));
    // The button named "1164" is clicked in place of an accepting one, and ok must find it: the
    // result is used without a check.
    o.ok = [](QDialog* d) { static_cast<QPushButton*>(Named(d, "1164"))->click(); };
    return o;
}

Opened ImageSize(NumericBoxesTest&, CMainFrame* main, Database*, CVantrelSet*, Keep&)
{
    return {std::make_unique<CGraphSaveDialog>(main)};
}

Opened Severity(NumericBoxesTest&, CMainFrame* main, Database*, CVantrelSet* ws, Keep&)
{
    auto dlg = std::make_unique<CSeverityDialog>(main, ws, 0);
    dlg->IndexCombo()->setCurrentIndex(0);
    return {std::move(dlg)};
}

Opened PocketCard(NumericBoxesTest&, CMainFrame* main, Database* db, CVantrelSet* ws, Keep& keep)
{
    auto card = std::make_shared<CPocketCardSet>(db);
    card->LoadOrDefault(ws->m_SIGStation);
    keep.push_back(card);
    return {std::make_unique<CPocketCardDialog>(main, ws, card.get())};
}

Opened FireRiskWinds(NumericBoxesTest&, CMainFrame* main, Database*, CVantrelSet*, Keep&)
{
    return {std::make_unique<CFriskExportDialog>(main)};
}

Opened StationEditor(NumericBoxesTest&, CMainFrame* main, Database* db, CVantrelSet*, Keep& keep)
{
    auto stations = std::make_shared<CSIGStationSet>(db);
    stations->m_strFilter = QStringLiteral("[StationID] = 'ST1'");
    stations->Open();
    keep.push_back(stations);
    return {std::make_unique<CEditStationDialog>(main, stations.get(), false)};
}

Opened ProjectionOptions(NumericBoxesTest&, CMainFrame* main, Database* db, CVantrelSet*, Keep& keep)
{
    auto options = std::make_shared<CForecastOptions>();
    keep.push_back(options);
    return {std::make_unique<CForecastOptionsDialog>(main, options.get(), db)};
}

Opened FireYears(NumericBoxesTest&, CMainFrame* main, Database* db, CVantrelSet*, Keep& keep)
{
    // The sheet is given the addresses of both years, so the pair lives on the heap and in keep,
    // not on this function's stack.
    auto years = std::make_shared<std::pair<int, int>>(2010, 2010);
    keep.push_back(years);
    Opened o{std::make_unique<CFireQuerySheet>(QStringLiteral("Fires"), main, db, QStringLiteral("ST1"),
                                               &years->first, &years->second, nullptr)};
    o.dialog->show();
    ShowTab(o.dialog.get(), QStringLiteral("Years"));
    return o;
}

// One box of one dialog, tried twice: once with below and once with above. Both attempts must give
// the same message, because it states the whole range and not which end was missed.
struct BoxCase
{
    const char* dialog;
    Make make;
    // Called only after the dialog is made and shown, so it can look for widgets that the maker's
    // page change brought up.
    std::function<QWidget*(QDialog*)> box;
    const char* below;
    const char* above;
    const char* message; // as said for either
};

QWidget* Field(QDialog* d, const char* label)
{
    return FormField(d, QString::fromLatin1(label));
}

// For whole numbers, below and above lie one step outside the range in the message: for 15 to 100
// they are 14 and 101. When a box's range changes, all three texts of its row change together. A
// new dialog needs a maker that puts in keep whatever the dialog points to.
const BoxCase kCases[] = {
    {"fire analysis", FireAnalysis, [](QDialog* d) { return Named(d, "1302"); }, "0", "30001",
     "Large Fire (Acres): Please enter an integer between 1 and 30000."},
    {"fire analysis", FireAnalysis, [](QDialog* d) { return Named(d, "1301"); }, "0", "30001",
     "Multi Fire Day (Fires): Please enter an integer between 1 and 30000."},
    {"graph options, fires",
     [](NumericBoxesTest&, CMainFrame* m, Database* db, CVantrelSet*, Keep&) { return GraphSheet(m, db, "Fires"); },
     [](QDialog* d) { return Named(d, "1302"); }, "0", "1000001",
     "Large Fire (Acres): Please enter an integer between 1 and 1000000."},
    {"graph options, fires",
     [](NumericBoxesTest&, CMainFrame* m, Database* db, CVantrelSet*, Keep&) { return GraphSheet(m, db, "Fires"); },
     [](QDialog* d) { return Named(d, "1301"); }, "0", "1000001",
     "Multi Fire Day (Fires): Please enter an integer between 1 and 1000000."},
    {"graph options, line at average",
     [](NumericBoxesTest&, CMainFrame* m, Database* db, CVantrelSet*, Keep&) {
         return GraphSheet(m, db, "Line At Average");
     },
     [](QDialog* d) { return Named(d, "1436"); }, "0", "101", "Maxs Width: Please enter an integer between 1 and 100."},
    {"graph options, projections",
     [](NumericBoxesTest&, CMainFrame* m, Database* db, CVantrelSet*, Keep&) {
         return GraphSheet(m, db, "Fire Danger Projections");
     },
     [](QDialog* d) { return Named(d, "1435"); }, "0", "11", "Line Width: Please enter an integer between 1 and 10."},
    {"quick batch graph options, fires",
     [](NumericBoxesTest&, CMainFrame* m, Database* db, CVantrelSet*, Keep&) {
         // Unlike GraphSheet this keeps the default ok, so the sheet is accepted by its own
         // accepting button.
         Opened o{std::make_unique<CQuickBatchGraphSheet>(m, db)};
         o.dialog->show();
         ShowTab(o.dialog.get(), QStringLiteral("Fires"));
         return o;
     },
     [](QDialog* d) { return Named(d, "1301"); }, "0", "1000001",
     "Multi Fire Day (Fires): Please enter an integer between 1 and 1000000."},
    {"quick batch fire options", QuickFireOptions, [](QDialog* d) { return d->findChildren<QSpinBox*>().value(0); },
     "0", "30001", "Large Fire (Acres): Please enter an integer between 1 and 30000."},
    {"image dimensions", ImageSize, [](QDialog* d) { return Named(d, "1430"); }, "9", "10001",
     "Width: Please enter an integer between 10 and 10000."},
    {"image dimensions", ImageSize, [](QDialog* d) { return Named(d, "1433"); }, "9", "10001",
     "Height: Please enter an integer between 10 and 10000."},
    // One range for the critical percentile wherever it is typed.
    {"severity list", Severity, [](QDialog* d) { return Named(d, "1429"); }, "0", "101",
     "Critical Percentile: Please enter an integer between 1 and 100."},
    {"pocket card", PocketCard, [](QDialog* d) { return Named(d, "1428"); }, "0", "101",
     "Critical Percentile: Please enter an integer between 1 and 100."},
    {"fire risk winds", FireRiskWinds, [](QDialog* d) { return Named(d, "1498"); }, "-1", "16",
     "Calm Wind Upper Limit (mph): Please enter an integer between 0 and 15."},
    {"fire risk winds", FireRiskWinds, [](QDialog* d) { return Named(d, "1502"); }, "14", "101",
     "Static Max (mph): Please enter an integer between 15 and 100."},
    {"station information", StationEditor, [](QDialog* d) { return Field(d, "Elevation (ft):"); }, "-1", "30001",
     "Elevation (ft): Please enter an integer between 0 and 30000."},
    {"station information", StationEditor, [](QDialog* d) { return Field(d, "Latitude (Deg):"); }, "-180.5", "1000",
     "Latitude (Deg): Please enter a number between -180 and 180."},
    {"station information", StationEditor, [](QDialog* d) { return Field(d, "Average Precip: (in):"); }, "-1",
     "200.01", "Average Precip: (in): Please enter a number between 0 and 200."},
    {"station information", StationEditor,
     [](QDialog* d) { return d->findChildren<QGroupBox*>().value(0)->findChildren<QSpinBox*>().value(0); }, "0",
     "301", "Max SC V: Please enter an integer between 1 and 300."},
    {"station information", StationEditor, [](QDialog* d) { return Field(d, "KBDI Threshold:"); }, "-1", "801",
     "KBDI Threshold: Please enter an integer between 0 and 800."},
    {"projection options", ProjectionOptions, [](QDialog* d) { return Field(d, "Line Width:"); }, "0", "11",
     "Line Width: Please enter an integer between 1 and 10."},
    {"fire query years", FireYears, [](QDialog* d) { return Field(d, "End Year:"); }, "1899", "2101",
     "End Year: Please enter an integer between 1900 and 2100."},
};

// Types text into the box as a user does, over what it holds, and leaves it.
void TypeAndLeave(QWidget* box, const QString& text)
{
    QLineEdit* edit = EditOf(box);
    edit->selectAll();
    // Empties the box first, so that no digit of the old value mixes with the typed ones. The keys
    // go through the edit's own checks, as a user's would.
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
    QFocusEvent out(QEvent::FocusOut, Qt::MouseFocusReason);
    // The event goes to the box and not to its inner edit, since a spin box reads its text when it
    // loses the focus itself. sendEvent returns only after it is handled, so the caller can look
    // at the text at once.
    QApplication::sendEvent(box, &out);
}

TEST_F(NumericBoxesTest, AValueOutOfRangeStaysTypedAndOkSaysTheBoxAndItsRange)
{
    for (const BoxCase& c : kCases) {
        // Each value gets a new dialog, so nothing typed or refused in one round carries over to
        // the next.
        for (const char* typed : {c.below, c.above}) {
            SCOPED_TRACE(std::string(c.dialog) + ", typed " + typed);
            // Declared before the dialog, and so destroyed after it: locals go in reverse order.
            // Swapping the two would free what the dialog still points to.
            Keep keep;
            Opened o = c.make(*this, Main(), &m_db, m_ws.get(), keep);
            QDialog* d = o.dialog.get();
            d->show();
            QWidget* box = c.box(d);
            ASSERT_NE(box, nullptr);
            // Messages from opening the dialog do not count; from here on each one comes from
            // leaving the box or from OK.
            m_boxes.clear();
            const QString text = QString::fromLatin1(typed);
            TypeAndLeave(box, text);
            // The text is compared, not the value: a "0" typed where 1 is the least must still
            // read "0", not 1.
            EXPECT_EQ(EditOf(box)->text().toStdString(), typed) << "put back on leaving the box";
            EXPECT_TRUE(m_boxes.empty());
            o.ok(d);
            // Exactly one message, and a fatal check, because the next line reads the first entry.
            ASSERT_EQ(m_boxes.size(), 1u);
            EXPECT_EQ(m_boxes[0].text.toStdString(), c.message);
            EXPECT_TRUE(d->isVisible());
            EXPECT_EQ(EditOf(box)->text().toStdString(), typed);
            QWidget* focus = d->focusWidget();
            // The focus may be on a spin box or on the edit inside it; both count as the box.
            EXPECT_TRUE(focus == box || box->isAncestorOf(focus)) << "the focus is not on the box";
            d->hide();
        }
    }
}

// A value in range typed over the old one is what OK takes, though leaving
// the box went before.
TEST_F(NumericBoxesTest, ATypedValueInRangeIsTheOneStored)
{
    Keep keep;
    Opened o = QuickFireOptions(*this, Main(), &m_db, m_ws.get(), keep);
    auto spins = o.dialog->findChildren<QSpinBox*>();
    // The order of the boxes matters: the first is the acres and the second the fires, as the
    // stored values at the end show.
    ASSERT_EQ(spins.size(), 2);
    o.dialog->show();
    // 250 and 7 differ from the 10 and 5 of a newly added row, so an old value put back would be
    // noticed.
    TypeAndLeave(spins[0], QStringLiteral("250"));
    TypeAndLeave(spins[1], QStringLiteral("7"));
    o.ok(o.dialog.get());
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_FALSE(o.dialog->isVisible());
    // A second set reads the row from the database, so the check does not rest on the fields of
    // the set the dialog worked on.
    CFireOptionsSet stored(&m_db);
    stored.m_strFilter = QStringLiteral("[SIG/Station] = 'ST1'");
    stored.Open();
    ASSERT_FALSE(stored.IsEOF());
    EXPECT_EQ(stored.m_LFAcres, 250);
    EXPECT_EQ(stored.m_MFDFires, 7);
}

} // namespace numericboxes
