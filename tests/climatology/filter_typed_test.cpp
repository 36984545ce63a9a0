// A Filter Value typed in the climatology options window is the value the
// program uses: stored as the cell takes it, read with the user's decimal
// separator, and refused in words where it could filter nothing.

#include "climatology/clim_fixture.h"
#include "climatology/ui/CClimDoc.h"
#include "climatology/ui/CClimateView.h"
#include "climatology/ui/ClimateCUG.h"
#include "database/CClimateSet.h"
#include "database/ValueFilter.h"
#include "fireanalysis/june_fires_fixture.h"
#include "output/CumulativeGraphs.h"
#include "platform/feedback/Prompt.h"
#include "platform/grid/edit_endings.h"
#include "platform/text/CFormat.h"
#include "platform/ui/StdCommandIds.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPointer>
#include <QString>

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// Station ST1 with a June of weather, its relative humidity 11 to 40 (low
// values severe: CP #2 below CP #1), six fires, and the climatology options
// window over the working set.
class FilterTypedTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        p.Station(QStringLiteral("ST1"), QStringLiteral("Ridge"));
        for (int day = 1; day <= 30; ++day)
            p.Daily(QStringLiteral("ST1"), 2001, 6, day, 70, 10 + day);
        firetest::InsertJuneFires(p, {{5, 1, 1}, {10, 20, 2}, {15, 5, 9}, {20, 30, 9}, {20, 2, 1}, {25, 3, 2}});
        firetest::StoreJuneWorkingSet(p);
        options = firetest::StoreFireOptions(p, QStringLiteral("ST1"), 0, 0, 10, 2);
        theApp.m_nVarSortOrder = 0;
        auto* doc = new CClimDoc; // closes itself with its last view
        doc->m_pSet = p.ws.get();
        view = std::make_unique<CClimateView>();
        doc->AddView(view.get());
        view->OnInitialUpdate();
        view->show();
    }

    void TearDown() override { view.reset(); }

    long RowOf(const char* name) const
    {
        for (long r = 0; r < view->Grid()->GetNumberRows(); ++r)
            if (view->Grid()->QuickGetText(0, r).trimmed() == QLatin1String(name))
                return r;
        return -1;
    }

    static void Key(QWidget* to, int key, const QString& text = QString())
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(to, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QApplication::sendEvent(to, &release);
    }

    // Types into the cell's emptied editor, key by key; Enter ends the edit
    // when asked, else it stays open.
    void Type(const char* variable, const QString& keys, bool enter = true)
    {
        const long row = RowOf(variable);
        ASSERT_GE(row, 0) << variable;
        ASSERT_TRUE(view->Grid()->StartEdit(ClimateCUG::kFilterCol, row));
        auto* editor = qobject_cast<QLineEdit*>(view->Grid()->indexWidget(view->Grid()->currentIndex()));
        ASSERT_TRUE(editor);
        editor->clear();
        for (QChar ch : keys)
            Key(editor, Qt::Key_unknown, QString(ch));
        if (enter)
            Key(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
    }

    QString Shown(const char* variable) const
    {
        GridCell cell;
        view->Grid()->GetCell(ClimateCUG::kFilterCol, RowOf(variable), cell);
        return cell.DisplayText();
    }

    // The stored FilterValue (or CP #1) of a variable, "null" when empty.
    std::string Stored(int varId, int col = ClimateCUG::kFilterCol)
    {
        CClimateSet s(p.db());
        s.m_strFilter = CFormat("[VarID] = %d", varId);
        s.Open();
        if (col == 3)
            return std::to_string(s.m_CriticalPercentile);
        return s.IsFieldNull(&s.m_FilterValue) ? "null" : QString::number(s.m_FilterValue).toStdString();
    }

    std::string Messages() const
    {
        QStringList out;
        for (const auto& shown : p.prompt.m_shown)
            out << shown.text.trimmed();
        return out.join(QStringLiteral(" | ")).toStdString();
    }

    climtest::Project p;
    std::unique_ptr<CFireOptionsSet> options;
    std::unique_ptr<CClimateView> view;
};

// Sets the program's locale for a scope.
struct LocaleScope
{
    explicit LocaleScope(const char* name) { QLocale::setDefault(QLocale(QLatin1String(name))); }
    ~LocaleScope() { QLocale::setDefault(m_saved); }
    QLocale m_saved;
};

} // namespace

// Typed and taken by Enter, or left in its open edit when the project is
// saved from the window, the value is stored: the next fire analysis of the
// variable filters with it, and its bars say so.
TEST_F(FilterTypedTest, ATypedFilterValueFiltersTheNextFireAnalysis)
{
    const struct
    {
        const char* name;
        bool enter, save;
    } ways[] = {
        {"Enter", true, false},
        {"File > Save with the edit open", false, true},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        p.db()->ExecuteSQL(QStringLiteral("UPDATE vtlClimateOptions SET FilterValue = NULL"));
        view->FillGrid();
        Type("Relative Humidity", QStringLiteral("25"), way.enter);
        if (way.save) {
            EXPECT_TRUE(view->OnCmdMsg(StdCmd::FileSave, nullptr));
        }
        EXPECT_EQ(Stored(5), "25");

        FireAnalysisRequest request;
        request.workingSet = p.ws.get();
        request.options = options.get();
        request.varId = 5;
        request.conditional = false;
        request.probability = false;
        request.report = false;
        FireAnalysisResult result;
        auto series = MakeClimatologySeries(p.db());
        ASSERT_TRUE(RunFireAnalysis(request, *series, result));
        ASSERT_TRUE(result.cumulative);
        EXPECT_EQ(result.cumulative->m_dFilterValue, 25);
        CCumulativeBars bars;
        bars.m_pFireStats = result.cumulative.get();
        bars.OnInitialUpdate();
        // Relative humidity 25 to 40 on June 15 to 30 is left out.
        EXPECT_EQ(result.cumulative->m_nFilteredCount, 16);
        EXPECT_EQ(Messages(), "");
    }
}

// "5,5" is five and a half whichever the decimal separator ("," cannot be a
// group separator there), never 55; "1,500" could be either where "," groups,
// and is refused in words.
TEST_F(FilterTypedTest, TheUsersDecimalSeparatorIsReadAsTyped)
{
    const struct
    {
        const char* locale;
        const char* typed;
        const char* stored;
        const char* message;
    } cases[] = {
        {"de_DE", "5,5", "5.5", ""},
        {"de_DE", "5.5", "5.5", ""},
        {"en_US", "5.5", "5.5", ""},
        {"en_US", "5,5", "5.5", ""},
        {"en_US", "1,500", "null", "ERROR: The Filter Value of Relative Humidity: \"1,500\" may be"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.typed);
        LocaleScope locale(c.locale);
        p.db()->ExecuteSQL(QStringLiteral("UPDATE vtlClimateOptions SET FilterValue = NULL"));
        view->FillGrid();
        p.prompt.m_shown.clear();
        Type("Relative Humidity", QLatin1String(c.typed));
        // A refused value leaves the stored one shown: none here.
        EXPECT_EQ(Shown("Relative Humidity"), *c.message ? QString() : QLatin1String(c.typed));
        EXPECT_EQ(Stored(5), c.stored);
        EXPECT_EQ(Messages().substr(0, std::strlen(c.message)), c.message);
        EXPECT_EQ(Messages().empty(), !*c.message);
    }
}

// A value below 0 filters nothing, or everything, of a variable that is
// never below 0, and -1 and -999 stand for no filter: they are refused in
// words and the stored value stays, shown in the cell. A temperature may be
// filtered below 0.
TEST_F(FilterTypedTest, AFilterValueThatCannotFilterIsRefused)
{
    const struct
    {
        const char* variable;
        int varId;
        const char* typed;
        const char* stored;
        const char* message;
    } cases[] = {
        {"Relative Humidity", 5, "-1", "12",
         "ERROR: The Filter Value of Relative Humidity can not be below 0: no value of it is. Leave the cell "
         "empty to leave no value out."},
        {"1000-Hour Fuel Moisture", 20, "-0.5", "12",
         "ERROR: The Filter Value of 1000-Hour Fuel Moisture can not be below 0: no value of it is. Leave the "
         "cell empty to leave no value out."},
        {"Relative Humidity", 5, "0", "0", ""},
        {"Minimum Temperature", 3, "-1", "12",
         "ERROR: The Filter Value of Minimum Temperature can not be -1: it stands for no filter. Leave the cell "
         "empty to leave no value out."},
        {"Minimum Temperature", 3, "-999", "12",
         "ERROR: The Filter Value of Minimum Temperature can not be -999: it stands for no filter. Leave the "
         "cell empty to leave no value out."},
        {"Minimum Temperature", 3, "-5", "-5", ""},
        {"Minimum Temperature", 3, "", "null", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.variable) + " " + c.typed);
        p.db()->ExecuteSQL(QStringLiteral("UPDATE vtlClimateOptions SET FilterValue = 12"));
        view->FillGrid();
        p.prompt.m_shown.clear();
        Type(c.variable, QLatin1String(c.typed));
        EXPECT_EQ(Stored(c.varId), c.stored);
        EXPECT_EQ(Messages(), c.message);
        // The cell shows what is stored.
        EXPECT_EQ(Shown(c.variable).toStdString(), std::string(c.stored) == "null" ? "" : c.stored);
    }
}

// A message box takes the focus from the cell's editor, and the grid takes
// that for the edit ending once more: a refused value is said once.
TEST_F(FilterTypedTest, ARefusedValueIsSaidOnceThoughTheMessageTakesTheFocus)
{
    struct FocusTaking : ScriptedPrompt
    {
        QPointer<QWidget> editor;
        void Message(const QString& text, MsgIcon icon) override
        {
            ScriptedPrompt::Message(text, icon);
            if (QWidget* from = std::exchange(editor, nullptr)) {
                QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
                QApplication::sendEvent(from, &out);
            }
        }
    } prompt;
    const ScopedPrompt scoped(&prompt);
    const long row = RowOf("Relative Humidity");
    ASSERT_TRUE(view->Grid()->StartEdit(ClimateCUG::kFilterCol, row));
    prompt.editor = view->Grid()->indexWidget(view->Grid()->currentIndex());
    auto* editor = qobject_cast<QLineEdit*>(prompt.editor.data());
    ASSERT_TRUE(editor);
    editor->clear();
    for (QChar ch : QStringLiteral("-1"))
        Key(editor, Qt::Key_unknown, QString(ch));
    Key(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    ASSERT_EQ(prompt.m_shown.size(), 1u);
    EXPECT_TRUE(prompt.m_shown[0].text.contains(QLatin1String("can not be below 0")));
}

// A refused value said in a real message box, whose event loop runs while
// the edit ends, whichever way it ends: the window lives, the refusal is
// said once after the edit, the stored value stays and the cell shows it.
// -999 and -1 are refused for a variable that can be below 0 too.
TEST_F(FilterTypedTest, ARefusalInARealMessageBoxEndsNoEditTwice)
{
    RealBoxPrompt prompt;
    const ScopedPrompt scoped(&prompt);
    const struct
    {
        const char* variable;
        int varId;
        int col;
        const char* typed;
        const char* shown;
        const char* words;
    } values[] = {
        {"Relative Humidity", 5, ClimateCUG::kFilterCol, "-1", "12", "can not be below 0"},
        {"Relative Humidity", 5, ClimateCUG::kFilterCol, "-999", "12", "can not be below 0"},
        {"Minimum Temperature", 3, ClimateCUG::kFilterCol, "-999", "12", "it stands for no filter"},
        {"Minimum Temperature", 3, ClimateCUG::kFilterCol, "-1", "12", "it stands for no filter"},
        {"Relative Humidity", 5, 3, "150", "90", "CP #1"},
    };
    // Each way a user ends an edit, and File > Save with the edit open.
    std::vector<EditEndCase> ways(std::begin(kEditEnds), std::end(kEditEnds));
    ways.push_back({"File > Save", EditEnd::Enter, true});
    for (const auto& v : values) {
        for (const EditEndCase& way : ways) {
            const bool save = &way == &ways.back();
            SCOPED_TRACE(std::string(way.name) + " " + v.variable + " " + v.typed);
            p.db()->ExecuteSQL(QStringLiteral("UPDATE vtlClimateOptions SET FilterValue = 12, CriticalPercentile = 90"));
            view->FillGrid();
            view->show();
            view->activateWindow();
            QApplication::processEvents();
            const std::string before = Stored(v.varId, v.col);
            BoxPresser presser;
            ClimateCUG& grid = *view->Grid();
            const long row = RowOf(v.variable);
            ASSERT_TRUE(grid.StartEdit(v.col, row));
            auto* editor = qobject_cast<QLineEdit*>(grid.indexWidget(grid.currentIndex()));
            ASSERT_TRUE(editor);
            editor->setFocus();
            editor->clear();
            TypeKeys(editor, QLatin1String(v.typed));
            if (save) {
                EXPECT_TRUE(view->OnCmdMsg(StdCmd::FileSave, nullptr));
                for (int i = 0; i < 3; ++i)
                    QApplication::processEvents();
            } else {
                EndEdit(way.end, editor, view->SelectedList(), view.get());
            }
            EXPECT_EQ(Stored(v.varId, v.col), before);
            GridCell cell;
            grid.GetCell(v.col, row, cell);
            EXPECT_EQ(cell.DisplayText(), QLatin1String(v.shown));
            if (way.commits) {
                ASSERT_EQ(presser.texts.size(), 1) << presser.texts.join(QStringLiteral(" | ")).toStdString();
                EXPECT_TRUE(presser.texts[0].contains(QLatin1String(v.words))) << presser.texts[0].toStdString();
            } else {
                EXPECT_TRUE(presser.texts.isEmpty());
            }
        }
    }
}
