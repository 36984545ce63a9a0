// A row made with New in the agency and region lists is the selection
// afterwards, so that the next level opens for it at once.

#include "climatology/clim_fixture.h"
#include "stations/StationEdits.h"
#include "stations/ui/CAgencyDialog.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QString>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// The script runs on the next modal dialog once it shows; the dialog is
// closed afterwards when the script left it open.
void OnNextModal(std::function<void(QDialog*)> script)
{
    QTimer::singleShot(0, qApp, [script] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        script(dialog);
        if (dialog->isVisible())
            dialog->reject();
    });
}

} // namespace

TEST(AgencyDialog, NewRowIsSelectedAndOpensItsChildList)
{
    const struct
    {
        const char* name;
        UnitLevel level;
        const char* child; // the title of the list the new row opens
    } cases[] = {
        {"agency", UnitLevel::Agency, "Create/Edit/Delete Regions for BLM2"},
        {"region", UnitLevel::Region, "Create/Edit/Delete Units for R7 North"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        climtest::Project p;
        Database* db = p.db();
        const long agency = NextUnitId(db, UnitLevel::Agency);
        ASSERT_EQ(SaveAgency(db, true, agency, QStringLiteral("Co-op's")), QString());
        ASSERT_EQ(SaveUnitRow(db, UnitLevel::Region, true, NextUnitId(db, UnitLevel::Region), agency,
                              QStringLiteral("R1"), QStringLiteral("South")),
                  QString());
        CUnitListDialog list(nullptr, db, c.level, agency, QStringLiteral("Co-op's"));
        ASSERT_EQ(list.List()->count(), 1);
        list.List()->setCurrentRow(0); // the older row chosen before New

        OnNextModal([](QDialog* dialog) {
            if (auto* agencyEditor = qobject_cast<CNewAgencyDialog*>(dialog)) {
                agencyEditor->m_name->setText(QStringLiteral("BLM2"));
                agencyEditor->OnOK();
            } else if (auto* rowEditor = qobject_cast<CNewUnitRowDialog*>(dialog)) {
                rowEditor->m_code->setText(QStringLiteral("R7"));
                rowEditor->m_name->setText(QStringLiteral("North"));
                rowEditor->OnOK();
            }
        });
        list.OnNew();
        ASSERT_EQ(list.List()->count(), 2);

        QString opened;
        OnNextModal([&](QDialog* dialog) { opened = dialog->windowTitle(); });
        list.OnChild();
        QApplication::processEvents(); // no child list shown: the script goes unused
        EXPECT_TRUE(p.prompt.m_shown.empty()) << qPrintable(p.prompt.m_shown.front().text);
        EXPECT_EQ(opened.toStdString(), c.child);
    }
}
