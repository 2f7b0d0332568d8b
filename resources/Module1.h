#pragma once
#include <QVariant>
#include <memory>
#include <vector>

#include "framework/Database.h"
#include "framework/Dictionary.h"
#include "framework/FolderItem.h"
#include "framework/Picture.h"

class EtPreferences;
class EtPerson;
class EtPersonuListi;
class EtGiftingaListi;
class EtHeimildaListi;
class EtInformationList;
class EtMidlalisti;
class EtBusetuListi;

// Global state shared by every part of the program. Each global is a shared object that starts
// empty; assigning one drops the reference to the object it held before.
namespace Module1 {

// The connection and the active person are the open family file's (FamilyFile::current()); these
// names are bound to its members. Assigning the active person here announces nothing: a window that
// wants it drawn sets it through FamilyFile::setActivePerson.
extern framework::DatabasePtr& db; // the open database (set by EtDB when it connects)
extern framework::FolderItemPtr& dbfile; // the file db is connected to
extern framework::FolderItemPtr& lndvdb; // the file to use next; compared with dbfile by object
extern std::shared_ptr<EtPreferences> preferences;
extern std::shared_ptr<EtPerson>& activePerson;

// The people list of the main window, the open family file's. Setting it only stores the list:
// nothing is redrawn.
std::shared_ptr<EtPersonuListi> personulisti();
void setPersonulisti(std::shared_ptr<EtPersonuListi> list);

// Pictures scaled to 40 pixels high: "noperson" and media items by id in decimal.
extern std::shared_ptr<framework::ObjectDictionary> cachecontrol;
// The picture stored in cachecontrol under `key`, or nothing.
framework::PicturePtr cachedPicture(const QString& key);
// Stores `picture` in cachecontrol under `key`, making the dictionary when there is none.
void cachePicture(const QString& key, const framework::PicturePtr& picture);
// Person ids visited by a tree walk or a trace; during a GEDCOM import, file references to new ids.
extern std::shared_ptr<framework::Dictionary<QVariant>> tracetafla;

// Staging state of a GEDCOM import.
extern std::shared_ptr<framework::ObjectDictionary> dictNotes;
extern std::shared_ptr<EtPersonuListi> glPersonuListi; // persons (`gl` staging, `persónu` person, `listi` list)
extern std::shared_ptr<EtGiftingaListi> glGiftingaListi; // marriages (`gifting` marriage)
extern std::shared_ptr<EtHeimildaListi> glHeimildaListi; // sources (`heimild` source)
extern std::shared_ptr<EtInformationList> glUpplysingaListi; // information items (`upplýsingar`)
extern std::shared_ptr<EtMidlalisti> glmidlalisti; // media items (`miðlar` media)
extern std::shared_ptr<std::vector<std::shared_ptr<EtBusetuListi>>> glBusetuListi; // residences (`búseta` residence)

// A new picture `size` pixels high, its width in proportion (a square picture becomes size by size).
// Nothing for no picture, an empty picture or a size below 1.
framework::PicturePtr resizePic(const framework::PicturePtr& picture, int size);

// Drops every global (program end, after the event loop has returned), together with the file
// type sets, the named pictures and cursor, and the menu bar.
void releaseAll();

} // namespace Module1
