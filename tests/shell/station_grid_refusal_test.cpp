// A fuel model choice the station grid cannot store or load is refused in
// a real message box once the edit is over, never from inside it: the cell
// keeps its model, the owner hears of no change, and the words come once.
#include "ProjectDbFixture.h"

#include "database/common/ConstantTables.h"
#include "platform/db/DbException.h"
#include "platform/feedback/Prompt.h"
#include "platform/grid/edit_endings.h"
#include "shell/ui/VTLViewCUG.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QStringList>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

class CountingOwner : public StationGridOwner
{
public:
    void ShowDataYears(const ShownFuelModels&) override { ++m_nYears; }
    void EnableModelSwitches() override {}
    int m_nYears = 0;
};

// The program's database reports shown as the program shows them: in a
// message box, at once.
class BoxedDbErrors
{
public:
    BoxedDbErrors()
        : m_previous(SetDbErrorReporter([](const QString& text) { GetPrompt().Message(text); }))
    {
    }
    ~BoxedDbErrors() { SetDbErrorReporter(m_previous); }

private:
    DbErrorReporter m_previous;
};

QString Model(const char* letter)
{
    for (const QString& line : g_strFuelModelList.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        if (line.startsWith(QLatin1String(letter)))
            return line;
    return {};
}

class StationGridRefusalTest : public ProjectDbTest
{
protected:
    void SetUp() override
    {
        ProjectDbTest::SetUp();
        AddStation(QStringLiteral("100001"), QStringLiteral("Ridge"), QStringLiteral("G"));
        m_window = std::make_unique<QWidget>();
        m_grid = new VTLViewCUG(m_window.get());
        (new QVBoxLayout(m_window.get()))->addWidget(m_grid);
        m_window->resize(900, 240);
        m_grid->Setup();
        m_grid->m_pDatabase = &m_db;
        m_grid->SetOwner(&m_owner);
        m_grid->AppendRow();
        m_grid->QuickSetText(0, 0, QStringLiteral("100001"));
        m_window->show();
        m_window->activateWindow();
        QApplication::processEvents();
    }

    // The window active again, as the window manager leaves it once a list
    // or a message box has closed.
    void Activate()
    {
        QApplication::setActiveWindow(m_window.get());
        m_grid->setFocus();
    }

    // The station catalogue gone from under the grid.
    void LoseCatalogue() { Exec(QStringLiteral("ALTER TABLE WxStation RENAME TO WxStationGone")); }

    std::unique_ptr<QWidget> m_window;
    VTLViewCUG* m_grid = nullptr;
    CountingOwner m_owner;
};

enum class Choice { Click, Enter };

} // namespace

// From G to V: V's values cannot be loaded, and the choice is refused, by a
// click on it and by Enter on the closed box.
TEST_F(StationGridRefusalTest, AChoiceWhoseValuesCannotBeLoadedIsRefusedAfterTheEdit)
{
    RealBoxPrompt prompt;
    const ScopedPrompt scoped(&prompt);
    const BoxedDbErrors boxed;
    const QModelIndex cell = m_grid->model()->index(0, 2);
    for (const Choice way : {Choice::Click, Choice::Enter}) {
        SCOPED_TRACE(way == Choice::Click ? "click" : "Enter");
        m_grid->QuickSetText(2, 0, Model("G"));
        m_owner.m_nYears = 0;
        LoseCatalogue();
        BoxPresser presser;
        bool editorAtBox = false;
        presser.onShow = [&] { editorAtBox = m_grid->indexWidget(cell) != nullptr; };
        Activate();
        ASSERT_TRUE(m_grid->StartEdit(2, 0));
        auto* combo = qobject_cast<QComboBox*>(m_grid->indexWidget(cell));
        ASSERT_TRUE(combo);
        combo->hidePopup();
        const int v = combo->findText(Model("V"));
        ASSERT_GE(v, 0);
        combo->setCurrentIndex(v);
        if (way == Choice::Click) {
            emit combo->activated(v);
        } else {
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(combo, &enter);
        }
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
        EXPECT_EQ(m_grid->QuickGetText(2, 0).toStdString(), Model("G").toStdString());
        EXPECT_EQ(m_owner.m_nYears, 0);
        ASSERT_EQ(presser.texts.size(), 1) << presser.texts.join(QStringLiteral(" | ")).toStdString();
        EXPECT_TRUE(presser.texts[0].contains(QLatin1String("WxStation"))) << presser.texts[0].toStdString();
        EXPECT_FALSE(editorAtBox);
        EXPECT_EQ(m_grid->indexWidget(cell), nullptr);

        // With its catalogue back the same choice is taken.
        Exec(QStringLiteral("ALTER TABLE WxStationGone RENAME TO WxStation"));
        Activate();
        ASSERT_TRUE(m_grid->StartEdit(2, 0));
        combo = qobject_cast<QComboBox*>(m_grid->indexWidget(cell));
        ASSERT_TRUE(combo);
        combo->hidePopup();
        combo->setCurrentIndex(v);
        emit combo->activated(v);
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
        EXPECT_EQ(m_grid->QuickGetText(2, 0).toStdString(), Model("V").toStdString());
        EXPECT_EQ(m_owner.m_nYears, 1);
        EXPECT_EQ(presser.texts.size(), 1);
    }
}

// On V the values typed for V are stored before the list opens; when they
// cannot be, the list stays shut and the model stays, said once.
TEST_F(StationGridRefusalTest, AListWhoseModelsValuesCannotBeStoredStaysShut)
{
    RealBoxPrompt prompt;
    const ScopedPrompt scoped(&prompt);
    const BoxedDbErrors boxed;
    m_grid->QuickSetText(2, 0, Model("V"));
    m_grid->QuickSetNumber(21, 0, 120);
    LoseCatalogue();
    BoxPresser presser;
    const QModelIndex cell = m_grid->model()->index(0, 2);
    EXPECT_FALSE(m_grid->StartEdit(2, 0));
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
    EXPECT_EQ(m_grid->indexWidget(cell), nullptr);
    EXPECT_EQ(m_grid->QuickGetText(2, 0).toStdString(), Model("V").toStdString());
    EXPECT_EQ(m_owner.m_nYears, 0);
    ASSERT_EQ(presser.texts.size(), 1) << presser.texts.join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(presser.texts[0].contains(QLatin1String("WxStation"))) << presser.texts[0].toStdString();
}
