/*
 * Holds the program's globals and the one family file, caches pictures by key, and scales pictures
 * to a given height. Some globals are references into the family file, so a change through either
 * name is seen through the other, while the rest are separate objects. releaseAll empties them all
 * at the end of the run.
 */
#include "Module1.h"

#include <cmath>

#include "EtPreferences.h"
#include "FamilyFile.h"
#include "FileTypes.h"
#include "MenuBar1.h"
#include "NamedPictures.h"

namespace {
// The program's open family file. It is defined here, with the globals bound to its members, so the
// bindings hold from the start whatever the order in which the program's files are initialised.
FamilyFile g_familyFile;
} // namespace

FamilyFile& FamilyFile::current() { return g_familyFile; }

namespace Module1 {

// A reference, not a copy: after FamilyFile::closeConnection this name is empty too.
framework::DatabasePtr& db = g_familyFile.db;
framework::FolderItemPtr& dbfile = g_familyFile.dbfile;
framework::FolderItemPtr& lndvdb = g_familyFile.lndvdb;
std::shared_ptr<EtPreferences> preferences;
std::shared_ptr<EtPerson>& activePerson = g_familyFile.activePerson;
std::shared_ptr<framework::ObjectDictionary> cachecontrol;
std::shared_ptr<framework::Dictionary<QVariant>> tracetafla;
std::shared_ptr<framework::ObjectDictionary> dictNotes;
std::shared_ptr<EtPersonuListi> glPersonuListi;
std::shared_ptr<EtGiftingaListi> glGiftingaListi;
std::shared_ptr<EtHeimildaListi> glHeimildaListi;
std::shared_ptr<EtInformationList> glUpplysingaListi;
std::shared_ptr<EtMidlalisti> glmidlalisti;
std::shared_ptr<std::vector<std::shared_ptr<EtBusetuListi>>> glBusetuListi;

std::shared_ptr<EtPersonuListi> personulisti() { return g_familyFile.personulisti(); }

void setPersonulisti(std::shared_ptr<EtPersonuListi> list) { g_familyFile.setPersonulisti(std::move(list)); }

framework::PicturePtr cachedPicture(const QString& key) {
    if (!cachecontrol) return nullptr;
    // An entry that is not a picture gives nothing, the same as a missing key.
    return std::dynamic_pointer_cast<framework::Picture>(cachecontrol->lookup(key));
}

void cachePicture(const QString& key, const framework::PicturePtr& picture) {
    if (!cachecontrol) cachecontrol = std::make_shared<framework::ObjectDictionary>();
    cachecontrol->setValue(key, picture);
}

framework::PicturePtr resizePic(const framework::PicturePtr& picture, int size) {
    if (!picture || size < 1) return nullptr;
    framework::PicturePtr pic = picture->compatible();
    if (!pic || pic->width() < 1 || pic->height() < 1) return nullptr;

    // At size 40 a 640 by 480 picture has the ratio 40 / 480, and 640 times that is 53.33, so it
    // becomes 53 by 40.
    const double ratio = double(size) / double(pic->height());
    if (pic->height() == pic->width()) return pic->scaled(size, size);

    // Nearest whole width, never below one pixel (a very wide or very tall strip stays visible).
    const double w = std::round(ratio * double(pic->width()));
    // The upper limit is applied before the conversion to int, which is undefined for a double too
    // large for it. A 1 by 200 picture at size 40 rounds to 0 and is raised to 1.
    const int width = w < 1.0 ? 1 : (w > 32767.0 ? 32767 : int(w));
    return pic->scaled(width, size);
}

// Emits no signal: the members are reset directly and setPersonulisti only stores, so no window is
// asked to draw state that is being taken down.
void releaseAll() {
    db.reset();
    dbfile.reset();
    lndvdb.reset();
    preferences.reset();
    activePerson.reset();
    g_familyFile.setPersonulisti(nullptr);
    cachecontrol.reset();
    tracetafla.reset();
    dictNotes.reset();
    glPersonuListi.reset();
    glGiftingaListi.reset();
    glHeimildaListi.reset();
    glUpplysingaListi.reset();
    glmidlalisti.reset();
    glBusetuListi.reset();
    FileTypes::releaseAll();
    NamedPictures::releaseAll();
    MenuBar1::release();
}

} // namespace Module1
