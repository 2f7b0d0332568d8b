#pragma once
#include <QHash>
#include <QString>
#include <QStringView>
#include <QVariant>
#include <memory>
#include <vector>

#include "framework/Object.h"
#include "framework/StyleGridRow.h"
#include "model/EtPerson.h"

class PersonValues;
namespace framework {
class Database;
}

// An ordered list of persons with an index from person id to person. Positions count from 1 in
// get and replaceInList, from 0 in eydaUrLista and setById.
class EtPersonuListi : public framework::Object {
public:
    using Array = std::vector<EtPersonPtr>;

    EtPersonuListi();
    // Loads the persons of a select on table `person` (columns found by name); rows whose id is
    // not above 0 are skipped. A failing select gives an empty list.
    explicit EtPersonuListi(const QString& sql, const QVariantList& params = {});
    // The same through `db`, a connection of the caller's own rather than the open database's: the
    // rows are not kept for the program's lists, and a failing select is not told (the caller asks
    // selectFailed() and the connection's error).
    EtPersonuListi(const std::shared_ptr<framework::Database>& db, const QString& sql,
                   const QVariantList& params = {});
    // True when the select the list was made from failed (the list is then empty).
    bool selectFailed() const { return m_selectFailed; }

    void add(const EtPersonPtr& person);
    int count() const { return int(m_listi->size()); }
    void eydaUrLista(int index0); // removes the entry at a 0-based index (`eyða úr lista` delete from list)
    EtPersonPtr get(int position1) const;
    EtPersonPtr getById2(int id) const; // the person with that id, or nothing
    std::shared_ptr<Array> getListi() const; // the persons in order (`listi` list)
    int nextId() const; // one above the largest person id of the database
    void orderByFdagur(); // stable sort by the number the birth day (`f_dagur`) begins with
    void replaceInList(int position1, const EtPersonPtr& person);
    void setById(int id, const EtPersonPtr& person);
    void setListi(std::shared_ptr<Array> listi);

    // Grids subscribed to the list: sql reloads the list and refills them.
    void sql(const QString& statement, const QVariantList& params = {});
    // Subscribes a grid: it is refilled whenever the list is reloaded.
    void subscribePeopleList(framework::StyleGridRowSink* grid);
    void updatePeopleList(framework::StyleGridRowSink* grid); // refills one grid with the list's rows
    int subscribedGridCount() const { return int(stylegridPeopleList.size()); }

    // Compares two texts as SQLite's BINARY collation compares their UTF-8 forms (code point
    // order, a text before any longer text it begins): <0, 0 or >0.
    static int compareBinary(QStringView a, QStringView b);

    // Builds one person from the values of one row; with a connection serial, the row is a whole
    // row read when the file's `others` version was `othersVersion` (see EtPerson::takeStoredRow).
    static EtPersonPtr personFromRow(const PersonValues& row, quint64 serial = 0, qint64 othersVersion = -1);

    // The subscribed grids, in order of subscription (a grid that has been destroyed is skipped).
    struct Subscriber {
        framework::StyleGridRowSink* grid;
        std::weak_ptr<const void> alive;
    };
    std::vector<Subscriber> stylegridPeopleList;

private:
    // Person by id. Persons appended to the list (from position m_indexed on) are put in when the
    // index is next read or the list is changed otherwise: a list of tens of thousands of
    // persons is mostly shown, seldom searched by id.
    mutable QHash<int, EtPersonPtr> idlisti;
    mutable size_t m_indexed = 0;
    void indexAppended() const;

    // With no `db`, through the open database.
    void load(const std::shared_ptr<framework::Database>& db, const QString& sql, const QVariantList& params);
    static bool readPersons(std::shared_ptr<framework::Database> db, const QString& sql, const QVariantList& params,
                            Array& out);
    std::shared_ptr<Array> m_listi;
    bool m_selectFailed = false;
};
using EtPersonuListiPtr = std::shared_ptr<EtPersonuListi>;
