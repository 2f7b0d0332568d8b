#pragma once
#include <QAbstractItemModel>
#include <QPixmap>
#include <QString>
#include <vector>

#include "model/EtPerson.h"
#include "search/FamilyWalks.h"

// The outline of the trace and family tree windows: one title node, below it a tree of persons.
// A node holds the person's id and text; the person itself is read when asked for (a click), so an
// outline of a hundred thousand persons costs little memory. Marked nodes show the bookmark picture.
class PersonOutlineModel : public QAbstractItemModel {
    Q_OBJECT
public:
    explicit PersonOutlineModel(QObject* parent = nullptr);

    // Replaces the whole outline at once (one reset): the title node, and `tree` below it.
    void setOutline(const QString& title, search::PersonTree tree);
    void clear();

    bool isEmpty() const { return m_nodes.empty(); }
    int personCount() const { return m_nodes.empty() ? 0 : int(m_nodes.size()) - 1; }
    // The person id of a node (0 for the title node or an invalid index), and the person read anew.
    int personId(const QModelIndex& index) const;
    EtPersonPtr person(const QModelIndex& index) const;
    QString text(const QModelIndex& index) const;
    bool isMarked(const QModelIndex& index) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    struct Node {
        int personId = 0;
        int parent = -1;
        int row = 0; // position under the parent
        bool marked = false;
        QString text;
        std::vector<int> children;
    };
    const Node* node(const QModelIndex& index) const;
    std::vector<Node> m_nodes; // 0: the title node
    QPixmap m_mark;
};
