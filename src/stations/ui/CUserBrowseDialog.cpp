/*
 * Shows an open recordset in an editable grid, with sorting by column and deletion by record
 * range. Bind builds a table model whose columns point straight into the recordset's own field
 * members, so the cells show whatever record the recordset stands on, and the recordset has to
 * outlive the dialog. Columns 0 and 1 are read-only, and the value rules in the delegate and in
 * Bind start at column 2. Sorting and deleting go through the model, and both then bring the grid
 * back in line with the new rows. Database errors are reported here and do not leave the dialog.
 */
#include "stations/ui/CUserBrowseDialog.h"

#include "platform/db/CColumns.h"
#include "platform/db/CODBCRecordset.h"
#include "platform/db/Database.h"
#include "platform/db/DbException.h"
#include "platform/db/SqlLexer.h"
#include "platform/draw/WaitCursor.h"
#include "platform/grid/EditRefusal.h"
#include "platform/grid/GridNumericEdit.h"
#include "platform/grid/RecordsetTableModel.h"
#include "platform/feedback/Prompt.h"
#include "platform/text/TypedNumber.h"
#include "shell/ui/CDelRecsDialog.h"
#include "stations/UserVars.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace {

// The stored value of field i as the browser's cell rules take it.
QVariant FieldValue(const CODBCRecordset& rs, int i)
{
    // A null field gives an invalid QVariant, which stays distinct from an empty string or a zero.
    if (rs.IsFieldNull(i))
        return {};
    const CDBField& f = rs.m_pFields[i];
    switch (f.m_dwType) {
    case CDBField::DBVT_BOOL:
        return QVariant(f.m_boolVal != 0);
    case CDBField::DBVT_UCHAR:
        return QVariant(QString(QChar(f.m_chVal)));
    case CDBField::DBVT_SHORT:
    // Both integer widths are read from m_lVal; FieldMember makes the same choice, so display and
    // editing use one member.
    case CDBField::DBVT_LONG:
        return QVariant(qlonglong(f.m_lVal));
    case CDBField::DBVT_SINGLE:
        return QVariant(double(f.m_fltVal));
    case CDBField::DBVT_DOUBLE:
        return QVariant(f.m_dblVal);
    case CDBField::DBVT_DATE: {
        const DateTime& d = f.m_date;
        return QVariant(QDateTime(QDate(d.GetYear(), d.GetMonth(), d.GetDay()),
                                  QTime(d.GetHour(), d.GetMinute(), d.GetSecond())));
    }
    case CDBField::DBVT_STRING:
        return QVariant(f.m_strVal);
    // Binary contents are not passed on: the empty byte array tells the cell rules the type and
    // nothing more.
    case CDBField::DBVT_BINARY:
        return QVariant(QByteArray());
    default:
        // An unlisted type gives a null void pointer, so it can be told from both a null field and
        // a binary one.
        return QVariant(QVariant::fromValue(static_cast<void*>(nullptr)));
    }
}

// Returns the address of the member that holds the field's value and sets kind to match. The two
// have to agree, since the untyped pointer says nothing about what it points to. The address lies
// inside the recordset's field, so it is good only as long as that field exists. Types without a
// case of their own fall back to the text member.
void* FieldMember(CDBField& f, FieldKind& kind)
{
    switch (f.m_dwType) {
    case CDBField::DBVT_BOOL:
        kind = FieldKind::Bool;
        return &f.m_boolVal;
    case CDBField::DBVT_UCHAR:
        kind = FieldKind::Byte;
        return &f.m_chVal;
    case CDBField::DBVT_SHORT:
    case CDBField::DBVT_LONG:
        kind = FieldKind::Long;
        return &f.m_lVal;
    case CDBField::DBVT_SINGLE:
        kind = FieldKind::Single;
        return &f.m_fltVal;
    case CDBField::DBVT_DOUBLE:
        kind = FieldKind::Double;
        return &f.m_dblVal;
    case CDBField::DBVT_DATE:
        kind = FieldKind::Date;
        return &f.m_date;
    default:
        kind = FieldKind::Text;
        return &f.m_strVal;
    }
}

// The value columns' numbers: two decimal places, any number of whole digits.
GridNumericEdit ValueDigits()
{
    GridNumericEdit digits;
    digits.SetMaxDecimalPlaces(2);
    // The largest double is about 1.8e308, which has 309 digits before the point: max_exponent10
    // is 308, plus 1.
    digits.SetMaxWholeDigits(std::numeric_limits<double>::max_exponent10 + 1);
    return digits;
}

// Value columns edit in a number field that takes what the one reader
// reads; a number with more than two decimal places, or a text the reader
// refuses, is said in words once the edit is over and the value stays. An
// emptied field stores nothing (NULL).
class ValueDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The base class picks the editor. Only a line edit in a value column gets the number pattern,
    // and the validator is a child of the edit, so it goes when the edit goes.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override
    {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* edit = qobject_cast<QLineEdit*>(editor); edit && index.column() >= 2) {
            edit->setObjectName(QStringLiteral("320001"));
            edit->setValidator(new QRegularExpressionValidator(
                QRegularExpression(QRegularExpression::anchoredPattern(ValueDigits().Pattern())), edit));
        }
        return editor;
    }

    // A validator lets half-typed text stand while the user types, so the text is read once more
    // here before it reaches the model. Text equal to what the cell showed skips that reading, so
    // opening and closing a cell is not refused for a value that was already there.
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        auto* edit = qobject_cast<QLineEdit*>(editor);
        auto* values = dynamic_cast<RecordsetTableModel*>(model);
        // A value left as it was shown is left as it is stored.
        if (edit && values && index.column() >= 2 && edit->text() != index.data(Qt::EditRole).toString()) {
            const TypedNumberReading typed = ValueDigits().Read(edit->text());
            if (typed.kind == TypedNumberReading::Refused) {
                // Both texts go into one arg call, which replaces the markers in a single pass, so
                // a percent sign in a heading is not taken for a marker. The message goes out
                // through the model's onError, which Bind sets.
                SayAfterEdit(QStringLiteral("ERROR: %1: %2")
                                 .arg(values->headerData(index.column(), Qt::Horizontal, Qt::DisplayRole)
                                          .toString()
                                          .trimmed(),
                                      typed.why),
                             values, values->onError);
                // Returning before the base call is what keeps the refused text out of the model.
                return;
            }
        }
        QStyledItemDelegate::setModelData(editor, model, index);
    }
};

} // namespace

CUserBrowseDialog::CUserBrowseDialog(QWidget* parent, CODBCRecordset* pSet)
    : QDialog(parent), m_pSet(pSet), m_pGrid(new QTableView(this))
{
    setProperty("helpPage", QStringLiteral("menu-data.html#user-view")); // the page F1 opens
    setWindowTitle(QStringLiteral("User Variables"));
    setSizeGripEnabled(true);
    const auto button = [this](const char* id, const char* tip) {
        auto* b = new QPushButton(this);
        b->setObjectName(QString::fromLatin1(id));
        b->setToolTip(QString::fromLatin1(tip));
        // Push buttons in a dialog are auto-default unless told otherwise, and Enter could then
        // press one of them, the delete button included.
        b->setAutoDefault(false);
        return b;
    };
    m_pSave = button("1399", "Save");
    m_pPrint = button("1400", "Print");
    m_pTrash = button("1401", "Delete Records");
    m_pSave->setIcon(QIcon(QStringLiteral(":/icons/save-as.svg")));
    m_pPrint->setIcon(QIcon(QStringLiteral(":/icons/print.svg")));
    m_pTrash->setIcon(QIcon(QStringLiteral(":/icons/trash.svg")));
    m_pTrash->setIconSize(QSize(24, 24));
    // Hidden widgets take no room in the layout, so the delete button stands first in the row.
    m_pSave->hide();
    m_pPrint->hide();
    connect(m_pTrash, &QPushButton::clicked, this, &CUserBrowseDialog::OnDeleteRecords);

    m_pGrid->setObjectName(QStringLiteral("1039"));
    // The view does not take ownership of a delegate; the grid as its parent does.
    m_pGrid->setItemDelegate(new ValueDelegate(m_pGrid));
    m_pGrid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::AnyKeyPressed);
    m_pGrid->verticalHeader()->setDefaultSectionSize(20);
    m_pGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_pGrid, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        // A scroll area reports this position in viewport coordinates, so the viewport does the
        // mapping. Right of the last column columnAt gives -1, which ShowSortMenu ignores.
        ShowSortMenu(m_pGrid->viewport()->mapToGlobal(pos), m_pGrid->columnAt(pos.x()));
    });
    m_pGrid->horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_pGrid->horizontalHeader(), &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        ShowSortMenu(m_pGrid->horizontalHeader()->mapToGlobal(pos),
                     m_pGrid->horizontalHeader()->logicalIndexAt(pos));
    });

    // The buttons in a row along the top, the grid below them.
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_pSave);
    row->addWidget(m_pPrint);
    row->addWidget(m_pTrash);
    row->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(1);
    layout->addLayout(row);
    layout->addWidget(m_pGrid, 1);
    resize(760, 480);
    Bind();
}

// The model is a member and is destroyed before the base class deletes the child grid, so the grid
// lets go of it first.
CUserBrowseDialog::~CUserBrowseDialog()
{
    m_pGrid->setModel(nullptr);
}

// Builds the model anew from the recordset. With no open recordset m_pModel stays null, which is
// why the other methods test it first.
void CUserBrowseDialog::Bind()
{
    m_pGrid->setModel(nullptr);
    m_pModel.reset();
    if (!m_pSet || !m_pSet->IsOpen())
        return;
    m_pModel = std::make_unique<RecordsetTableModel>(m_pSet);
    m_pModel->onError = [](const QString& error) {
        GetPrompt().Message(error, MsgIcon::Exclamation);
    };
    const int count = m_pSet->GetFieldCount();
    // Column names as the table writes them (the fields hold them upper-cased).
    QStringList names;
    for (int i = 0; i < count; ++i)
        names << m_pSet->m_pFields[i].m_strName;
    try {
        CColumns columns(m_pSet->m_pDatabase);
        columns.m_strCatalogTable = QStringLiteral("vtlUserVals");
        columns.Open();
        QStringList table;
        for (; !columns.IsEOF(); columns.MoveNext())
            table << columns.column_name;
        // Matches without regard to case through the upper-cased form: the field OBSDATE takes the
        // spelling ObsDate. A field without a match keeps its upper-case name.
        for (int i = 0; i < count; ++i)
            for (const QString& name : table)
                if (name.toUpper() == names[i])
                    names[i] = name;
    } catch (const DbException&) {
        // The fields' own names will do.
    }
    QStringList headings;
    try {
        // The headings are worked out from the corrected names, so this has to follow the catalog
        // lookup. Should it fail, the error is shown and the plain names serve as headings.
        headings = UserBrowseHeadings(*m_pSet->m_pDatabase, names);
    } catch (const DbException& e) {
        ReportDBException(e);
        headings = names;
    }
    for (int i = 0; i < count; ++i) {
        RecordsetTableModel::Column column;
        column.heading = headings.value(i);
        // FieldMember also fills column.kind, so one call sets the pointer and its type together.
        column.member = FieldMember(m_pSet->m_pFields[i], column.kind);
        column.field = QuoteIdentifier(names[i]);
        column.readOnly = i < 2;
        column.decimals = i < 2 ? -1 : 2;
        // Captures the index by value and reads the recordset at the time of the call, so the text
        // belongs to the record that is current then.
        column.format = [this, i](const RecordsetTableModel&) {
            return UserBrowseCellText(FieldValue(*m_pSet, i), i >= 2);
        };
        m_pModel->AddColumn(std::move(column));
    }
    // Holds its own copy of the names, as it outlives this method. A column out of range gives an
    // empty string, which SortColumn takes as nothing to do.
    m_pModel->sortString = [names](int col, Qt::SortOrder order) {
        return col >= 0 && col < names.size() ? UserBrowseSort(col, names[col], order == Qt::DescendingOrder)
                                               : QString();
    };
    m_pGrid->setModel(m_pModel.get());
    m_nRecordsLeft = m_pModel->rowCount();
    LayOutColumns();
}

void CUserBrowseDialog::LayOutColumns()
{
    if (!m_pModel)
        return;
    // Widths in thirtieths of the grid's width; the date column is wider.
    const int w = std::max(1, m_pGrid->width() / 30);
    // At a grid width of 760, w is 760 / 30 = 25, so the row header gets 100 pixels, the date
    // column at least 175 and the others at least 100.
    m_pGrid->verticalHeader()->setFixedWidth(4 * w);
    // No heading is cut.
    QHeaderView* header = m_pGrid->horizontalHeader();
    for (int i = 0; i < m_pModel->columnCount(); ++i)
        m_pGrid->setColumnWidth(i, std::max((i == 1 ? 7 : 4) * w, header->sectionSizeHint(i)));
}

// Each resize sets the widths again, so widths the user dragged by hand are lost.
void CUserBrowseDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    LayOutColumns();
}

// The start-up step hangs on exec: a dialog opened with show() would not get its first cell
// selected.
int CUserBrowseDialog::exec()
{
    OnInitDialog();
    return QDialog::exec();
}

void CUserBrowseDialog::OnInitDialog()
{
    WaitCursor wait;
    m_pSave->setEnabled(false);
    m_pPrint->setEnabled(false);
    if (m_pModel && m_pModel->rowCount() > 0)
        m_pGrid->setCurrentIndex(m_pModel->index(0, 0));
}

void CUserBrowseDialog::ShowSortMenu(const QPoint& globalPos, int col)
{
    if (!m_pModel || col < 0)
        return;
    // An empty result means no choice was made; a result holding false means descending. The two
    // must not be mixed up.
    if (const std::optional<bool> ascending = AskSortOrder(this, globalPos))
        SortColumn(col, *ascending);
}

void CUserBrowseDialog::SortColumn(int col, bool ascending)
{
    if (!m_pModel)
        return;
    const QString sort = m_pModel->sortString(col, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    if (sort.isEmpty())
        return;
    WaitCursor wait;
    try {
        m_pModel->SetSort(sort);
    } catch (const DbException& e) {
        ReportDBException(e);
    }
    // Goes back to the first row after the sort but keeps the column. With no current cell the
    // column is -1, which becomes 0.
    if (m_pModel->rowCount() > 0)
        m_pGrid->setCurrentIndex(m_pModel->index(0, std::max(0, m_pGrid->currentIndex().column())));
    m_pGrid->viewport()->update();
}

void CUserBrowseDialog::OnDeleteRecords()
{
    if (!m_pModel || m_pModel->rowCount() == 0)
        return;
    // Grid rows count from 0 and records from 1, so row 4 is offered as record 5. Without a
    // current cell the row is -1 and record 1 is offered.
    const int current = std::max(0, m_pGrid->currentIndex().row()) + 1;
    CDelRecsDialog dlg(this, m_pSet, m_pModel->rowCount(), current, 0);
    if (dlg.exec() == QDialog::Accepted)
        DeleteRecords(dlg.m_nStart, dlg.m_nEnd);
}

void CUserBrowseDialog::DeleteRecords(int first, int last)
{
    if (!m_pModel || first < 1 || last < first)
        return;
    last = std::min(last, m_pModel->rowCount());
    {
        WaitCursor wait;
        try {
            // The range goes as a whole or not at all.
            Transaction transaction(*m_pSet->m_pDatabase);
            // Records 3 to 5 are model rows 2 to 4. When DeleteRows returns false, Commit is
            // skipped.
            if (m_pModel->DeleteRows(first - 1, last - 1))
                transaction.Commit();
        } catch (const DbException& e) {
            ReportDBException(e);
        }
        // Runs after the transaction has ended and whether or not the delete worked, so the grid
        // shows what the table now holds.
        try {
            m_pModel->Requery();
        } catch (const DbException& e) {
            ReportDBException(e);
        }
        m_nRecordsLeft = m_pModel->rowCount();
    }
    // The wait cursor ended with the block above, so the prompt appears under the normal one.
    if (m_nRecordsLeft == 0) {
        GetPrompt().Message(QStringLiteral("All of the records have been deleted.\nData editor will close"),
                            MsgIcon::None);
        // The dialog's result is Rejected here even though records were deleted.
        reject();
        return;
    }
    m_pGrid->viewport()->update();
}
