// A walk that reads only some fields visits the rows a plain walk visits, in
// the same order, with the same keys and the same end.
#include "layer_fixture.h"

#include "platform/db/DbException.h"

#include <vector>

namespace {

class FieldWalk : public LayerDb
{
protected:
    void SetUp() override
    {
        LayerDb::SetUp();
        Exec("CREATE TABLE [t] ([id] INTEGER, [name] CHAR(20), [score] DOUBLE, [flag] YESNO)");
        // Equal scores keep the order they were added in.
        const struct
        {
            int id;
            const char* name;
            QVariant score;
        } rows[] = {{1, "a", 3.0}, {2, "b", {}}, {3, "c", 1.0}, {4, "d", 3.0}, {5, "e", 2.0}, {6, "f", 1.0}};
        for (const auto& r : rows)
            m_db.ExecuteSQL("INSERT INTO t (id, name, score) VALUES (?, ?, ?)",
                            {r.id, QString::fromUtf8(r.name), r.score});
    }

    struct Seen
    {
        long id;
        bool scoreNull;
        double score;
        qint64 key;
        bool operator==(const Seen&) const = default;
    };

    void Open(LayerRowSet& rs, bool bSelect)
    {
        rs.m_strFilter = QStringLiteral("[id] <> 3");
        rs.m_strSort = QStringLiteral("[score] DESC");
        if (bSelect)
            rs.Open(Recordset::dynaset, QStringLiteral("SELECT [id], [name], [score], [flag] FROM [t]"));
        else
            rs.Open();
    }

    std::vector<Seen> Walk(LayerRowSet& rs)
    {
        std::vector<Seen> out;
        for (; !rs.IsEOF(); rs.MoveNext())
            out.push_back({rs.m_id, rs.IsFieldNull(&rs.m_score), rs.m_score, rs.GetRowKeyForWrite()});
        return out;
    }
};

TEST_F(FieldWalk, SameRowsKeysAndEndAsAPlainWalk)
{
    for (const bool bSelect : {false, true}) {
        SCOPED_TRACE(bSelect ? "caller's select" : "table");
        LayerRowSet plain(&m_db), walked(&m_db);
        Open(plain, bSelect);
        Open(walked, bSelect);
        const std::vector<Seen> expected = Walk(plain);
        ASSERT_EQ(expected.size(), 5u);
        walked.BeginFieldWalk({&walked.m_id, &walked.m_score});
        // Fields outside the walk keep the first row's values meanwhile.
        const QString first = walked.m_name;
        std::vector<Seen> seen;
        for (; !walked.IsEOF(); walked.MoveNext()) {
            seen.push_back({walked.m_id, walked.IsFieldNull(&walked.m_score), walked.m_score,
                            walked.GetRowKeyForWrite()});
            EXPECT_EQ(walked.m_name, first);
        }
        EXPECT_EQ(seen, expected);
        // At the end as a plain walk leaves it; a move back reads whole rows.
        EXPECT_TRUE(walked.IsEOF());
        EXPECT_FALSE(walked.IsBOF());
        EXPECT_EQ(walked.GetRecordCount(), 5);
        walked.MovePrev();
        plain.MovePrev();
        EXPECT_EQ(walked.m_id, plain.m_id);
        EXPECT_EQ(walked.m_name, plain.m_name);
    }
}

TEST_F(FieldWalk, AnotherMoveEndsTheNarrowReading)
{
    LayerRowSet rs(&m_db);
    Open(rs, false);
    rs.BeginFieldWalk({&rs.m_id});
    rs.MoveNext();
    rs.MoveFirst();
    rs.MoveNext();
    // Whole rows again: the name comes with the row.
    EXPECT_EQ(rs.m_id, 4);
    EXPECT_EQ(rs.m_name, QStringLiteral("d"));
}

TEST_F(FieldWalk, WritesDuringTheWalkDoNotChangeItsRows)
{
    LayerRowSet plain(&m_db), walked(&m_db);
    Open(plain, false);
    const std::vector<Seen> expected = Walk(plain);
    Open(walked, false);
    walked.BeginFieldWalk({&walked.m_id, &walked.m_score});
    std::vector<Seen> seen;
    for (; !walked.IsEOF(); walked.MoveNext()) {
        seen.push_back({walked.m_id, walked.IsFieldNull(&walked.m_score), walked.m_score,
                        walked.GetRowKeyForWrite()});
        if (seen.size() == 2)
            m_db.ExecuteSQL("INSERT INTO t (id, name, score) VALUES (?, ?, ?)", {7, QStringLiteral("g"), 9.0});
    }
    EXPECT_EQ(seen, expected);
}

TEST_F(FieldWalk, OnlyOnASetStillOnItsFirstRow)
{
    LayerRowSet rs(&m_db);
    Open(rs, false);
    rs.MoveNext(); // no longer fresh: the walk reads whole rows
    rs.BeginFieldWalk({&rs.m_id});
    rs.MoveNext();
    EXPECT_EQ(rs.m_id, 5);
    EXPECT_EQ(rs.m_name, QStringLiteral("e"));
    // Names not bound to the set leave it as it was.
    LayerRowSet other(&m_db);
    Open(other, false);
    long unbound = 0;
    other.BeginFieldWalk({&other.m_id, &unbound});
    other.MoveNext();
    EXPECT_EQ(other.m_name, QStringLiteral("d"));
}

TEST_F(FieldWalk, ValuesBoundOneAtATime)
{
    PreparedStatement stmt(m_db, QStringLiteral("INSERT INTO t (id, name, score, flag) VALUES (?, ?, ?, ?)"));
    stmt.BindInt(1, 10);
    stmt.BindText(2, QStringLiteral("k\u00e9"));
    stmt.BindDouble(3, 0.25);
    stmt.BindNull(4);
    stmt.Run();
    EXPECT_EQ(Value("SELECT name || '/' || score || '/' || ifnull(flag, 'NULL') FROM t WHERE id = 10"),
              QStringLiteral("k\u00e9/0.25/NULL"));
    // Run clears what was bound.
    stmt.BindInt(1, 11);
    stmt.Run();
    EXPECT_EQ(Value("SELECT ifnull(name, 'NULL') FROM t WHERE id = 11"), QStringLiteral("NULL"));
    EXPECT_THROW(stmt.BindInt(5, 1), DbException);
}

} // namespace
