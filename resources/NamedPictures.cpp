/*
 * Loads the program's fixed pictures and the resize cursor from the resource folder on demand and
 * keeps each one once it has been read. A single macro list drives everything: it is expanded into
 * the slots, the accessors, the table of file names and the release code, so a picture added there
 * needs only its declaration in the header besides. Each accessor passes its slot, file name and
 * treatment to load, which reads the file, fills the slot and applies the treatment once.
 */
#include "NamedPictures.h"

#include <QPainter>
#include <QPixmap>
#include <optional>

#include "framework/FolderItem.h"

namespace {

// WhiteTransparent and StartupMask change the loaded picture itself, so every holder of the shared
// picture sees the result; Plain leaves it as read.
enum class Treatment { Plain, WhiteTransparent, StartupMask };

// accessor, file, treatment
#define NAMED_PICTURES(X) \
    X(x_quicktime, "quicktime.jpg", WhiteTransparent) \
    X(x_LindvarStartup, "LindvarStartup.jpg", StartupMask) \
    X(x_LindvarStartupMaski, "LindvarStartupMaski.jpg", Plain) \
    X(x_palette, "palette.png", WhiteTransparent) \
    X(x_page_world, "page_world.png", WhiteTransparent) \
    X(x_email1, "email.png", WhiteTransparent) \
    X(x_tre1, "tre1.png", Plain) \
    X(x_tre2, "tre2.png", Plain) \
    X(x_tre4, "tre4.png", Plain) \
    X(x_fathersibling, "fathersibling.gif", Plain) \
    X(x_fullsibling, "fullsibling.gif", Plain) \
    X(x_mothersibling, "mothersibling.gif", Plain) \
    X(x_family, "family.gif", WhiteTransparent) \
    X(x_newdb, "newdb.gif", WhiteTransparent) \
    X(x_person, "person.gif", WhiteTransparent) \
    X(x_viewtree, "viewtree.gif", WhiteTransparent) \
    X(x_noperson, "noperson.jpg", WhiteTransparent) \
    X(x_sound, "sound.png", Plain) \
    X(x_bookmark_black, "bookmark_black.png", Plain) \
    X(x_IconsLindvar_v10_009, "IconsLindvar_v1.0_009.jpg", Plain) \
    X(x_AddImage, "AddImage.tiff", Plain) \
    X(x_Add_mask, "Add_mask.jpg", Plain) \
    X(x_Add_Pressed, "Add_Pressed.tiff", Plain) \
    X(x_Add_Pressed_mask, "Add_Pressed_mask.jpg", Plain) \
    X(x_Add_Disabled, "Add_Disabled.tiff", Plain) \
    X(x_Add_Disabled_mask, "Add_Disabled_mask.jpg", Plain) \
    X(x_RemoveImage, "RemoveImage.tiff", Plain) \
    X(x_Remove_mask, "Remove_mask.jpg", Plain) \
    X(x_Remove_Pressed, "Remove_Pressed.tiff", Plain) \
    X(x_Remove_Pressed_mask, "Remove_Pressed_mask.jpg", Plain) \
    X(x_Remove_Disabled, "Remove_Disabled.tiff", Plain) \
    X(x_Remove_Disabled_mask, "Remove_Disabled_mask.jpg", Plain) \
    X(x_ActionImage, "ActionImage.tiff", Plain) \
    X(x_Action_mask, "Action_mask.jpg", Plain) \
    X(x_Action_Pressed, "Action_Pressed.tiff", Plain) \
    X(x_Action_Pressed_mask, "Action_Pressed_mask.jpg", Plain)

// One slot per picture, kept for the run once a load succeeded.
#define NAMED_PICTURE_SLOT(name, file, treatment) framework::PicturePtr slot_##name;
// Expands to one empty pointer per entry, such as slot_x_palette; an empty slot means the picture
// has not been loaded yet.
NAMED_PICTURES(NAMED_PICTURE_SLOT)
#undef NAMED_PICTURE_SLOT

std::optional<QCursor> adjustSlot;

// The image decoders complain through Qt's logging about damaged files; a picture that cannot be
// read is simply absent, so while a file is read their complaints are dropped.
class QuietDecoders {
public:
    // The message handler belongs to the whole process, so while such an object lives all Qt
    // messages are dropped, not only those of the decoders. Keep its scope to the read alone.
    QuietDecoders() : m_previous(qInstallMessageHandler(&drop)) {}
    ~QuietDecoders() { qInstallMessageHandler(m_previous); }
    // A copy would put the previous handler back a second time, possibly over one installed in the
    // meantime.
    QuietDecoders(const QuietDecoders&) = delete;
    QuietDecoders& operator=(const QuietDecoders&) = delete;

private:
    static void drop(QtMsgType, const QMessageLogContext&, const QString&) {}
    QtMessageHandler m_previous;
};

void treat(const framework::PicturePtr& pic, Treatment t) {
    switch (t) {
    case Treatment::Plain: break;
    case Treatment::WhiteTransparent: pic->setWhiteTransparent(); break;
    case Treatment::StartupMask: {
        // The mask picture is drawn into the start-up picture's mask at the top left, unscaled.
        framework::PicturePtr maskSource = x_LindvarStartupMaski();
        // Without the mask picture the start-up picture is kept as it was read.
        if (!maskSource) break;
        framework::PicturePtr mask = pic->mask();
        QPainter p(&mask->image());
        // Source mode replaces the mask's pixels instead of blending with them. Where the mask
        // picture is smaller than the mask, the rest keeps its earlier pixels.
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(0, 0, maskSource->image());
        break;
    }
    }
}

// Takes the slot by reference so that success is remembered for the next call. Each failure
// returns before the slot is filled, which is why a later call tries the file again.
framework::PicturePtr load(framework::PicturePtr& slot, const char* fileName, Treatment t) {
    if (slot) return slot;
    framework::FolderItemPtr folder = framework::resourcesFolder();
    if (!folder || !folder->exists()) return nullptr;
    framework::FolderItemPtr f = folder->child(QString::fromUtf8(fileName));
    if (!f || !f->exists()) return nullptr;
    framework::PicturePtr pic;
    {
        // The block ends right after the read, so the former message handler is back before treat
        // runs, which may itself load another picture.
        QuietDecoders quiet;
        pic = framework::Picture::open(f->path());
    }
    if (!pic || pic->width() < 1 || pic->height() < 1) return nullptr;
    slot = pic;
    // Reached only on the call that fills the slot, so a picture is never treated twice.
    treat(pic, t);
    return slot;
}

} // namespace

// For x_palette this makes a function that returns load(slot_x_palette, "palette.png",
// Treatment::WhiteTransparent).
#define NAMED_PICTURE_ACCESSOR(name, file, treatment) \
    framework::PicturePtr name() { return load(slot_##name, file, Treatment::treatment); }
NAMED_PICTURES(NAMED_PICTURE_ACCESSOR)
#undef NAMED_PICTURE_ACCESSOR

QCursor adjust() {
    if (!adjustSlot) {
        framework::FolderItemPtr folder = framework::resourcesFolder();
        framework::FolderItemPtr f = folder ? folder->child(QStringLiteral("adjust.png")) : nullptr;
        QImage image;
        bool loaded = false;
        if (f && f->exists()) {
            QuietDecoders quiet;
            loaded = image.load(f->path()) && !image.isNull();
        }
        // The hot spot is the middle of the picture: 16, 16 for one of 32 by 32. QPixmap needs the
        // GUI application object to exist, so the cursor cannot be asked for before that.
        if (loaded) adjustSlot = QCursor(QPixmap::fromImage(image), image.width() / 2, image.height() / 2);
    }
    // The arrow is not stored, so the slot stays empty and the next call tries the file again.
    return adjustSlot ? *adjustSlot : QCursor(Qt::ArrowCursor);
}

bool adjustLoaded() {
    // Tries the load first, so the answer does not depend on whether the cursor was asked for
    // before.
    adjust();
    return adjustSlot.has_value();
}

namespace NamedPictures {

const std::vector<std::pair<const char*, const char*>>& files() {
// #name turns the accessor's name into text, giving pairs such as "x_palette" and "palette.png" in
// the order of the macro list.
#define NAMED_PICTURE_FILE(name, file, treatment) {#name, file},
    static const std::vector<std::pair<const char*, const char*>> list = {NAMED_PICTURES(NAMED_PICTURE_FILE)};
#undef NAMED_PICTURE_FILE
    return list;
}

void releaseAll() {
#define NAMED_PICTURE_RELEASE(name, file, treatment) slot_##name.reset();
    // Pictures that callers still hold stay alive, but the next accessor call reads the file anew
    // and returns a different object.
    NAMED_PICTURES(NAMED_PICTURE_RELEASE)
#undef NAMED_PICTURE_RELEASE
    adjustSlot.reset();
}

} // namespace NamedPictures
