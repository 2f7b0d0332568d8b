/*
 * Builds the text of note and source records. A note takes its xref and perhaps its first text
 * from the level-0 line, then adds level-1 continuations; a source joins several level-1 fields
 * into one string, with a separator chosen by tag, which getSource hands over in a new object.
 */
#include "imports/EtNOTE.h"

void EtNOTE::getLine(const GedcomLines::Line& line) {
    if (line.level == 0) {
        id = line.xref;
        if (!line.value.isEmpty()) {
            memo = line.value;
            m_hasText = true;
        }
        return;
    }
    if (line.level == 1 && (line.is("CONT") || line.is("CONC"))) addMemo(line);
}

void EtNOTE::addMemo(const GedcomLines::Line& line) {
    // Tests the flag rather than the memo, so an empty first line counts: an empty CONT followed
    // by "CONT a" keeps the break before "a".
    if (!m_hasText) {
        memo = line.value;
        m_hasText = true;
    } else if (line.is("CONC")) {
        memo += line.value;
    } else {
        memo += QLatin1Char('\n') + line.value;
    }
}

// The first value gets no separator: TITL "Saga" and AUTH "Ari" give "Saga, Ari".
void EtSOUR::append(const QString& separator, const QString& value) {
    if (texti.isEmpty())
        texti = value;
    else
        texti += separator + value;
}

void EtSOUR::getLine(const GedcomLines::Line& line) {
    if (line.level == 1) {
        if (line.is("TITL"))
            append(QStringLiteral(" "), line.value);
        else if (line.is("AUTH") || line.is("PUBL") || line.is("NOTE"))
            append(QStringLiteral(", "), line.value);
        else if (line.is("TEXT") || line.is("CONT"))
            append(QStringLiteral("\n"), line.value);
        else if (line.is("CONC"))
            texti += line.value;
        return;
    }
    // Continuations of a title, an author, a note or a text.
    if (line.level == 2) {
        if (line.is("CONT"))
            texti += QLatin1Char('\n') + line.value;
        else if (line.is("CONC"))
            texti += line.value;
    }
}

std::shared_ptr<EtHeimild> EtSOUR::getSource() const {
    auto h = std::make_shared<EtHeimild>();
    h->setId(id);
    h->setTexti(texti);
    return h;
}
