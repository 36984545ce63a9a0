/*
 * Fills the left pane from the document's holders and turns clicks on its nodes into selections in
 * the document. Each node carries its type, and where needed its holder and variable index, in
 * item data roles, so a click is handled from the node alone. OnInitialUpdate builds the nodes and
 * then selects the current holder and variable; OnNodeClicked later reads the same roles back.
 * Both do nothing until a document with data is attached.
 */
#include "batch/ui/CBatchOutputTreeView.h"

#include "batch/QuickBatchOutput.h"
#include "batch/ui/CBatchOutputFrame.h"
#include "batch/ui/CQuickBatch.h"
#include "platform/db/DbException.h"

#include <QMenu>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// kHolderRole keeps a plain pointer to a holder owned by the data's m_holders, so a node must not
// be used after its holder is gone.
enum NodeRole { kTypeRole = Qt::UserRole, kHolderRole, kVarRole };
enum NodeType { kHeading = 0, kItem = 1, kVariable = 2 };

} // namespace

CBatchOutputTreeView::CBatchOutputTreeView()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_pTree = new QTreeWidget;
    m_pTree->setHeaderHidden(true);
    m_pTree->setRootIsDecorated(true);
    m_pTree->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(m_pTree);
    connect(m_pTree, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* node) { OnNodeClicked(node, false, QCursor::pos()); });
    connect(m_pTree, &QTreeWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        if (QTreeWidgetItem* node = m_pTree->itemAt(pos))
            OnNodeClicked(node, true, m_pTree->viewport()->mapToGlobal(pos));
    });
}

// Clears the tree first, so a repeated call rebuilds it instead of adding a second root.
void CBatchOutputTreeView::OnInitialUpdate()
{
    auto* doc = qobject_cast<CQuickBatch*>(GetDocument());
    if (!doc || !doc->Data())
        return;
    CQuickBatchData& data = *doc->Data();
    m_pTree->clear();
    const auto bold = [](QTreeWidgetItem* node) {
        QFont font = node->font(0);
        font.setBold(true);
        node->setFont(0, font);
    };
    const QIcon itemIcon(QStringLiteral(":/icons/stations.svg"));
    const QIcon varIcon(QStringLiteral(":/icons/view-daily.svg"));
    auto* root = new QTreeWidgetItem(m_pTree, {QStringLiteral("SIG/Station")});
    root->setData(0, kTypeRole, kHeading);
    bold(root);
    bool expanded = false;
    for (const auto& holder : data.m_holders) {
        const CRawClim& raw = holder->Raw();
        // An ID of up to six characters is followed by the name, as in "123456 - Alpha"; one of
        // seven or more stands alone.
        const QString text = raw.m_strID.size() > 6 ? raw.m_strID : raw.m_strID + " - " + raw.m_strName;
        auto* item = new QTreeWidgetItem(root, {text});
        item->setData(0, kTypeRole, kItem);
        item->setData(0, kHolderRole, QVariant::fromValue<void*>(holder.get()));
        item->setIcon(0, itemIcon);
        bold(item);
        QTreeWidgetItem* groups[3];
        const char* names[3] = {"Weather", "NFDRS", "CFFDRS"};
        for (int g = 0; g < 3; ++g) {
            groups[g] = new QTreeWidgetItem(item, {QString::fromLatin1(names[g])});
            groups[g]->setData(0, kTypeRole, kHeading);
            bold(groups[g]);
        }
        // Declared outside the try so that a failed read leaves it empty: the holder then keeps
        // its three headings without variables, and the loop goes on to the next holder.
        std::vector<QuickBatchVariable> vars;
        try {
            vars = QuickBatchVariables(*doc->m_pDatabase, raw.m_nVarIDs);
        } catch (const DbException& e) {
            ReportDBException(e);
        }
        for (const QuickBatchVariable& var : vars) {
            // The group number indexes the array directly, so it must be 0, 1 or 2, in the order
            // of the names above.
            auto* node = new QTreeWidgetItem(groups[var.group], {var.name});
            node->setData(0, kTypeRole, kVariable);
            node->setData(0, kHolderRole, QVariant::fromValue<void*>(holder.get()));
            node->setData(0, kVarRole, var.varIndex);
            node->setIcon(0, varIcon);
        }
        // Only the first holder that has the current variable index is opened. With index 3, a
        // holder with three variables is passed over and one with four is expanded.
        if (!expanded && data.m_nVariable < int(raw.m_nVarIDs.size())) {
            root->setExpanded(true);
            item->setExpanded(true);
            expanded = true;
        }
        // Walks this holder's subtree to highlight the current variable. The holder's own parent
        // is the root, hence the separate test for it; any other child of the root would end the
        // walk.
        if (holder.get() == data.m_pCurrent)
            for (QTreeWidgetItemIterator it(item); *it && (*it == item || (*it)->parent() != root); ++it)
                if ((*it)->data(0, kTypeRole).toInt() == kVariable
                    && (*it)->data(0, kVarRole).toInt() == data.m_nVariable)
                    m_pTree->setCurrentItem(*it);
    }
    // setCurrentItem does not emit itemClicked, so the document has to be told of the selection
    // here.
    doc->Select(data.m_pCurrent, data.m_nVariable);
}

void CBatchOutputTreeView::OnNodeClicked(QTreeWidgetItem* node, bool right, const QPoint& globalPos)
{
    auto* doc = qobject_cast<CQuickBatch*>(GetDocument());
    if (!doc || !doc->Data() || !node)
        return;
    const int type = node->data(0, kTypeRole).toInt();
    // Headings have no holder stored and give null here; the pointer is used only for holder and
    // variable nodes.
    auto* holder = static_cast<CQuickBatchHolder*>(node->data(0, kHolderRole).value<void*>());
    CQuickBatchData& data = *doc->Data();
    if (type == kItem) {
        // Changing the holder keeps the variable index. A right click on another holder selects it
        // too, before the menu opens.
        if (holder != data.m_pCurrent)
            doc->Select(holder, data.m_nVariable);
        if (right) {
            m_pTree->setCurrentItem(node);
            auto* frame = qobject_cast<CBatchOutputFrame*>(GetParentFrame());
            if (!frame)
                return;
            QMenu menu;
            menu.addAction(QStringLiteral("Edit"), frame, [frame] { frame->OnEditSIGStation(); });
            menu.addAction(QStringLiteral("Working Set"), frame, [frame] { frame->OnWorkingSet(); });
            menu.addAction(QStringLiteral("Fire Associations"), frame, [frame] { frame->OnFireAssociations(); });
            menu.exec(globalPos);
        }
    } else if (type == kVariable && !right) {
        doc->Select(holder, node->data(0, kVarRole).toInt());
    }
}
