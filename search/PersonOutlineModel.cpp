/*
 * Serves a person tree to Qt's item views from one flat vector. setOutline copies the tree in one
 * place further along, behind the title node, and the model indexes carry a node's position in the
 * vector as their internal id. The lookups go through `node`, which turns such an id back into a
 * node or null.
 */
#include "search/PersonOutlineModel.h"

#include <algorithm>

#include "model/EtPersonuListi.h"
#include "resources/NamedPictures.h"

PersonOutlineModel::PersonOutlineModel(QObject* parent) : QAbstractItemModel(parent) {}

void PersonOutlineModel::setOutline(const QString& title, search::PersonTree tree) {
    // The reset brackets the whole change, so views drop their old indexes, whose ids would now
    // point at other nodes.
    beginResetModel();
    m_nodes.clear();
    m_nodes.reserve(tree.nodes.size() + 1);
    Node head;
    head.text = title;
    m_nodes.push_back(std::move(head));
    for (auto& n : tree.nodes) {
        Node node;
        node.personId = n.personId;
        // Parents and children both shift by one: the tree's root, node 0 with parent -1, becomes
        // node 1 with parent 0.
        node.parent = n.parent + 1; // the tree's root hangs under the title node
        node.marked = n.marked;
        node.text = std::move(n.text);
        node.children.reserve(n.children.size());
        for (int c : n.children) node.children.push_back(c + 1);
        m_nodes.push_back(std::move(node));
    }
    // An empty tree leaves the title node alone, without a child.
    if (m_nodes.size() > 1) m_nodes[0].children.push_back(1);
    // Stores each node's position among its siblings, so `parent` can build an index without
    // searching a child list.
    for (Node& n : m_nodes)
        for (size_t i = 0; i < n.children.size(); ++i) m_nodes[size_t(n.children[i])].row = int(i);
    // The picture is fetched when the first outline with a marked node arrives, then kept for
    // later ones.
    if (!m_mark.isNull() || std::any_of(m_nodes.begin(), m_nodes.end(), [](const Node& n) { return n.marked; })) {
        if (m_mark.isNull())
            if (auto pic = x_bookmark_black()) m_mark = QPixmap::fromImage(pic->image());
    }
    endResetModel();
}

void PersonOutlineModel::clear() {
    beginResetModel();
    m_nodes.clear();
    endResetModel();
}

const PersonOutlineModel::Node* PersonOutlineModel::node(const QModelIndex& index) const {
    // An index of another model is refused, since its internal id would mean nothing here; the
    // range test below covers ids past the end.
    if (!index.isValid() || index.model() != this) return nullptr;
    const size_t i = size_t(index.internalId());
    return i < m_nodes.size() ? &m_nodes[i] : nullptr;
}

int PersonOutlineModel::personId(const QModelIndex& index) const {
    const Node* n = node(index);
    return n ? n->personId : 0;
}

EtPersonPtr PersonOutlineModel::person(const QModelIndex& index) const {
    const int id = personId(index);
    if (id <= 0) return nullptr;
    // The list counts from 1, so this is the first row found.
    return EtPersonuListi(QStringLiteral("select * from person where id=?"), {id}).get(1);
}

QString PersonOutlineModel::text(const QModelIndex& index) const {
    const Node* n = node(index);
    return n ? n->text : QString();
}

bool PersonOutlineModel::isMarked(const QModelIndex& index) const {
    const Node* n = node(index);
    return n && n->marked;
}

QModelIndex PersonOutlineModel::index(int row, int column, const QModelIndex& parent) const {
    if (column != 0 || row < 0) return {};
    // The top level has a single row, the title node; an outline that was cleared has none.
    if (!parent.isValid()) return row == 0 && !m_nodes.empty() ? createIndex(0, 0, quintptr(0)) : QModelIndex();
    const Node* p = node(parent);
    if (!p || size_t(row) >= p->children.size()) return {};
    return createIndex(row, 0, quintptr(p->children[size_t(row)]));
}

QModelIndex PersonOutlineModel::parent(const QModelIndex& child) const {
    const Node* n = node(child);
    if (!n || n->parent < 0) return {};
    const Node& p = m_nodes[size_t(n->parent)];
    // An index needs the parent's own row under its parent, not the child's row; the title node's
    // is 0.
    return createIndex(p.row, 0, quintptr(n->parent));
}

int PersonOutlineModel::rowCount(const QModelIndex& parent) const {
    if (!parent.isValid()) return m_nodes.empty() ? 0 : 1;
    const Node* p = node(parent);
    return p ? int(p->children.size()) : 0;
}

int PersonOutlineModel::columnCount(const QModelIndex&) const { return 1; }

QVariant PersonOutlineModel::data(const QModelIndex& index, int role) const {
    const Node* n = node(index);
    if (!n) return {};
    if (role == Qt::DisplayRole) return n->text;
    // Without a loaded picture a marked node shows its text alone.
    if (role == Qt::DecorationRole && n->marked && !m_mark.isNull()) return m_mark;
    return {};
}
