#include "imports/GedcomStaging.h"

#include "resources/Module1.h"

GedcomStaging::GedcomStaging()
    : persons(std::make_shared<EtPersonuListi>()),
      marriages(std::make_shared<EtGiftingaListi>()),
      media(std::make_shared<EtMidlalisti>()),
      dictNotes(std::make_shared<framework::ObjectDictionary>(false)),
      tracetafla(std::make_shared<framework::Dictionary<QVariant>>(false)) {}

int GedcomStaging::addPerson(const QString& xref) {
    const int id = ++personCount;
    if (!xref.isEmpty() && !tracetafla->hasKey(xref)) tracetafla->setValue(xref, id);
    return id;
}

int GedcomStaging::addSource(const QString& xref) {
    sources.push_back({});
    const int id = int(sources.size());
    if (!xref.isEmpty() && !sourceIds.hasKey(xref)) sourceIds.setValue(xref, id);
    return id;
}

void GedcomStaging::makeCurrent() const {
    Module1::glPersonuListi = persons;
    Module1::glGiftingaListi = marriages;
    Module1::glHeimildaListi = std::make_shared<EtHeimildaListi>();
    Module1::glUpplysingaListi = std::make_shared<EtInformationList>();
    Module1::glmidlalisti = media;
    Module1::glBusetuListi = std::make_shared<std::vector<std::shared_ptr<EtBusetuListi>>>();
    Module1::dictNotes = dictNotes;
    Module1::tracetafla = tracetafla;
}
