#pragma once

#include "platform/time/DateTime.h"

#include <QString>

#include <initializer_list>
#include <memory>
#include <vector>

class Database;
class Recordset;

// Kinds of bound columns and the member type each one binds:
//   Long long, Int short, Bool int (0/1), Byte unsigned char, Single float,
//   Double double, Text QString, Date DateTime (stored as
//   "YYYY-MM-DD HH:MM:SS" text).
enum class FieldKind { Long, Int, Bool, Byte, Single, Double, Text, Date };

// Handed to Recordset::DoFieldExchange, which names each bound member in
// binding order. The name is the column as written in the select list
// ("[SIG/Station]"). With the recordset's default SQL the select list is
// built from these names; with a caller's statement the members take the
// result columns by position.
class FieldExchange
{
public:
    void Long(const char* name, long& value);
    void Int(const char* name, short& value);
    void Bool(const char* name, int& value);
    void Byte(const char* name, unsigned char& value);
    void Single(const char* name, float& value);
    void Double(const char* name, double& value);
    void Text(const char* name, QString& value);
    void Date(const char* name, DateTime& value);
    // The same for names built at run time.
    void Field(const QString& name, FieldKind kind, void* value);

private:
    friend class Recordset;
    explicit FieldExchange(Recordset& rs) : m_rs(rs) {}
    Recordset& m_rs;
};

// A set of rows of one query, walked one current row at a time; the bound
// members hold the current row's values. Built on an open Database, which
// must outlive it.
//
// Open selects the bound columns from GetDefaultSQL() (a table name such as
// "[vtlOpts]") or runs the caller's SELECT, with m_strFilter as WHERE and
// m_strSort as ORDER BY. Rows of a single table are addressed by rowid, so
// tables without a key are edited in place; other statements (joins,
// DISTINCT, GROUP BY) give read-only sets. With a caller's statement the
// filter is ANDed to its own WHERE and the sort follows its own ORDER BY.
// A write on the connection during a walk does not change which rows the
// walk visits (added rows show after Requery).
//
// Nulls: every field has a null flag (IsFieldNull). A null field reads as 0,
// empty text or a null date. Between AddNew or Edit and Update the members of
// null fields hold a marker value, so that any assignment, 0 included, is
// stored: test IsFieldNull rather than the value. (The markers are the
// lowest long, short and int, byte 255, a NaN, a null QString, a null date:
// assigning exactly one of them stores NULL.)
//
// Database errors throw DbException; so does a move past either end.
class Recordset
{
public:
    enum OpenType {
        useDefaultType = -1, // m_nDefaultType
        dynaset = 0,
        snapshot,
        dynamic,
        forwardOnly,
    };
    enum OpenOptions : unsigned {
        none = 0,
        readOnly = 0x4,
        appendOnly = 0x8,
    };

    explicit Recordset(Database* pDatabase);
    virtual ~Recordset(); // closes
    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;

    // Runs the query and makes the first row current (BOF and EOF both when
    // there is none). sql empty: the default SQL. Returns true or throws.
    // Every open type moves both ways and sees rows changed on the
    // connection; readOnly refuses AddNew, Edit and Delete.
    virtual bool Open(int nOpenType = useDefaultType, const QString& sql = QString(),
                      unsigned nOptions = none);
    virtual void Close();
    bool IsOpen() const;

    // The table, in brackets ("[vtlOpts]"), or a full SELECT.
    virtual QString GetDefaultSQL() const;
    // Binds the members in order; called by Open.
    virtual void DoFieldExchange(FieldExchange& fx) = 0;

    // Runs the query again with the current m_strFilter and m_strSort and
    // makes the first row current. Rows changed or added through other
    // recordsets on the connection show up. Returns true or throws.
    bool Requery();

    bool IsBOF() const;
    bool IsEOF() const;
    void MoveNext();
    void MovePrev();
    void MoveFirst(); // no-op on an empty set
    void MoveLast();  // no-op on an empty set
    // Relative move; past either end leaves the set at BOF or EOF.
    void Move(long nRows);
    // 1 is the first row, -1 the last; 0 or beyond the rows gives BOF or EOF.
    void SetAbsolutePosition(long nRow);
    // 1-based number of the current row; 0 when at BOF or EOF.
    long GetAbsolutePosition() const;
    // The number of rows (reads the keys to the end when needed).
    long GetRecordCount();

    // Starts a new row with every field null; Update inserts it with the
    // fields assigned since (unassigned columns take their table default),
    // appends it to the set and makes the previous row current again.
    void AddNew();
    // Starts changing the current row; Update writes the changed fields.
    void Edit();
    // Ends AddNew or Edit. False when an Edit changed nothing.
    bool Update();
    // Leaves AddNew or Edit without writing; the row's values come back.
    void CancelUpdate();
    // Deletes the current row. It stays current (IsDeleted) until the next
    // move; its members keep the values it had.
    void Delete();
    bool IsDeleted() const;
    bool CanUpdate() const;

    // The field whose member is at pv, as given to DoFieldExchange.
    bool IsFieldNull(const void* pv) const;
    // Marks the field null (stored as NULL by Update) or not null.
    void SetFieldNull(const void* pv, bool bNull = true);

    // Bound fields, after Open.
    int GetFieldCount() const;
    QString GetFieldName(int nIndex) const;
    FieldKind GetFieldKind(int nIndex) const;
    bool IsFieldNull(int nIndex) const;

    // The statement the last Open or Requery ran.
    QString GetSQL() const;

    // For a derived set that gathers its changes during a walk and writes
    // them after it through statements of its own (a walk without writes
    // reads straight from its query): the table rows are written to, the
    // quoted column of a bound member, and the rowid of the current row
    // (throws as Edit does where Edit could not start).
    QString GetWriteTable() const;
    QString GetWriteColumn(const void* pv) const;
    qint64 GetRowKeyForWrite() const;

    // For a derived set's pass over all its rows that reads a few fields: on
    // a set just opened or requeried and still on its first row, the
    // following MoveNext calls load only the fields of these members (the
    // others keep what they held) until the end of the set or any other move.
    // Rows, order, keys and the end state are those of a plain walk. Elsewhere
    // it does nothing.
    void BeginFieldWalk(std::initializer_list<const void*> members);

    QString m_strFilter; // WHERE body
    QString m_strSort;   // ORDER BY body
    Database* m_pDatabase;
    int m_nDefaultType = dynaset;

protected:
    // Columns of the statement being opened, for recordsets whose fields are
    // known only at run time: valid inside DoFieldExchange and while open.
    int GetResultColumnCount() const;
    QString GetResultColumnName(int nIndex) const;
    // Declared type of the column, "" for an expression.
    QString GetResultColumnDeclType(int nIndex) const;

private:
    friend class FieldExchange;
    friend class Database;
    friend struct DatabaseImpl;
    // Reads the rest of the keys before the connection writes.
    static void FreezeCursor(Recordset* rs);
    struct Impl;
    std::unique_ptr<Impl> d;
};

/* Column lists. A recordset class names its columns once, in binding order,
   each entry (kind, member, column name, default):

     #define CVTLOVERLAYSSET_COLUMNS(COL) \
         COL(Long, m_runID, "runID", 0)   \
         COL(Long, m_Width, "Width", 1)

   and then
     in the class body:        VTL_RECORDSET_FIELDS(CVTLOVERLAYSSET_COLUMNS)
     in the constructor:       VTL_SET_FIELD_DEFAULTS(CVTLOVERLAYSSET_COLUMNS)
     in DoFieldExchange(fx):   VTL_EXCHANGE_FIELDS(CVTLOVERLAYSSET_COLUMNS)
   The first declares the members and kFieldCount, the second gives each
   member its default, the third binds "[column]" to the member in list
   order. Defaults: a number, a text literal, or a day number for a Date.

   A recordset class that only reads one table (or a fixed SQL text) needs
   no code of its own: its header declares the constructor, GetDefaultSQL,
   DoFieldExchange and VTL_RECORDSET_FIELDS(...) as above, and its .cpp is
   the header's include and one line:

     VTL_DEFINE_RECORDSET(CVTLOverlaysSet, CVTLOVERLAYSSET_COLUMNS, "[vtlOverlays]")

   which defines the three from the column list. Classes with more to do
   write them by hand with the three macros above. */

#define VTL_FIELD_TYPE_Long long
#define VTL_FIELD_TYPE_Int short
#define VTL_FIELD_TYPE_Bool int
#define VTL_FIELD_TYPE_Byte unsigned char
#define VTL_FIELD_TYPE_Single float
#define VTL_FIELD_TYPE_Double double
#define VTL_FIELD_TYPE_Text QString
#define VTL_FIELD_TYPE_Date DateTime

#define VTL_FIELD_MEMBER_(kind, member, column, def) VTL_FIELD_TYPE_##kind member;
#define VTL_FIELD_COUNT_(kind, member, column, def) +1
#define VTL_FIELD_DEFAULT_(kind, member, column, def) SetFieldDefault(member, def);
#define VTL_FIELD_EXCHANGE_(kind, member, column, def) fx.kind("[" column "]", member);

// A class made in one source file may never ask its count.
#define VTL_RECORDSET_FIELDS(COLUMNS)                                                  \
    COLUMNS(VTL_FIELD_MEMBER_)                                                         \
    [[maybe_unused]] static constexpr int kFieldCount = 0 COLUMNS(VTL_FIELD_COUNT_);

#define VTL_SET_FIELD_DEFAULTS(COLUMNS) COLUMNS(VTL_FIELD_DEFAULT_)

// Expects the DoFieldExchange parameter to be named fx.
#define VTL_EXCHANGE_FIELDS(COLUMNS) COLUMNS(VTL_FIELD_EXCHANGE_)

// The constructor, GetDefaultSQL (returning the text sql) and DoFieldExchange
// of a recordset class from its column list; see the comment above.
#define VTL_DEFINE_RECORDSET(CLASS, COLUMNS, sql)                                             \
    CLASS::CLASS(Database* pDatabase) : Recordset(pDatabase)                                  \
    {                                                                                         \
        VTL_SET_FIELD_DEFAULTS(COLUMNS)                                                       \
    }                                                                                         \
    QString CLASS::GetDefaultSQL() const                                                      \
    {                                                                                         \
        return QStringLiteral(sql);                                                           \
    }                                                                                         \
    void CLASS::DoFieldExchange(FieldExchange& fx)                                            \
    {                                                                                         \
        VTL_EXCHANGE_FIELDS(COLUMNS)                                                          \
    }

inline void SetFieldDefault(long& m, long v) { m = v; }
inline void SetFieldDefault(short& m, long v) { m = static_cast<short>(v); }
inline void SetFieldDefault(int& m, long v) { m = v != 0 ? 1 : 0; }
inline void SetFieldDefault(unsigned char& m, long v) { m = static_cast<unsigned char>(v); }
inline void SetFieldDefault(float& m, double v) { m = static_cast<float>(v); }
inline void SetFieldDefault(double& m, double v) { m = v; }
inline void SetFieldDefault(QString& m, const char* v) { m = QString::fromUtf8(v); }
inline void SetFieldDefault(DateTime& m, double v) { m = DateTime(v); }
