// A number the projection's weather grid cannot read, or a weather value
// the observation editor refuses as impossible, is refused in words once
// the edit is over, in a real message box, whichever way the edit ends; the
// cell keeps its value and nothing else is rated.
#include "forecast_fixture.h"

#include "climatology/CForecastDays.h"
#include "climatology/ui/CForecastDialog.h"
#include "climatology/ui/CForecastGrids.h"
#include "platform/grid/GridCell.h"
#include "platform/grid/edit_endings.h"
#include "shell/CVantrelApp.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// Own names: the test folder builds in unity batches.
namespace {

// A possible day in the grid's column order (Temp .. Season).
constexpr double kRefusalDay[kFxWxValues] = {75, 80, 50, 40, 60, 20, 8, 0.25, 2, 1, 0, 0, 3};

EditWindow RefusalGridWindow()
{
    EditWindow w;
    w.widget = std::make_unique<QWidget>();
    auto* grid = new FxWxCUG(w.widget.get());
    (new QVBoxLayout(w.widget.get()))->addWidget(grid);
    grid->Setup();
    grid->AppendRow();
    for (int c = 0; c < kFxWxValues; ++c)
        grid->QuickSetNumber(c + 1, 0, kRefusalDay[c]);
    w.grid = grid;
    return w;
}

// What a cell of row 0 shows and stores.
void WatchCell(EditWindow& w, int col)
{
    auto* grid = static_cast<FxWxCUG*>(w.grid);
    w.shown = [grid, col] { return grid->QuickGetText(col, 0) + grid->model()->index(0, col).data().toString(); };
    w.stored = [grid, col] {
        GridCell cell;
        grid->GetCell(col, 0, cell);
        return QString::number(cell.GetNumber());
    };
}

// Types text into row 0's cell and presses Enter; the messages said.
QStringList TypeAndEnter(QAbstractItemView* grid, int col, const char* text)
{
    RealBoxPrompt prompt;
    const ScopedPrompt scoped(&prompt);
    BoxPresser presser;
    const QModelIndex index = grid->model()->index(0, col);
    grid->setCurrentIndex(index);
    grid->edit(index);
    auto* editor = qobject_cast<QLineEdit*>(grid->indexWidget(index));
    EXPECT_TRUE(editor);
    if (!editor)
        return {};
    editor->setFocus();
    editor->clear();
    TypeKeys(editor, QLatin1String(text));
    EndEdit(EditEnd::Enter, editor, nullptr, nullptr);
    return presser.texts;
}

QString RowsText(const std::vector<ForecastOutRow>& rows)
{
    QString text;
    for (const ForecastOutRow& r : rows) {
        text += QString::fromStdString(r.date.Format("%m/%d/%Y")) +
                (r.rated ? QStringLiteral(":") : QStringLiteral(" unrated:"));
        for (double v : r.values)
            text += QLatin1Char(' ') + QString::number(v, 'g', 17);
        text += QLatin1Char('\n');
    }
    return text;
}

// Impossible values as the observation editor refuses them: its words,
// with the column named.
struct ImpossibleTyped
{
    int col;
    const char* text;
    const char* words;
};

const ImpossibleTyped kImpossible[] = {
    {1 + kFxRH, "150", "ERROR: RH: Bad RelativeHumidity(%) 150: the weather imports refuse it as impossible."},
    {1 + kFxTemp, "199", "ERROR: Temp: Bad Temperature(F) 199: the weather imports refuse it as impossible."},
    {1 + kFxWindSpd, "2015",
     "ERROR: Wind Spd: Bad WindSpeed(mph) 2015: the weather imports refuse it as impossible."},
    {1 + kFxMaxTmp, "141", "ERROR: MaxTmp: Bad Temperature(F) 141: the weather imports refuse it as impossible."},
    {1 + kFxMinTmp, "-77", "ERROR: MinTmp: Bad Temperature(F) -77: the weather imports refuse it as impossible."},
    {1 + kFxMaxRH, "100.5",
     "ERROR: MaxRH: Bad RelativeHumidity(%) 100.5: the weather imports refuse it as impossible."},
    {1 + kFxMinRH, "0", "ERROR: MinRH: Bad RelativeHumidity(%) 0: the weather imports refuse it as impossible."},
    {1 + kFxWindSpd, "-1", "ERROR: Wind Spd: Bad WindSpeed(mph) -1: the weather imports refuse it as impossible."},
    {1 + kFxPcpAmt, "20.5",
     "ERROR: Pcp Amt: Bad Precipitation(in) 20.5: the weather imports refuse it as impossible."},
};

} // namespace

TEST(ForecastGridRefusal, ANumberNotReadIsRefusedOnceAndTheCellKeepsItsValue)
{
    const TypedCell typed = {0, 1, "-", "\"-\""};
    EndEachWay(
        [&] {
            EditWindow w = RefusalGridWindow();
            WatchCell(w, 1);
            return w;
        },
        typed);
}

TEST(ForecastGridRefusal, AnImpossibleWeatherValueIsRefusedInTheObservationEditorsWords)
{
    for (const ImpossibleTyped& c : kImpossible) {
        const TypedCell typed = {0, c.col, c.text, c.words};
        EndEachWay(
            [&] {
                EditWindow w = RefusalGridWindow();
                WatchCell(w, c.col);
                return w;
            },
            typed);
    }
}

// What the observation editor takes, up to its limits, and the columns it
// does not check, the grid takes too, without a word.
TEST(ForecastGridRefusal, APossibleValueIsTakenWithoutAWord)
{
    const struct
    {
        int col;
        const char* text;
        double stored;
    } cases[] = {
        {1 + kFxTemp, "140", 140},    {1 + kFxMinTmp, "-76", -76}, {1 + kFxRH, "100", 100},
        {1 + kFxMinRH, "0.5", 0.5},   {1 + kFxWindSpd, "250", 250}, {1 + kFxWindSpd, "0", 0},
        {1 + kFxPcpAmt, "20", 20},    {1 + kFxPcpAmt, "0", 0},     {1 + kFxPcpDur, "30", 30},
        {1 + kFxSOW, "9", 9},         {1 + kFxSeason, "4", 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " in column " + std::to_string(c.col));
        EditWindow w = RefusalGridWindow();
        w.widget->show();
        QApplication::processEvents();
        const QStringList said = TypeAndEnter(w.grid, c.col, c.text);
        EXPECT_TRUE(said.isEmpty()) << said.join(QStringLiteral(" | ")).toStdString();
        GridCell cell;
        static_cast<FxWxCUG*>(w.grid)->GetCell(c.col, 0, cell);
        EXPECT_TRUE(cell.hasNumber);
        EXPECT_EQ(cell.GetNumber(), c.stored);
        w.widget.reset();
        QApplication::processEvents();
    }
}

namespace {

class ForecastImpossibleInput : public climtest::ForecastWindowTest
{
};

} // namespace

// In the projections window a refused value is neither kept nor rated: the
// input days stay as they were calculated, the output is not marked older
// than them, and Calculate gives what it gave.
TEST_F(ForecastImpossibleInput, ARefusedValueIsNotRated)
{
    m_dialog = new CForecastDialog(nullptr, p.ws.get(), p.Compile(QStringLiteral("ST1")));
    CForecastDialog* dlg = m_dialog;
    dlg->show();
    QApplication::processEvents();
    for (int i = 0; i < 2; ++i)
        dlg->m_pAddDay->click();
    dlg->m_pCalculate->click();
    const std::vector<ForecastWxRow> days = dlg->WeatherRows();
    const QString calculated = RowsText(dlg->OutputRows());
    ASSERT_EQ(dlg->OutputRows().size(), 2u);
    ASSERT_TRUE(dlg->m_pStale->isHidden());

    for (const ImpossibleTyped& c : {kImpossible[0], kImpossible[1], kImpossible[2]}) {
        SCOPED_TRACE(c.text);
        // Rated, the value would change the outputs.
        std::vector<ForecastWxRow> impossible = days;
        impossible[0].values[size_t(c.col - 1)] = QString::fromLatin1(c.text).toDouble();
        std::vector<ForecastOutRow> rated;
        QString error;
        ASSERT_TRUE(CalculateForecast(p.db(), theApp.m_strDataDir, QStringLiteral("ST1"), dlg->m_canadianState,
                                      impossible, rated, error))
            << error.toStdString();
        ASSERT_NE(RowsText(rated), calculated);

        const QStringList said = TypeAndEnter(dlg->m_pWxGrid, c.col, c.text);
        ASSERT_EQ(said.size(), 1) << said.join(QStringLiteral(" | ")).toStdString();
        EXPECT_EQ(said[0], QLatin1String(c.words));
        EXPECT_TRUE(RatedAlike(dlg->WeatherRows(), days));
        EXPECT_TRUE(dlg->m_pStale->isHidden()) << dlg->m_pStale->text().toStdString();
        dlg->m_pCalculate->click();
        EXPECT_EQ(RowsText(dlg->OutputRows()), calculated);
    }
    EXPECT_TRUE(m_boxes.empty());
}
