/*
 * Stress tests a grid by letting a seeded monkey press keys and click in it, once per kind of cell
 * and once with the kinds side by side. The grid fills itself during setup with a fixed set of
 * rows and columns, so afterwards the tests can check that its shape survived. The parameterized
 * test takes its seeds and step count from the monkey helpers, while a separate case replays one
 * fixed sequence and then destroys the grid in the state it reached. In both, the monkey is
 * created before the grid and so is destroyed after it.
 */
#include "platform/controls/CExtCheckBox.h"
#include "monkey.h"
#include "platform/grid/GridCtrl.h"
#include "platform/grid/GridDateTimeType.h"

#include <gtest/gtest.h>

namespace {

enum class Kind { Numeric, DropList, Date, CheckBox, Colour, Mixed };

// Four rows of cells of one kind (two columns), or one column of each kind
// beside a read-only one.
class MonkeyGrid : public GridCtrl
{
public:
    explicit MonkeyGrid(Kind kind) : m_kind(kind)
    {
        // Setup runs in the body, when m_kind and the cell type members are already constructed,
        // because OnSetup reads them.
        resize(640, 220);
        Setup();
    }

    void OnSetup() override
    {
        // The types are registered first because the column defaults below store the returned
        // numbers in cellType.
        m_nCheck = AddCellType(&m_check);
        m_nDate = AddCellType(&m_date);
        // Mixed yields five columns and a single kind yields two equal ones; with column 0 in
        // front that makes 6 or 3 columns.
        const std::vector<Kind> kinds = m_kind == Kind::Mixed
                                            ? std::vector<Kind>{Kind::Numeric, Kind::DropList, Kind::Date,
                                                                Kind::CheckBox, Kind::Colour}
                                            : std::vector<Kind>{m_kind, m_kind};
        SetNumberCols(int(kinds.size()) + 1);
        GridCell cell;
        GetColDefault(0, cell);
        cell.readOnly = true;
        SetColDefault(0, cell);
        for (size_t i = 0; i < kinds.size(); ++i) {
            const int col = int(i) + 1;
            // The cell is loaded afresh for each column, so that settings such as readOnly from
            // column 0 are not carried along.
            GetColDefault(col, cell);
            switch (kinds[i]) {
            case Kind::Numeric:
                cell.decimals = 2;
                cell.param = kNumeric;
                break;
            case Kind::DropList:
                cell.cellType = kCellTypeDropList;
                cell.choices = QStringLiteral("A - One\nB - Two\nV - Five\nY - Yes");
                break;
            case Kind::Date:
                cell.cellType = m_nDate;
                break;
            case Kind::CheckBox:
                cell.cellType = m_nCheck;
                cell.extStyle = CExtCheckBox::UseAlign;
                break;
            case Kind::Colour:
                cell.cellType = kCellTypeColorButton;
                break;
            // Not reached, since a Mixed grid is expanded into the five real kinds above.
            case Kind::Mixed:
                break;
            }
            SetColDefault(col, cell);
            // Row -1 is the column heading.
            QuickSetText(col, -1, QStringLiteral("C%1").arg(col));
            SetColWidth(col, 90);
        }
        for (long row = 0; row < 4; ++row) {
            AppendRow();
            QuickSetText(0, row, QStringLiteral("R%1").arg(row));
            for (size_t i = 0; i < kinds.size(); ++i) {
                const int col = int(i) + 1;
                // Numbers run 0, 1.5, 3, 4.5 and dates from 04/01 to 04/04; check box and colour
                // cells get no starting value.
                if (kinds[i] == Kind::Numeric)
                    QuickSetNumber(col, row, 1.5 * double(row));
                else if (kinds[i] == Kind::DropList)
                    QuickSetText(col, row, QStringLiteral("B - Two"));
                else if (kinds[i] == Kind::Date)
                    QuickSetDate(col, row, DateTime(2001, 4, int(row) + 1, 0, 0, 0), QStringLiteral("04/0%1").arg(row + 1));
            }
        }
    }

    // Numeric cells edit with settings of their own, as the station grid's do.
    bool OnEditStart(int col, long row, GridNumericEdit*& editor) override
    {
        GridCell cell;
        GetCell(col, row, cell);
        // The tag set in OnSetup picks out numeric cells, whichever column they are in.
        if (cell.param == kNumeric) {
            m_numeric.SetMaxWholeDigits(3);
            m_numeric.SetMaxDecimalPlaces(1);
            editor = &m_numeric;
        }
        return GridCtrl::OnEditStart(col, row, editor);
    }

    int OnCellTypeNotify(long, int, long, long msg, GridNotifyParam& param) override
    {
        if (msg == kNotifyDateDisplayText)
            param.text = QString::fromStdString(param.date.Format("%m/%d"));
        return 1;
    }

private:
    static constexpr int kNumeric = 1001;
    Kind m_kind;
    // Derived members are destroyed before the GridCtrl base destructor runs, so an editor still
    // open by then has outlived these cell types.
    CExtCheckBox m_check;
    GridDateTimeType m_date;
    GridNumericEdit m_numeric;
    int m_nCheck = -1;
    int m_nDate = -1;
};

struct KindName
{
    Kind kind;
    const char* name;
};

void PrintTo(const KindName& k, std::ostream* os)
{
    *os << k.name;
}

class GridMonkey : public testing::TestWithParam<KindName>
{
};

} // namespace

// Found by the monkey (date cells, seed 2): the grid went while the picker it
// had opened with F4 was still open, and the open editor was committed
// through the date type its owner had already dropped.
TEST(GridMonkeyCases, AGridGoesWithThePickerOfItsOwnersDateTypeOpen)
{
    monkey::Monkey m(QStringLiteral("grid of date cells"), 2);
    {
        MonkeyGrid grid(Kind::Date);
        m.Run(&grid, 1000);
        // Pins the state the case depends on: if the monkey's sequence changes, this fails instead
        // of letting the grid go without the picker open.
        ASSERT_EQ(m.Actions().last(), QStringLiteral("type '7' to QDateEdit"));
    }
}

TEST_P(GridMonkey, KeysAndClicksNeverBreakTheGrid)
{
    for (unsigned seed : monkey::Seeds()) {
        // The monkey outlives the grid, so a fault while the grid goes still
        // prints the actions.
        monkey::Monkey m(QStringLiteral("grid of %1 cells").arg(QLatin1String(GetParam().name)), seed);
        MonkeyGrid grid(GetParam().kind);
        m.Run(&grid, monkey::Steps());
        // The grid still holds its rows and columns.
        EXPECT_EQ(grid.GetNumberRows(), 4) << m.Replay().toStdString();
        // Three is the column count of a single-kind grid; the mixed one has six, so a lower bound
        // serves both.
        EXPECT_GE(grid.GetNumberCols(), 3) << m.Replay().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Cells, GridMonkey,
                         testing::Values(KindName{Kind::Numeric, "numeric"}, KindName{Kind::DropList, "drop list"},
                                         KindName{Kind::Date, "date"}, KindName{Kind::CheckBox, "check box"},
                                         KindName{Kind::Colour, "colour"}, KindName{Kind::Mixed, "mixed"}),
                         [](const testing::TestParamInfo<KindName>& info) {
                             // GoogleTest allows no spaces in test names, so "drop list" becomes
                             // "drop_list".
                             std::string n = info.param.name;
                             for (char& c : n)
                                 if (c == ' ')
                                     c = '_';
                             return n;
                         });
