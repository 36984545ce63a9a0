/*
 * Runs a RecordsetTableModel over a real database file of eight rows and checks what a grid would
 * read, write, sort and delete through it. The fixture opens the database, then the recordset on
 * it, then the model on the recordset. Tests act through the model and compare its answers with
 * SQL run beside it on the same database. Messages about refused writes are collected by the
 * onError hook and arrive only when the event loop runs, so tests call processEvents before
 * counting them.
 */
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/grid/RecordsetTableModel.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

namespace {

// The single list of columns, expanded three times in the class below: for the defaults, the field
// exchange and the members. Its names must match the CREATE TABLE in SetUp.
#define OBS_COLUMNS(COL)                 \
    COL(Long, m_id, "id", 0)             \
    COL(Text, m_name, "name", "")        \
    COL(Double, m_temp, "temp", 0)       \
    COL(Int, m_rh, "rh", 0)

class ObsSet : public Recordset
{
public:
    explicit ObsSet(Database* db) : Recordset(db) { VTL_SET_FIELD_DEFAULTS(OBS_COLUMNS) }
    QString GetDefaultSQL() const override { return QStringLiteral("[obs]"); }
    void DoFieldExchange(FieldExchange& fx) override { VTL_EXCHANGE_FIELDS(OBS_COLUMNS) }
    VTL_RECORDSET_FIELDS(OBS_COLUMNS)
};

class RecordsetModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_db.Open(m_dir.filePath(QStringLiteral("m.vtdb")), Database::OpenMode::Create);
        // DatabaseErrorOnWriteIsShownAndCellKeepsStoredValue depends on id being NOT NULL.
        m_db.ExecuteSQL(QStringLiteral(
            "CREATE TABLE obs (id INTEGER NOT NULL, name TEXT, temp DOUBLE, rh SMALLINT)"));
        // Row i holds "n" and i, 10 + i and 20 + i, so id 3 is n3, 13.0, 23. The expected values
        // in the tests are worked out from this.
        for (int i = 1; i <= 7; ++i)
            m_db.ExecuteSQL(QStringLiteral("INSERT INTO obs VALUES (?, ?, ?, ?)"),
                            {i, QStringLiteral("n%1").arg(i), 10.0 + i, 20 + i});
        m_db.ExecuteSQL(QStringLiteral("INSERT INTO obs VALUES (8, NULL, NULL, NULL)"));
        m_rs = std::make_unique<ObsSet>(&m_db);
        // Set before Open so that the first query is already ordered; the tests count on grid row
        // r holding id r + 1.
        m_rs->m_strSort = QStringLiteral("id");
        m_rs->Open();
        m_model = std::make_unique<RecordsetTableModel>(m_rs.get());
        // Columns are bound to the addresses of the recordset's members, so the recordset has to
        // outlive the model.
        m_model->AddColumn(QStringLiteral("Id"), FieldKind::Long, &m_rs->m_id, "[id]");
        RecordsetTableModel::Column name;
        name.heading = QStringLiteral("Name");
        name.member = &m_rs->m_name;
        name.field = QStringLiteral("[name]");
        // Three characters, so that "abcdef" is stored as "abc" in the write test.
        name.maxLength = 3;
        m_model->AddColumn(name);
        // The last argument is the number of decimals shown: 11 appears as "11.0".
        m_model->AddColumn(QStringLiteral("Temp"), FieldKind::Double, &m_rs->m_temp, "[temp]", 1);
        m_model->AddColumn(QStringLiteral("RH"), FieldKind::Int, &m_rs->m_rh, "[rh]");
        m_model->onError = [this](const QString& e) { m_errors << e; };
    }

    QString Text(int row, int col) const
    {
        return m_model->data(m_model->index(row, col), Qt::DisplayRole).toString();
    }
    // Asks the table itself, so a test sees what was stored and not what the model or the
    // recordset still holds.
    QVariant Stored(const char* sql)
    {
        return m_db.QueryValue(QString::fromUtf8(sql), {});
    }

    // Members are destroyed in reverse order: the model before its recordset, the recordset before
    // its database, and the directory last, once the file in it is closed.
    QTemporaryDir m_dir;
    Database m_db;
    std::unique_ptr<ObsSet> m_rs;
    std::unique_ptr<RecordsetTableModel> m_model;
    QStringList m_errors;
};

TEST_F(RecordsetModelTest, ReadsRowsInAnyOrderWithRowNumbersAndNulls)
{
    ASSERT_EQ(m_model->rowCount(), 8);
    EXPECT_EQ(m_model->headerData(4, Qt::Vertical, Qt::DisplayRole).toInt(), 5);
    EXPECT_EQ(m_model->headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), "Temp");
    // Jumps forward, back, to the end and to the start.
    const int order[] = {3, 6, 1, 7, 0, 5, 5, 2};
    // Row 5 comes twice running, so a read that needs no move is covered too.
    for (int row : order) {
        EXPECT_EQ(Text(row, 0), QString::number(row + 1)) << row;
        // Row 7 is the record of nulls and has no temperature to compare. Row 3 holds id 4, whose
        // 14.0 is 11.0 + 3.
        if (row < 7) {
            EXPECT_EQ(Text(row, 2), QLocale().toString(11.0 + row, 'f', 1)) << row;
        }
    }
    EXPECT_EQ(Text(7, 1), "");
    EXPECT_EQ(Text(7, 2), "");
}

TEST_F(RecordsetModelTest, WritesCellsRefusesNonNumbersStoresNullAndTruncates)
{
    EXPECT_TRUE(m_model->setData(m_model->index(2, 2), "33.5", Qt::EditRole));
    EXPECT_DOUBLE_EQ(Stored("SELECT temp FROM obs WHERE id = 3").toDouble(), 33.5);

    // A refused write must leave both the stored number and the shown text as the write before
    // left them.
    EXPECT_FALSE(m_model->setData(m_model->index(2, 2), "abc", Qt::EditRole));
    EXPECT_DOUBLE_EQ(Stored("SELECT temp FROM obs WHERE id = 3").toDouble(), 33.5);
    EXPECT_EQ(Text(2, 2), QLocale().toString(33.5, 'f', 1));

    EXPECT_TRUE(m_model->setData(m_model->index(4, 2), "", Qt::EditRole));
    EXPECT_TRUE(Stored("SELECT temp FROM obs WHERE id = 5").isNull());

    // Text that is too long is cut and the write still succeeds, unlike text that is no number.
    EXPECT_TRUE(m_model->setData(m_model->index(0, 1), "abcdef", Qt::EditRole));
    EXPECT_EQ(Stored("SELECT name FROM obs WHERE id = 1").toString(), "abc");
    // The refused text is said once the edit is over, naming the column.
    EXPECT_TRUE(m_errors.isEmpty());
    QCoreApplication::processEvents();
    ASSERT_EQ(m_errors.size(), 1);
    EXPECT_EQ(m_errors[0].toStdString(), "ERROR: Temp: \"abc\" is not a number.");
}

TEST_F(RecordsetModelTest, DatabaseErrorOnWriteIsShownAndCellKeepsStoredValue)
{
    EXPECT_FALSE(m_model->setData(m_model->index(1, 0), "", Qt::EditRole)); // NOT NULL
    QCoreApplication::processEvents();
    EXPECT_EQ(m_errors.size(), 1);
    EXPECT_EQ(Stored("SELECT COUNT(*) FROM obs WHERE id = 2").toInt(), 1);
    EXPECT_EQ(Text(1, 0), "2");
    // The next write goes through.
    EXPECT_TRUE(m_model->setData(m_model->index(1, 3), "40", Qt::EditRole));
    EXPECT_EQ(Stored("SELECT rh FROM obs WHERE id = 2").toInt(), 40);
}

TEST_F(RecordsetModelTest, SortRequeriesAndDeleteRecounts)
{
    // Column 2 sorts by the field name it was added with. Id 7 has the highest temperature, 17.0,
    // and comes ahead of the null record.
    m_model->sort(2, Qt::DescendingOrder);
    EXPECT_EQ(m_rs->m_strSort, "[temp] DESC");
    EXPECT_EQ(Text(0, 0), "7");

    // The hook's text replaces the column's own order: ascending is asked for, yet id 8 comes
    // first.
    m_model->sortString = [](int, Qt::SortOrder) { return QStringLiteral("id DESC"); };
    m_model->sort(0, Qt::AscendingOrder);
    EXPECT_EQ(Text(0, 0), "8");

    // The order was 8 7 6 5 4 3 2 1; without rows 1 to 3 it is 8 4 3 2 1, so row 1 is now id 4 and
    // the write below must land there.
    EXPECT_TRUE(m_model->DeleteRows(1, 3)); // ids 7, 6, 5
    EXPECT_EQ(m_model->rowCount(), 5);
    EXPECT_EQ(Stored("SELECT COUNT(*) FROM obs").toInt(), 5);
    EXPECT_EQ(Text(1, 0), "4");
    EXPECT_TRUE(m_model->setData(m_model->index(1, 2), "1", Qt::EditRole));
    EXPECT_DOUBLE_EQ(Stored("SELECT temp FROM obs WHERE id = 4").toDouble(), 1.0);
}

TEST_F(RecordsetModelTest, ReadOnlyModelRefusesEditsAndBackgroundComesFromHook)
{
    // The hook ignores the row it is given and asks the recordset, so the model must have moved
    // the recordset to that row before calling it.
    m_model->background = [this](int col, int) {
        return col == 3 && m_rs->IsFieldNull(&m_rs->m_rh) ? QColor(Qt::red) : QColor();
    };
    EXPECT_EQ(m_model->data(m_model->index(7, 3), Qt::BackgroundRole).value<QColor>(),
              QColor(Qt::red));
    // A QVariant holding an invalid QColor would itself be valid, so the model has to return an
    // empty QVariant when the hook gives no colour.
    EXPECT_FALSE(m_model->data(m_model->index(6, 3), Qt::BackgroundRole).isValid());

    m_model->SetReadOnly(true);
    EXPECT_FALSE(m_model->flags(m_model->index(0, 2)) & Qt::ItemIsEditable);
    // Clearing the editable flag only stops the view; setData must refuse by itself as well.
    EXPECT_FALSE(m_model->setData(m_model->index(0, 2), "5", Qt::EditRole));
    EXPECT_DOUBLE_EQ(Stored("SELECT temp FROM obs WHERE id = 1").toDouble(), 11.0);
}

// Numbers are shown in the user's locale, as the editors show them and the
// one reader reads them back, without group separators; the stored value
// is the number.
TEST_F(RecordsetModelTest, NumbersAreShownInTheUsersLocaleAndReadBackAsShown)
{
    const struct
    {
        const char* locale;
        const char* temp; // id 1, one decimal
        const char* typed;
        double stored;
        const char* shown;
    } cases[] = {
        {"C", "11.0", "1,5", 1.5, "1.5"},
        {"en_US", "11.0", "2.4", 2.4, "2.4"},
        {"de_DE", "11,0", "1,5", 1.5, "1,5"},
        {"de_DE", "11,0", "12345,5", 12345.5, "12345,5"},
    };
    // The default locale is shared by the whole process. The checks in the loop are EXPECTs, which
    // do not leave the function, so the last line still restores it.
    const QLocale before;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.typed);
        QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
        // Undoes the previous case's writes. This goes past the model, which therefore needs the
        // Requery.
        m_db.ExecuteSQL(QStringLiteral("UPDATE obs SET temp = 11, rh = 21 WHERE id = 1"));
        m_model->Requery();
        EXPECT_EQ(Text(0, 2), c.temp);
        EXPECT_EQ(m_model->data(m_model->index(0, 2), Qt::EditRole).toString(), c.temp);
        // The text shown, given back by an editor left alone, is the same number.
        EXPECT_TRUE(m_model->setData(m_model->index(0, 2), QString::fromLatin1(c.temp), Qt::EditRole));
        EXPECT_DOUBLE_EQ(Stored("SELECT temp FROM obs WHERE id = 1").toDouble(), 11.0);
        EXPECT_TRUE(m_model->setData(m_model->index(0, 2), QString::fromLatin1(c.typed), Qt::EditRole));
        EXPECT_DOUBLE_EQ(Stored("SELECT temp FROM obs WHERE id = 1").toDouble(), c.stored);
        EXPECT_EQ(Text(0, 2), c.shown);
        // Four digits would show a group separator, as in "4,500" for en_US, if the model wrote
        // one.
        EXPECT_TRUE(m_model->setData(m_model->index(0, 3), QStringLiteral("4500"), Qt::EditRole));
        EXPECT_EQ(Text(0, 3), "4500");
    }
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_errors.isEmpty()) << m_errors.join(QLatin1Char('|')).toStdString();
    QLocale::setDefault(before);
}

} // namespace
