// The user variable browser's value cells take a number in every form the
// user's locale writes it, keep a value opened and closed untouched, and
// refuse in words what they cannot store.
#include "../climatology/clim_fixture.h"

#include "database/schema/UserVariableTables.h"
#include "platform/db/CODBCRecordset.h"
#include "platform/grid/RecordsetTableModel.h"
#include "stations/ui/CUserBrowseDialog.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QTableView>
#include <QValidator>

#include <memory>
#include <string>

using climtest::Project;

// Own names: the test folder builds in unity batches.
namespace {

// The list covers the ways locales differ in writing a number: the decimal mark, the group
// separator, the minus sign and, for some, the digits themselves. C is the plain case, with a
// point for decimals.
const char* const kTypedLocales[] = {"he_IL", "ar_EG", "fa_IR", "sv_SE", "fr_FR",
                                     "es_ES", "uk_UA", "de_DE", "C"};

// One station's day with one value column, "Soil Moisture".
struct TypedValues : Project
{
    // Each instance holds exactly one row, so the helpers below can read the value without a WHERE
    // clause.
    explicit TypedValues(double stored)
    {
        // The project may already have the tables, so each is looked up by name and created only
        // when it is missing.
        const auto has = [this](const char* t) {
            return db()->QueryValue(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = ?"),
                                    {QLatin1String(t)})
                       .toInt() > 0;
        };
        if (!has("vtlUserVars")) {
            EXPECT_TRUE(CreateUserVarsTable(*db()));
        }
        if (!has("vtlUserVals")) {
            EXPECT_TRUE(CreateUserValsTable(*db()));
        }
        db()->ExecuteSQL(QStringLiteral("DELETE FROM vtlUserVars"));
        db()->ExecuteSQL(QStringLiteral("INSERT INTO vtlUserVars (VarID, UserVarID, [Variable Name], Abbrev, "
                                        "Decimals) VALUES (46, 1, 'Soil Moisture', 'SM', 2)"));
        // The column is named after the UserVarID 1 saved just above. It must be added before the
        // row goes in, because that INSERT names no columns and gives three values: station, date
        // and this one.
        db()->ExecuteSQL(QStringLiteral("ALTER TABLE vtlUserVals ADD COLUMN [1] REAL"));
        db()->ExecuteSQL(QStringLiteral("INSERT INTO vtlUserVals VALUES ('012345', '2020-01-13 00:00:00', ?)"),
                         {stored});
        // The recordset is opened last so that it already contains the row the dialog is to show.
        values = std::make_unique<CODBCRecordset>(db());
        values->m_strSort = "[ObsDate]";
        values->Open(QStringLiteral("SELECT * FROM vtlUserVals"));
    }
    // The recordset works on the project's database, so it has to go before the Project base is
    // torn down.
    ~TypedValues() { values.reset(); }

    // Reads the database itself rather than the recordset or the model, so a value that only
    // reached the grid does not count as stored.
    double Stored() { return db()->QueryValue(QStringLiteral("SELECT [1] FROM vtlUserVals"), {}).toDouble(); }
    // Joins the text of every message shown so far. An empty result means nothing was said, and a
    // second message would show up after a bar and fail an exact comparison.
    QString Said() const
    {
        QStringList said;
        for (const auto& shown : prompt.m_shown)
            said << shown.text;
        return said.join(QLatin1Char('|'));
    }

    std::unique_ptr<CODBCRecordset> values;
};

// Opens the value cell's editor; when typed is given, types it key by key
// (each key must be one the editor takes), then ends the edit with Enter.
void EditValueCell(CUserBrowseDialog& dlg, const QString* typed)
{
    QTableView* view = dlg.Grid();
    // SELECT * gives StationID, ObsDate and [1], so column 2 is the value.
    const QModelIndex cell = dlg.Model()->index(0, 2);
    view->setCurrentIndex(cell);
    view->edit(cell);
    auto* editor = qobject_cast<QLineEdit*>(view->indexWidget(cell));
    // A failed ASSERT leaves only this helper. The calling test goes on to its own checks.
    ASSERT_TRUE(editor);
    if (typed) {
        // The text is cut by whole code points, so a character that takes two UTF-16 units is
        // never offered to the validator in halves.
        const QList<uint> chars = typed->toUcs4();
        for (qsizetype n = 1; n <= chars.size(); ++n) {
            QString prefix = QString::fromUcs4(reinterpret_cast<const char32_t*>(chars.constData()), n);
            int pos = int(prefix.size());
            ASSERT_TRUE(editor->validator());
            // An unfinished number may be Intermediate, which still lets the user type on. For
            // "-12.25" the prefixes are "-", "-1", "-12", "-12." and so on, and Invalid at any of
            // them would block the key.
            ASSERT_NE(editor->validator()->validate(prefix, pos), QValidator::Invalid)
                << "the keys stop at \"" << prefix.toStdString() << "\"";
        }
        editor->setText(*typed);
    }
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(editor, &enter);
    // The delegate commits on the next turn of the loop, and a refusal is
    // said on the one after.
    QApplication::processEvents();
    QApplication::processEvents();
}

// Switches the default locale for one scope. m_before is initialised before the constructor body
// runs, so it holds the old default. Declare it ahead of the dialog, so that the dialog is
// destroyed while the locale is still in force.
struct DefaultLocale
{
    explicit DefaultLocale(const char* name) { QLocale::setDefault(QLocale(QLatin1String(name))); }
    ~DefaultLocale() { QLocale::setDefault(m_before); }
    QLocale m_before;
};

} // namespace

TEST(UserBrowseTyped, AValueOpenedAndClosedKeepsItsNumberInEveryLocale)
{
    // More decimals than the cell shows, a sign, a number too long to group.
    for (const char* locale : kTypedLocales)
        for (const double stored : {-1234.25, 2.555, 0.07, 1e20}) {
            SCOPED_TRACE(std::string(locale) + " " + std::to_string(stored));
            const DefaultLocale scope(locale);
            TypedValues p(stored);
            CUserBrowseDialog dlg(nullptr, p.values.get());
            dlg.OnInitDialog();
            dlg.show();
            EditValueCell(dlg, nullptr);
            // The comparison is exact. 2.555 has more places than the column's two decimals, so
            // committing the displayed text would store a rounded number and fail here.
            EXPECT_EQ(p.Stored(), stored);
            EXPECT_EQ(p.Said(), QString());
        }
}

TEST(UserBrowseTyped, ANumberAsTheLocaleWritesItIsStored)
{
    for (const char* locale : kTypedLocales)
        for (const double value : {-1234567.75, -12.25, 0.5, 1500.0}) {
            QLocale written{QLatin1String(locale)};
            QStringList texts;
            // Each value gets four spellings: fixed and exponent form, with and without grouping.
            // In C, 1500 becomes 1,500.00 and 1500.00 in fixed form. Eight places after the first
            // digit keep all nine digits of -1234567.75, so no spelling loses anything.
            for (const QLocale::NumberOptions options :
                 {QLocale::NumberOptions(QLocale::DefaultNumberOptions), QLocale::NumberOptions(QLocale::OmitGroupSeparator)}) {
                written.setNumberOptions(options);
                texts << written.toString(value, 'f', 2) << written.toString(value, 'e', 8);
            }
            for (const QString& text : texts) {
                SCOPED_TRACE(std::string(locale) + " \"" + text.toStdString() + "\"");
                const DefaultLocale scope(locale);
                // The starting 3.0 is none of the typed values, so an edit that was never stored
                // cannot pass.
                TypedValues p(3.0);
                CUserBrowseDialog dlg(nullptr, p.values.get());
                dlg.OnInitDialog();
                dlg.show();
                EditValueCell(dlg, &text);
                EXPECT_EQ(p.Stored(), value);
                EXPECT_EQ(p.Said().toStdString(), "");
            }
        }
}

TEST(UserBrowseTyped, ATextTheCellCannotStoreIsRefusedInWords)
{
    struct Case
    {
        const char* locale;
        QString typed;
        QString why;
    };
    // A single mark followed by three digits can be a group separator or a decimal mark. The
    // message offers both readings with the locale's own decimal mark: 1.500 in C, but 1,500 in
    // German.
    QList<Case> cases = {
        {"C", QStringLiteral("1,500"), QStringLiteral("\"1,500\" may be 1500 or 1.500: type one of them.")},
        {"de_DE", QStringLiteral("1.500"), QStringLiteral("\"1.500\" may be 1500 or 1,500: type one of them.")},
        {"C", QStringLiteral("2,5,1"), QStringLiteral("\"2,5,1\" is not a number.")},
    };
    // A third decimal place, as each locale writes it.
    for (const char* locale : kTypedLocales) {
        // The variable is saved with Decimals 2, so -2.555 is one place too many however the
        // locale writes it.
        const QString text = QLocale(QLatin1String(locale)).toString(-2.555, 'f', 3);
        cases.append({locale, text, QStringLiteral("\"%1\" has more than 2 decimal places.").arg(text)});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " \"" + c.typed.toStdString() + "\"");
        const DefaultLocale scope(c.locale);
        TypedValues p(3.0);
        CUserBrowseDialog dlg(nullptr, p.values.get());
        dlg.OnInitDialog();
        dlg.show();
        EditValueCell(dlg, &c.typed);
        EXPECT_EQ(p.Stored(), 3.0);
        // The message names the column by its variable name, not by the column name 1.
        EXPECT_EQ(p.Said().toStdString(), ("ERROR: Soil Moisture: " + c.why).toStdString());
        // After a refusal the cell must show the stored number again, not the typed text. It is
        // shown with a point in each of these locales.
        EXPECT_EQ(dlg.Model()->data(dlg.Model()->index(0, 2), Qt::DisplayRole).toString(),
                  QStringLiteral("3.00"));
    }
}
