#pragma once
#include <QString>
#include <memory>

#include "framework/Object.h"
#include "imports/GedcomLines.h"
#include "model/EtHeimild.h"

// A NOTE record while the reading pass reads it, and afterwards the note kept under its xref for
// the memos that point at it. Its text begins with the text on the record's own line; CONT starts a
// new line, CONC joins its text to the line before.
class EtNOTE : public framework::Object {
public:
    void getLine(const GedcomLines::Line& line);
    void addMemo(const GedcomLines::Line& line);
    QString getId() const { return id; }
    QString getmemo() const { return memo; }

private:
    QString id;
    QString memo;
    bool m_hasText = false;
};

// A SOUR record while the reading pass reads it: its title, author, publication, note and text
// lines make one text; getSource gives the source with the id the staging numbered it with.
class EtSOUR {
public:
    explicit EtSOUR(int id) : id(id) {}
    void getLine(const GedcomLines::Line& line);
    std::shared_ptr<EtHeimild> getSource() const;
    int getId() const { return id; }
    const QString& getTexti() const { return texti; }

private:
    void append(const QString& separator, const QString& value);
    int id = 0;
    QString texti;
};
